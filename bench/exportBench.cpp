// Writes the benchmark workload (2,000 declarations of every communication, 1,000
// in each of two chambers of commerce) into one submission file per chamber, as the
// export run does, and prints the declarations written, the time, lines, bytes and
// lines per second; then the sqlite3 shell selecting the same rows, joined as the
// writer reads them (its whole run and its statements' own time), and the ratio of
// the writer to the statements. A file holds at most 99,999 lines of a record type:
// a chamber's 1,000 declarations fit whole. Second figure: the whole export of the
// first chamber through the run classes (marking verification, writing, logging and
// stamping), each phase and the total.
//   bench_export [FOLDER]   (default: files in a temporary folder, removed after)
#include "app/core/DbClass.h"
#include "app/core/QuvClass.h"
#include "exchange/EsportazioneRun.h"
#include "exchange/ExpClass.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "support/Workload.h"
#include "verify/VerificaReport.h"
#include "verify/VerificaRun.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Declarations = 2000;
constexpr int Chambers = 2;

// The rows the writer reads, in its order: cards, modules with their countries,
// operation rows and waste rows.
const char *const BaselineSql = R"(
SELECT a.*, r.*, m.*, n.nazDesc, o.* FROM SezAnag a JOIN SezRif r ON r.saID = a.saID
  LEFT JOIN ModRif m ON m.rifID = r.rifID LEFT JOIN Nazioni n ON n.nazID = m.nazID
  LEFT JOIN RecRif o ON o.mrID = m.mrID ORDER BY a.codFisc, a.saID, r.rifCod, r.rifID, m.tipoMod, m.Privati, m.mrID;
SELECT i.*, m.*, n.nazDesc FROM SezInt i LEFT JOIN ModInt m ON m.intID = i.intID
  LEFT JOIN Nazioni n ON n.nazID = m.nazID ORDER BY i.saID, i.rifCod, i.intID, m.tipoMod, m.miID;
SELECT s.*, w.* FROM SezRaee s LEFT JOIN RecRaee w ON w.srID = s.srID
  ORDER BY s.saID, s.srTipo, s.srRAEE, w.rifCod COLLATE BINARY, w.Posizione;
SELECT m.*, n.nazDesc, o.* FROM ModRaee m LEFT JOIN Nazioni n ON n.nazID = m.nazID
  LEFT JOIN RecModRaee o ON o.msrID = m.msrID ORDER BY m.srID, m.rifCod COLLATE BINARY, m.tipoMod, m.msrID;
SELECT v.*, w.* FROM SezVfu v LEFT JOIN RecVfu w ON w.vfuID = v.vfuID
  ORDER BY v.saID, v.vfuTipo, w.rifCod COLLATE BINARY, w.Posizione;
SELECT m.*, n.nazDesc, o.* FROM ModVfu m LEFT JOIN Nazioni n ON n.nazID = m.nazID
  LEFT JOIN RecModVfu o ON o.mvID = m.mvID ORDER BY m.vfuID, m.rifCod COLLATE BINARY, m.tipoMod, m.mvID;
)";

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTemporaryDir tmp;
    const QString folder = args.size() > 1 ? args.at(1) : tmp.path();

    const QString dbPath = tmp.filePath(QStringLiteral("Quv2013.mdb"));
    if (!QFile::copy(QStringLiteral(QUV_TEMPLATE_DB), dbPath)) {
        std::fprintf(stderr, "cannot copy the template database %s\n", QUV_TEMPLATE_DB);
        return 1;
    }
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    db::Connection cnn;
    QString error;
    if (!cnn.open(dbPath) || !fx::generateWorkload(cnn, Declarations, Chambers, &error)) {
        std::fprintf(stderr, "cannot build the workload: %s %s\n", qPrintable(error),
                     qPrintable(cnn.lastError().description));
        return 1;
    }
    cnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = -1"));
    const QList<fx::Chamber> chambers = fx::chambers(cnn, Chambers);

    // One file per chamber, its marked declarations in the export run's order.
    QElapsedTimer timer;
    timer.start();
    int written = 0, read = 0;
    QStringList paths;
    for (const fx::Chamber &chamber : chambers) {
        paths << QStringLiteral("%1/Quv2012-%2.000").arg(folder).arg(chamber.code);
        ExpClass writer(cnn, 2012);
        // A fixed moment: the header's date and time and the declaration keys come
        // from it, so that the files of two builds can be compared byte for byte.
        writer.setClock([] { return QDateTime(QDate(2013, 2, 8), QTime(10, 30, 15)); });
        if (!writer.startExport(paths.last())) {
            std::fprintf(stderr, "%s\n", qPrintable(writer.lastError));
            return 1;
        }
        db::Recordset marked;
        marked.open(cnn, QStringLiteral("SELECT a.saID FROM SezAnag a JOIN Comuni c ON c.prvIstat = a.prvIstat "
                                        "AND c.comIstat = a.comIstat WHERE a.saExp <> 0 AND c.comCCIAA = ? "
                                        "ORDER BY a.CodFisc, a.saID"),
                    {chamber.code});
        for (; !marked.eof(); marked.moveNext(), ++read) {
            const ExpClass::Outcome outcome = writer.addDichiarazione(marked.value("saID").toLongLong());
            if (outcome == ExpClass::Outcome::Failed) {
                std::fprintf(stderr, "export failed: %s\n", qPrintable(writer.lastError));
                return 1;
            }
            written += outcome == ExpClass::Outcome::Written;
        }
        if (!writer.endExport(false)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(writer.lastError));
            return 1;
        }
    }
    const double exportMs = ms(timer);

    qint64 lines = 0, bytes = 0;
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        while (!file.atEnd())
            lines += file.readLine().endsWith("\r\n");
        bytes += file.size();
    }
    std::printf("export: %d of %d declarations written in %lld files, %lld lines, %lld bytes in %.0f ms "
                "(%.0f lines/s)\n",
                written, read, static_cast<long long>(paths.size()), static_cast<long long>(lines),
                static_cast<long long>(bytes), exportMs, exportMs > 0 ? lines * 1000.0 / exportMs : 0.0);

    // Baseline: the same rows through the sqlite3 shell.
    cnn.close();
    const ShellRun shell = shellRun(dbPath, QString::fromLatin1(BaselineSql));
    if (!shell.ok()) {
        std::fprintf(stderr, "sqlite3 failed\n");
        return 1;
    }
    std::printf("baseline: sqlite3 shell, %.0f ms whole run, %.0f ms its statements\n", shell.wholeMs,
                shell.statementMs);
    printTarget("export writer / shell statements", shell.statementMs > 0 ? exportMs / shell.statementMs : -1, 1.5);

    // The whole export of the chamber, as the export dialog runs it.
    quvClass = new QuvClass(tmp.path());
    dbClass = new DbClass;
    dbClass->quvDbFilename = dbPath;
    if (!dbClass->openQuvDb()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dbPath));
        return 1;
    }
    VerificaReport::setFolder(tmp.path());
    VerificaRun verification;
    EsportazioneRun run;
    qint64 writtenAt = 0;
    QObject::connect(&run, &EsportazioneRun::fileScritto, [&] { writtenAt = timer.elapsed(); });
    timer.restart();
    verification.preparaVerifica();
    const VerificaRun::Esito checked = verification.verificaDichiarazioni(1, chambers.first().code, true, true);
    const qint64 verifyMs = timer.elapsed();
    const EsportazioneRun::Esito esito =
        run.esegui(tmp.filePath(QStringLiteral("Quv2012-run.000")), 0, chambers.first().code);
    const qint64 totalMs = timer.elapsed();
    delete dbClass;
    dbClass = nullptr;
    delete quvClass;
    quvClass = nullptr;
    if (checked != VerificaRun::Esito::Terminata || esito != EsportazioneRun::Esito::Terminata) {
        std::fprintf(stderr, "the export run did not finish\n");
        return 1;
    }
    std::printf("run: verification with marking, %d declarations (%d fit) in %lld ms\n", verification.elaborate(),
                verification.corrette() + verification.daControllare(), static_cast<long long>(verifyMs));
    std::printf("run: writing, %d declarations in %lld ms\n", run.scritte(),
                static_cast<long long>(writtenAt - verifyMs));
    std::printf("run: log row and stamp in %lld ms\n", static_cast<long long>(totalMs - writtenAt));
    std::printf("run: total %lld ms\n", static_cast<long long>(totalMs));
    return 0;
}
