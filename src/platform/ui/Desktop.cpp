#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>

namespace ui {

namespace {

bool g_busy = false;
std::function<void()> g_beepRecorder;
std::function<bool(const QString &)> g_openRecorder;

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
