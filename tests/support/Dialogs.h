#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

// Drives modal dialogs that the code under test opens with its own event loop:
// while it lives, every 20 ms `visit` gets each visible top-level window.
class TopLevelPoller
{
public:
    explicit TopLevelPoller(std::function<void(QWidget *)> visit)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [visit] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    visit(w);
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
};

// A left click in the middle of a widget (a button, say).
inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The same click sent to the window, as the user's comes: the field being left is
// validated before the control under the pointer takes the focus (click() hands the
// press to the widget itself, past that check).
// `at` in w's coordinates, its centre by default.
inline void windowClick(QWidget *w, QPoint at = {-1, -1})
{
    QWidget *top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, at.x() < 0 ? w->rect().center() : at));
}

// Records the text of each real message box as it shows.
struct ShownBoxes : QObject
{
    QStringList texts;
    ShownBoxes() { qApp->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                texts << box->text();
        return false;
    }
};

// Queued behind the events posted so far (keys typed ahead, say): a message box still
// open once they are all handled fails the test, and is answered, so that the test ends.
inline void failIfABoxIsLeftOpen()
{
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a message box left open: " << box->text().toStdString();
                box->buttons().constFirst()->click();
            }
        },
        Qt::QueuedConnection);
}
