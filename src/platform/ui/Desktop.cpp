#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>

namespace ui {

namespace {

bool g_busy = false;  // set on by setBusyPointer
int g_openers = 0;    // documents' openers running behind the busy pointer
int g_round = 0;      // bumped when the program stops being the active one: the openers running stop counting
QMetaObject::Connection g_watch; // application state, while openers count
bool g_shown = false; // the wait cursor is the override cursor
std::function<void()> g_beepRecorder;
DocumentOpener g_opener;

void showPointer()
{
    const bool on = g_busy || g_openers > 0;
    if (on == g_shown || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (on)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
    g_shown = on;
}

// Watches, while openers count, for another program's window taking over: a viewer run in
// the foreground keeps its opener running, and the pointer goes once it shows.
void watchActivation()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (g_watch || !app)
        return;
    g_watch = QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive) {
            g_openers = 0;
            ++g_round;
            QObject::disconnect(g_watch);
            showPointer();
        }
    });
}

// Runs the desktop's opener; `done` gets whether it opened the document.
void runOpener(const QString &path, std::function<void(bool opened)> done)
{
    // Without a parent: a viewer the opener keeps running outlives the program.
    auto *opener = new QProcess;
    opener->setProcessChannelMode(QProcess::ForwardedChannels);
    auto report = [opener, done](bool opened) {
        opener->disconnect();
        opener->deleteLater();
        done(opened);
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

} // namespace

bool setBusyPointer(bool on)
{
    const bool was = g_busy;
    g_busy = on;
    showPointer();
    QCoreApplication::processEvents();
    return was;
}

bool busyPointer()
{
    return g_busy || g_openers > 0;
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
    ++g_openers;
    watchActivation();
    showPointer();
    auto done = [result, round = g_round](bool opened) {
        if (round == g_round && --g_openers == 0)
            QObject::disconnect(g_watch);
        showPointer();
        if (result)
            result(opened);
    };
    if (g_opener)
        g_opener(path, done);
    else
        runOpener(path, done);
}

void setDocumentOpener(DocumentOpener opener)
{
    g_opener = std::move(opener);
}

void setDocumentOpenRecorder(std::function<bool(const QString &)> recorder)
{
    if (!recorder) {
        g_opener = nullptr;
        return;
    }
    g_opener = [recorder](const QString &path, std::function<void(bool)> done) { done(recorder(path)); };
}

} // namespace ui
