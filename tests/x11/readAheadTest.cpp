// Keys the program has read from the X server, whichever way each goes on from there,
// keep the order in which the server sent them.
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedKeys.h"
#include "platform/ui/X11Keys.h"
#include "support/QtPrinters.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QWidget>

#include <xcb/xcb.h>

#include <functional>
#include <utility>

namespace {

// An editor that answers "a" with a Tab sent as a keystroke, and the Tab with a box (as a
// full box moves on and the check of the field it leaves opens one), then runs `afterBox`;
// it counts the Returns it gets.
struct TabOpensABox : QLineEdit
{
    using QLineEdit::QLineEdit;
    int boxes = 0;
    int returns = 0;
    std::function<void()> afterBox;
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QLineEdit::event(e);
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_A)
            ui::sendKeys(QStringLiteral("{TAB}"));
        else if (key == Qt::Key_Tab && ++boxes) {
            ui::messageBox(QStringLiteral("Controllo"), ui::MbOk, QString());
            afterBox();
        }
        else if (key == Qt::Key_Return)
            ++returns;
        else
            return QLineEdit::event(e);
        return true;
    }
};

// Runs `then` once, as the program reads a Return from the X server, before Qt hands
// it over.
struct OnReadingReturn : QAbstractNativeEventFilter
{
    std::function<void()> then;
    explicit OnReadingReturn(std::function<void()> f) : then(std::move(f)) { qApp->installNativeEventFilter(this); }
    ~OnReadingReturn() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type == "xcb_generic_event_t" && then) {
            const ui::x11::Key k = ui::x11::keyOf(message);
            if (k.press && k.key == Qt::Key_Return)
                std::exchange(then, nullptr)();
        }
        return false;
    }
};

} // namespace

// Xlib's macros come last, after every Qt header.
#include "x11/OtherProgram.h"

#include <X11/keysym.h>

using x11test::OtherProgram;

// Read at once: a key for the box, one for the window the box blocks (Qt would drop it),
// another for the box. The first and last reach the box through Qt, the second through
// the program's own queue: the box's text has them in the order sent.
TEST(ReadAhead, KeysReadBeforeOneForABlockedWindowComeBeforeIt)
{
    OtherProgram other;
    ASSERT_TRUE(other.connected());
    QWidget blocked;
    blocked.resize(300, 200);
    blocked.show();
    ASSERT_TRUE(activate(&blocked));
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    QLineEdit edit(&box);
    box.resize(200, 60);
    box.show();
    ASSERT_TRUE(activate(&box));
    edit.setFocus();
    ASSERT_SOON(edit.hasFocus());

    const quint32 time = other.serverTime();
    other.sendKey(quint32(box.winId()), 'a', time);
    other.sendKey(quint32(blocked.winId()), 'b', time + 1);
    other.sendKey(quint32(box.winId()), 'c', time + 2);
    other.flush();
    EXPECT_SOON(edit.text().size() >= 3) << qPrintable(edit.text());
    settle();
    EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

namespace {

// A modal box shown over `window` as the program reads the `nth` key press for it, before
// the program's own handling of that press: the keys read before it were read for a
// window that became blocked. `hideAtOnce`: the box goes again before Qt hands them over.
struct BlockAtPress : QAbstractNativeEventFilter
{
    QWidget *window;
    int nth;
    bool hideAtOnce;
    QDialog box;
    QLineEdit boxEdit{&box};
    int presses = 0;
    BlockAtPress(QWidget *w, int n, bool hide) : window(w), nth(n), hideAtOnce(hide), box(w)
    {
        box.setAttribute(Qt::WA_ShowWithoutActivating);
        box.setWindowModality(Qt::ApplicationModal);
        boxEdit.setFocus();
        qApp->installNativeEventFilter(this);
    }
    ~BlockAtPress() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *e = static_cast<const xcb_key_press_event_t *>(message);
        if (type != "xcb_generic_event_t" || (e->response_type & 0x7f) != XCB_KEY_PRESS
            || e->event != quint32(window->winId()) || ++presses != nth)
            return false;
        box.show();
        if (hideAtOnce)
            box.hide();
        return false;
    }
};

// A window with an editor that has the focus, and a shortcut Alt+M.
struct EditAndShortcut
{
    QWidget window;
    QLineEdit edit{&window};
    QShortcut shortcut{QKeySequence(Qt::ALT | Qt::Key_M), &window};
    int activated = 0;
    EditAndShortcut()
    {
        window.resize(300, 200);
        QObject::connect(&shortcut, &QShortcut::activated, [this] { ++activated; });
    }
    void show()
    {
        window.show();
        ASSERT_TRUE(activate(&window));
        edit.setFocus();
        ASSERT_SOON(edit.hasFocus());
    }
    quint32 id() const { return quint32(window.winId()); }
};

} // namespace

// Alt+M, then "m", in one millisecond; a box opens and closes over the window as the "m"
// is read. The shortcut acts once, and the "m" lands in the editor.
TEST(ReadAhead, KeysReadForAWindowABoxBlockedForAMomentActOnce)
{
    OtherProgram other;
    ASSERT_TRUE(other.connected());
    EditAndShortcut w;
    ASSERT_NO_FATAL_FAILURE(w.show());

    const BlockAtPress block(&w.window, 2, true);
    const quint32 time = other.serverTime();
    other.sendKey(w.id(), 'm', time, Mod1Mask);
    other.sendKey(w.id(), 'm', time);
    other.flush();
    EXPECT_SOON(w.activated > 0 && !w.edit.text().isEmpty()) << w.activated << ' ' << qPrintable(w.edit.text());
    settle();
    EXPECT_EQ(w.activated, 1);
    EXPECT_EQ(w.edit.text(), QStringLiteral("m"));
}

// Alt+M and "x" go to a box that opens over the window as the "x" is read. Once it has
// gone, an "m" of the same millisecond lands in the window's editor.
TEST(ReadAhead, AKeyAfterABoxIsNotTakenForAnotherOfItsMillisecondBeforeIt)
{
    OtherProgram other;
    ASSERT_TRUE(other.connected());
    EditAndShortcut w;
    ASSERT_NO_FATAL_FAILURE(w.show());

    BlockAtPress block(&w.window, 2, false);
    const quint32 time = other.serverTime();
    other.sendKey(w.id(), 'm', time, Mod1Mask);
    other.sendKey(w.id(), 'x', time);
    other.flush();
    ASSERT_SOON(block.boxEdit.text() == QStringLiteral("mx")) << qPrintable(block.boxEdit.text());
    settle();
    // The box goes as the program's boxes go: the keyboard passed to the window below.
    ui::x11::passKeyboard(w.window.windowHandle(), [&] { block.box.hide(); });
    ASSERT_TRUE(focused(&w.edit));
    other.sendKey(w.id(), 'm', time);
    other.flush();
    EXPECT_SOON(w.edit.text() == QStringLiteral("m")) << qPrintable(w.edit.text());
    EXPECT_EQ(w.activated, 0);
}

// A Return handed over while "a" waits in the queue (sent as the Return is read) goes
// after it and the Tab that "a" sends, to the box the Tab opens, which it closes. It acts
// once, though the code that opened the box goes on to read a later key, "c", that lands
// in the editor.
TEST(ReadAhead, AKeyReadWhileASentKeyWaitsGoesToTheBoxTheSentKeyOpens)
{
    OtherProgram other;
    ASSERT_TRUE(other.connected());
    QWidget window;
    window.resize(300, 200);
    TabOpensABox edit(&window);
    window.show();
    ASSERT_TRUE(activate(&window));
    edit.setFocus();
    ASSERT_SOON(edit.hasFocus());

    const quint32 id = quint32(window.winId());
    const quint32 time = other.serverTime();
    const auto caughtUp = [&] {
        x11test::PropertyWatch watch;
        watch.window = id;
        other.touch(id);
        ASSERT_SOON(watch.seen);
        settle();
    };
    edit.afterBox = [&] {
        other.sendKey(id, 'c', time + 2);
        other.flush();
        caughtUp();
    };
    const OnReadingReturn sendA([] { ui::sendKeys(QStringLiteral("a")); });
    other.sendKey(id, XK_Return, time + 1);
    other.flush();
    EXPECT_SOON(edit.text() == QStringLiteral("c")) << qPrintable(edit.text());
    caughtUp();
    EXPECT_EQ(edit.boxes, 1);
    EXPECT_EQ(edit.returns, 0);
    EXPECT_EQ(edit.text(), QStringLiteral("c"));
}
