// Runs the stand-alone verification over the benchmark workload (2,000 declarations,
// one chamber, findings in a third of them) with the run class alone, and prints the
// time, declarations per second and the report's size; then the same for twice the
// declarations, to show how the time grows. Baseline: the sqlite3 shell selecting the
// run's declarations and every card, module and row of them, its whole run and its
// statements' own time; the target compares the run with the statements.
//   bench_verify [DECLARATIONS]
#include "app/core/DbClass.h"
#include "app/core/QuvClass.h"
#include "platform/db/Connection.h"
#include "support/Workload.h"
#include "verify/VerificaReport.h"
#include "verify/VerificaRun.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The run's selection, then every card, module and row of the selected declarations.
const char *const BaselineSql[] = {
    "SELECT a.saID, a.CodFisc, a.RagSoc, a.REA, a.via, a.civico, a.prvIstat, a.comIstat, a.vfuAut208, a.vfuAut216, "
    "a.raeeAut208, a.raeeAut216, c.comDesc, c.comCCIAA, p.prvDesc FROM (SezAnag a INNER JOIN Comuni c ON "
    "a.comIstat = c.comIstat AND a.prvIstat = c.prvIstat) INNER JOIN Province p ON a.prvIstat = p.prvIstat "
    "WHERE a.ExpID = 0 ORDER BY a.CodFisc, a.RagSoc, a.saID;",
    "SELECT r.*, m.*, o.* FROM SezRif r LEFT JOIN ModRif m ON m.rifID = r.rifID LEFT JOIN RecRif o ON o.mrID = m.mrID "
    "ORDER BY r.saID, r.rifCod, m.mrID;",
    "SELECT i.*, m.* FROM SezInt i LEFT JOIN ModInt m ON m.intID = i.intID ORDER BY i.saID, i.rifCod;",
    "SELECT v.*, w.* FROM SezVfu v LEFT JOIN RecVfu w ON w.vfuID = v.vfuID ORDER BY v.saID, v.vfuTipo, w.Posizione, w.rifCod;",
    "SELECT m.*, o.* FROM ModVfu m LEFT JOIN RecModVfu o ON o.mvID = m.mvID ORDER BY m.vfuID, m.rifCod, m.mvID;",
    "SELECT s.*, w.* FROM SezRaee s LEFT JOIN RecRaee w ON w.srID = s.srID ORDER BY s.saID, s.srTipo, s.srRAEE, w.rifCod;",
    "SELECT m.*, o.* FROM ModRaee m LEFT JOIN RecModRaee o ON o.msrID = m.msrID ORDER BY m.srID, m.rifCod, m.msrID;",
};

struct Result
{
    qint64 runMs = 0;
    ShellRun shell;
    int checked = 0;
    qint64 reportBytes = 0;
};

bool measure(const QString &folder, int declarations, Result &out)
{
    const QString dbPath = folder + QStringLiteral("/Quv2013.mdb");
    if (!QFile::copy(QStringLiteral(QUV_TEMPLATE_DB), dbPath)) {
        std::fprintf(stderr, "cannot copy the template database %s\n", QUV_TEMPLATE_DB);
        return false;
    }
    QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
    {
        db::Connection cnn;
        QString error;
        if (!cnn.open(dbPath) || !fx::generateWorkload(cnn, declarations, 1, &error)) {
            std::fprintf(stderr, "cannot build the workload: %s %s\n", qPrintable(error),
                         qPrintable(cnn.lastError().description));
            return false;
        }
    }

    quvClass = new QuvClass(folder);
    dbClass = new DbClass;
    dbClass->quvDbFilename = dbPath;
    if (!dbClass->openQuvDb()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dbPath));
        return false;
    }
    VerificaReport::setFolder(folder);
    VerificaRun run;
    QElapsedTimer timer;
    timer.start();
    run.preparaVerifica();
    const VerificaRun::Esito esito = run.verificaDichiarazioni(0, 0, false, false);
    out.runMs = timer.elapsed();
    out.checked = run.elaborate();
    out.reportBytes = QFileInfo(VerificaReport::fileErrori()).size();
    std::printf("run: %d declarations (%d correct, %d to check, %d wrong) in %lld ms, %.0f declarations/s, "
                "report %lld bytes\n",
                out.checked, run.corrette(), run.daControllare(), run.errate(), static_cast<long long>(out.runMs),
                out.runMs > 0 ? out.checked * 1000.0 / out.runMs : 0.0, static_cast<long long>(out.reportBytes));
    delete dbClass;
    dbClass = nullptr;
    delete quvClass;
    quvClass = nullptr;
    if (esito != VerificaRun::Esito::Terminata) {
        std::fprintf(stderr, "the run did not finish\n");
        return false;
    }

    QString sql;
    for (const char *statement : BaselineSql)
        sql += QString::fromLatin1(statement) + QLatin1Char('\n');
    const ShellRun shell = shellRun(dbPath, sql);
    if (!shell.ok()) {
        std::fprintf(stderr, "sqlite3 failed\n");
        return false;
    }
    out.shell = shell;
    std::printf("baseline: sqlite3 shell, %.0f ms whole run, %.0f ms its statements; ratio run / statements: %.2f\n",
                shell.wholeMs, shell.statementMs, shell.statementMs > 0 ? out.runMs / shell.statementMs : 0.0);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int declarations = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    QTemporaryDir single, twice;
    Result one, two;
    if (!measure(single.path(), declarations, one) || !measure(twice.path(), declarations * 2, two))
        return 1;
    std::printf("twice the declarations: %.2f times the time (at most 2 expected)\n",
                one.runMs > 0 ? double(two.runMs) / one.runMs : 0.0);
    const QByteArray what = QStringLiteral("verification of %1 declarations / shell statements").arg(declarations).toUtf8();
    printTarget(what.constData(), one.shell.statementMs > 0 ? one.runMs / one.shell.statementMs : -1, 1.3);
    return 0;
}
