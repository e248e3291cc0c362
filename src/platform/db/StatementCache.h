#pragma once

// Internal to platform/db: the prepared statements of one connection kept for
// reuse, keyed by their SQL text.

#include "platform/db/Statement.h"

#include <QHash>
#include <QList>
#include <QString>

struct sqlite3_stmt;

namespace db {

// A statement with what was read of its result columns, kept together.
struct KeptStatement
{
    sqlite3_stmt *stmt = nullptr;
    ResultColumns columns;
};

// A statement is taken out while in use and put back when its user is done, so
// one statement never serves two users at once: a text asked for while its
// statement is out is prepared again. The connection drops the whole cache (a new
// one takes its place) when it closes or its schema changes; statements out at
// that time are finalized when their users are done, not put back.
class StatementCache
{
public:
    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // A statement of this text, reset and unbound; its stmt null when none is free.
    KeptStatement take(const QString &sql);
    // Resets the statement and keeps it; the text used least lately goes when full.
    void put(const QString &sql, KeptStatement kept);

    static constexpr int Capacity = 256;

private:
    struct Entry
    {
        QList<KeptStatement> free;
        quint64 lastUse = 0;
    };
    void dropLeastUsed();

    QHash<QString, Entry> m_entries;
    int m_count = 0;
    quint64 m_clock = 0;
};

} // namespace db
