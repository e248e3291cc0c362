#include "platform/db/FileWatch.h"

#include "platform/db/Connection.h"
#include "platform/db/ErrorText.h"
#include "platform/db/WatchedVfs.h"

#include <sqlite3.h>

namespace db {

namespace {

constexpr int HeaderSize = watchedVfs::FileLook::HeaderSize;

struct FileState
{
    QByteArray header;
    qint64 size = -1;
    qint64 mtimeNs = -1;
    bool moved = false; // the name now leads to another file, or to none
};

quint32 bigEndian(const QByteArray &bytes, int at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | quint8(bytes.at(at + i));
    return value;
}

// The file as it is on disk, as the file layer sees it.
bool readFile(sqlite3 *handle, FileState &state)
{
    watchedVfs::FileLook look;
    if (!watchedVfs::lookAt(handle, look))
        return false;
    state.header = QByteArray(reinterpret_cast<const char *>(look.header), HeaderSize);
    state.size = look.size;
    state.mtimeNs = look.mtimeNs;
    state.moved = look.moved;
    return true;
}

// A database header, and at least the pages it counts (when the count is valid:
// written by the same commit as the change counter).
bool isWhole(const FileState &state)
{
    static const QByteArray magic("SQLite format 3", 16);
    if (state.moved || state.size < HeaderSize || !state.header.startsWith(magic))
        return false;
    const quint32 pageSize = bigEndian(state.header, 16, 2);
    const qint64 bytesPerPage = pageSize == 1 ? 65536 : pageSize;
    const quint32 changeCounter = bigEndian(state.header, 24, 4);
    const quint32 pageCount = bigEndian(state.header, 28, 4);
    if (bytesPerPage < 512)
        return false;
    const bool countValid = pageCount > 0 && bigEndian(state.header, 92, 4) == changeCounter;
    return !countValid || state.size >= pageCount * bytesPerPage;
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
    m_header.clear();
    m_size = -1;
    if (m_cnn.path().isEmpty())
        return true;
    FileState state;
    if (!readFile(m_cnn.handle(), state) || !isWhole(state))
        return fail();
    m_header = state.header;
    m_size = state.size;
    m_mtimeNs = state.mtimeNs;
    return true;
}

bool FileWatch::unchanged()
{
    if (m_cnn.path().isEmpty())
        return true;
    FileState state;
    if (m_size < 0 || !readFile(m_cnn.handle(), state) || state.moved || state.size != m_size
        || state.mtimeNs != m_mtimeNs || state.header != m_header)
        return fail();
    return true;
}

bool FileWatch::whole()
{
    if (!unchanged())
        return false;
    if (m_cnn.path().isEmpty())
        return true;
    Connection reader;
    if (!reader.open(m_cnn.path(), Access::ReadOnly)
        || reader.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
        return fail();
    return true;
}

} // namespace db
