#pragma once

#include "platform/db/DatabaseLock.h"

// While it lives, databases are locked as on a network share: by their lock file
// alone, without the file's own lock.
struct LockFileOnly
{
    LockFileOnly() { db::DatabaseLock::fileLockUsable = [](const QString &) { return false; }; }
    ~LockFileOnly() { db::DatabaseLock::fileLockUsable = saved; }
    LockFileOnly(const LockFileOnly &) = delete;
    LockFileOnly &operator=(const LockFileOnly &) = delete;

    bool (*saved)(const QString &) = db::DatabaseLock::fileLockUsable;
};
