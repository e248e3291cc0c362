#pragma once

// Timing helpers shared by the benchmarks.

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <cstdio>

inline double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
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
    return run;
}

// The whole shell run (start and schema load included); negative when it cannot run.
inline double shellMs(const QString &file, const QString &sql, int timeoutMs = 60000)
{
    return shellRun(file, sql, timeoutMs).wholeMs;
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
