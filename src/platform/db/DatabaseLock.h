#pragma once

#include "platform/text/ErrorInfo.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace db {

// Who holds a database, as its lock file names it.
struct LockHolder
{
    // Empty when the lock file names nobody readably (left empty by a crash, say).
    QString host;
    qint64 pid = 0;
    // When the lock file was written.
    QDateTime since;

    bool named() const { return !host.isEmpty() && pid > 0; }
};

// Marks a database file as open in one copy of the program, whatever path the copy
// reaches the file by. On a local file system the database file itself is locked
// (flock, which SQLite's own fcntl locks do not meet) through a descriptor kept open
// until unlock(); beside it a lock file names the holder (computer, process, since
// when). Where the file cannot be locked (a network share) the lock file alone
// guards it.
//
// A lock file is taken over when nobody holds the database file; where the file
// cannot be locked, when its process is gone on this computer or, naming nobody,
// once it is StaleUnnamedSeconds old. A lock file written on another computer is
// taken over only when `askTakeOver` says so.
class DatabaseLock
{
public:
    // Asks the question given; true to remove the lock file.
    using AskTakeOver = std::function<bool(const QString &question)>;
    static constexpr int StaleUnnamedSeconds = 5;

    explicit DatabaseLock(AskTakeOver askTakeOver = {});
    // Releases the file held.
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // The lock file of a database file: the file's name with ".lock" added, beside it
    // (links resolved).
    static QString fileName(const QString &databaseFile);
    // The holder a lock file names.
    static LockHolder readHolder(const QString &lockFile);
    // Whether the database file can be locked itself: false on network file systems,
    // where flock may turn into an fcntl lock over SQLite's own. Tests replace it.
    static bool (*fileLockUsable)(const QString &databaseFile);

    // Holds `databaseFile`, releasing the file held before. False, with the error of
    // a database in use naming its holder in lastError(), when another copy holds it.
    // Where neither the file nor a lock file can be locked (a folder that can only be
    // read, a file that does not exist) nothing is held and the result is true.
    bool lock(const QString &databaseFile);
    void unlock();
    // Whether this lock holds `databaseFile`, under any of its names: compared by
    // device and inode, without opening it.
    bool holds(const QString &databaseFile) const;
    ErrorInfo lastError() const { return m_error; }

private:
    bool lockFileOnly(const QString &databaseFile);
    bool writeLockFile();
    bool refuse(const QString &databaseFile);
    bool takeOverStale(const QString &databaseFile, bool databaseLocked);

    AskTakeOver m_ask;
    int m_fd = -1;
    bool m_held = false;
    bool m_ownsLockFile = false;
    QByteArray m_content;
    QString m_name;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    ErrorInfo m_error;
};

} // namespace db
