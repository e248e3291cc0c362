#pragma once

#include "platform/text/ErrorInfo.h"

#include <QString>

#include <memory>

namespace db {

class Connection;

// Where the previous year's database files are read from: a file name in, an open
// connection holding that file's tables out. The files are only read.
class OldDatabaseSource
{
public:
    virtual ~OldDatabaseSource();
    // The open connection, or null with the reason in `error`.
    virtual std::unique_ptr<Connection> open(const QString &path, ErrorInfo &error) = 0;
};

// The previous year's files, opened read-only: an SQLite file directly, an Access
// (Jet 4) file, recognised by its header, loaded into an in-memory database.
class SqliteOldDatabaseSource : public OldDatabaseSource
{
public:
    std::unique_ptr<Connection> open(const QString &path, ErrorInfo &error) override;
};

} // namespace db
