// Runs the stand-alone verification over the benchmark workload (2,000 declarations,
// one chamber, findings in a third of them) with the run class alone, checks and
// report without marks as the verification dialog runs it from the menu, and prints
// the time, declarations per second and the report's size; beside it the same run
// marking for the export, each time on a fresh copy. Then the same for twice the
// declarations, to show how the time grows. Two baselines read, set-based, the rows
// and columns the checks read, each once, sorted only where the checks need an order
// (the selection, and the cards by code within a declaration): the checks must read
// every one of those values, so reading them is the least the run can cost. The
// sqlite3 shell reads them and renders every value as text to /dev/null; the plain
// reader (bench_plain_reader) runs the same statements over the SQLite C API and
// fetches each value by its type, printing nothing: the floor. The run also writes
// its report (about 640 KB at 2,000 declarations), which neither does: under
// callgrind, composing and writing it takes about 4% of the run's instructions. The
// targets compare the run with the shell's statements and with the plain reader.
// Every side is the best of 5 runs of the same work, taken in turns after one untimed
// turn, each run writing its report as a new file; the marked run each time on a
// fresh copy of the workload, the other runs and the readers on the workload itself.
// Each side is timed by the clock and by the CPU time of its work (user and system;
// the shell's by its .timer): the ratios and targets take the CPU times, which other
// work on the machine does not stretch, the clock's ratios printed beside them.
// Beside the first size, in turn with it, a run over each chamber of a database of
// three times the declarations in three chambers: the mean of the three against the
// whole run of the first size shows that a run's time follows its selection.
//   bench_verify [DECLARATIONS [FOLDER]]   (given a folder, each size's databases and
//   reports are kept in FOLDER/1 and FOLDER/2, the marked run's in their "marcata",
//   the chambers' in FOLDER/3)
#include "app/core/DbClass.h"
#include "app/core/QuvClass.h"
#include "platform/db/Connection.h"
#include "support/ProgramState.h"
#include "support/Workload.h"
#include "verify/VerificaReport.h"
#include "verify/VerificaRun.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

#include <ctime>
#include <unistd.h>

namespace {

// The run's selection, then per table the columns the checks read: about 3 million
// values at 2,000 declarations.
const char *const BaselineSql[] = {
    "SELECT a.saID, a.CodFisc, a.RagSoc, a.REA, a.via, a.civico, a.prvIstat, a.comIstat, a.vfuAut208, a.vfuAut216, "
    "a.raeeAut208, a.raeeAut216, c.comDesc, c.comCCIAA, p.prvDesc FROM (SezAnag a INNER JOIN Comuni c ON "
    "a.comIstat = c.comIstat AND a.prvIstat = c.prvIstat) INNER JOIN Province p ON a.prvIstat = p.prvIstat "
    "WHERE a.ExpID = 0 ORDER BY a.CodFisc, a.RagSoc, a.saID;",
    "SELECT rifID, rifCod, qtaProd, umiProd, qtaTerzi, umiTerzi, qtaFuori, umiFuori, qtaTras, umiTras, qtaCons, "
    "umiCons, qtaGiac, umiGiac, qtaRec, umiRec, qtaSmalt, umiSmalt FROM SezRif "
    "ORDER BY saID, rifCod COLLATE BINARY, rifID;",
    "SELECT mrID, tipoMod, prvIstat, qtaMod, umiMod, qtaSmalt, umiSmalt, qtaDep, umiDep, qta191, umi191 FROM ModRif;",
    "SELECT o.Posizione, o.Codice, o.qta, o.Umi FROM RecRif o INNER JOIN ModRif m ON m.mrID = o.mrID "
    "WHERE m.tipoMod = 4;",
    "SELECT intID, rifCod, intQta, intUmi FROM SezInt ORDER BY saID, rifCod COLLATE BINARY, intID;",
    "SELECT tipoMod, qtaMod, umiMod FROM ModInt;",
    "SELECT vfuID, vfuTipo, qtaTerzi, umiTerzi, qtaProprio, umiProprio, qtaSmalt, umiSmalt, qtaRecMat, umiRecMat, "
    "qtaRecEner, umiRecEner, qtaGiac, umiGiac, qta104, umi104, qtaPre80, umiPre80, qtaPost80, umiPost80 FROM SezVfu "
    "ORDER BY saID, vfuTipo, vfuID;",
    "SELECT Posizione, rifCod, qta, Umi FROM RecVfu ORDER BY vfuID, Posizione, rifCod COLLATE BINARY, rvID;",
    "SELECT mvID, tipoMod, rifCod, qtaMod, umiMod, qtaDep, umiDep, qta191, umi191 FROM ModVfu "
    "ORDER BY vfuID, rifCod COLLATE BINARY, mvID;",
    "SELECT Posizione, Codice, qta, Umi FROM RecModVfu;",
    "SELECT srID, srTipo, srRAEE, srQta, srumi, qtaGiac, umiGiac FROM SezRaee ORDER BY saID, srTipo, srRAEE, srID;",
    "SELECT Posizione, rifCod, qta, Umi FROM RecRaee ORDER BY srID, rifCod COLLATE BINARY, rsrID;",
    "SELECT msrID, tipoMod, rifCod, qtaMod, umiMod, qtaDep, qta191 FROM ModRaee "
    "ORDER BY srID, rifCod COLLATE BINARY, msrID;",
    "SELECT qta, Umi FROM RecModRaee;",
};

double least(double best, double now)
{
    return best < 0 ? now : std::min(best, now);
}

// A time by the clock and by the CPU time of the work (user and system), in ms;
// negative when the work failed.
struct Took
{
    double ms = -1;
    double cpuMs = -1;
    bool ok() const { return ms >= 0; }
    void keepLeast(const Took &now)
    {
        ms = least(ms, now.ms);
        cpuMs = least(cpuMs, now.cpuMs);
    }
};

double cpuNowMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double ratio(double a, double b)
{
    return a > 0 && b > 0 ? a / b : -1;
}

struct Result
{
    Took run, marked, plain;
    ShellRun shell;
    int checked = 0;
    qint64 reportBytes = 0;
};

constexpr int Runs = 5;

// The plain reader's time for `sql` on `file`.
Took plainReader(const QString &file, const QString &sql)
{
    QProcess reader;
    reader.start(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_plain_reader"), {file});
    if (!reader.waitForStarted())
        return {};
    reader.write(sql.toUtf8());
    reader.closeWriteChannel();
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        std::fprintf(stderr, "%s", reader.readAllStandardError().constData());
        return {};
    }
    const QList<QByteArray> ns = reader.readAllStandardOutput().trimmed().split(' ');
    bool wallOk = false, cpuOk = false;
    const Took took{ns.value(0).toDouble(&wallOk) / 1e6, ns.value(1).toDouble(&cpuOk) / 1e6};
    return wallOk && cpuOk ? took : Took();
}

// A fresh database of `declarations` workload declarations in `chambers` chambers, as
// `file`, written through to the disk so that no write-back runs beside the timed
// runs; the chambers in `placed`.
bool makeWorkload(const QString &file, int declarations, int chambers, QList<fx::Chamber> *placed = nullptr)
{
    if (!QFile::copy(QStringLiteral(QUV_TEMPLATE_DB), file)) {
        std::fprintf(stderr, "cannot copy the template database %s\n", QUV_TEMPLATE_DB);
        return false;
    }
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    {
        db::Connection cnn;
        QString error;
        if (!cnn.open(file) || !fx::generateWorkload(cnn, declarations, chambers, &error)) {
            std::fprintf(stderr, "cannot build the workload: %s %s\n", qPrintable(error),
                         qPrintable(cnn.lastError().description));
            return false;
        }
        if (placed)
            *placed = fx::chambers(cnn, chambers);
    }
    QFile written(file);
    if (!written.open(QIODevice::ReadOnly) || ::fsync(written.handle()) != 0) {
        std::fprintf(stderr, "cannot sync %s\n", qPrintable(file));
        return false;
    }
    return true;
}

struct Counts
{
    int checked = 0, correct = 0, toCheck = 0, wrong = 0;
};

// One run, as the verification dialog runs it, over `file`, its report written into
// `folder` as a new file (the one before removed untimed, so that every run writes it
// alike).
Took runIn(const QString &file, const QString &folder, int mode, int code, bool marking, Counts &counts)
{
    VerificaReport::setFolder(folder);
    QFile::remove(VerificaReport::fileErrori());
    ProgramState<> program(folder, file);
    if (!program.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return {};
    }
    VerificaRun run;
    QElapsedTimer timer;
    const double cpuStart = cpuNowMs();
    timer.start();
    run.preparaVerifica();
    const VerificaRun::Esito esito = run.verificaDichiarazioni(mode, code, false, marking);
    const Took took{ms(timer), cpuNowMs() - cpuStart};
    if (esito != VerificaRun::Esito::Terminata) {
        std::fprintf(stderr, "the run did not finish\n");
        return {};
    }
    counts = {run.elaborate(), run.corrette(), run.daControllare(), run.errate()};
    return took;
}

// A fresh copy of `source` as `file`, made untimed; false when it cannot be made.
bool freshCopy(const QString &source, const QString &file)
{
    QFile::remove(file);
    if (QFile::copy(source, file))
        return true;
    std::fprintf(stderr, "cannot copy %s\n", qPrintable(source));
    return false;
}

// Measures the runs over a workload of `declarations` in `folder`; `beside`, when
// given, runs in turn with them (keeping its times when told) and returns false when
// it fails.
bool measure(const QString &folder, int declarations, Result &out, const std::function<bool(bool keep)> &beside = {})
{
    const QString dbPath = folder + QStringLiteral("/Quv2013.mdb");
    if (!makeWorkload(dbPath, declarations, 1))
        return false;

    QString sql;
    for (const char *statement : BaselineSql)
        sql += QString::fromLatin1(statement) + QLatin1Char('\n');

    // The unmarked run and the readers read the workload itself, which they leave as
    // it is; the marked run, which writes its marks, a fresh copy each time.
    const QString markedFolder = folder + QStringLiteral("/marcata");
    const QString markedPath = markedFolder + QStringLiteral("/Quv2013.mdb");
    if (!QDir().mkpath(markedFolder)) {
        std::fprintf(stderr, "cannot make %s\n", qPrintable(markedFolder));
        return false;
    }
    Counts counts;
    bool failed = false;
    // One turn of every side but the shell; `keep` takes its times.
    const auto turn = [&](bool keep) {
        const Took run = runIn(dbPath, folder, 0, 0, false, counts);
        const Took plain = run.ok() ? plainReader(dbPath, sql) : Took();
        const Took marked = plain.ok() && freshCopy(dbPath, markedPath)
                                ? runIn(markedPath, markedFolder, 0, 0, true, counts) : Took();
        if (!marked.ok() || (beside && !beside(keep))) {
            failed = true;
            return false;
        }
        if (keep) {
            out.run.keepLeast(run);
            out.plain.keepLeast(plain);
            out.marked.keepLeast(marked);
        }
        VerificaReport::setFolder(folder);
        return true;
    };
    // A turn untimed first: the first run of a process pays for what later runs find
    // ready (the file's pages in memory, the allocator's heap, the shell's start).
    if (!turn(false) || !shellRun(dbPath, sql).ok())
        return false;
    const auto runOnce = [&]() -> QString {
        // The program closes the file before the shell reads it.
        return turn(true) ? dbPath : QString();
    };

    const ShellRun shell = shellBest(sql, Runs, runOnce);
    if (failed)
        return false;
    out.checked = counts.checked;
    out.reportBytes = QFileInfo(VerificaReport::fileErrori()).size();
    std::printf("run: %d declarations (%d correct, %d to check, %d wrong) in %.0f ms (CPU %.0f ms), "
                "%.0f declarations/s, report %lld bytes\n",
                out.checked, counts.correct, counts.toCheck, counts.wrong, out.run.ms, out.run.cpuMs,
                out.run.ms > 0 ? out.checked * 1000.0 / out.run.ms : 0.0, static_cast<long long>(out.reportBytes));
    std::printf("run marking for the export: %.0f ms (CPU %.0f ms); ratio marked / unmarked: %.2f\n", out.marked.ms,
                out.marked.cpuMs, ratio(out.marked.cpuMs, out.run.cpuMs));
    std::printf("baseline: plain reader, %.0f ms its statements (CPU %.0f ms); ratio run / plain reader: %.2f "
                "(%.2f by the clock), marked run / plain reader: %.2f\n",
                out.plain.ms, out.plain.cpuMs, ratio(out.run.cpuMs, out.plain.cpuMs), ratio(out.run.ms, out.plain.ms),
                ratio(out.marked.cpuMs, out.plain.cpuMs));
    if (!shell.ok()) {
        std::fprintf(stderr, "sqlite3 failed\n");
        return false;
    }
    out.shell = shell;
    std::printf("baseline: sqlite3 shell, %.0f ms whole run, %.0f ms its statements (CPU %.0f ms); ratio run / "
                "statements: %.2f (%.2f by the clock)\n",
                shell.wholeMs, shell.statementMs, shell.statementCpuMs, ratio(out.run.cpuMs, shell.statementCpuMs),
                ratio(out.run.ms, shell.statementMs));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int declarations = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    QTemporaryDir single, twice;
    QString first = single.path(), second = twice.path();
    if (argc > 2) {
        const QString kept = QString::fromLocal8Bit(argv[2]);
        first = kept + QStringLiteral("/1");
        second = kept + QStringLiteral("/2");
        if (!QDir().mkpath(first) || !QDir().mkpath(second)) {
            std::fprintf(stderr, "cannot make the folders in %s\n", argv[2]);
            return 1;
        }
    }
    // Each chamber of three in a database of three times the declarations, run in turn
    // with the whole run of the first size: each selection is as large as that run's.
    // The workload places findings by the declaration's index, so one chamber has them
    // in every declaration and two in none: the mean of the three has the first size's mix.
    QTemporaryDir thirdDir;
    const QString third = argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/3") : thirdDir.path();
    const QString thirdWorkload = third + QStringLiteral("/workload.mdb");
    QList<fx::Chamber> chambers;
    if (!QDir().mkpath(third) || !makeWorkload(thirdWorkload, declarations * 3, 3, &chambers))
        return 1;
    QList<Took> chamberTook(chambers.size());
    QList<Counts> chamberCounts(chambers.size());
    const auto runChambers = [&](bool keep) {
        for (qsizetype c = 0; c < chambers.size(); ++c) {
            const Took took = runIn(thirdWorkload, third, 1, chambers.at(c).code, false, chamberCounts[c]);
            if (!took.ok())
                return false;
            if (keep)
                chamberTook[c].keepLeast(took);
        }
        return true;
    };
    Result one, two;
    if (!measure(first, declarations, one, runChambers) || !measure(second, declarations * 2, two))
        return 1;
    Took thirdTook{0, 0};
    for (qsizetype c = 0; c < chambers.size(); ++c) {
        const Counts &n = chamberCounts.at(c);
        const Took &t = chamberTook.at(c);
        std::printf("run over chamber %d of %d declarations: %d declarations (%d correct, %d to check, %d wrong) "
                    "in %.0f ms (CPU %.0f ms)\n",
                    chambers.at(c).code, declarations * 3, n.checked, n.correct, n.toCheck, n.wrong, t.ms, t.cpuMs);
        thirdTook.ms += t.ms / chambers.size();
        thirdTook.cpuMs += t.cpuMs / chambers.size();
    }
    const double thirdRatio = ratio(thirdTook.cpuMs, one.run.cpuMs);
    std::printf("a chamber's run, mean of the three: %.0f ms (CPU %.0f ms); ratio to the whole run of %d: %.2f "
                "(%.2f by the clock)\n",
                thirdTook.ms, thirdTook.cpuMs, declarations, thirdRatio, ratio(thirdTook.ms, one.run.ms));
    std::printf("twice the declarations: %.2f times the time (at most 2 expected)\n",
                ratio(two.run.cpuMs, one.run.cpuMs));
    const QByteArray what = QStringLiteral("verification of %1 declarations / shell reading the same rows")
                                .arg(QLocale(QLocale::English).toString(declarations))
                                .toUtf8();
    printTarget(what.constData(), ratio(one.run.cpuMs, one.shell.statementCpuMs), 1.5);
    printTarget("verification / plain reader", ratio(one.run.cpuMs, one.plain.cpuMs), 1.5);
    printTarget("a third of 3N / all of N", thirdRatio, 1.3);
    return 0;
}
