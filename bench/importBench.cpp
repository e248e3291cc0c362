// Checks and imports the benchmark workload's submission file into an empty
// database on disk through the import run, pumping events as the import dialog
// does (at most every 50 ms); prints the time and lines per second of the check and
// of the import. The file is the workload of 2,000 declarations of every
// communication over ten chambers written into one file by the export writer: it
// holds the 1,176 that fit before a record counter reaches 99,999 (the import prints
// how many it brought in).
// Baselines: reading the file line by line doing nothing else (for the check), and
// the sqlite3 shell importing CSV files of the same rows into the same tables in one
// transaction on disk, its whole run less an empty run (for the import). The shell
// does the program's work: it inserts the same rows into the same tables with their
// indexes, with foreign keys checked as the program's connection checks them. The
// import and the shell run in turns, each on a fresh copy, each side's best of 3;
// the target takes their CPU times (the shell's as the process's, less an empty run).
// The cost of the watched layer over SQLite's files: the same import, and a bulk
// commit (five commits of 5,000 rows of 3,000 bytes, a page each, synchronous=OFF),
// each through the layer and through SQLite's plain "unix" files in turns, each turn
// on a fresh file, the order within a turn alternating; each side's best CPU time of
// the turns. Everything runs on the processor the benchmark starts on.
//   bench_import [FILE]   (a file to import instead of the workload's)
#include "app/core/EventPump.h"
#include "exchange/ExpClass.h"
#include "exchange/ImportCheck.h"
#include "exchange/ImportRun.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/db/WatchedVfs.h"
#include "support/Workload.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>


namespace {

constexpr int Declarations = 2000;
constexpr int Chambers = 10;
// Runs of the import and of the shell's, taken in turns.
constexpr int Turns = 3;
// Turns of each side through the watched layer and through "unix": on a virtual
// machine an import's CPU time moves by up to 70% from one run to the next even when
// quiet, and a side's best needs many turns to come near the floor.
constexpr int LayerTurns = 20;
constexpr double LayerImportLimit = 1.05;
constexpr double LayerCommitLimit = 1.10;
constexpr int Commits = 5;
constexpr int RowsACommit = 5000;
constexpr int RowBytes = 3000;

// The least of the figures added.
struct Best
{
    double value = -1;
    void add(double v) { value = value < 0 ? v : std::min(value, v); }
};


const char *const Tables[] = {"SezAnag", "SezRif", "ModRif", "RecRif", "SezInt", "ModInt", "SezRaee",
                              "RecRaee", "ModRaee", "RecModRaee", "SezVfu", "RecVfu", "ModVfu", "RecModVfu",
                              "Ditte"};

bool copyTemplate(const QString &to)
{
    return QFile::copy(QStringLiteral(QUV_TEMPLATE_DB), to) &&
           QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// One timed run: its clock and CPU time, and the size of the file it left.
struct Timed
{
    double ms = -1, cpuMs = -1;
    qint64 bytes = -1;
};

// `work` timed on a connection to `path`, opened (created when `create`) through the
// watched layer or, with `bypass`, through "unix".
template<class Work>
Timed timedOn(const QString &path, bool create, bool bypass, Work work)
{
    Timed t;
    db::watchedVfs::setBypass(bypass);
    {
        db::Connection cnn;
        if (create ? cnn.create(path) : cnn.open(path)) {
            QElapsedTimer timer;
            timer.start();
            const double cpuBefore = cpuTimeMs();
            if (work(cnn)) {
                t.cpuMs = cpuTimeMs() - cpuBefore;
                t.ms = ms(timer);
            }
        }
    }
    db::watchedVfs::setBypass(false);
    t.bytes = QFileInfo(path).size();
    return t;
}

// The bulk commit on a new file.
bool bulkCommit(db::Connection &cnn)
{
    if (!cnn.execute(QStringLiteral("PRAGMA synchronous = OFF"))
        || !cnn.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, b BLOB)")))
        return false;
    QByteArray row(RowBytes, Qt::Uninitialized);
    for (int i = 0; i < RowBytes; ++i)
        row[i] = char(i * 31);
    const QVariant value(row);
    db::Statement insert(cnn);
    if (!insert.prepare(QStringLiteral("INSERT INTO t (b) VALUES (?)")))
        return false;
    for (int c = 0; c < Commits; ++c) {
        db::Transaction transaction(cnn);
        for (int i = 0; i < RowsACommit; ++i) {
            const bool ok = insert.bindValue(1, value) && insert.run();
            insert.reset();
            if (!ok)
                return false;
        }
        if (!transaction.commit())
            return false;
    }
    return true;
}

// Each side's best of the turns, through the layer [0] and through "unix" [1]. `run`
// makes a fresh file and times one run on it; both sides must leave files of one size.
template<class Run>
bool layerTurns(Best (&cpu)[2], Best (&clock)[2], qint64 &bytes, Run run)
{
    for (int turn = 0; turn < LayerTurns; ++turn) {
        qint64 sizes[2] = {-1, -1};
        for (int i = 0; i < 2; ++i) {
            const int side = (turn + i) % 2;
            const Timed t = run(side == 1);
            if (t.cpuMs < 0)
                return false;
            cpu[side].add(t.cpuMs);
            clock[side].add(t.ms);
            sizes[side] = t.bytes;
        }
        if (sizes[0] != sizes[1]) {
            std::fprintf(stderr, "the files differ in size: %lld through the layer, %lld through unix\n",
                         static_cast<long long>(sizes[0]), static_cast<long long>(sizes[1]));
            return false;
        }
        bytes = sizes[0];
    }
    return true;
}

// "<what>: through the layer …; through unix …", then the target on the CPU times.
void printLayer(const char *what, const char *target, double limit, const Best (&cpu)[2], const Best (&clock)[2])
{
    std::printf("%s, best of %d turns each: through the layer %.0f ms, CPU %.0f ms; through unix %.0f ms, CPU "
                "%.0f ms; clock ratio %.2f\n",
                what, LayerTurns, clock[0].value, cpu[0].value, clock[1].value, cpu[1].value,
                clock[0].value / clock[1].value);
    printTarget(target, cpu[0].value / cpu[1].value, limit);
}

bool runShell(const QString &dbPath, const QString &script, QString *error)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {dbPath});
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0 || !shell.readAllStandardError().isEmpty()) {
        *error = QString::fromUtf8(shell.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    keepToThisProcessor();
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    const QStringList args = app.arguments();
    QString path = args.size() > 1 ? args.at(1) : tmp.filePath(QStringLiteral("Quv2012.000"));
    const QString sourceDb = tmp.filePath(QStringLiteral("source.mdb"));
    const QString targetDb = tmp.filePath(QStringLiteral("target.mdb"));
    QString error;
    if (!copyTemplate(sourceDb) || !copyTemplate(targetDb)) {
        std::fprintf(stderr, "cannot copy the template database %s\n", QUV_TEMPLATE_DB);
        return 1;
    }

    if (args.size() < 2) {
        db::Connection cnn;
        if (!cnn.open(sourceDb) || !fx::generateWorkload(cnn, Declarations, Chambers, &error)) {
            std::fprintf(stderr, "cannot build the workload: %s\n", qPrintable(error));
            return 1;
        }
        ExpClass writer(cnn, 2012);
        writer.startExport(path);
        db::Recordset ids;
        ids.open(cnn, QStringLiteral("SELECT saID FROM SezAnag ORDER BY CodFisc, saID"));
        for (; !ids.eof(); ids.moveNext())
            writer.addDichiarazione(ids.value(0).toLongLong());
        if (!writer.endExport(false)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(writer.lastError));
            return 1;
        }
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return 1;
    }

    // Baseline of the check: the lines read, nothing else.
    QElapsedTimer timer;
    timer.start();
    LineSource source(&file);
    QByteArray line;
    qint64 lines = 0;
    while (source.next(line) == LineSource::Result::Line)
        ++lines;
    const qint64 readMs = timer.elapsed();

    file.seek(0);
    timer.restart();
    EventPump checkPump;
    const CheckResult checked = verificaFile(&file, 2012, [&](int, int) {
        if (checkPump.due())
            QCoreApplication::processEvents();
    });
    const qint64 checkMs = timer.elapsed();
    std::printf("check: %lld lines, %d declarations, fault at line %d, %lld ms (%.0f lines/s)\n",
                static_cast<long long>(lines), checked.declarations, checked.faultLine,
                static_cast<long long>(checkMs), checkMs > 0 ? lines * 1000.0 / checkMs : 0.0);
    std::printf("baseline: reading the lines, %lld ms; ratio check / baseline: %.2f\n",
                static_cast<long long>(readMs), readMs > 0 ? double(checkMs) / readMs : 0.0);

    // The import and the shell's, in turns, each on a fresh empty copy made outside the
    // timing; each side's best of the turns. The shell's rows come from the first import.
    QString exportScript = QStringLiteral(".mode csv\n");
    QString importScript = QStringLiteral("PRAGMA foreign_keys = ON;\nBEGIN;\n");
    for (const char *t : Tables) {
        const QString csv = tmp.filePath(QStringLiteral("%1.csv").arg(QLatin1String(t)));
        exportScript += QStringLiteral(".output %1\nSELECT * FROM %2;\n").arg(csv, QLatin1String(t));
        importScript += QStringLiteral(".import --csv %1 %2\n").arg(csv, QLatin1String(t));
    }
    importScript += QStringLiteral("COMMIT;\n");
    const QString baselineDb = tmp.filePath(QStringLiteral("baseline.mdb"));
    Best importMs, importCpuMs, shellMs, shellCpuMs;
    ImportRun::Result r;
    // One import into a fresh copy of the empty database.
    const auto importTurn = [&](bool bypass) {
        QFile::remove(targetDb);
        if (!copyTemplate(targetDb))
            return Timed{};
        return timedOn(targetDb, false, bypass, [&](db::Connection &target) {
            file.seek(0);
            ImportRun run(target, 2012);
            EventPump importPump;
            run.onLine = [&](int) {
                if (importPump.due())
                    QCoreApplication::processEvents();
                return true;
            };
            r = run.run(&file);
            return true;
        });
    };
    for (int turn = 0; turn < Turns; ++turn) {
        QFile::remove(baselineDb);
        const Timed imported = importTurn(false);
        if (imported.cpuMs < 0 || !copyTemplate(baselineDb)) {
            std::fprintf(stderr, "cannot copy or open the target database\n");
            return 1;
        }
        importCpuMs.add(imported.cpuMs);
        importMs.add(imported.ms);
        if (turn == 0 && !runShell(targetDb, exportScript, &error)) {
            std::fprintf(stderr, "sqlite3 failed: %s\n", qPrintable(error));
            return 1;
        }
        // The shell's own time: its whole run less an empty run of it on the same file.
        const double emptyCpu = cpuTimeMs(RUSAGE_CHILDREN);
        const ShellRun empty = shellRun(baselineDb, QStringLiteral("SELECT 1"));
        const double shellCpu = cpuTimeMs(RUSAGE_CHILDREN);
        const ShellRun shell = shellRun(baselineDb, importScript);
        if (!empty.ok() || !shell.ok()) {
            std::fprintf(stderr, "sqlite3 failed\n");
            return 1;
        }
        shellMs.add(shell.wholeMs - empty.wholeMs);
        shellCpuMs.add((cpuTimeMs(RUSAGE_CHILDREN) - shellCpu) - (shellCpu - emptyCpu));
    }
    std::printf("import: %d declarations imported, %d passed over, outcome %d, %.0f ms, CPU %.0f ms (%.0f lines/s)\n",
                r.imported, r.skipped, int(r.outcome), importMs.value, importCpuMs.value,
                importMs.value > 0 ? lines * 1000.0 / importMs.value : 0.0);

    // Every row went in: a row refused by a key would make the shell's work smaller.
    QString differs;
    {
        db::Connection imported, baseline;
        if (!imported.open(targetDb) || !baseline.open(baselineDb)) {
            std::fprintf(stderr, "cannot open the databases to compare\n");
            return 1;
        }
        for (const char *t : Tables) {
            const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t));
            if (imported.scalar(count).toLongLong() != baseline.scalar(count).toLongLong())
                differs += QLatin1Char(' ') + QLatin1String(t);
        }
    }
    if (!differs.isEmpty()) {
        std::fprintf(stderr, "the shell's rows differ from the import's in:%s\n", qPrintable(differs));
        return 1;
    }
    std::printf("baseline: sqlite3 .import of the same rows on disk, foreign keys on, %.0f ms, CPU %.0f ms (its "
                "whole run less an empty run); clock ratio %.2f\n",
                shellMs.value, shellCpuMs.value, shellMs.value > 0 ? importMs.value / shellMs.value : -1);
    printTarget("import on disk / shell import, foreign keys on, CPU",
                shellCpuMs.value > 0 ? importCpuMs.value / shellCpuMs.value : -1, 1.5);

    Best cpu[2], clock[2];
    qint64 bytes = 0;
    if (!layerTurns(cpu, clock, bytes, importTurn)) {
        std::fprintf(stderr, "the import through the layer or through unix failed\n");
        return 1;
    }
    printLayer("import", "import through the layer / through unix, CPU", LayerImportLimit, cpu, clock);
    const QString bulkDb = tmp.filePath(QStringLiteral("bulk.db"));
    Best bulkCpu[2], bulkClock[2];
    const bool bulked = layerTurns(bulkCpu, bulkClock, bytes, [&](bool bypass) {
        QFile::remove(bulkDb);
        return timedOn(bulkDb, true, bypass, bulkCommit);
    });
    if (!bulked) {
        std::fprintf(stderr, "the bulk commit through the layer or through unix failed\n");
        return 1;
    }
    const QString bulk = QStringLiteral("bulk commit (%1 commits of %2 rows, %3 pages)")
                             .arg(Commits)
                             .arg(RowsACommit)
                             .arg(bytes / 4096);
    printLayer(qPrintable(bulk), "bulk commit through the layer / through unix, CPU", LayerCommitLimit, bulkCpu,
               bulkClock);
    return 0;
}
