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
// Beside the first size, a run over each chamber of a database of three times the
// declarations in three chambers: the mean of the three against the whole run of the
// first size shows that a run's time follows its selection.
// Every side of every ratio runs in each turn, the turns one after the other after an
// untimed one, each reader and each chamber's run just after a run of the program
// of its own, so that the machine's other work stretches both sides of a ratio alike;
// each run writes its report as a new file, the marked run each time on a fresh copy
// of the workload, the other runs and the readers on the workload itself. Each side is
// timed by the clock and by the CPU time of its work (user and system; the shell's by
// its .timer): a ratio is the median of its ratios in the timed turns, by the CPU
// times, the clock's printed beside; a time is the median of its turns. The pages each
// run read from the file (SQLite's page-cache misses) are printed for the whole runs
// and the chambers' runs.
//   bench_verify [DECLARATIONS [FOLDER]]   (given a folder, each size's databases and
//   reports are kept in FOLDER/1 and FOLDER/2, the marked run's in their "marcata",
//   the chambers' in FOLDER/3)
//   bench_verify --run DATABASE [CHAMBER]  (one unmarked run over a kept database, of
//   every declaration or of a chamber's, its report in a temporary folder: for a
//   profiler)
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

#include <sqlite3.h>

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

// The most the mean of the chambers' runs may take against the whole run of as many
// declarations. Not 1.15: a chamber's run reads 2.8 times the pages of the whole run
// (its declarations share their pages with the other chambers' ones), each once
// whatever the page cache's size, which puts it at 1.15 to 1.2 (bench/README.md).
constexpr double ChamberLimit = 1.3;

// Timed turns, after an untimed one: enough for three runs in a row to agree on each
// target's ratio within 10%.
constexpr int Turns = 9;

// A time by the clock and by the CPU time of the work (user and system), in ms;
// negative when the work failed.
struct Took
{
    double ms = -1;
    double cpuMs = -1;
    bool ok() const { return ms >= 0; }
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

double median(QList<double> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    const qsizetype mid = values.size() / 2;
    return values.size() % 2 ? values.at(mid) : (values.at(mid - 1) + values.at(mid)) / 2;
}

// One side's figures, a value for each timed turn.
struct Series
{
    QList<double> ms, cpuMs;
    void add(const Took &t)
    {
        ms << t.ms;
        cpuMs << t.cpuMs;
    }
    Took middle() const { return {median(ms), median(cpuMs)}; }
};

// A ratio of two sides, by the CPU times and by the clock, for each timed turn.
struct Ratio
{
    QList<double> cpu, clock;
    void add(const Took &a, const Took &b)
    {
        cpu << ratio(a.cpuMs, b.cpuMs);
        clock << ratio(a.ms, b.ms);
    }
    double figure() const { return median(cpu); }
    double byClock() const { return median(clock); }
    // The least and the most of the turns, by the CPU times.
    double least() const { return cpu.isEmpty() ? -1 : *std::min_element(cpu.cbegin(), cpu.cend()); }
    double most() const { return cpu.isEmpty() ? -1 : *std::max_element(cpu.cbegin(), cpu.cend()); }
};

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

// The shell's statements: by the clock its run less an empty run on the same file
// (its .timer has a 1 ms step), by the CPU time its .timer.
Took shellStatements(const QString &file, const QString &sql)
{
    const ShellRun empty = shellRun(file, QString());
    const ShellRun run = shellRun(file, sql);
    if (!empty.ok() || !run.ok())
        return {};
    return {std::max(0.0, run.wholeMs - empty.wholeMs), run.statementCpuMs};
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
    int pages = 0; // read from the file (page-cache misses)
};

// One run, as the verification dialog runs it, over `file`, its report written into
// `folder` as a new file (the one before removed untimed, so that every run writes it
// alike), on a connection of its own opened as the program opens it: its page cache
// starts empty.
Took runIn(const QString &file, const QString &folder, int mode, int code, bool marking, Counts &counts)
{
    VerificaReport::setFolder(folder);
    QFile::remove(VerificaReport::fileErrori());
    ProgramState<> program(folder, file);
    if (!program.open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return {};
    }
    const auto missed = [] {
        int now = 0, highest = 0;
        sqlite3_db_status(dbClass->quvCnn.handle(), SQLITE_DBSTATUS_CACHE_MISS, &now, &highest, 0);
        return now;
    };
    const int missedBefore = missed();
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
    counts = {run.elaborate(), run.corrette(), run.daControllare(), run.errate(), missed() - missedBefore};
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

// One size's workload, its runs and its readers, a figure for each timed turn.
class Size
{
public:
    Size(const QString &folder, int declarations)
        : m_folder(folder)
        , m_declarations(declarations)
        , m_db(folder + QStringLiteral("/Quv2013.mdb"))
        , m_markedFolder(folder + QStringLiteral("/marcata"))
        , m_markedDb(m_markedFolder + QStringLiteral("/Quv2013.mdb"))
    {
        for (const char *statement : BaselineSql)
            m_sql += QString::fromLatin1(statement) + QLatin1Char('\n');
    }

    bool make()
    {
        if (!QDir().mkpath(m_markedFolder)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(m_markedFolder));
            return false;
        }
        return makeWorkload(m_db, m_declarations, 1);
    }

    // The unmarked run alone.
    Took runAlone()
    {
        const Took run = runIn(m_db, m_folder, 0, 0, false, m_counts);
        m_reportBytes = QFileInfo(VerificaReport::fileErrori()).size();
        return run;
    }

    // One turn of every side, each reader just after an unmarked run: a run and the
    // plain reader, the marked run on a fresh copy, a run and the shell; the program's
    // database closed before each reader.
    bool turn(bool keep)
    {
        const Took run = runAlone();
        const Took plain = run.ok() ? plainReader(m_db, m_sql) : Took();
        Counts marked;
        const Took markedRun = plain.ok() && freshCopy(m_db, m_markedDb)
                                   ? runIn(m_markedDb, m_markedFolder, 0, 0, true, marked) : Took();
        const Took again = markedRun.ok() ? runAlone() : Took();
        const Took shell = again.ok() ? shellStatements(m_db, m_sql) : Took();
        VerificaReport::setFolder(m_folder);
        if (!shell.ok()) {
            std::fprintf(stderr, "a run or a reader failed\n");
            return false;
        }
        m_last = run;
        if (keep) {
            m_run.add(run);
            m_run.add(again);
            m_plain.add(plain);
            m_marked.add(markedRun);
            m_shell.add(shell);
            m_runToPlain.add(run, plain);
            m_runToShell.add(again, shell);
            m_markedToRun.add(markedRun, again);
            m_markedToPlain.add(markedRun, plain);
        }
        return true;
    }

    // This turn's unmarked run.
    const Took &last() const { return m_last; }
    double toShell() const { return m_runToShell.figure(); }
    double toPlain() const { return m_runToPlain.figure(); }

    void print() const
    {
        const Took run = m_run.middle(), marked = m_marked.middle(), plain = m_plain.middle(),
                   shell = m_shell.middle();
        std::printf("run: %d declarations (%d correct, %d to check, %d wrong) in %.0f ms (CPU %.0f ms), "
                    "%.0f declarations/s, report %lld bytes, %d pages read\n",
                    m_counts.checked, m_counts.correct, m_counts.toCheck, m_counts.wrong, run.ms, run.cpuMs,
                    run.ms > 0 ? m_counts.checked * 1000.0 / run.ms : 0.0, static_cast<long long>(m_reportBytes),
                    m_counts.pages);
        std::printf("run marking for the export: %.0f ms (CPU %.0f ms); ratio marked / unmarked: %.2f\n", marked.ms,
                    marked.cpuMs, m_markedToRun.figure());
        std::printf("baseline: plain reader, %.0f ms its statements (CPU %.0f ms); ratio run / plain reader: %.2f "
                    "(%.2f by the clock), marked run / plain reader: %.2f\n",
                    plain.ms, plain.cpuMs, m_runToPlain.figure(), m_runToPlain.byClock(), m_markedToPlain.figure());
        std::printf("baseline: sqlite3 shell, %.0f ms its statements (CPU %.0f ms); ratio run / statements: %.2f "
                    "(%.2f by the clock)\n",
                    shell.ms, shell.cpuMs, m_runToShell.figure(), m_runToShell.byClock());
    }

private:
    QString m_folder;
    int m_declarations;
    QString m_db, m_markedFolder, m_markedDb, m_sql;
    Counts m_counts;
    qint64 m_reportBytes = 0;
    Took m_last;
    Series m_run, m_plain, m_marked, m_shell;
    Ratio m_runToPlain, m_runToShell, m_markedToRun, m_markedToPlain;
};

// One unmarked run over a kept database, for a profiler.
int runOnce(const QString &file, int chamber)
{
    QTemporaryDir folder;
    Counts counts;
    const Took took = runIn(file, folder.path(), chamber ? 1 : 0, chamber, false, counts);
    if (!took.ok())
        return 1;
    std::printf("%d declarations (%d correct, %d to check, %d wrong) in %.0f ms (CPU %.0f ms), %d pages read\n",
                counts.checked, counts.correct, counts.toCheck, counts.wrong, took.ms, took.cpuMs, counts.pages);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Every run and reader on the processor the benchmark starts on.
    keepToThisProcessor();
    QCoreApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--run")
        return runOnce(QString::fromLocal8Bit(argv[2]), argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 0);
    const int declarations = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    QTemporaryDir single, twice, thirdDir;
    QString first = single.path(), second = twice.path(), third = thirdDir.path();
    if (argc > 2) {
        const QString kept = QString::fromLocal8Bit(argv[2]);
        first = kept + QStringLiteral("/1");
        second = kept + QStringLiteral("/2");
        third = kept + QStringLiteral("/3");
    }
    if (!QDir().mkpath(first) || !QDir().mkpath(second) || !QDir().mkpath(third)) {
        std::fprintf(stderr, "cannot make the folders\n");
        return 1;
    }
    Size one(first, declarations), two(second, declarations * 2);
    // Each chamber of three in a database of three times the declarations: each
    // selection is as large as the whole run of the first size. The workload places
    // findings by the declaration's index, so one chamber has them in every
    // declaration and two in none: the mean of the three has the first size's mix.
    const QString thirdWorkload = third + QStringLiteral("/workload.mdb");
    QList<fx::Chamber> chambers;
    if (!one.make() || !two.make() || !makeWorkload(thirdWorkload, declarations * 3, 3, &chambers))
        return 1;
    QList<Series> chamberRuns(chambers.size());
    QList<Counts> chamberCounts(chambers.size());
    Ratio thirdToWhole, twiceToOnce;
    for (int turn = 0; turn <= Turns; ++turn) {
        const bool keep = turn > 0;
        if (!one.turn(keep))
            return 1;
        // Each chamber's run just after a whole run of the first size of its own: the
        // turn's ratio is the chambers' runs over those three.
        Took chambersTook{0, 0}, wholeTook{0, 0};
        for (qsizetype c = 0; c < chambers.size(); ++c) {
            const Took whole = one.runAlone();
            const Took took = whole.ok() ? runIn(thirdWorkload, third, 1, chambers.at(c).code, false, chamberCounts[c])
                                         : Took();
            if (!took.ok())
                return 1;
            if (keep)
                chamberRuns[c].add(took);
            chambersTook.ms += took.ms;
            chambersTook.cpuMs += took.cpuMs;
            wholeTook.ms += whole.ms;
            wholeTook.cpuMs += whole.cpuMs;
        }
        const Took once = one.last();
        if (!two.turn(keep))
            return 1;
        if (keep) {
            thirdToWhole.add(chambersTook, wholeTook);
            twiceToOnce.add(two.last(), once);
        }
    }
    one.print();
    two.print();
    for (qsizetype c = 0; c < chambers.size(); ++c) {
        const Counts &n = chamberCounts.at(c);
        const Took t = chamberRuns.at(c).middle();
        std::printf("run over chamber %d of %d declarations: %d declarations (%d correct, %d to check, %d wrong) "
                    "in %.0f ms (CPU %.0f ms), %d pages read\n",
                    chambers.at(c).code, declarations * 3, n.checked, n.correct, n.toCheck, n.wrong, t.ms, t.cpuMs,
                    n.pages);
    }
    std::printf("a chamber's run against the whole run of %d, the mean of the three: %.2f (%.2f by the clock; "
                "turns %.2f to %.2f)\n",
                declarations, thirdToWhole.figure(), thirdToWhole.byClock(), thirdToWhole.least(),
                thirdToWhole.most());
    std::printf("twice the declarations: %.2f times the time (at most 2 expected)\n", twiceToOnce.figure());
    const QByteArray what = QStringLiteral("verification of %1 declarations / shell reading the same rows")
                                .arg(QLocale(QLocale::English).toString(declarations))
                                .toUtf8();
    printTarget(what.constData(), one.toShell(), 1.5);
    printTarget("verification / plain reader", one.toPlain(), 1.5);
    printTarget("a third of 3N / all of N", thirdToWhole.figure(), ChamberLimit);
    return 0;
}
