#pragma once

#include "platform/text/ErrorInfo.h"

#include <QString>

#include <memory>

class QLockFile;

namespace db {

// Marks a database file as open in one copy of the program, across users, temporary
// folders and program folders: a lock file beside it, which also holds the id of the
// process. A lock whose process has ended is taken over.
class DatabaseLock
{
public:
    DatabaseLock();
    // Releases the file held.
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock &) = delete;
    DatabaseLock &operator=(const DatabaseLock &) = delete;

    // The lock file of a database file: the file's name with ".lock" added, beside it
    // (links resolved, so that two names of one file share it).
    static QString fileName(const QString &databaseFile);

    // Holds `databaseFile`, releasing the file held before. False, with the error of
    // a database in use in lastError(), when another copy holds it. Where no lock file
    // can be made (a folder that can only be read, a folder that does not exist)
    // nothing is held and the result is true: nothing can be saved there to revert.
    bool lock(const QString &databaseFile);
    void unlock();
    // Whether this lock holds `databaseFile`.
    bool holds(const QString &databaseFile) const;
    ErrorInfo lastError() const { return m_error; }

private:
    std::unique_ptr<QLockFile> m_file;
    QString m_name;
    ErrorInfo m_error;
};

} // namespace db
