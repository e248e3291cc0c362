// Writes the benchmark workload (2,000 declarations of every communication, 1,000
// in each of two chambers of commerce) into one submission file per chamber in one
// walk, and prints the declarations written, the time, lines, bytes and lines per
// second; then the sqlite3 shell reading the same rows and writing them into a file
// as fixed-width text (its whole run and its statements' own time), and the ratio of
// the writer's CPU time to the statements'. The shell does the writer's work: it
// reads once each row the writer reads, with the columns the writer reads, and
// writes every value at a fixed width into a file beside the writer's, within 5% of
// the writer's bytes, synced to the disk before it ends as the writer syncs each
// file. A file holds at most 99,999 lines of a record type: a chamber's 1,000
// declarations fit whole. Writer and shell are each the best of 8 runs of the same
// work, taken in turns. Then the whole export of the first chamber as the export
// dialog runs it (the export's page cache, verification with marking, writing, log
// row and stamp), on fresh copies of a database where an export of the second
// chamber left its marks, best CPU time of 5 runs, with the pages SQLite's cache
// missed in each phase. Given more declarations than 2,000 (1,000 a chamber), every
// run is taken in turns with the same on a workload of 2,000 (20 turns of the
// chamber's export), and the target is the growth of the chamber's export per
// declaration checked; the one walk's growth is printed as a figure.
//   bench_export [FOLDER [DECLARATIONS]]   (default: files in a temporary folder,
//   removed after; 2,000 declarations; given a folder, the chamber's export leaves
//   there its database before the runs, file, report and marks as chamber-N-base.mdb,
//   chamber-N.000, chamber-N-Err.txt and chamber-N-marks.txt)
//   bench_export --chamber BASE CODE       (one export of chamber CODE on a copy of
//   BASE, a kept chamber-N-base.mdb: for a profiler)
#include "app/core/DbClass.h"
#include "app/core/QuvClass.h"
#include "exchange/EsportazioneRun.h"
#include "exchange/ExpClass.h"
#include "platform/db/Connection.h"
#include "platform/db/Cursor.h"
#include "platform/db/Recordset.h"
#include "support/ProgramState.h"
#include "support/Workload.h"
#include "verify/VerificaReport.h"
#include "verify/VerificaRun.h"
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QHash>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>


namespace {

constexpr int Declarations = 2000;
constexpr int PerChamber = 1000;
constexpr int Runs = 8;
// Runs of a chamber's export at each size, taken in turns; more where they make the
// growth's target.
constexpr int ChamberTurns = 5;
constexpr int GrowthTurns = 20;
// The most a chamber's export may take a declaration at the larger size against the
// one at 2,000. Its instructions grow 1.06 times; the rest is its declarations' rows
// spread over 4.3 times the pages (bench/README.md): it reads 1.27 to 1.40 on a quiet
// machine, so the line guards against a regression beyond that.
constexpr double ChamberGrowthLimit = 1.5;

// 32000 as "32,000".
QString grouped(int n)
{
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

// The rows the writer reads, each once, with the columns it reads ("t.*" every
// column of the table), in the order it reads them: declarations, cards, modules
// with their countries, operation and destination rows, waste codes.
struct Selection
{
    const char *columns;
    const char *from;
};
const Selection Baseline[] = {
    {"a.*", "SezAnag a ORDER BY a.codFisc, a.saID"},
    {"r.*", "SezRif r ORDER BY r.saID, r.rifCod, r.rifID"},
    {"m.*, n.nazDesc", "ModRif m LEFT JOIN Nazioni n ON n.nazID = m.nazID WHERE m.tipoMod < 4 OR m.tipoMod = 5 "
                       "ORDER BY m.rifID, m.tipoMod, CASE WHEN m.tipoMod < 4 THEN m.Privati END, m.mrID"},
    {"m.mrID, m.qtaMod, m.umiMod, m.qtaDep, m.umiDep, m.qta191, m.umi191, m.discDep, m.disc191, "
     "o.Posizione, o.Codice, o.qta, o.Umi",
     "ModRif m LEFT JOIN RecRif o ON o.mrID = m.mrID WHERE m.tipoMod = 4 "
     "ORDER BY m.rifID, m.mrID, o.Posizione, o.Codice"},
    {"i.*", "SezInt i ORDER BY i.saID, i.rifCod, i.intID"},
    {"m.*, n.nazDesc", "ModInt m LEFT JOIN Nazioni n ON n.nazID = m.nazID ORDER BY m.intID, m.tipoMod, m.miID"},
    {"s.*", "SezRaee s ORDER BY s.saID, s.srTipo, s.srRAEE"},
    {"w.*", "RecRaee w ORDER BY w.srID, w.rifCod COLLATE BINARY, w.Posizione, w.rsrID"},
    {"m.*, n.nazDesc", "ModRaee m LEFT JOIN Nazioni n ON n.nazID = m.nazID "
                       "ORDER BY m.srID, m.rifCod COLLATE BINARY, m.tipoMod, m.msrID"},
    {"o.Codice, o.qta, o.Umi", "RecModRaee o JOIN ModRaee m ON m.msrID = o.msrID WHERE m.tipoMod = 2 "
                               "ORDER BY o.msrID, o.rmrID"},
    {"m.qtaMod, m.umiMod, m.qtaDep, m.umiDep, m.qta191, m.umi191, o.Posizione, o.Codice, o.qta, o.Umi",
     "ModRaee m LEFT JOIN RecModRaee o ON o.msrID = m.msrID WHERE m.tipoMod = 4 ORDER BY m.msrID, o.rmrID"},
    {"v.*", "SezVfu v ORDER BY v.saID, v.vfuTipo, v.vfuID"},
    {"w.*", "RecVfu w ORDER BY w.vfuID, w.rifCod COLLATE BINARY, w.Posizione, w.rvID"},
    {"m.*, n.nazDesc", "ModVfu m LEFT JOIN Nazioni n ON n.nazID = m.nazID "
                       "ORDER BY m.vfuID, m.rifCod COLLATE BINARY, m.tipoMod, m.mvID"},
    {"o.Codice, o.qta, o.Umi", "RecModVfu o JOIN ModVfu m ON m.mvID = o.mvID WHERE m.tipoMod = 2 "
                               "ORDER BY o.mvID, o.rmvID"},
    {"m.qtaMod, m.umiMod, m.qtaDep, m.umiDep, m.qta191, m.umi191, o.Posizione, o.Codice, o.qta, o.Umi",
     "ModVfu m LEFT JOIN RecModVfu o ON o.mvID = m.mvID WHERE m.tipoMod = 4 ORDER BY m.mvID, o.rmvID"},
};

// The selection's columns one by one, "t.*" spelt out from the table's columns.
QStringList columnsOf(db::Connection &cnn, const Selection &s)
{
    QStringList out;
    for (QString c : QString::fromLatin1(s.columns).split(QLatin1Char(','))) {
        c = c.trimmed();
        if (!c.endsWith(QLatin1String(".*"))) {
            out << c;
            continue;
        }
        const QString alias = c.chopped(2);
        // The table of the alias: "Table alias" in the FROM text.
        const QStringList words = QString::fromLatin1(s.from).split(QLatin1Char(' '));
        const QString table = words.at(words.indexOf(alias) - 1);
        db::Recordset info;
        info.open(cnn, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
        for (; !info.eof(); info.moveNext())
            out << alias + QLatin1Char('.') + info.value(0).toString();
    }
    return out;
}

// The shell's script: each selection's rows as lines of fixed-width values, each
// value cut or padded by printf() and followed by ";", the widths chosen so that
// the file has `bytes` bytes give or take a byte a line; the file closed, then
// synced (removed if the sync fails). Sets `rows` and `values`.
QString baselineScript(db::Connection &cnn, const QString &file, qint64 bytes, qint64 *rows, qint64 *values)
{
    QList<QStringList> columns;
    QList<qint64> counts;
    *rows = *values = 0;
    for (const Selection &s : Baseline) {
        columns << columnsOf(cnn, s);
        counts << cnn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(s.from))).toLongLong();
        *rows += counts.last();
        *values += counts.last() * columns.last().size();
    }
    // The bytes a value takes with its ";", as a fraction: lines end in one byte.
    const double perValue = *values > 0 ? double(bytes - *rows) / double(*values) : 1;
    QString script = QStringLiteral(".mode list\n.output %1\n").arg(file);
    for (qsizetype q = 0; q < columns.size(); ++q) {
        const QStringList &cols = columns.at(q);
        QString format;
        double owed = 0;
        for (qsizetype i = 0; i < cols.size(); ++i) {
            owed += perValue;
            const int width = std::max(1, int(owed + 0.5) - 1);
            owed -= width + 1;
            format += QStringLiteral("%-%1.%1s;").arg(width);
        }
        script += QStringLiteral("SELECT printf('%1', %2) FROM %3;\n")
                      .arg(format, cols.join(QStringLiteral(", ")), QString::fromLatin1(Baseline[q].from));
    }
    return script + QStringLiteral(".output /dev/null\n.shell sync -d '%1' || rm -f '%1'\n").arg(file);
}

// A workload of generated declarations, all marked for export, in a copy of the
// template database.
struct Workload
{
    db::Connection cnn;
    QString path;
    QList<fx::Chamber> chambers;

    bool create(const QString &dbPath, int declarations)
    {
        path = dbPath;
        if (!QFile::copy(QStringLiteral(QUV_TEMPLATE_DB), dbPath)) {
            std::fprintf(stderr, "cannot copy the template database %s\n", QUV_TEMPLATE_DB);
            return false;
        }
        QFile::setPermissions(dbPath, QFile::ReadOwner | QFile::WriteOwner);
        const int count = std::max(1, (declarations + PerChamber - 1) / PerChamber);
        QString error;
        if (!cnn.open(dbPath) || !fx::generateWorkload(cnn, declarations, count, &error)) {
            std::fprintf(stderr, "cannot build the workload: %s %s\n", qPrintable(error),
                         qPrintable(cnn.lastError().description));
            return false;
        }
        cnn.execute(QStringLiteral("UPDATE SezAnag SET saExp = -1"));
        chambers = fx::chambers(cnn, count);
        return true;
    }
};

// One file per chamber, its marked declarations in the export run's order; the
// writer does not change the database, so each run does the same work. The files
// are written side by side in one walk over the declarations in that order, each
// handed to its chamber's file: the workload's chambers alternate declaration by
// declaration, so a page of the database holds several chambers' rows, and a walk
// per chamber would read it again once SQLite's cache has dropped it. Keeps the
// best time and CPU time over the calls.
struct Writer
{
    Writer(Workload &w, const QString &to) : workload(w), folder(to) {}

    Workload &workload;
    QString folder;
    double ms = -1, cpuMs = -1;
    int written = 0, read = 0, runs = 0;
    QStringList paths;

    bool writeOnce()
    {
        db::Connection &cnn = workload.cnn;
        written = read = 0;
        paths.clear();
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = cpuTimeMs();
        db::Transaction snapshot(cnn); // one read lock for all the files
        std::vector<std::unique_ptr<ExpClass>> writers;
        QHash<int, ExpClass *> ofChamber;
        for (const fx::Chamber &chamber : std::as_const(workload.chambers)) {
            paths << QStringLiteral("%1/Quv2012-%2.000").arg(folder).arg(chamber.code);
            writers.push_back(std::make_unique<ExpClass>(cnn, 2012));
            ExpClass &writer = *writers.back();
            // A fixed moment: the header's date and time and the declaration keys come
            // from it, so that the files of two builds can be compared byte for byte.
            writer.setClock([] { return QDateTime(QDate(2013, 2, 8), QTime(10, 30, 15)); });
            if (!writer.startExport(paths.last())) {
                std::fprintf(stderr, "%s\n", qPrintable(writer.lastError));
                return false;
            }
            ofChamber.insert(chamber.code, &writer);
        }
        {
            db::Cursor rows;
            if (!rows.open(cnn,
                           QStringLiteral("SELECT c.comCCIAA, a.saID FROM SezAnag a JOIN Comuni c ON c.prvIstat = "
                                          "a.prvIstat AND c.comIstat = a.comIstat WHERE a.saExp <> 0 "
                                          "ORDER BY a.CodFisc, a.saID"),
                           {})) {
                std::fprintf(stderr, "%s\n", qPrintable(rows.lastError().description));
                return false;
            }
            for (; !rows.eof(); rows.moveNext()) {
                ExpClass *writer = ofChamber.value(rows.value(0).toInt());
                if (!writer)
                    continue; // a chamber the workload did not fill
                ++read;
                const ExpClass::Outcome outcome = writer->addDichiarazione(rows.value(1).toLongLong());
                if (outcome == ExpClass::Outcome::Failed) {
                    std::fprintf(stderr, "export failed: %s\n", qPrintable(writer->lastError));
                    return false;
                }
                written += outcome == ExpClass::Outcome::Written;
            }
            if (rows.failed()) {
                std::fprintf(stderr, "%s\n", qPrintable(cnn.lastError().description));
                return false;
            }
        }
        for (const std::unique_ptr<ExpClass> &writer : writers) {
            if (!writer->endExport(false)) {
                std::fprintf(stderr, "export failed: %s\n", qPrintable(writer->lastError));
                return false;
            }
        }
        snapshot.commit();
        const double took = ::ms(timer), cpu = cpuTimeMs() - cpuBefore;
        ms = runs == 0 ? took : std::min(ms, took);
        cpuMs = runs == 0 ? cpu : std::min(cpuMs, cpu);
        ++runs;
        return true;
    }
};

// The whole export of one chamber as the export dialog runs it: the verification of
// the chamber with marking, the writing, the log row and the stamp. Each run works on
// a fresh copy of `base`, made outside the timing, which holds the marks an earlier
// export of another chamber left (that chamber marked and stamped, no other row).
// Keeps the least CPU time over the runs, with its phases, and the pages SQLite's
// cache missed in each phase of that run.
struct ChamberExport
{
    // The CPU clock, its system part, the process's page faults and the connection's
    // page-cache misses at the end of a phase.
    struct Mark
    {
        double cpuMs = 0;
        double systemMs = 0;
        long faults = 0;
        int misses = 0;
    };
    QString base, copy, folder;
    int chamber = 0;
    int runs = 0, checked = 0, written = 0;
    double cpuMs = -1, verifyCpuMs = 0, writeCpuMs = 0, stampCpuMs = 0;
    int verifyMisses = 0, writeMisses = 0, stampMisses = 0;
    // The verification's system time and page faults: the fresh memory its pages take
    // in the export's page cache (bench/README.md).
    double verifySystemMs = 0;
    long verifyFaults = 0, faults = 0;
    double cacheMB = 0; // the page cache's memory once the file is written

    // The workload's database with the marks of an export of `earlier`, as `baseFile`.
    bool prepare(const Workload &w, const QString &to, const QString &baseFile, int exported, int earlier)
    {
        folder = to;
        base = baseFile;
        QFile::remove(base);
        copy = QDir(to).filePath(QStringLiteral("Quv2013.mdb"));
        chamber = exported;
        if (!QFile::copy(w.path, base)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(w.path));
            return false;
        }
        Mark unused[4];
        return exportOnce(base, earlier, unused);
    }

    // A run on a fresh copy; with `keep` its file, report and marks go to keep-*.
    bool runOnce(const QString &keep = QString())
    {
        QFile::remove(copy);
        if (!QFile::copy(base, copy)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(base));
            return false;
        }
        Mark phases[4];
        const double before = cpuTimeMs();
        if (!exportOnce(copy, chamber, phases, keep))
            return false;
        const double cpu = cpuTimeMs() - before;
        if (runs++ == 0 || cpu < cpuMs) {
            cpuMs = cpu;
            verifyCpuMs = phases[1].cpuMs - before;
            writeCpuMs = phases[2].cpuMs - phases[1].cpuMs;
            stampCpuMs = phases[3].cpuMs - phases[2].cpuMs;
            verifyMisses = phases[1].misses - phases[0].misses;
            writeMisses = phases[2].misses - phases[1].misses;
            stampMisses = phases[3].misses - phases[2].misses;
            verifySystemMs = phases[1].systemMs - phases[0].systemMs;
            verifyFaults = phases[1].faults - phases[0].faults;
            faults = phases[3].faults - phases[0].faults;
        }
        return true;
    }

    static int cacheStatus(int what)
    {
        int current = 0, highwater = 0;
        sqlite3_db_status(dbClass->quvCnn.handle(), what, &current, &highwater, 0);
        return current;
    }
    static Mark mark()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return {cpuTimeMs(), u.ru_stime.tv_sec * 1000.0 + u.ru_stime.tv_usec / 1000.0, u.ru_minflt + u.ru_majflt,
                cacheStatus(SQLITE_DBSTATUS_CACHE_MISS)};
    }

    // The export of `code` on `file`; `phases` the marks at the start, at the end of
    // the verification, of the writing and of the whole.
    bool exportOnce(const QString &file, int code, Mark phases[4], const QString &keep = QString())
    {
        ProgramState program(folder, file);
        if (!program.open()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            return false;
        }
        VerificaReport::setFolder(folder);
        VerificaRun verification;
        EsportazioneRun run;
        run.setClock([] { return QDateTime(QDate(2013, 2, 8), QTime(10, 30, 15)); });
        QObject::connect(&run, &EsportazioneRun::fileScritto, [&] {
            phases[2] = mark();
            cacheMB = cacheStatus(SQLITE_DBSTATUS_CACHE_USED) / 1048576.0;
        });
        const QString out = QDir(folder).filePath(QStringLiteral("Quv2012.000"));
        phases[0] = mark();
        // As the export dialog does before its verification: the page cache of the export.
        run.preparaCache();
        verification.preparaVerifica();
        const VerificaRun::Esito checkedEsito = verification.verificaDichiarazioni(1, code, true, true);
        phases[1] = mark();
        const EsportazioneRun::Esito esito = run.esegui(out, 0, code);
        phases[3] = mark();
        if (checkedEsito != VerificaRun::Esito::Terminata || esito != EsportazioneRun::Esito::Terminata) {
            std::fprintf(stderr, "the export run did not finish\n");
            return false;
        }
        checked = verification.elaborate();
        written = run.scritte();
        return keep.isEmpty() || this->keep(out, keep);
    }

    // The run's file, its report, and every declaration's marks with the log.
    bool keep(const QString &out, const QString &to) const
    {
        QFile::remove(to + QStringLiteral(".000"));
        QFile::remove(to + QStringLiteral("-Err.txt"));
        QFile marks(to + QStringLiteral("-marks.txt"));
        if (!QFile::copy(out, to + QStringLiteral(".000")) ||
            !QFile::copy(VerificaReport::fileErrori(), to + QStringLiteral("-Err.txt")) ||
            !marks.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            std::fprintf(stderr, "cannot keep the run's files as %s\n", qPrintable(to));
            return false;
        }
        for (const char *sql : {"SELECT saID, saExp, ExpID FROM SezAnag ORDER BY saID",
                                "SELECT * FROM expTab ORDER BY expID"}) {
            db::Recordset rows;
            if (!rows.open(dbClass->quvCnn, QString::fromLatin1(sql)))
                return false;
            for (; !rows.eof(); rows.moveNext()) {
                QStringList values;
                for (int f = 0; f < rows.fieldCount(); ++f)
                    values << rows.value(f).toString();
                marks.write(values.join(QLatin1Char('|')).toUtf8() + '\n');
            }
        }
        return true;
    }

    void print(int declarations) const
    {
        std::printf("chamber export at %s: %d declarations checked, %d written; CPU %.0f ms (verification with "
                    "marking %.0f, of it system %.0f with %ld page faults; writing %.0f, log row and stamp %.0f; "
                    "%ld page faults in all), %.3f ms a declaration checked, best of %d; page-cache misses %d "
                    "(%d, %d, %d), cache %.1f MB once written\n",
                    qPrintable(grouped(declarations)), checked, written, cpuMs, verifyCpuMs, verifySystemMs,
                    verifyFaults, writeCpuMs, stampCpuMs, faults, perDeclaration(), runs,
                    verifyMisses + writeMisses + stampMisses, verifyMisses, writeMisses, stampMisses, cacheMB);
    }
    double perDeclaration() const { return cpuMs / std::max(1, checked); }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // One chamber's export on a copy of a kept base, for a profiler.
    if (args.size() == 4 && args.at(1) == QLatin1String("--chamber")) {
        QTemporaryDir runDir;
        ChamberExport one;
        one.folder = runDir.path();
        one.base = args.at(2);
        one.copy = runDir.filePath(QStringLiteral("Quv2013.mdb"));
        one.chamber = args.at(3).toInt();
        if (!one.runOnce())
            return 1;
        one.print(0);
        return 0;
    }
    QTemporaryDir tmp;
    const QString folder = args.size() > 1 ? args.at(1) : tmp.path();
    const int declarations = args.size() > 2 ? args.at(2).toInt() : Declarations;
    if (declarations < 1) {
        std::fprintf(stderr, "usage: bench_export [FOLDER [DECLARATIONS]]\n");
        return 1;
    }

    Workload workload;
    if (!workload.create(tmp.filePath(QStringLiteral("Quv2013.mdb")), declarations))
        return 1;
    db::Connection &cnn = workload.cnn;
    const QString &dbPath = workload.path;
    const QList<fx::Chamber> &chambers = workload.chambers;
    Writer writer(workload, folder);
    // With more declarations, 2,000 of a workload of their own, written in turns with
    // them: the growth compares runs taken under the same load.
    QTemporaryDir small;
    Workload smallWorkload;
    const bool growth = declarations > Declarations;
    if (growth && !smallWorkload.create(small.filePath(QStringLiteral("Quv2013.mdb")), Declarations))
        return 1;
    Writer smallWriter(smallWorkload, small.path());
    const auto writeOnce = [&] { return writer.writeOnce() && (!growth || smallWriter.writeOnce()); };
    // The first run gives the bytes the shell's script must write; the others
    // alternate with the shell's runs.
    if (!writeOnce())
        return 1;

    qint64 lines = 0, bytes = 0;
    for (const QString &path : std::as_const(writer.paths)) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        while (!file.atEnd())
            lines += file.readLine().endsWith("\r\n");
        bytes += file.size();
    }
    // Baseline: the same rows through the sqlite3 shell, written as fixed-width text.
    qint64 shellRows = 0, shellValues = 0;
    // Beside the writer's files, on the same disk; removed at the end.
    const QString shellFile = QDir(folder).filePath(QStringLiteral("baseline.txt"));
    const auto removeShellFile = qScopeGuard([&shellFile] { QFile::remove(shellFile); });
    const QString script = baselineScript(cnn, shellFile, bytes, &shellRows, &shellValues);
    bool failed = false;
    int prepared = 0;
    // A minute for each 2,000 declarations.
    const int timeoutMs = 60000 * ((declarations + Declarations - 1) / Declarations);
    const ShellRun shell = shellBest(
        script, Runs,
        [&] {
            failed = failed || (prepared++ > 0 && !writeOnce());
            return failed ? QString() : dbPath;
        },
        timeoutMs);
    cnn.close();
    if (failed)
        return 1;
    std::printf("export: %d of %d declarations written in %lld files, %lld lines, %lld bytes in %.0f ms "
                "(%.0f lines/s)\n",
                writer.written, writer.read, static_cast<long long>(writer.paths.size()),
                static_cast<long long>(lines), static_cast<long long>(bytes), writer.ms,
                writer.ms > 0 ? lines * 1000.0 / writer.ms : 0.0);
    const qint64 shellBytes = QFileInfo(shellFile).size();
    if (!shell.ok() || shellBytes <= 0) {
        std::fprintf(stderr, "sqlite3 failed\n");
        return 1;
    }
    std::printf("baseline: sqlite3 shell, %lld rows, %lld values written as fixed-width text, %lld bytes "
                "(%.1f%% of the writer's); %.0f ms whole run, %.0f ms its statements\n",
                static_cast<long long>(shellRows), static_cast<long long>(shellValues),
                static_cast<long long>(shellBytes), bytes > 0 ? 100.0 * double(shellBytes) / double(bytes) : 0.0,
                shell.wholeMs, shell.statementMs);
    // The target takes the CPU times, which the machine's other work stretches less
    // than the clock; the clock's ratio beside them.
    std::printf("cpu: writer %.0f ms, shell statements %.0f ms; clock ratio %.2f\n", writer.cpuMs,
                shell.statementCpuMs, shell.statementMs > 0 ? writer.ms / shell.statementMs : 0.0);
    if (std::abs(double(shellBytes - bytes)) > 0.05 * double(bytes)) {
        std::fprintf(stderr, "the shell's file is not within 5%% of the writer's\n");
        return 1;
    }
    printTarget("export writer / shell writing the same rows, CPU",
                shell.statementCpuMs > 0 ? writer.cpuMs / shell.statementCpuMs : -1, 1.5);

    // The growth of the one walk: a figure, not a target (no user's export walks every chamber).
    if (growth) {
        const double perDeclaration = writer.cpuMs / std::max(1, writer.written);
        const double perSmall = smallWriter.cpuMs / std::max(1, smallWriter.written);
        std::printf("one walk: writer CPU %.0f ms for %d declarations (%.3f ms each), %.0f ms for %d (%.3f ms each); "
                    "ratio %.2f\n",
                    writer.cpuMs, writer.written, perDeclaration, smallWriter.cpuMs, smallWriter.written, perSmall,
                    perSmall > 0 ? perDeclaration / perSmall : -1);
    }

    // The whole export of the first chamber, as the export dialog runs it, after an
    // export of the second; with more declarations, in turns with the same at 2,000.
    if (chambers.size() < 2) {
        std::fprintf(stderr, "the chamber's export needs two chambers (2,000 declarations or more)\n");
        return 1;
    }
    const auto keepAs = [&](int n) {
        return args.size() > 1 ? QDir(folder).filePath(QStringLiteral("chamber-%1").arg(n)) : QString();
    };
    QTemporaryDir runDir, smallRunDir;
    ChamberExport large, smallExport;
    const auto baseOf = [&](const QTemporaryDir &dir, int n) {
        return args.size() > 1 ? keepAs(n) + QStringLiteral("-base.mdb") : dir.filePath(QStringLiteral("base.mdb"));
    };
    if (!large.prepare(workload, runDir.path(), baseOf(runDir, declarations), chambers.at(0).code,
                       chambers.at(1).code) ||
        (growth && !smallExport.prepare(smallWorkload, smallRunDir.path(), baseOf(smallRunDir, Declarations),
                                        smallWorkload.chambers.at(0).code, smallWorkload.chambers.at(1).code)))
        return 1;
    const int turns = growth ? GrowthTurns : ChamberTurns;
    for (int turn = 0; turn < turns; ++turn) {
        const bool last = turn + 1 == turns;
        if (!large.runOnce(last ? keepAs(declarations) : QString()) ||
            (growth && !smallExport.runOnce(last ? keepAs(Declarations) : QString())))
            return 1;
    }
    large.print(declarations);
    if (growth) {
        smallExport.print(Declarations);
        const QString what = QStringLiteral("a chamber's export, per declaration, %1 / %2")
                                 .arg(grouped(declarations), grouped(Declarations));
        const double perSmall = smallExport.perDeclaration();
        printTarget(what.toUtf8().constData(), perSmall > 0 ? large.perDeclaration() / perSmall : -1,
                    ChamberGrowthLimit);
    }
    return 0;
}
