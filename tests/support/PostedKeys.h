#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

// Puts `text` in `w`'s window queue as keys typed faster than they are handled: all
// wait there when the first one is handled. A "\t" is the Tab key.
inline void postTyping(const QWidget *w, const QString &text)
{
    QWindow *window = w->window()->windowHandle();
    for (const QChar c : text) {
        const int key = c == QLatin1Char('\t') ? int(Qt::Key_Tab) : int(c.toUpper().unicode());
        for (QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window, new QKeyEvent(t, key, {}, QString(c)));
    }
}
