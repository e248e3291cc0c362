#include "platform/db/OldDatabase.h"

#include "platform/db/Connection.h"

namespace db {

OldDatabaseSource::~OldDatabaseSource() = default;

std::unique_ptr<Connection> SqliteOldDatabaseSource::open(const QString &path, ErrorInfo &error)
{
    auto connection = std::make_unique<Connection>();
    if (!connection->open(path, Access::ReadOnly)) {
        error = connection->lastError();
        return nullptr;
    }
    error = ErrorInfo();
    return connection;
}

} // namespace db
