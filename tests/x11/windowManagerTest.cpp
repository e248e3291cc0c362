// The keyboard held for the window below a message box as it closes, until the window
// manager has handled its going (with a window manager only: X11_WINDOW_MANAGER_PID).
#include "x11/XTestTyping.h"

#include "platform/ui/MessageBox.h"
#include "support/UserInput.h"
#include "support/Wait.h"
#include "support/WindowManager.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <functional>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

Display *programDisplay()
{
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

// Opens a message box whose loop runs `whileOpen`, then runs `after` as the code that
// opened the box goes on.
void boxThen(QObject *context, const std::function<void(QMessageBox *)> &whileOpen, const std::function<void()> &after)
{
    QTimer::singleShot(0, context, [=] {
        QTimer::singleShot(0, context, [=] {
            ASSERT_SOON(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
            whileOpen(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        });
        ui::messageBox(QStringLiteral("Chiusura"), ui::MbOk, QString());
        after();
    });
}

// Notes when a property of a window of the program changes: the program has read the
// events the X server sent it before.
struct PropertyWatch : QAbstractNativeEventFilter
{
    quint32 window = 0;
    bool seen = false;
    PropertyWatch() { qApp->installNativeEventFilter(this); }
    ~PropertyWatch() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *e = static_cast<const xcb_property_notify_event_t *>(message);
        if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && e->window == window)
            seen = true;
        return false;
    }
};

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

    bool managerDone() { return wm::handledAll(m_display); }
    // Changes a property of `window` (another program's).
    void touch(quint32 window)
    {
        const Atom name = XInternAtom(m_display, "QUV_TEST_MARK", False);
        const unsigned char value = 1;
        XChangeProperty(m_display, window, name, XA_INTEGER, 8, PropModeReplace, &value, 1);
        XSync(m_display, False);
    }
    // Whether this program could take the keyboard now (it gives it back at once).
    bool canGrabKeyboard()
    {
        const int grab = XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync,
                                       CurrentTime);
        XUngrabKeyboard(m_display, CurrentTime);
        XSync(m_display, False);
        return grab == GrabSuccess;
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
TEST(WindowManager, KeysTypedIntoAnotherProgramAfterABoxThatOutlivedItGoThere)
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
    bool closed = false;
    boxThen(
        &edit,
        [&](QMessageBox *box) {
            ASSERT_EQ(kill(manager, SIGKILL), 0);
            EXPECT_SOON(!other.managerWindowExists());
            box->buttons().constFirst()->click();
        },
        [&] { closed = true; });
    ASSERT_SOON(closed);
    // What closing the box asked of the X server is done before the other program acts.
    XSync(programDisplay(), False);

    other.showWithFocus();
    const QString typed = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    XTestTyping typing(XTestTyping::keys(typed), 0);
    ASSERT_SOON(typing.done());
    ASSERT_EQ(typing.error(), QString());
    EXPECT_SOON(other.keys() == typed.size()) << other.keys();
    settle();
    EXPECT_EQ(edit.text(), QString());
}

// The box's answer opens a menu at once, inside the keyboard's hold: once the window
// manager has handled the box's going, the menu still has the keyboard to itself.
TEST(WindowManager, AMenuOpenedAsABoxClosesKeepsTheKeyboard)
{
    OtherProgram other;
    ASSERT_TRUE(other.connected());
    QWidget program;
    program.resize(300, 200);
    program.show();
    ASSERT_TRUE(activate(&program));
    QMenu menu(&program);
    menu.addAction(QStringLiteral("Uno"));
    boxThen(
        &program, [](QMessageBox *box) { box->buttons().constFirst()->click(); },
        [&] { menu.popup(program.mapToGlobal(QPoint(20, 20))); });
    ASSERT_SOON(menu.isVisible());

    XSync(programDisplay(), False);
    ASSERT_TRUE(other.managerDone());
    PropertyWatch watch;
    watch.window = quint32(program.winId());
    other.touch(watch.window);
    ASSERT_SOON(watch.seen);
    settle();
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(other.canGrabKeyboard());
    menu.close();
}
