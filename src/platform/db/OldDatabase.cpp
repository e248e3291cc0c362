/*
 * Opens a previous year's database file for reading. The file header decides the path: an Access
 * file is loaded into a new in-memory SQLite database, and any other file is opened read-only as
 * SQLite. Every return sets `error`, which is cleared on success.
 */
#include "platform/db/OldDatabase.h"

#include "platform/db/Connection.h"
#include "platform/mdb/JetFile.h"

namespace db {

OldDatabaseSource::~OldDatabaseSource() = default;

std::unique_ptr<Connection> SqliteOldDatabaseSource::open(const QString &path, ErrorInfo &error)
{
    auto connection = std::make_unique<Connection>();
    const mdb::JetFormat format = mdb::jetFormat(path);
    if (format != mdb::JetFormat::NotJet) {
        QString reason;
        // Only Jet 4 files can be loaded; other Access formats fail before any connection is
        // opened.
        if (format != mdb::JetFormat::Jet4) {
            error = ErrorInfo{26, QStringLiteral("Formato di database Access non supportato"), QStringLiteral("Jet")};
            return nullptr;
        }
        // The same error covers both a failed in-memory open and a failed load, with the reason
        // `loadJet4` filled in.
        if (!connection->openInMemory() || !mdb::loadJet4(path, connection->handle(), reason)) {
            error = ErrorInfo{26, reason, QStringLiteral("Jet")};
            return nullptr;
        }
        error = ErrorInfo();
        return connection;
    }
    if (!connection->open(path, Access::ReadOnly)) {
        error = connection->lastError();
        return nullptr;
    }
    error = ErrorInfo();
    return connection;
}

} // namespace db
