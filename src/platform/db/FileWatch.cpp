/*
 * Detects outside changes to a connection's database file between checks. mark() records a look at
 * the file through the file layer and accepts it only if isWhole() finds a whole header.
 * unchanged() compares a new look with the mark, and whole() adds a quick_check from a second,
 * read-only connection. Every failure goes through fail(), which puts the replaced-file error in
 * the connection.
 */
#include "platform/db/FileWatch.h"

#include "platform/db/Connection.h"
#include "platform/db/ErrorText.h"
#include "platform/db/WatchedVfs.h"

#include <sqlite3.h>

#include <cstring>

namespace db {

namespace {

using watchedVfs::FileLook;

// Reads count header bytes from offset at, most significant first. For example, bytes 0x10 0x00 at
// offset 16 give a page size of 4096.
quint32 bigEndian(const FileLook &look, int at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | look.header[at + i];
    return value;
}

// A database header, and at least the pages it counts (when the count is valid:
// written by the same commit as the change counter).
bool isWhole(const FileLook &look)
{
    static const char magic[] = "SQLite format 3"; // with its closing zero
    if (look.moved || look.size < FileLook::HeaderSize || std::memcmp(look.header, magic, sizeof magic) != 0)
        return false;
    const quint32 pageSize = bigEndian(look, 16, 2);
    // In the SQLite header a stored page size of 1 stands for 65536.
    const qint64 bytesPerPage = pageSize == 1 ? 65536 : pageSize;
    const quint32 changeCounter = bigEndian(look, 24, 4);
    const quint32 pageCount = bigEndian(look, 28, 4);
    if (bytesPerPage < 512)
        return false;
    // Offset 92 holds the change counter of the commit that last wrote the page count. The count
    // is trusted only when that value matches the counter at offset 24.
    const bool countValid = pageCount > 0 && bigEndian(look, 92, 4) == changeCounter;
    // For example, 10 pages of 4096 bytes need a file of at least 40960 bytes.
    return !countValid || look.size >= pageCount * bytesPerPage;
}

} // namespace

FileWatch::FileWatch(Connection &connection)
    : m_cnn(connection)
{
    if (m_cnn.path().isEmpty())
        return;
    const ErrorInfo before = m_cnn.lastError();
    m_spill = m_cnn.scalar(QStringLiteral("PRAGMA cache_spill")).toInt() != 0;
    if (m_spill)
        m_cnn.execute(QStringLiteral("PRAGMA cache_spill = OFF"));
    m_cnn.setError(before);
}

FileWatch::~FileWatch()
{
    // Spilling is turned back on only if it was on at the start and the connection is still open.
    if (m_spill && m_cnn.isOpen()) {
        const ErrorInfo before = m_cnn.lastError();
        m_cnn.execute(QStringLiteral("PRAGMA cache_spill = ON"));
        m_cnn.setError(before);
    }
}

bool FileWatch::fail()
{
    m_cnn.setError(replacedFileError(m_cnn.path()));
    return false;
}

bool FileWatch::mark()
{
    // Reset first, so a failed mark leaves nothing marked and unchanged() then fails.
    m_marked.reset();
    if (m_cnn.path().isEmpty())
        return true;
    FileLook now;
    if (!watchedVfs::lookAt(m_cnn.handle(), now) || !isWhole(now))
        return fail();
    m_marked = now;
    return true;
}

bool FileWatch::unchanged()
{
    if (m_cnn.path().isEmpty())
        return true;
    FileLook now;
    if (!m_marked || !watchedVfs::lookAt(m_cnn.handle(), now) || now.moved || now.size != m_marked->size
        || now.mtimeNs != m_marked->mtimeNs
        || std::memcmp(now.header, m_marked->header, FileLook::HeaderSize) != 0)
        return fail();
    return true;
}

bool FileWatch::whole()
{
    if (!unchanged())
        return false;
    if (m_cnn.path().isEmpty())
        return true;
    // A separate read-only connection reads the file from disk instead of this connection's cached
    // pages.
    Connection reader;
    if (!reader.open(m_cnn.path(), Access::ReadOnly)
        || reader.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        return fail();
    return true;
}

} // namespace db
