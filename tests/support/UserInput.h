#pragma once

#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "support/Wait.h"
#include "support/WindowManager.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

// What a test does as the user, and what it waits for in between. A step that needs
// a state (an active window, the focus in a box) waits for it and fails the test
// when it does not come.

// Runs what the last step set going until nothing is left to run now: posted events
// and the events they post in turn, queued keys, due timers, closed widgets' deletion.
// Bounded, for a timer that is always due.
inline void settle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 100; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// Makes `w`'s window the active one and waits until it is: the offscreen platform
// leaves no window active once a message box has gone, where a window manager would
// give the activation back. Fails the test when the window does not become active.
inline bool activate(const QWidget *w)
{
    QWidget *window = w->window();
    wm::waitUntilManaged(window);
    if (QApplication::activeWindow() != window)
        window->activateWindow();
    EXPECT_SOON(QApplication::activeWindow() == window) << qPrintable(window->objectName());
    return QApplication::activeWindow() == window;
}

// Whether the focus is in `w` (or one of its inner widgets), its window active.
inline bool focused(const QWidget *w)
{
    activate(w);
    const QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// Types `text` into a box as the user does: its window active, the focus in the box,
// the old text deleted. The focus stays where the typing left it.
inline void typeOnly(zebText *box, const QString &text)
{
    activate(box);
    ASSERT_TRUE(box->SetFocus()) << qPrintable(box->objectName());
    ASSERT_SOON(box->editBox()->hasFocus());
    box->SelectAll();
    QTest::keyClick(box->editBox(), Qt::Key_Delete);
    QTest::keyClicks(box->editBox(), text);
    settle();
}

// Notes whether a Tab or Shift+Tab is sent to `w` while it lives (watched from the
// application, ahead of the filters that act on it).
class TabWatch : public QObject
{
public:
    explicit TabWatch(const QWidget *w) : m_w(w) { qApp->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_w && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            seen = seen || key == Qt::Key_Tab || key == Qt::Key_Backtab;
        }
        return false;
    }

private:
    const QWidget *m_w;
};

// The same, then Tab to leave the box, unless the box sent itself one (when it is
// full) or the focus has gone elsewhere.
inline void type(zebText *box, const QString &text)
{
    const TabWatch own(box->editBox());
    typeOnly(box, text);
    if (!own.seen && QApplication::focusWidget() == box->editBox())
        QTest::keyClick(box->editBox(), Qt::Key_Tab);
    settle();
}

// The typed boxes of `form` that draw a selection without having the focus (by their
// names, "zbt(0)"): only the box that has the focus shows one.
inline std::string unfocusedBoxesShowingASelection(const QWidget *form)
{
    QStringList out;
    for (zebText *box : form->findChildren<zebText *>()) {
        TextEditBox *edit = box->editBox();
        if (!box->isVisible() || edit->hasFocus())
            continue;
        const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
        const QImage image = edit->grab().toImage();
        bool shown = false;
        for (int y = 0; y < image.height() && !shown; ++y)
            for (int x = 0; x < image.width() && !shown; ++x)
                shown = image.pixelColor(x, y) == highlight;
        if (shown)
            out << box->objectName();
    }
    return out.join(QLatin1Char(' ')).toStdString();
}
