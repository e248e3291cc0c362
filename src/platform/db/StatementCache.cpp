/*
 * Holds a connection's free prepared statements, possibly several per SQL text, and counts them
 * all together against Capacity. take() hands out the statement put back most recently. put()
 * resets the statement and stores it, first evicting the least recently used text with all its
 * statements when the cache is full.
 */
#include "platform/db/StatementCache.h"

#include <sqlite3.h>

namespace db {

StatementCache::~StatementCache()
{
    for (const Entry &e : std::as_const(m_entries))
        for (const KeptStatement &k : e.free)
            sqlite3_finalize(k.stmt);
}

KeptStatement StatementCache::take(const QString &sql)
{
    const auto it = m_entries.find(sql);
    if (it == m_entries.end() || it->free.isEmpty())
        return {};
    it->lastUse = ++m_clock;
    --m_count;
    return it->free.takeLast();
}

void StatementCache::put(const QString &sql, KeptStatement kept)
{
    sqlite3_reset(kept.stmt);
    sqlite3_clear_bindings(kept.stmt);
    // Eviction frees a whole text's list, so the count can fall by more than one.
    if (m_count >= Capacity)
        dropLeastUsed();
    Entry &e = m_entries[sql];
    e.free.append(std::move(kept));
    e.lastUse = ++m_clock;
    ++m_count;
}

void StatementCache::dropLeastUsed()
{
    auto oldest = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (!it->free.isEmpty() && (oldest == m_entries.end() || it->lastUse < oldest->lastUse))
            oldest = it;
    }
    if (oldest == m_entries.end())
        return;
    for (const KeptStatement &k : std::as_const(oldest->free))
        sqlite3_finalize(k.stmt);
    m_count -= int(oldest->free.size());
    m_entries.erase(oldest);
}

} // namespace db
