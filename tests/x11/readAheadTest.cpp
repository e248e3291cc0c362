// Keys the program has read from the X server, whichever way each goes on from there,
// keep the order in which the server sent them.
#include "platform/ui/X11Keys.h"
#include "support/QtPrinters.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QDialog>
#include <QLineEdit>
#include <QShortcut>
#include <QWidget>

#include <xcb/xcb.h>

// Xlib's macros come last, after every Qt header.
#include "x11/OtherProgram.h"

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
