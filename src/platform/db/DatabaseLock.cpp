#include "platform/db/DatabaseLock.h"

#include "platform/db/Connection.h"
#include "platform/db/ErrorText.h"

#include <QFileInfo>
#include <QLockFile>

#include <sqlite3.h>

namespace db {

DatabaseLock::DatabaseLock() = default;

DatabaseLock::~DatabaseLock() = default;

QString DatabaseLock::fileName(const QString &databaseFile)
{
    const QFileInfo info(databaseFile);
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + QStringLiteral(".lock");
}

bool DatabaseLock::lock(const QString &databaseFile)
{
    unlock();
    m_error = ErrorInfo();
    auto file = std::make_unique<QLockFile>(fileName(databaseFile));
    // Stale only when its process is gone: a copy may keep a file open for days.
    file->setStaleLockTime(0);
    if (file->tryLock(0)) {
        m_file = std::move(file);
        m_name = fileName(databaseFile);
        return true;
    }
    if (file->error() != QLockFile::LockFailedError)
        return true;
    m_error = sqliteError(SQLITE_BUSY, errorDescription(SQLITE_BUSY, QString(), QFileInfo(databaseFile).absoluteFilePath()));
    return false;
}

void DatabaseLock::unlock()
{
    m_file.reset();
    m_name.clear();
}

bool DatabaseLock::holds(const QString &databaseFile) const
{
    return m_file && m_name == fileName(databaseFile);
}

} // namespace db
