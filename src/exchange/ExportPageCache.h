#pragma once

#include <QVariant>

namespace db {
class Connection;
}

// The connection's page cache sized for one export, from the verification that
// marks the declarations to the stamp, and set back to the size it had when the
// guard ends, which gives the pages' memory back. A chamber's declarations share
// their pages with other chambers' rows: with SQLite's 2 MB the writing reads again
// from the file the pages the verification read, and the stamp those the writing
// read. Only the size changes: the file is still read without a memory map.
class ExportPageCache
{
public:
    // The most the cache may take while the guard holds, in KiB: 128 MB. Its memory
    // is taken only as pages are read. A chamber's export of 1,000 declarations in a
    // database of 32,000 reads some 87 MB of pages, which this holds whole, so the
    // writing and the stamp read nothing again; 64 MB held part of them and the
    // writing read nearly all again, for more CPU time than the default cache's.
    static constexpr int BoundKiB = 128 * 1024;

    explicit ExportPageCache(db::Connection &cnn);
    ~ExportPageCache();
    ExportPageCache(const ExportPageCache &) = delete;
    ExportPageCache &operator=(const ExportPageCache &) = delete;

private:
    db::Connection &m_cnn;
    QVariant m_before; // the size the connection had; none when it could not be read
};
