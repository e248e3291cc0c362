#include "platform/ui/TypedKeys.h"

#include "platform/ui/X11Keys.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

// The keys the user types, across boxes, menus and windows, follow one rule:
// 1. Each key goes, in the order typed, to the key target of the moment it is handled:
//    the open menu, else the box on top, else the widget with the focus. A key that
//    opens a menu or a box sends the keys after it there; one that closes it gives them
//    back. So it goes for any number of boxes in a row, at any speed. The keys that the
//    handling of a key sends (a Return the form turns into a Tab, a full box's Tab) come
//    right after it, to the target of their moment.
// 2. A key Qt would drop or hand to a window that no longer shows (a window a box blocks,
//    a box gone) joins the queue, after the keys read before it; while a key waits there,
//    typed or sent, those typed after it wait behind it.
// 3. The queue waits while no target is settled: from a box's going until the code that
//    opened it has finished (it may open the next box, which gets the keys), and while
//    no window of the program has the focus. Meanwhile the window below a box that goes
//    holds the keyboard (X11Keys::passKeyboard), under a running window manager until it
//    has handled the going.
// 4. A click on any window of the program, one a box blocks too, ends the wait for a
//    window: the keys typed while a box was open and no window had the focus (the box did
//    not get them) go nowhere; those waiting for a settled target stay.
namespace ui {

namespace {

struct Stroke
{
    int key;
    Qt::KeyboardModifiers mods;
    QString text;
};

QList<Stroke> parseKeys(const QString &keys)
{
    QList<Stroke> out;
    Qt::KeyboardModifiers mods;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QChar c = keys[i];
        if (c == QLatin1Char('+')) { mods |= Qt::ShiftModifier; continue; }
        if (c == QLatin1Char('^')) { mods |= Qt::ControlModifier; continue; }
        if (c == QLatin1Char('%')) { mods |= Qt::AltModifier; continue; }
        if (c == QLatin1Char('{')) {
            const qsizetype close = keys.indexOf(QLatin1Char('}'), i + 1);
            const QString name = keys.mid(i + 1, close - i - 1).toUpper();
            i = close < 0 ? keys.size() : close;
            int key = 0;
            QString text;
            if (name == QLatin1String("TAB")) {
                key = (mods & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab;
                text = QStringLiteral("\t");
            } else if (name == QLatin1String("DOWN")) key = Qt::Key_Down;
            else if (name == QLatin1String("UP")) key = Qt::Key_Up;
            else if (name == QLatin1String("ENTER")) { key = Qt::Key_Return; text = QStringLiteral("\r"); }
            else if (name == QLatin1String("ESC")) { key = Qt::Key_Escape; text = QString(QChar(27)); }
            else if (name == QLatin1String("F4")) key = Qt::Key_F4;
            if (key)
                out << Stroke{key, mods, text};
            mods = {};
            continue;
        }
        out << Stroke{int(c.toUpper().unicode()), mods, QString(c)};
        mods = {};
    }
    return out;
}

// Whether a modal window blocks `w`'s input (Qt drops keys aimed at it).
bool blockedByModal(const QWindow *w)
{
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!w || !modal || w == modal || w->type() == Qt::Popup || w->type() == Qt::ToolTip
        || modal->isAncestorOf(w, QWindow::IncludeTransients))
        return false;
    return modal->modality() == Qt::ApplicationModal || w->isAncestorOf(modal, QWindow::IncludeTransients);
}

// The widget a keystroke goes to now, as Qt routes a key: the keyboard grabber, the open
// menu, the one with the focus, or the modal window's while the focus is still in a window
// it blocks; none while the focus is in transit (a box gone, its owner not yet active
// again) or in no window of the program.
QWidget *keyTarget()
{
    if (QWidget *grabber = QWidget::keyboardGrabber())
        return grabber;
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !blockedByModal(focus->window()->windowHandle()))
        return focus;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal)
        return focus;
    return modal->focusWidget() ? modal->focusWidget() : modal;
}

void deliver(const Stroke &s)
{
    QWidget *target = keyTarget();
    if (!target)
        return;
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, s.key, s.mods, s.text);
    QApplication::sendEvent(target, &press);
    if (!guard)
        return;
    QKeyEvent release(QEvent::KeyRelease, s.key, s.mods, s.text);
    QApplication::sendEvent(guard, &release);
}

// Queued keystrokes, in the order they were queued, numbered from 1.
struct Queued
{
    quint64 number;
    Stroke stroke;
    bool astray = false; // typed while a box was open and no window had the focus
};
QList<Queued> &pending()
{
    static QList<Queued> strokes;
    return strokes;
}
quint64 g_lastQueued = 0;
bool g_waiting = false; // the first keystroke waits for a target
bool g_held = false;    // a modal box has gone and the code that opened it has not finished
// Where the keystrokes sent while a queued one is handled go: right after it, ahead of
// those typed after it (a Return the form turns into a Tab); -1: at the end.
qsizetype g_sentAt = -1;

void deliverUpTo(quint64 last);

void scheduleDelivery()
{
    QTimer::singleShot(0, qApp, [last = g_lastQueued] { deliverUpTo(last); });
}

// Delivers the queued keystrokes up to number `last`, first come first served, none
// while no target is settled. The rest is scheduled before each: a keystroke that opens
// a box runs the box's loop, which hands them to the box. One that closes the box on top
// leaves them for the code that opened it to finish first.
void deliverUpTo(quint64 last)
{
    while (!pending().isEmpty() && pending().first().number <= last) {
        g_waiting = g_held || !keyTarget();
        if (g_waiting)
            return;
        const QWidget *modal = QApplication::activeModalWidget();
        const Stroke stroke = pending().takeFirst().stroke;
        if (!pending().isEmpty())
            scheduleDelivery();
        // Those the handling of the key being handled sends later (after a box it opens,
        // whose keys went meanwhile) go first in the queue again.
        const qsizetype outer = g_sentAt;
        g_sentAt = 0;
        deliver(stroke);
        g_sentAt = outer < 0 ? -1 : 0;
        if (QApplication::activeModalWidget() != modal)
            return;
    }
}

quint64 append(const Stroke &s)
{
    pending() << Queued{++g_lastQueued, s};
    return g_lastQueued;
}

// A key typed now, that waits for a window to take the focus.
quint64 appendTyped(const Stroke &s)
{
    const quint64 number = append(s);
    pending().last().astray = !g_held && !keyTarget() && QApplication::activeModalWidget();
    return number;
}

// A click, on any window of the program: the keys typed while a box was open and no
// window had the focus go nowhere.
void dropAstrayKeys()
{
    pending().removeIf([](const Queued &q) { return q.astray; });
    if (pending().isEmpty())
        g_waiting = false;
}

bool isModifierKey(int key)
{
    return key == 0 || key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
}

// X11 times are milliseconds that wrap around.
bool notBefore(quint32 time, quint32 other)
{
    return qint32(time - other) >= 0;
}

// A key Qt has read from the X connection and not yet handed to a window.
struct ReadKey
{
    quint32 time;
    quint32 code;
    quint32 state;
    bool press;
    Stroke stroke;

    // Whether Qt's key event is this key (keys of one millisecond told apart by code and
    // modifiers only).
    bool is(const QKeyEvent *k, bool isPress) const
    {
        return time == quint32(k->timestamp()) && code == k->nativeScanCode() && state == k->nativeModifiers()
            && press == isPress;
    }
};

// Input from the window system (keys, clicks) that reaches a window while keystrokes
// are queued waits until they are delivered, so that it acts after them: a character
// typed right after the one that opened an editor lands after it, in the editor.
// Keys that Qt would drop, or hand to a window that no longer shows, join the queue
// instead (the rule at the top): keys aimed at a window that a modal box blocks (typed
// before the box took the focus), keys aimed at a box already gone, and every key
// typed while keys wait in the queue (a key sent there may open a box, for the keys after).
class InputAfterQueued : public QObject, public QAbstractNativeEventFilter
{
public:
    InputAfterQueued() : QObject(QCoreApplication::instance())
    {
        qApp->installEventFilter(this);
        // On X11 Qt drops keys aimed at a blocked window before any event filter sees
        // them: they are taken as Qt reads them, or when the window becomes blocked.
        if (x11::onX11())
            qApp->installNativeEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [] {
            if (g_waiting)
                scheduleDelivery();
        });
    }
    // Deleted as a child of the application, once the application's instance is gone.
    ~InputAfterQueued() override
    {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        // Qt drops a click on a window a box blocks before any event filter sees it.
        if (x11::isClick(message)) {
            dropAstrayKeys();
            return false;
        }
        const x11::Key k = x11::keyOf(message);
        if (!k.isKey)
            return false;
        const Stroke stroke{k.key, k.modifiers, k.text};
        const QWindow *window = nullptr;
        for (const QWindow *w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == k.window)
                window = w;
        if (window && window->isVisible() && !blockedByModal(window)) {
            m_read << ReadKey{k.time, k.code, k.state, k.press, stroke};
            if (m_read.size() > 256)
                m_read.removeFirst();
            return false;
        }
        // Handled later, in turn with the events already read: those that Qt has read
        // before it and not handed over yet go first (they would join the queue after it).
        if (k.press && !isModifierKey(k.key)) {
            takeReadKeys();
            appendTyped(stroke);
            scheduleDelivery();
        }
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        switch (event->type()) {
        case QEvent::WindowBlocked:
            takeReadKeys();
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->spontaneous() && alreadyTaken(k)) {
                // Accepted, or its shortcut would act now and again from the queue.
                k->accept();
                return true;
            }
            if (!pending().isEmpty() || g_waiting || g_held || !window->isVisible() || blockedByModal(window)) {
                take(k);
                return true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (event->spontaneous()) {
                handled(static_cast<QInputEvent *>(event)->timestamp());
                dropAstrayKeys();
            }
            break;
        default:
            return false;
        }
        // A keystroke may queue others (Enter queues a Tab): all go first.
        for (int round = 0; round < 100 && !pending().isEmpty() && !g_waiting; ++round)
            deliverUpTo(g_lastQueued);
        return false;
    }

private:
    static void take(QKeyEvent *k)
    {
        // Taken from the shortcuts too: it is a key for the focus, like any other.
        if (k->type() == QEvent::ShortcutOverride) {
            k->accept();
            return;
        }
        if (k->type() == QEvent::KeyPress && !isModifierKey(k->key()))
            deliverUpTo(appendTyped(Stroke{k->key(), k->modifiers(), k->text()}));
    }

    // Input handled at `time`: the keys read before it are behind it.
    void handled(quint32 time)
    {
        while (!m_read.isEmpty() && !notBefore(m_read.first().time, time))
            m_read.removeFirst();
        m_lastHandled = time;
    }

    // A key taken when its window became blocked, that Qt hands over all the same (the
    // box closed before Qt came to it), is not handled twice; other presses and releases
    // mark how far Qt has got. A press's ShortcutOverride, just before it, marks nothing:
    // the press would match the next press of that key in the same millisecond.
    bool alreadyTaken(const QKeyEvent *k)
    {
        const quint32 time = quint32(k->timestamp());
        const bool override = k->type() == QEvent::ShortcutOverride;
        const bool press = k->type() != QEvent::KeyRelease;
        // Qt hands keys over in the order it read them: a key of a later time comes after
        // every one taken, handed over or dropped. Keys of one millisecond are told apart
        // by their code and modifiers only.
        if (!m_taken.isEmpty() && !notBefore(m_taken.last().time, time))
            m_taken.clear();
        for (qsizetype i = 0; i < m_taken.size(); ++i)
            if (m_taken[i].is(k, press)) {
                if (!override)
                    m_taken.removeAt(i);
                return true;
            }
        if (override)
            return false;
        for (qsizetype i = 0; i < m_read.size(); ++i)
            if (m_read[i].is(k, press)) {
                m_read.remove(0, i + 1);
                break;
            }
        m_lastHandled = time;
        return false;
    }

    // The keys read and not handed over yet join the queue, in the order read: a window
    // has just become blocked and Qt would drop those for it, or a key taken now comes
    // after them. Keys read before the last input handled are gone another way.
    void takeReadKeys()
    {
        bool taken = false;
        for (qsizetype i = 0; i < m_read.size();) {
            const ReadKey &r = m_read[i];
            if (!notBefore(r.time, m_lastHandled)) {
                ++i;
                continue;
            }
            if (r.press && !isModifierKey(r.stroke.key)) {
                append(r.stroke);
                taken = true;
            }
            m_taken << r;
            if (m_taken.size() > 64)
                m_taken.removeFirst();
            m_read.removeAt(i);
        }
        if (taken)
            scheduleDelivery();
    }

    QList<ReadKey> m_read;
    QList<ReadKey> m_taken;
    quint32 m_lastHandled = 0;
};

void ensureFilter()
{
    static QPointer<InputAfterQueued> filter;
    if (!filter)
        filter = new InputAfterQueued;
}

void queue(const QList<Stroke> &strokes)
{
    ensureFilter();
    for (const Stroke &s : strokes) {
        if (g_sentAt < 0)
            append(s);
        else
            pending().insert(std::min(g_sentAt++, pending().size()), Queued{++g_lastQueued, s});
    }
    scheduleDelivery();
}

} // namespace

void sendKeys(const QString &keys)
{
    queue(parseKeys(keys));
}

void sendCharacter(QChar c)
{
    queue({Stroke{int(c.toUpper().unicode()), Qt::NoModifier, QString(c)}});
}

void keepTypedKeys()
{
    ensureFilter();
}

void holdTypedKeys()
{
    g_held = true;
}

void releaseTypedKeys()
{
    QTimer::singleShot(0, qApp, [] {
        g_held = false;
        deliverUpTo(g_lastQueued);
    });
}

bool typedKeysSettled()
{
    return pending().isEmpty() && !g_held && !g_waiting;
}

} // namespace ui
