// The keyboard held for the window below a message box as it closes, until the window
// manager has handled its going (with a window manager only: X11_WINDOW_MANAGER_PID).
#include "x11/XTestTyping.h"

#include "platform/ui/MessageBox.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <functional>

// Xlib's macros come last, after every Qt header.
#include "x11/OtherProgram.h"


namespace {

using x11test::OtherProgram;
using x11test::PropertyWatch;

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
