// The desktop's opener under a bare window manager runs the viewer in the foreground and
// ends only when the viewer closes: the busy pointer goes when the viewer's window, another
// X client's, takes the focus, and the opener's result still comes when it ends.
#include "platform/ui/Desktop.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// Xlib's macros come last, after every Qt header.
#include "x11/OtherProgram.h"


namespace {

// Stands in for xdg-open, first on the path: it leaves "<document>.started", then runs
// until the test leaves its exit status in "<document>.end" (or removes the folder).
class ForegroundOpener
{
public:
    ForegroundOpener()
    {
        QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
        if (!script.open(QIODevice::WriteOnly))
            return;
        const QByteArray dir = m_bin.path().toUtf8();
        script.write("#!/bin/sh\n"
                     "dir='" + dir + "'\n"
                     "doc=$(basename \"$1\")\n"
                     ": > \"$dir/$doc.started\"\n"
                     "while [ ! -f \"$dir/$doc.end\" ]; do\n"
                     "  [ -d \"$dir\" ] || exit 1\n"
                     "  sleep 0.05\n"
                     "done\n"
                     "exit \"$(cat \"$dir/$doc.end\")\"\n");
        script.close();
        m_ready = script.setPermissions(script.permissions() | QFile::ExeOwner);
    }
    bool ready() const { return m_ready; }

    // Opens `document` through ui::openDocument with this opener; the result lands in `*result`.
    void open(const QString &document, std::shared_ptr<int> result)
    {
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", m_bin.path().toUtf8() + ':' + path);
        ui::openDocument(document, [result](bool opened) { *result = opened; });
        qputenv("PATH", path);
    }
    bool started(const QString &document) const
    {
        return QFile::exists(file(document, ".started"));
    }
    // The viewer of `document` closes; its opener ends with `status`.
    void end(const QString &document, int status)
    {
        QSaveFile f(file(document, ".end"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(status));
        ASSERT_TRUE(f.commit());
    }

private:
    QString file(const QString &document, const char *suffix) const
    {
        return m_bin.filePath(document.section(QLatin1Char('/'), -1) + QLatin1String(suffix));
    }

    QTemporaryDir m_bin;
    bool m_ready = false;
};

using x11test::OtherProgram;

bool pointerBusy()
{
    return ui::busyPointer() || QGuiApplication::overrideCursor();
}

} // namespace

// While the first viewer is open the program is used again and prints once more: the
// second opener shows the pointer anew, and the first one's late end (no application:
// the failure comes) leaves it to the second.
TEST(Opener, TheBusyPointerGoesWhenTheViewerTakesTheFocus)
{
    ForegroundOpener opener;
    ASSERT_TRUE(opener.ready());
    QWidget program;
    program.resize(300, 200);
    program.show();
    ASSERT_TRUE(activate(&program));

    const QString first = QStringLiteral("/tmp/a folder/quv_2013_prn_1.pdf");
    auto firstResult = std::make_shared<int>(-1);
    opener.open(first, firstResult);
    ASSERT_SOON(opener.started(first));
    EXPECT_TRUE(pointerBusy());
    {
        // The viewer's window, another program's, shows and takes the keyboard focus.
        OtherProgram viewer;
        ASSERT_TRUE(viewer.connected());
        viewer.showWithFocus();
        EXPECT_SOON(QGuiApplication::applicationState() != Qt::ApplicationActive);
        EXPECT_SOON(!pointerBusy());
        EXPECT_EQ(*firstResult, -1); // the opener still runs

        // Back in the program: the pointer stays away for the viewer still open.
        viewer.giveFocusTo(program.winId());
        ASSERT_SOON(QApplication::activeWindow() == &program);
        EXPECT_FALSE(pointerBusy());
    }

    const QString second = QStringLiteral("/tmp/a folder/quv_2013_prn_2.pdf");
    auto secondResult = std::make_shared<int>(-1);
    opener.open(second, secondResult);
    ASSERT_SOON(opener.started(second));
    EXPECT_TRUE(pointerBusy());

    opener.end(first, 4);
    ASSERT_SOON(*firstResult != -1);
    EXPECT_EQ(*firstResult, 0);
    EXPECT_TRUE(pointerBusy());

    opener.end(second, 0);
    ASSERT_SOON(*secondResult != -1);
    EXPECT_EQ(*secondResult, 1);
    EXPECT_FALSE(pointerBusy());
}
