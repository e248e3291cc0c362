/*
 * Keeps one copy of the program on a database file, with flock on the file when its file system is
 * local and a lock file beside it naming pid, program and computer. lock() first releases what was
 * held. When the file cannot be opened or is not local, or flock fails for a reason other than
 * being held, it falls to lockFileOnly(), which creates the lock file exclusively. Both paths end
 * in takeOverStale() to judge an existing lock file and in refuse() to build the busy error.
 * unlock() deletes the lock file only if it still has the bytes written here.
 */
#include "platform/db/DatabaseLock.h"

#include "platform/db/Connection.h"
#include "platform/db/FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace db {

namespace {

QString thisComputer()
{
    return QSysInfo::machineHostName();
}

// Signal 0 only probes. EPERM means the process exists under another user. The range check keeps
// the value inside pid_t.
bool processAlive(qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString sinceText(const LockHolder &holder)
{
    return holder.since.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// Reads at most 4096 bytes. Unreadable gives an empty array, which readHolder treats as naming
// nobody.
QByteArray readSmall(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.read(4096);
}

// Loops over partial writes and retries EINTR. A zero-byte write counts as failure, so the loop
// cannot spin forever.
bool writeAll(int fd, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The lock file of the process of this computer that holds `databaseFile` by another
// name (a hard link), found through the kernel's list of file locks and the names
// the holder has the file open by; nothing is opened. Empty when not found.
QString holderLockFile(const QString &databaseFile)
{
    struct stat st {};
    if (::stat(QFile::encodeName(databaseFile).constData(), &st) != 0)
        return QString();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return QString();
    // Device and inode in the form /proc/locks prints them. For example, major 0xfe, minor 0 and
    // inode 5678 give "fe:00:5678".
    const QByteArray id = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':'
        + QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':' + QByteArray::number(quint64(st.st_ino));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        // "1: FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF"; a waiter's line has "->".
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f[1] != "FLOCK" || f[5] != id)
            continue;
        // The fifth field is the holder's pid. Each /proc/<pid>/fd entry is a link that stat()
        // follows to the open file.
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(QString::fromLatin1(f[4])));
        for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
            struct stat named {};
            if (::stat(QFile::encodeName(fd.absoluteFilePath()).constData(), &named) == 0 && named.st_dev == st.st_dev
                && named.st_ino == st.st_ino)
                return DatabaseLock::fileName(fd.symLinkTarget());
        }
    }
    return QString();
}

} // namespace

// Defaults to the real file-system test. Being a plain function pointer, it is shared by every
// DatabaseLock.
bool (*DatabaseLock::fileLockUsable)(const QString &) = localFileSystem;

DatabaseLock::DatabaseLock(AskTakeOver askTakeOver)
    : m_ask(std::move(askTakeOver))
{
}

DatabaseLock::~DatabaseLock()
{
    unlock();
}

// canonicalFilePath() is empty for a file that does not exist, so the absolute path is used
// instead. For example, "/data/a.db" gives "/data/a.db.lock".
QString DatabaseLock::fileName(const QString &databaseFile)
{
    const QFileInfo info(databaseFile);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + QStringLiteral(".lock");
}

// since is set whenever the file exists, even when its content names nobody. The second line
// (program) is not read. A holder is named only with a positive pid and a non-empty, printable
// host.
LockHolder DatabaseLock::readHolder(const QString &lockFile)
{
    // Process id, program, computer: one a line.
    LockHolder holder;
    const QFileInfo info(lockFile);
    if (!info.exists())
        return holder;
    holder.since = info.lastModified();
    const QList<QByteArray> lines = readSmall(lockFile).split('\n');
    if (lines.size() < 3)
        return holder;
    bool ok = false;
    const qint64 pid = lines[0].trimmed().toLongLong(&ok);
    const QString host = QString::fromUtf8(lines[2]).trimmed();
    const bool printable = std::all_of(host.cbegin(), host.cend(), [](QChar c) { return c.isPrint(); });
    if (ok && pid > 0 && !host.isEmpty() && printable) {
        holder.pid = pid;
        holder.host = host;
    }
    return holder;
}

bool DatabaseLock::lock(const QString &databaseFile)
{
    unlock();
    m_error = ErrorInfo();
    m_name = fileName(databaseFile);
    // Opened read-only, only to carry the flock. A file that does not exist goes to the
    // lock-file-only path.
    const int fd = ::open(QFile::encodeName(databaseFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !fileLockUsable(databaseFile)) {
        if (fd >= 0)
            ::close(fd);
        return lockFileOnly(databaseFile);
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            // Held by another name: its holder's lock file has that name.
            if (!readHolder(m_name).named()) {
                const QString other = holderLockFile(databaseFile);
                if (!other.isEmpty())
                    m_name = other;
            }
            return refuse(databaseFile);
        }
        return lockFileOnly(databaseFile);
    }
    // Nobody holds the database: its lock file is stale, unless another computer
    // wrote it, which may reach the file through a share without locking it.
    if (!takeOverStale(databaseFile, true)) {
        ::close(fd);
        return refuse(databaseFile);
    }
    // Device and inode are recorded so holds() recognises the file under any of its paths.
    struct stat st {};
    ::fstat(fd, &st);
    m_fd = fd;
    m_device = st.st_dev;
    m_inode = st.st_ino;
    m_held = true;
    // The descriptor stays open until unlock(): closing any descriptor of the file
    // would drop SQLite's fcntl locks on it.
    writeLockFile();
    return true;
}

// databaseLocked is true when this process already holds the flock. Then any lock file on this
// computer, or one naming nobody, is stale.
bool DatabaseLock::takeOverStale(const QString &databaseFile, bool databaseLocked)
{
    const LockHolder holder = readHolder(m_name);
    if (!holder.named()) {
        // An invalid since means the lock file does not exist, so there is nothing to take over.
        if (databaseLocked || !holder.since.isValid())
            return true;
        // qAbs also covers a time stamp in the future. For example, an unnamed file written 3
        // seconds ago is refused and one written 5 seconds ago is taken over.
        return qAbs(holder.since.secsTo(QDateTime::currentDateTimeUtc())) >= StaleUnnamedSeconds;
    }
    // On this computer the holder is stale once its process is gone, or at once when the flock is
    // already held here.
    if (holder.host == thisComputer())
        return databaseLocked || !processAlive(holder.pid);
    if (!m_ask)
        return false;
    return m_ask(QStringLiteral("Il database \"%1\" risulta aperto sul computer \"%2\" dal %3 (blocco \"%4\"). "
                                "Se il programma non è più aperto su quel computer, eliminare il blocco e "
                                "aprire il database?")
                     .arg(native(QFileInfo(databaseFile).absoluteFilePath()), holder.host, sinceText(holder),
                          native(m_name)));
}

// O_EXCL makes an existing lock file fail with EEXIST. After a takeover the old file is unlinked
// and creation is retried, at most 3 times in all, so a race that keeps recreating it ends in
// refuse().
bool DatabaseLock::lockFileOnly(const QString &databaseFile)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (writeLockFile()) {
            struct stat st {};
            if (::stat(QFile::encodeName(databaseFile).constData(), &st) == 0) {
                m_device = st.st_dev;
                m_inode = st.st_ino;
            }
            m_held = true;
            return true;
        }
        // Any other failure, including the ENOSPC that writeLockFile sets, means no lock file can
        // be made. The result is success with m_held false.
        if (errno != EEXIST) {
            // No lock file can be made here: nothing is held.
            m_name.clear();
            return true;
        }
        if (!takeOverStale(databaseFile, false))
            return refuse(databaseFile);
        ::unlink(QFile::encodeName(m_name).constData());
    }
    return refuse(databaseFile);
}

bool DatabaseLock::writeLockFile()
{
    // Over the file's own lock the lock file only names the holder: it replaces any
    // other. Alone, it is made only where none is.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (m_fd >= 0 ? O_TRUNC : O_EXCL);
    const int fd = ::open(QFile::encodeName(m_name).constData(), flags, 0644);
    if (fd < 0)
        return false;
    QString program = QCoreApplication::applicationName();
    if (program.isEmpty())
        program = QStringLiteral("quv");
    // The exact bytes are kept so unlock() can tell whether the lock file is still this one.
    m_content = QByteArray::number(qint64(::getpid())) + '\n' + program.toUtf8() + '\n' + thisComputer().toUtf8() + '\n';
    const bool written = writeAll(fd, m_content);
    ::close(fd);
    // A partial lock file is removed. ENOSPC replaces errno so lockFileOnly does not take the
    // failure for an existing file and retry.
    if (!written) {
        ::unlink(QFile::encodeName(m_name).constData());
        errno = ENOSPC;
        return false;
    }
    m_ownsLockFile = true;
    return true;
}

bool DatabaseLock::refuse(const QString &databaseFile)
{
    const LockHolder holder = readHolder(m_name);
    const QString file = native(QFileInfo(databaseFile).absoluteFilePath());
    // Three texts: a named holder, an unnamed lock file that exists, or no lock file at all.
    const QString text = holder.named()
        ? QStringLiteral("Il database \"%1\" è in uso da un altro programma (computer \"%2\", processo %3, dal %4; "
                         "blocco \"%5\"); riprovare più tardi.")
              .arg(file, holder.host, QString::number(holder.pid), sinceText(holder), native(m_name))
        : QFileInfo::exists(m_name)
        ? QStringLiteral("Il database \"%1\" è in uso da un altro programma (blocco \"%2\"); riprovare più tardi.")
              .arg(file, native(m_name))
        : QStringLiteral("Il database \"%1\" è in uso da un altro programma; riprovare più tardi.").arg(file);
    m_error = sqliteError(SQLITE_BUSY, text);
    // Clearing m_name keeps unlock() from touching a lock file this object does not hold.
    m_name.clear();
    return false;
}

// Safe to call repeatedly: it runs in the destructor and at the start of lock(), and it resets
// every field.
void DatabaseLock::unlock()
{
    // The lock file goes first, while the database is still held; one another
    // computer took over is left to it.
    if (m_ownsLockFile && readSmall(m_name) == m_content)
        ::unlink(QFile::encodeName(m_name).constData());
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_held = false;
    m_ownsLockFile = false;
    m_content.clear();
    m_name.clear();
    m_device = 0;
    m_inode = 0;
}

bool DatabaseLock::holds(const QString &databaseFile) const
{
    if (!m_held)
        return false;
    struct stat st {};
    // m_inode is 0 when the lock-file-only path could not stat the file. Then the lock-file names
    // are compared instead.
    if (m_inode != 0 && ::stat(QFile::encodeName(databaseFile).constData(), &st) == 0)
        return quint64(st.st_dev) == m_device && quint64(st.st_ino) == m_inode;
    return m_name == fileName(databaseFile);
}

} // namespace db
