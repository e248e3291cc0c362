// A window manager that dies while a message box is open: the keyboard is no longer held
// for the program once the box closes (with openbox only: X11_WINDOW_MANAGER_PID).
#include "x11/XTestTyping.h"

#include "platform/ui/MessageBox.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <csignal>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

int ignoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// Another program: its own X connection and a window that takes the keyboard focus and
// counts the keys it gets.
class OtherProgram
{
public:
    OtherProgram() : m_display(XOpenDisplay(nullptr)) {}
    ~OtherProgram()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;
    bool connected() const { return m_display != nullptr; }

    // Whether the window that the root window names as the window manager's still exists.
    bool managerWindowExists()
    {
        const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) != Success || !data)
            return false;
        const Window window = *reinterpret_cast<const Window *>(data);
        XFree(data);
        const auto previous = XSetErrorHandler(ignoreErrors);
        XWindowAttributes attributes;
        const bool exists = XGetWindowAttributes(m_display, window, &attributes) != 0;
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return exists;
    }

    // Shows the window and gives it the keyboard focus, as a click into it would.
    void showWithFocus()
    {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 600, 50, 300, 200, 0, 0, 0);
        XSelectInput(m_display, m_window, StructureNotifyMask | KeyPressMask);
        XMapWindow(m_display, m_window);
        XEvent e;
        do
            XWindowEvent(m_display, m_window, StructureNotifyMask, &e);
        while (e.type != MapNotify);
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    // The key presses the window has got so far.
    int keys()
    {
        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
            m_keys += e.type == KeyPress ? 1 : 0;
        }
        return m_keys;
    }

private:
    Display *m_display;
    Window m_window = 0;
    int m_keys = 0;
};

} // namespace

// The window manager is killed while a box is open over a text box, then the box is
// closed and the user clicks into another program and types there: every key reaches it.
TEST(DeadWindowManager, KeysTypedIntoAnotherProgramAfterABoxGoThere)
{
    const pid_t manager = qEnvironmentVariableIntValue("X11_WINDOW_MANAGER_PID");
    ASSERT_NE(manager, 0) << "runs with a window manager only";
    OtherProgram other;
    ASSERT_TRUE(other.connected());
    ASSERT_TRUE(other.managerWindowExists());

    QLineEdit edit;
    edit.resize(300, 40);
    edit.show();
    ASSERT_TRUE(activate(&edit));
    edit.setFocus();
    int answer = -1;
    // The box's own loop runs the rest until it closes.
    QTimer::singleShot(0, &edit, [&] {
        QTimer::singleShot(0, &edit, [&] {
            ASSERT_SOON(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_EQ(kill(manager, SIGKILL), 0);
            EXPECT_SOON(!other.managerWindowExists());
            box->buttons().constFirst()->click();
        });
        answer = ui::messageBox(QStringLiteral("Chiusura"), ui::MbOk, QString());
    });
    ASSERT_SOON(answer == ui::IdOk);
    // What closing the box asked of the X server is done before the other program acts.
    XSync(qApp->nativeInterface<QNativeInterface::QX11Application>()->display(), False);

    other.showWithFocus();
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    XTestTyping typing(XTestTyping::keys(typed), 0);
    ASSERT_SOON(typing.done());
    ASSERT_EQ(typing.error(), QString());
    EXPECT_SOON(other.keys() == typed.size()) << other.keys();
    settle();
    EXPECT_EQ(edit.text(), QString());
}
