// Prints the declarations and lists of generated workloads as the print dialogs do,
// and reports per workload the documents, pages, seconds, pages per second and the
// ratio to the raw writer's pages per second measured here with bench_pdf's loop.
//   bench_print [FOLDER]   (given a folder, every document is kept there)
#include "PdfPageLoop.h"

#include "app/core/DbClass.h"
#include "app/core/Notices.h"
#include "app/core/QuvClass.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/ErrorInfo.h"
#include "platform/ui/MessageStyle.h"
#include "print/PrintMod.h"
#include "support/ProgramState.h"
#include "support/Workload.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Passed to fx::generateWorkload with each declaration count, for both the 200 and the 5,000
// workload.
constexpr int Chambers = 6;
// Pages written by the raw writer loop; its rate is the denominator of every "of raw" figure.
constexpr int RawPages = 500;

// Any box the run would show is printed instead; the run goes on.
int printBox(const QString &text, int, const QString &title)
{
    std::fprintf(stderr, "box \"%s\": %s\n", qPrintable(title), qPrintable(text));
    // Answering every box with IdOk lets the print routines go on as if a user had confirmed it.
    return ui::IdOk;
}

int printMessage(const QString &text, int style)
{
    return printBox(text, style, QString());
}

bool printError(const QString &context, const ErrorInfo &error)
{
    printBox(error.description + QLatin1Char('\n') + error.source, ui::MbIconError, context);
    // Whatever the box returns, the error handler reports false to its caller.
    return false;
}

// The document the run would show.
QString shown;

void recordDocument(const QString &path)
{
    // Installed as the document handler: main clears shown before each print and reads it after,
    // so an empty path means no document came out of that call.
    shown = path;
}

struct Figures
{
    int documents = 0;
    qint64 pages = 0;
    double seconds = 0;
};

qint64 countPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // Counts the page objects by their exact bytes; the page tree's "/Type /Pages" does not match,
    // since an 's' follows where '\r' is required. An unreadable file counts as 0 pages.
    return file.readAll().count("/Type /Page\r");
}

// A copy of the template database holding `count` workload declarations; with
// `everyCard` they hold every vehicle and WEEE page kind.
bool makeDatabase(const QString &path, int count, bool everyCard)
{
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(QUV_TEMPLATE_DB), path)) {
        std::fprintf(stderr, "cannot copy the template database %s\n", QUV_TEMPLATE_DB);
        return false;
    }
    // The copy keeps the template's permissions; owner read and write let the workload be inserted
    // even from a read-only template.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db::Connection connection;
    QString error;
    // When open fails, error stays empty and the message shows no reason.
    if (!connection.open(path) || !fx::generateWorkload(connection, count, Chambers, &error, everyCard)) {
        std::fprintf(stderr, "workload of %d declarations: %s\n", count, qPrintable(error));
        return false;
    }
    return true;
}

bool useDatabase(const QString &path)
{
    dbClass->quvDbFilename = path;
    // Every later print reads from whichever database was opened last.
    return dbClass->openQuvDb();
}

void setOutput(const QString &folder)
{
    QDir().mkpath(folder);
    PrintMod::PrintEnvironment env;
    // The print routines write their PDFs into this folder, made first by mkpath with any missing
    // parents.
    env.pdf.outputFolder = folder;
    PrintMod::setPrintEnvironment(env);
}

void report(const char *workload, const Figures &f, double raw)
{
    // With no time measured the rate is 0, not a division by zero; for example, 400 pages in 2 s
    // give 200 pages/s, and against a raw 1,000 that is 0.200 of raw.
    const double rate = f.seconds > 0 ? f.pages / f.seconds : 0;
    std::printf("%-38s %6d documents %7lld pages %8.3f s %9.1f pages/s  %5.3f of raw\n", workload, f.documents,
                static_cast<long long>(f.pages), f.seconds, rate, raw > 0 ? rate / raw : 0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir temp;
    const QString work = temp.path() + QLatin1Char('/');
    const bool keep = args.size() > 1;
    // Both forms end in a slash, so the folder names below are simply appended.
    const QString out = keep ? QDir(args.at(1)).absolutePath() + QLatin1Char('/') : work + QStringLiteral("out/");

    notice::install({&printError, &printMessage, &printBox, &recordDocument});
    ProgramState program(work, QString());

    // Measured before any database is built, so its rate is taken on its own.
    const double raw = rawPagesPerSecond(work, RawPages);
    std::printf("raw writer: %d pages, %.1f pages/s\n", RawPages, raw);

    const QString db200 = work + QStringLiteral("Quv2013.mdb");
    const QString db5000 = work + QStringLiteral("Quv2013_5000.mdb");
    // The 200 declarations hold every card kind, the 5,000 do not; the 200 are opened first.
    if (!makeDatabase(db200, 200, true) || !makeDatabase(db5000, 5000, false) || !useDatabase(db200))
        return 1;

    // Each declaration with all nine sections.
    Figures declarations;
    {
        db::Recordset rs;
        rs.open(dbClass->quvCnn, QStringLiteral("SELECT saID, codFisc FROM SezAnag ORDER BY saID"));
        setOutput(out + QStringLiteral("prn/"));
        for (; !rs.eof(); rs.moveNext()) {
            const int saID = rs.value(0).toInt();
            if (keep)
                setOutput(out + QStringLiteral("prn/%1/").arg(saID));
            // Cleared so that a declaration printing nothing is not credited with the previous
            // document's pages.
            shown.clear();
            QElapsedTimer timer;
            timer.start();
            PrintMod::stampaDichiarazione(saID, rs.value(1).toString(), QStringLiteral("111111111"));
            // Only the print call is timed; counting the pages stays outside the timer.
            declarations.seconds += timer.nsecsElapsed() / 1e9;
            if (!shown.isEmpty()) {
                ++declarations.documents;
                declarations.pages += countPages(shown);
            }
        }
    }
    report("200 declarations, nine sections", declarations, raw);

    // One list printed and timed; a chamber of 0 is passed for the lists of all declarations.
    const auto list = [&](const char *name, const QString &folder, int cciaa) {
        setOutput(out + folder);
        shown.clear();
        QElapsedTimer timer;
        timer.start();
        PrintMod::stampaElenco(cciaa);
        Figures f;
        f.seconds = timer.nsecsElapsed() / 1e9;
        if (!shown.isEmpty()) {
            f.documents = 1;
            f.pages = countPages(shown);
        }
        report(name, f, raw);
    };
    list("list of all 200 declarations", QStringLiteral("lst_all/"), 0);
    // The chamber of the declaration with the lowest saID, through its province's prvCCIAA.
    const int chamber = dbClass->quvCnn
                            .scalar(QStringLiteral("SELECT Province.prvCCIAA FROM SezAnag JOIN Province "
                                                   "ON SezAnag.prvIstat = Province.prvIstat ORDER BY saID LIMIT 1"))
                            .toInt();
    list("list of one chamber of the 200", QStringLiteral("lst_chamber/"), chamber);
    if (!useDatabase(db5000))
        return 1;
    list("list of 5,000 declarations", QStringLiteral("lst_5000/"), 0);

    // An empty set replaces this run's handlers before main returns.
    notice::install({});
    return 0;
}
