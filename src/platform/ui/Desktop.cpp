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
    const QList<Stroke> strokes = parseKeys(keys);
    for (const Stroke &s : strokes)
        QTimer::singleShot(0, qApp, [s] { deliver(s); });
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
