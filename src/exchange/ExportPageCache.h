#pragma once

#include <QVariant>

namespace db {
class Connection;
}

// The connection's page cache sized for one export, from the verification that
// marks the declarations to the stamp, and set back to the size it had when the
// guard ends, which gives the pages' memory back. A chamber's declarations share
// their pages with other chambers' rows: with SQLite's 2 MB the verification reads
// most of its pages several times over from the file. Only the size changes: the
// file is still read without a memory map.
class ExportPageCache
{
public:
    // The most the cache may take while the guard holds, in KiB: 8 MB. It holds the
    // pages the verification reads again while it checks a declaration (a chamber's
    // 1,000 declarations in a database of 32,000 read 21,000 pages), so only the
    // writing reads again what the verification read. Held whole, those pages took
    // 87 MB of fresh memory a run, whose page faults cost more than the reads spared.
    static constexpr int BoundKiB = 8 * 1024;

    explicit ExportPageCache(db::Connection &cnn);
    ~ExportPageCache();
    ExportPageCache(const ExportPageCache &) = delete;
    ExportPageCache &operator=(const ExportPageCache &) = delete;

private:
    db::Connection &m_cnn;
    QVariant m_before; // the size the connection had; none when it could not be read
};
