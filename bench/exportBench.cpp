// Writes the benchmark workload (2,000 declarations of every communication, one
// chamber of commerce) into one submission file and prints the time, lines, bytes
// and lines per second; then times the sqlite3 shell selecting the same rows, joined
// as the writer reads them, into a CSV file, and prints the ratio. Second figure: the
// whole export of that chamber through the run classes (marking verification,
// writing, logging and stamping), each phase, the total and its ratio to the same
// baseline.
//   bench_export [FILE]   (default: a file in a temporary folder, removed after)
#include "app/core/DbClass.h"
#include "app/core/QuvClass.h"
#include "exchange/EsportazioneRun.h"
#include "exchange/ExpClass.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "support/Workload.h"
#include "verify/VerificaReport.h"
#include "verify/VerificaRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Declarations = 2000;
constexpr int Chambers = 1;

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
    const bool keep = args.size() > 1;
    const QString path = keep ? args.at(1) : tmp.filePath(QStringLiteral("Quv2012.000"));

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

    QElapsedTimer timer;
    timer.start();
    ExpClass writer(cnn, 2012);
    if (!writer.startExport(path)) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.lastError));
        return 1;
    }
    db::Recordset marked;
    marked.open(cnn, QStringLiteral("SELECT saID FROM SezAnag WHERE saExp <> 0 ORDER BY CodFisc, saID"));
    int written = 0;
    for (; !marked.eof(); marked.moveNext()) {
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
    const qint64 exportMs = timer.elapsed();

    QFile file(path);
    file.open(QIODevice::ReadOnly);
    qint64 lines = 0;
    while (!file.atEnd())
        lines += file.readLine().endsWith("\r\n");
    const qint64 bytes = file.size();
    file.close();
    std::printf("export: %d declarations, %lld lines, %lld bytes in %lld ms (%.0f lines/s)\n", written,
                static_cast<long long>(lines), static_cast<long long>(bytes),
                static_cast<long long>(exportMs), exportMs > 0 ? lines * 1000.0 / exportMs : 0.0);

    // Baseline: the same rows through the sqlite3 shell into a CSV file.
    cnn.close();
    QProcess shell;
    shell.setStandardOutputFile(tmp.filePath(QStringLiteral("baseline.csv")));
    timer.restart();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), dbPath, QString::fromLatin1(BaselineSql)});
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", shell.readAllStandardError().constData());
        return 1;
    }
    const qint64 baselineMs = timer.elapsed();
    std::printf("baseline: sqlite3 to CSV, %lld bytes in %lld ms\n",
                static_cast<long long>(QFileInfo(tmp.filePath(QStringLiteral("baseline.csv"))).size()),
                static_cast<long long>(baselineMs));
    std::printf("ratio export / baseline: %.2f\n", baselineMs > 0 ? double(exportMs) / baselineMs : 0.0);

    // The whole export of the chamber, as the export dialog runs it.
    quvClass = new QuvClass(tmp.path());
    dbClass = new DbClass;
    dbClass->quvDbFilename = dbPath;
    if (!dbClass->openQuvDb()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dbPath));
        return 1;
    }
    const QList<fx::Chamber> chamber = fx::chambers(dbClass->quvCnn, 1);
    if (chamber.isEmpty()) {
        std::fprintf(stderr, "no chamber of commerce in the reference tables\n");
        return 1;
    }
    VerificaReport::setFolder(tmp.path());
    VerificaRun verification;
    EsportazioneRun run;
    qint64 writtenAt = 0;
    QObject::connect(&run, &EsportazioneRun::fileScritto, [&] { writtenAt = timer.elapsed(); });
    timer.restart();
    verification.preparaVerifica();
    const VerificaRun::Esito checked = verification.verificaDichiarazioni(1, chamber.first().code, true, true);
    const qint64 verifyMs = timer.elapsed();
    const EsportazioneRun::Esito esito =
        run.esegui(tmp.filePath(QStringLiteral("Quv2012-run.000")), 0, chamber.first().code);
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
    std::printf("run: total %lld ms; ratio run / baseline: %.2f\n", static_cast<long long>(totalMs),
                baselineMs > 0 ? double(totalMs) / baselineMs : 0.0);
    return 0;
}
