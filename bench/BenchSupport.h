#pragma once

// Timing helpers shared by the benchmarks.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cstdio>

#include <sched.h>
#include <sys/resource.h>

// Keeps this process, and the processes it starts after, on the processor it runs on
// now: the two sides of a ratio share its speed, which on a virtual machine differs
// from one processor to another and from minute to minute.
inline void keepToThisProcessor()
{
    cpu_set_t processor{};
    CPU_ZERO(&processor);
    CPU_SET(sched_getcpu(), &processor);
    sched_setaffinity(0, sizeof(processor), &processor);
}

inline double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The CPU time (user + sys) of this process, or with RUSAGE_CHILDREN of its children
// waited for, in ms.
inline double cpuTimeMs(int who = RUSAGE_SELF)
{
    rusage u{};
    getrusage(who, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// One run of the sqlite3 shell over `sql` on a file, its rows thrown away.
// wholeMs is the process from start to exit (start and schema load included);
// statementMs is the shell's own `.timer` figure for the statements alone, after
// a warm-up read of the schema. The timer's wall clock has a 1 ms step, so below
// 5 ms its CPU time (user + sys, microseconds) is taken instead. Both negative
// when the shell cannot run.
struct ShellRun {
    double wholeMs = -1;
    double statementMs = -1;
    double statementCpuMs = -1; // the statements' CPU time (user + sys) by `.timer`
    bool ok() const { return wholeMs >= 0; }
};

inline ShellRun shellRun(const QString &file, const QString &sql, int timeoutMs = 60000)
{
    ShellRun run;
    QProcess shell;
    QString script = QStringLiteral("SELECT count(*) FROM sqlite_master;\n.output /dev/null\n.timer on\n") + sql;
    if (!sql.trimmed().endsWith(QLatin1Char(';')))
        script += QLatin1Char(';');
    script += QLatin1Char('\n');
    QElapsedTimer t;
    t.start();
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    if (!shell.waitForStarted(timeoutMs))
        return run;
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    if (!shell.waitForFinished(timeoutMs) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return run;
    run.wholeMs = ms(t);
    static const QRegularExpression timer(
        QStringLiteral("Run Time: real ([0-9.]+) user ([0-9.]+) sys ([0-9.]+)"));
    double real = 0, cpu = 0;
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    auto it = timer.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        real += m.captured(1).toDouble() * 1000.0;
        cpu += (m.captured(2).toDouble() + m.captured(3).toDouble()) * 1000.0;
    }
    run.statementMs = real < 5.0 ? cpu : real;
    run.statementCpuMs = cpu;
    return run;
}

// The best of `runs` shell runs of `sql`, each on the file `prepare()` returns.
// prepare() runs before each shell run, outside its timing: it makes a fresh copy
// where the statements write, and may run the program's side of the same work, so
// that the two sides alternate and share the machine's load; an empty file name
// stops the runs. wholeMs is the best whole run; statementMs the best whole run less
// the best run of an empty script on the same file, both by this process's
// nanosecond clock, as the shell's own timer has a 1 ms step; statementCpuMs the
// least CPU time by that timer. All negative when the shell cannot run.
template<class Prepare>
ShellRun shellBest(const QString &sql, int runs, Prepare prepare, int timeoutMs = 60000)
{
    ShellRun best;
    double emptyMs = -1;
    const auto least = [](double a, double b) { return a < 0 ? b : std::min(a, b); };
    for (int i = 0; i < runs; ++i) {
        const QString file = prepare();
        if (file.isEmpty())
            return {};
        const ShellRun empty = shellRun(file, QString(), timeoutMs);
        const ShellRun run = shellRun(file, sql, timeoutMs);
        if (!empty.ok() || !run.ok())
            return {};
        emptyMs = least(emptyMs, empty.wholeMs);
        best.wholeMs = least(best.wholeMs, run.wholeMs);
        best.statementCpuMs = least(best.statementCpuMs, run.statementCpuMs);
    }
    best.statementMs = std::max(0.0, best.wholeMs - emptyMs);
    return best;
}

// The whole shell run (start and schema load included); negative when it cannot run.
inline double shellMs(const QString &file, const QString &sql, int timeoutMs = 60000)
{
    return shellRun(file, sql, timeoutMs).wholeMs;
}

// "<what>: <ours> ms", then the shell's whole run and its own statement time, and the
// ratio of ours to the statement time (the honest one: the whole run adds the shell's
// start and schema load). Returns that ratio; negative when the shell could not run.
inline double printBeside(const char *what, double ours, const ShellRun &shell)
{
    std::printf("%s: %.1f ms", what, ours);
    if (!shell.ok() || shell.statementMs <= 0) {
        std::printf("; sqlite3 shell not available\n");
        return -1;
    }
    const double ratio = ours / shell.statementMs;
    std::printf("; sqlite3 shell: %.1f ms whole run, %.2f ms its statements; ratio %.2f to its statements "
                "(%.2f to its whole run)\n",
                shell.wholeMs, shell.statementMs, ratio, ours / shell.wholeMs);
    return ratio;
}

// Reading every value of every row of `sql` through our own warm connection, best of
// three: the baseline of steps too short to set beside a shell run. In ms; negative
// on error.
inline double readMs(db::Connection &c, const QString &sql)
{
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        db::Recordset rs;
        if (!rs.open(c, sql))
            return -1;
        for (; !rs.eof(); rs.moveNext())
            for (int f = 0; f < rs.fieldCount(); ++f)
                rs.value(f);
        const double took = ms(t);
        best = best < 0 ? took : std::min(best, took);
    }
    return best;
}

// "<what>: <ours> ms", beside our own read of the same rows (readMs) and the ratio to
// it. Returns that ratio; negative without a read.
inline double printBesideRead(const char *what, double ours, double read)
{
    std::printf("%s: %.2f ms", what, ours);
    if (read <= 0) {
        std::printf("\n");
        return -1;
    }
    std::printf("; our own read of the same rows: %.2f ms; ratio %.2f\n", read, ours / read);
    return ours / read;
}

// One line a script can read: "target: <what>: <figure> (<= <limit>) ok", or ">="
// for a rate; FAIL when missed. Returns whether the target holds.
inline bool printTarget(const char *what, double figure, double limit, bool atMost = true)
{
    const bool ok = figure >= 0 && (atMost ? figure <= limit : figure >= limit);
    std::printf("target: %s: %.2f (%s %.2f) %s\n", what, figure, atMost ? "<=" : ">=", limit, ok ? "ok" : "FAIL");
    std::fflush(stdout);
    return ok;
}
