// Keys the program has read from the X server, whichever way each goes on from there,
// keep the order in which the server sent them.
#include "support/QtPrinters.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QWidget>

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
