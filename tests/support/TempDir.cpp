/*
 * Helpers around a per-test temporary folder and the SQLite files in it: whole-file reads and
 * in-place overwrites, hot-journal detection, waiting for the file clock to tick, and writes or
 * checks through SQLite connections separate from the program's own. The helpers that wait or copy
 * report their problems with ADD_FAILURE and then return, so callers need no error handling of
 * their own.
 */
#include "support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

TempDir::TempDir() = default;

QString TempDir::path() const
{
    return m_dir.path() + QLatin1Char('/');
}

void TempDir::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    // A file that cannot be opened is left unwritten without any report.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray TempDir::read(const QString &name) const
{
    return readFileBytes(file(name));
}

QStringList TempDir::entries() const
{
    return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray readFileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool hotJournal(const QString &path)
{
    const QByteArray journal = readFileBytes(path + QStringLiteral("-journal"));
    // A missing journal reads as empty, so it counts as not hot, and so does one whose first byte
    // is zero.
    return !journal.isEmpty() && journal.at(0) != 0;
}

bool overwriteInPlace(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Opening with Truncate rewrites the existing inode, unlike writing a new file and renaming it
    // over the old one.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

namespace {

bool modificationTime(const QString &path, timespec &time)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    time = st.st_mtim;
    return true;
}

} // namespace

void waitForFileClock(const QString &path)
{
    timespec target{};
    if (!modificationTime(path, target)) {
        ADD_FAILURE() << "no file " << path.toStdString();
        return;
    }
    const QString scratch = path + QStringLiteral(".orologio");
    QElapsedTimer waited;
    waited.start();
    timespec now{};
    // Each pass rewrites the scratch file and reads its mtime. The loop ends only when that time
    // is strictly later than the target: seconds first, then nanoseconds within the same second.
    // For example, a target of 100.5 s against a scratch time of 100.5 s loops again, while 100.6
    // s stops.
    do {
        QFile f(scratch);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write("x", 1) != 1) {
            ADD_FAILURE() << "cannot write " << scratch.toStdString();
            return;
        }
        f.close();
        if (!modificationTime(scratch, now))
            return;
        // The ten-second bound stops the loop when the clock never moves; the scratch file is
        // still removed afterwards.
        if (waited.elapsed() > 10000) {
            ADD_FAILURE() << "the file clock did not move in 10 s";
            break;
        }
    } while (now.tv_sec < target.tv_sec || (now.tv_sec == target.tv_sec && now.tv_nsec <= target.tv_nsec));
    QFile::remove(scratch);
}

QByteArray sameCounterSibling(const QString &path, const std::function<void()> &commitOnce)
{
    const QString copy = path + QStringLiteral(".copia");
    QFile::remove(copy);
    if (!QFile::copy(path, copy)) {
        ADD_FAILURE() << "cannot copy " << path.toStdString();
        return QByteArray();
    }
    sqlite3 *other = nullptr;
    // The copy is changed and committed on its own connection, so its change counter moves once,
    // as the original's will through commitOnce.
    const bool written = sqlite3_open_v2(QFile::encodeName(copy).constData(), &other, SQLITE_OPEN_READWRITE, nullptr)
            == SQLITE_OK
        && sqlite3_exec(other, "UPDATE SezAnag SET ragSoc = 'ALTRA ' || saID", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);
    EXPECT_TRUE(written) << "the copy's own write";
    commitOnce();
    const QByteArray sibling = readFileBytes(copy);
    QFile::remove(copy);
    const QByteArray mine = readFileBytes(path);
    // The sizes must match, and both files must be at least as long as the 100-byte SQLite header.
    // Their header bytes from offset 24 to 39 must also be equal. Byte-identical files fail as
    // well, because the two writes would then not have differed.
    if (!written || sibling.size() != mine.size() || sibling.size() < 100 || sibling.mid(24, 16) != mine.mid(24, 16)
        || sibling == mine) {
        ADD_FAILURE() << "the copy and the file differ in size or counter";
        return QByteArray();
    }
    return sibling;
}

bool writeAsAnotherProgram(const QString &path, const QString &sql)
{
    sqlite3 *other = nullptr;
    // The "unix" VFS is named explicitly, so this connection uses SQLite's standard Unix file
    // layer.
    const bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, "unix")
            == SQLITE_OK
        && sqlite3_exec(other, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);
    return ok;
}

QString integrityCheck(const QString &path, bool asWriter)
{
    sqlite3 *raw = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                        asWriter ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, asWriter ? "unix" : nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        // Only the first row of integrity_check is read. An empty result means the file could not
        // be opened or the check could not run.
        if (sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(raw);
    return result;
}
