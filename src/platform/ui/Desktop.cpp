#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

bool g_busy = false;
std::function<void()> g_beepRecorder;
std::function<bool(const QString &)> g_openRecorder;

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

void deliver(const Stroke &s)
{
    QWidget *target = QApplication::focusWidget();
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
};
QList<Queued> &pending()
{
    static QList<Queued> strokes;
    return strokes;
}
quint64 g_lastQueued = 0;

// Delivers the queued keystrokes up to number `last`, first come first served.
void deliverUpTo(quint64 last)
{
    while (!pending().isEmpty() && pending().first().number <= last)
        deliver(pending().takeFirst().stroke);
}

// Input from the window system (keys, clicks) that reaches a window while keystrokes
// are queued waits until they are delivered, so that it acts after them: a character
// typed right after the one that opened an editor lands after it, in the editor.
class InputAfterQueued : public QObject
{
public:
    InputAfterQueued() : QObject(QCoreApplication::instance()) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (pending().isEmpty() || !watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A keystroke may queue others (Enter queues a Tab): all go first.
            for (int round = 0; round < 100 && !pending().isEmpty(); ++round)
                deliverUpTo(g_lastQueued);
            break;
        default:
            break;
        }
        return false;
    }
};

void queue(const QList<Stroke> &strokes)
{
    static QPointer<InputAfterQueued> filter;
    if (!filter)
        filter = new InputAfterQueued;
    for (const Stroke &s : strokes)
        pending() << Queued{++g_lastQueued, s};
    QTimer::singleShot(0, qApp, [last = g_lastQueued] { deliverUpTo(last); });
}

} // namespace

bool setBusyPointer(bool on)
{
    const bool was = g_busy;
    if (on != g_busy && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }
    g_busy = on;
    QCoreApplication::processEvents();
    return was;
}

bool busyPointer()
{
    return g_busy;
}

void beep()
{
    if (g_beepRecorder)
        g_beepRecorder();
    else
        QApplication::beep();
}

void setBeepRecorder(std::function<void()> recorder)
{
    g_beepRecorder = std::move(recorder);
}

void sendKeys(const QString &keys)
{
    queue(parseKeys(keys));
}

void sendCharacter(QChar c)
{
    queue({Stroke{int(c.toUpper().unicode()), Qt::NoModifier, QString(c)}});
}

void openDocument(const QString &path, std::function<void(bool opened)> result)
{
    if (g_openRecorder) {
        const bool opened = g_openRecorder(path);
        if (result)
            result(opened);
        return;
    }
    // Without a parent: a viewer the opener keeps running outlives the program.
    auto *opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    auto report = [opener, result](bool opened) {
        opener->disconnect();
        opener->deleteLater();
        if (result)
            result(opened);
    };
    QObject::connect(opener, &QProcess::finished, opener, [report](int code, QProcess::ExitStatus status) {
        report(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            report(false);
    });
    opener->start(QStringLiteral("xdg-open"), {path});
}

void setDocumentOpenRecorder(std::function<bool(const QString &)> recorder)
{
    g_openRecorder = std::move(recorder);
}

} // namespace ui
