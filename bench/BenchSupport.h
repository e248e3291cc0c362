#pragma once

// Timing helpers shared by the benchmarks.

#include <QElapsedTimer>
#include <QProcess>
#include <QString>

inline double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The time the sqlite3 shell takes to run `sql` on `file`, its output thrown away
// (the baseline the benchmarks compare with); negative when it cannot run.
inline double shellMs(const QString &file, const QString &sql, int timeoutMs = 60000)
{
    QProcess shell;
    shell.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    shell.start(QStringLiteral("sqlite3"), {file, sql});
    if (!shell.waitForFinished(timeoutMs) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        return -1;
    return ms(t);
}
