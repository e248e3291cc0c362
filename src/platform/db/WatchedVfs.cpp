#include "platform/db/WatchedVfs.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <mutex>
#include <string>

namespace db::watchedVfs {

namespace {

constexpr int HeaderSize = FileLook::HeaderSize;
constexpr int VersionAt = 24; // the sixteen bytes SQLite compares with its cache's
constexpr int VersionSize = 16;
constexpr int CounterSize = 4; // the change counter, first of the sixteen: a commit moves it
constexpr int JournalHeaderSize = 28; // its magic, page count, checksum seed and sizes
constexpr int TakeAlarmOp = 0x5156; // file controls of this layer's own
constexpr int LookOp = 0x5157;
constexpr int ChangedOp = 0x5158;
// Writes of pages this close to the last look go on without another.
constexpr sqlite3_int64 RecentLookNs = 50000;

sqlite3_int64 monotonicNs()
{
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return sqlite3_int64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool wal(const FileLook &l)
{
    return l.header[18] == 2 || l.header[19] == 2;
}

bool sameVersion(const FileLook &a, const FileLook &b)
{
    return std::memcmp(a.header + VersionAt, b.header + VersionAt, VersionSize) == 0;
}

bool sameBytes(const FileLook &a, const FileLook &b)
{
    return a.size == b.size && std::memcmp(a.header, b.header, HeaderSize) == 0;
}

// The time is compared only where both looks know it.
bool sameAs(const FileLook &a, const FileLook &b)
{
    return !a.moved && !b.moved && sameBytes(a, b) && (a.mtimeNs < 0 || b.mtimeNs < 0 || a.mtimeNs == b.mtimeNs);
}

// `now` is not the file `baseline` was: a file in WAL mode, where a checkpoint moves
// the time and not the counter, never is.
bool changedSince(const FileLook &now, const FileLook &baseline)
{
    return !wal(now) && !wal(baseline) && !sameAs(now, baseline);
}

// What can be seen of the file without opening it again (another descriptor's
// close would drop SQLite's locks on it): the header through SQLite's own file,
// the rest from the name, which must still lead to the file opened.
FileLook look(sqlite3_file *real, const std::string &path, dev_t dev, ino_t ino)
{
    FileLook l;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || st.st_dev != dev || st.st_ino != ino) {
        l.moved = true;
        return l;
    }
    l.size = st.st_size;
    l.mtimeNs = sqlite3_int64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    const int rc = real->pMethods->xRead(real, l.header, HeaderSize, 0); // a short read ends in zeros
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        l.moved = true; // unreadable: never taken for the file SQLite knows
    return l;
}

struct WatchedFile
{
    sqlite3_file base; // pMethods: the methods below
    sqlite3_file *real; // SQLite's own file, in the same allocation
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    // The file as SQLite's own writes left it (the time unknown after a write).
    FileLook baseline;
    int lock = SQLITE_LOCK_NONE;
    bool wrote = false; // SQLite wrote into the file since it last took the lock
    bool recovering = false; // playing back a journal left behind
    bool pendingAlarm = false; // a change seen where no write was asked: refuse the next write
    bool reload = false; // SQLite's cached pages may be another file's: tell it at its next look
    bool dropWrites = false; // the file is another: the rollback would write stale pages into it
    bool alarmed = false; // for takeAlarm()
    unsigned char startCounter[CounterSize] = {}; // the change counter when the write lock was taken
    sqlite3_int64 lookedAtNs = 0; // the last look before a write (monotonic clock)

    FileLook lookNow() const { return look(real, path, dev, ino); }
};

sqlite3_vfs *baseVfs = nullptr;
bool bypassed = false;
sqlite3_vfs watched;
sqlite3_io_methods methods;

sqlite3_file *realOf(sqlite3_file *f)
{
    return reinterpret_cast<WatchedFile *>(f)->real;
}

std::string journalOf(const WatchedFile &w)
{
    return w.path + "-journal";
}

// A journal another program would play back: there, not empty, its first byte
// not zero.
bool hotJournal(const WatchedFile &w)
{
    const int fd = ::open(journalOf(w).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char first = 0;
    const bool hot = ::pread(fd, &first, 1, 0) == 1 && first != 0;
    ::close(fd);
    return hot;
}

// The journal of the transaction SQLite was writing, made one nobody plays back
// (SQLite takes a journal whose first byte is zero for none): its pages are this
// file's, and the file is now another. Only while SQLite holds the write lock,
// so the journal is its own. Journals are never locked, so a descriptor of our
// own costs nothing to SQLite's.
void voidJournal(const WatchedFile &w)
{
    if (w.lock < SQLITE_LOCK_RESERVED)
        return;
    const int fd = ::open(journalOf(w).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        const unsigned char zeros[JournalHeaderSize] = {};
        const size_t n = size_t(std::min<off_t>(st.st_size, JournalHeaderSize));
        if (::pwrite(fd, zeros, n, 0) == ssize_t(n))
            ::fdatasync(fd);
    }
    ::close(fd);
}

// Where a change was found: at a lock SQLite asked for (where the journal may be
// another program's), before a page it writes, or where its commit's pages are all
// in the file or go in (its write of page 1, its sync).
enum class At { Lock, PageWrite, Commit };

// Whether SQLite is writing its commit: a commit writes page 1 with the change counter
// moved on; page 1 is never spilled (SQLite holds it while a transaction is open), and
// a rollback's playback puts the counter back.
bool committing(const WatchedFile &w)
{
    return w.wrote && !w.recovering && w.lock >= SQLITE_LOCK_RESERVED
        && std::memcmp(w.baseline.header + VersionAt, w.startCounter, CounterSize) != 0;
}

// A write of page 1 with the change counter moved on: the commit's.
bool movesCounter(const WatchedFile &w, const void *data, int amount, sqlite3_int64 offset)
{
    return offset == 0 && amount >= VersionAt + CounterSize
        && std::memcmp(static_cast<const unsigned char *>(data) + VersionAt, w.startCounter, CounterSize) != 0;
}

// The file is not as SQLite's own writes left it: the write asked for is refused.
void raiseAlarm(WatchedFile &w, const FileLook &now, At at)
{
    // The pages SQLite wrote in this transaction are put back by its rollback when the
    // file is still the one they went into: only its clock moved; or, at the commit,
    // its size is the one SQLite's writes left (the journal then holds every page the
    // transaction wrote, and its playback touches no other).
    const bool ownFile = w.wrote && !w.pendingAlarm
        && (at == At::Commit ? now.size == w.baseline.size : sameBytes(now, w.baseline));
    w.dropWrites = !ownFile;
    if (w.dropWrites && at != At::Lock)
        voidJournal(w);
    w.pendingAlarm = false;
    w.alarmed = true;
    w.reload = true;
    w.baseline = now;
}

// The whole look, compared with the baseline.
bool stillOwn(WatchedFile &w, At at)
{
    const FileLook now = w.lookNow();
    // A name that leads to another file is SQLite's own to refuse (its "database
    // moved" error), with every write after it.
    if (now.moved)
        return true;
    if (!w.pendingAlarm && !changedSince(now, w.baseline)) {
        w.lookedAtNs = monotonicNs();
        return true;
    }
    raiseAlarm(w, now, at);
    return false;
}

// Before one of SQLite's writes into the file inside a transaction (`header`: it
// reaches the first 100 bytes). A write of pages looks at the size through SQLite's
// own descriptor, unless the size was looked at less than RecentLookNs ago (in a
// commit of many pages, one look every few pages); the header is read where the
// size moved or the write reaches it.
bool mayWrite(WatchedFile &w, bool header, At at = At::PageWrite)
{
    if (w.recovering)
        return true;
    if (!w.pendingAlarm && !header && !wal(w.baseline)) {
        const sqlite3_int64 now = monotonicNs();
        if (now - w.lookedAtNs < RecentLookNs)
            return true;
        sqlite3_int64 size = -1;
        if (w.real->pMethods->xFileSize(w.real, &size) == SQLITE_OK && size == w.baseline.size) {
            w.lookedAtNs = now;
            return true;
        }
    }
    return stillOwn(w, at);
}

// At SQLITE_FCNTL_SYNC, which SQLite sends before it syncs the file (and in place of
// the sync under synchronous=OFF): at a commit every page is in the file, which is
// looked at in full before the commit may end. A rollback's or a recovery's sync is
// its own.
bool maySync(WatchedFile &w)
{
    return w.dropWrites || !committing(w) || stillOwn(w, At::Commit);
}

// After SQLite's own write: the header bytes it wrote and the size it left; the
// time is not looked at again until the transaction ends.
void tookOwnWrite(WatchedFile &w, const void *data, int amount, sqlite3_int64 offset)
{
    w.wrote = true;
    if (offset < HeaderSize) {
        const int n = int(std::min<sqlite3_int64>(amount, HeaderSize - offset));
        std::memcpy(w.baseline.header + offset, data, size_t(n));
    }
    w.baseline.size = std::max(w.baseline.size, offset + amount);
    w.baseline.mtimeNs = -1;
}

// After SQLite's own write failed (a full disk, an I/O error), part of it may be
// in the file: a size between the old one and the write's end, and header bytes
// in its range the old or the new ones, are its own; anything else was written
// from outside.
void tookFailedWrite(WatchedFile &w, const void *data, int amount, sqlite3_int64 offset)
{
    w.wrote = true;
    const FileLook now = w.lookNow();
    if (now.moved)
        return;
    const sqlite3_int64 end = offset + amount;
    bool own = now.size >= w.baseline.size && now.size <= std::max(w.baseline.size, end);
    const auto *written = static_cast<const unsigned char *>(data);
    for (int i = 0; own && i < HeaderSize; ++i) {
        own = now.header[i] == w.baseline.header[i]
            || (i >= offset && i < end && now.header[i] == written[i - offset]);
    }
    if (own)
        w.baseline = now;
    else
        w.pendingAlarm = true;
}

void tookOwnTruncate(WatchedFile &w, sqlite3_int64 size)
{
    w.wrote = true;
    for (sqlite3_int64 i = std::max<sqlite3_int64>(size, 0); i < HeaderSize; ++i)
        w.baseline.header[i] = 0;
    w.baseline.size = size;
    w.baseline.mtimeNs = -1;
}

// At the end of a transaction that wrote: the file must be as SQLite's writes
// left it; its time becomes the baseline's.
void tookTransactionEnd(WatchedFile &w)
{
    const FileLook now = w.lookNow();
    if (now.moved)
        return;
    if (!wal(now) && !wal(w.baseline) && !sameBytes(now, w.baseline))
        w.pendingAlarm = true;
    w.baseline.mtimeNs = now.mtimeNs;
}

// The writes dropped after an alarm go on until no journal SQLite would play back
// is left.
void endDroppedWrites(WatchedFile &w)
{
    if (w.dropWrites && !hotJournal(w))
        w.dropWrites = false;
}

// SQLite reads the sixteen bytes at offset 24 when it takes a shared lock again, to
// decide whether its cached pages still hold.
void versionRead(WatchedFile &w, void *bytes)
{
    const FileLook now = w.lookNow();
    bool changed = w.reload || w.pendingAlarm;
    if (now.moved) {
        // SQLite's own to refuse: see stillOwn().
    } else if (sameVersion(now, w.baseline) && changedSince(now, w.baseline)) {
        // Written without SQLite: its counter says nothing changed.
        w.pendingAlarm = true;
        changed = true;
    }
    if (changed) {
        auto *b = static_cast<unsigned char *>(bytes);
        for (int i = 0; i < VersionSize; ++i)
            b[i] = static_cast<unsigned char>(~b[i]);
    }
    w.reload = false;
    if (!now.moved)
        w.baseline = now;
}

int xClose(sqlite3_file *f)
{
    auto *w = reinterpret_cast<WatchedFile *>(f);
    const int rc = w->real->pMethods ? w->real->pMethods->xClose(w->real) : SQLITE_OK;
    w->~WatchedFile();
    return rc;
}

int xRead(sqlite3_file *f, void *data, int amount, sqlite3_int64 offset)
{
    auto &w = *reinterpret_cast<WatchedFile *>(f);
    const int rc = w.real->pMethods->xRead(w.real, data, amount, offset);
    if (rc == SQLITE_OK && amount == VersionSize && offset == VersionAt && w.lock >= SQLITE_LOCK_SHARED)
        versionRead(w, data);
    return rc;
}

int xWrite(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset)
{
    auto &w = *reinterpret_cast<WatchedFile *>(f);
    if (w.dropWrites)
        return SQLITE_OK;
    if (!mayWrite(w, offset < HeaderSize, movesCounter(w, data, amount, offset) ? At::Commit : At::PageWrite))
        return SQLITE_IOERR_WRITE;
    const int rc = w.real->pMethods->xWrite(w.real, data, amount, offset);
    if (rc == SQLITE_OK)
        tookOwnWrite(w, data, amount, offset);
    else
        tookFailedWrite(w, data, amount, offset);
    return rc;
}

int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    auto &w = *reinterpret_cast<WatchedFile *>(f);
    if (w.dropWrites)
        return SQLITE_OK;
    if (!mayWrite(w, size < HeaderSize))
        return SQLITE_IOERR_TRUNCATE;
    // A truncation that fails leaves the file as it was, and the baseline holds.
    const int rc = w.real->pMethods->xTruncate(w.real, size);
    if (rc == SQLITE_OK)
        tookOwnTruncate(w, size);
    return rc;
}

int xSync(sqlite3_file *f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}

int xFileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}

int xLock(sqlite3_file *f, int level)
{
    auto &w = *reinterpret_cast<WatchedFile *>(f);
    const bool recovery = level == SQLITE_LOCK_EXCLUSIVE && w.lock == SQLITE_LOCK_SHARED;
    if (recovery) {
        // Straight from shared to exclusive: SQLite plays back a journal left behind,
        // its own writes.
    } else if (level >= SQLITE_LOCK_RESERVED && level > w.lock) {
        if (level == SQLITE_LOCK_RESERVED) {
            // A new write transaction: never one whose writes would be dropped, nor
            // one over cached pages SQLite has not yet been told may be another file's.
            endDroppedWrites(w);
            if (w.dropWrites || w.reload) {
                w.alarmed = true;
                return SQLITE_IOERR_LOCK;
            }
        }
        if (!w.dropWrites && !stillOwn(w, At::Lock))
            return SQLITE_IOERR_LOCK;
    }
    const int rc = w.real->pMethods->xLock(w.real, level);
    if (rc == SQLITE_OK) {
        if (level == SQLITE_LOCK_RESERVED && w.lock < level)
            std::memcpy(w.startCounter, w.baseline.header + VersionAt, CounterSize);
        w.lock = level;
        w.recovering = w.recovering || recovery;
    }
    return rc;
}

int xUnlock(sqlite3_file *f, int level)
{
    auto &w = *reinterpret_cast<WatchedFile *>(f);
    // SQLite takes the lower level for its own whether the unlock worked or not (and
    // after a failed one unlocks again before it locks): the layer follows it.
    const int rc = w.real->pMethods->xUnlock(w.real, level);
    if (level < w.lock) {
        if (w.wrote)
            tookTransactionEnd(w);
        w.lock = level;
        w.wrote = false;
        w.recovering = false;
        endDroppedWrites(w);
    }
    return rc;
}

int xCheckReservedLock(sqlite3_file *f, int *out)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}

int xFileControl(sqlite3_file *f, int op, void *arg)
{
    auto &w = *reinterpret_cast<WatchedFile *>(f);
    if (op == TakeAlarmOp) {
        *static_cast<int *>(arg) = w.alarmed ? 1 : 0;
        w.alarmed = false;
        return SQLITE_OK;
    }
    if (op == ChangedOp) {
        const FileLook now = w.lookNow();
        *static_cast<int *>(arg) = w.pendingAlarm || now.moved || changedSince(now, w.baseline) ? 1 : 0;
        return SQLITE_OK;
    }
    if (op == LookOp) {
        *static_cast<FileLook *>(arg) = w.lookNow();
        return SQLITE_OK;
    }
    if (op == SQLITE_FCNTL_SYNC && !maySync(w))
        return SQLITE_IOERR_FSYNC;
    const int rc = w.real->pMethods->xFileControl(w.real, op, arg);
    // A size hint may grow the file ahead of SQLite's writes (with a chunk size set).
    if (op == SQLITE_FCNTL_SIZE_HINT && rc == SQLITE_OK && !w.dropWrites) {
        sqlite3_int64 size = -1;
        if (w.real->pMethods->xFileSize(w.real, &size) == SQLITE_OK)
            w.baseline.size = std::max(w.baseline.size, size);
    }
    return rc;
}

int xSectorSize(sqlite3_file *f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}

int xDeviceCharacteristics(sqlite3_file *f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int xShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **pp)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, pp);
}

int xShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}

void xShmBarrier(sqlite3_file *f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}

int xShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}

// Pages are always read through xRead, never mapped: SQLite then reads them anew
// after it dropped its cache.
int xFetch(sqlite3_file *, sqlite3_int64, int, void **pp)
{
    *pp = nullptr;
    return SQLITE_OK;
}

int xUnfetch(sqlite3_file *, sqlite3_int64, void *)
{
    return SQLITE_OK;
}

int xOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name) {
        // Journals and temporary files: SQLite's own file in the whole allocation.
        return baseVfs->xOpen(baseVfs, name, f, flags, outFlags);
    }
    auto *w = new (f) WatchedFile;
    w->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f) + sizeof(WatchedFile));
    std::memset(w->real, 0, size_t(baseVfs->szOsFile));
    const int rc = baseVfs->xOpen(baseVfs, name, w->real, flags, outFlags);
    struct stat st;
    if (rc != SQLITE_OK || !w->real->pMethods || ::stat(name, &st) != 0) {
        if (w->real->pMethods)
            w->real->pMethods->xClose(w->real);
        w->~WatchedFile();
        f->pMethods = nullptr;
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    w->path = name;
    w->dev = st.st_dev;
    w->ino = st.st_ino;
    w->baseline = w->lookNow();
    w->base.pMethods = &methods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return baseVfs->xDelete(baseVfs, name, syncDir);
}
int xAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return baseVfs->xAccess(baseVfs, name, flags, out);
}
int xFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return baseVfs->xFullPathname(baseVfs, name, size, out);
}
void *xDlOpen(sqlite3_vfs *, const char *name)
{
    return baseVfs->xDlOpen(baseVfs, name);
}
void xDlError(sqlite3_vfs *, int size, char *out)
{
    baseVfs->xDlError(baseVfs, size, out);
}
void (*xDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return baseVfs->xDlSym(baseVfs, handle, symbol);
}
void xDlClose(sqlite3_vfs *, void *handle)
{
    baseVfs->xDlClose(baseVfs, handle);
}
int xRandomness(sqlite3_vfs *, int size, char *out)
{
    return baseVfs->xRandomness(baseVfs, size, out);
}
int xSleep(sqlite3_vfs *, int micro)
{
    return baseVfs->xSleep(baseVfs, micro);
}
int xCurrentTime(sqlite3_vfs *, double *out)
{
    return baseVfs->xCurrentTime(baseVfs, out);
}
int xGetLastError(sqlite3_vfs *, int size, char *out)
{
    return baseVfs->xGetLastError(baseVfs, size, out);
}
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return baseVfs->xCurrentTimeInt64(baseVfs, out);
}

void registerOnce()
{
    baseVfs = sqlite3_vfs_find("unix");
    if (!baseVfs)
        baseVfs = sqlite3_vfs_find(nullptr);
    methods = sqlite3_io_methods{3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                 xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap,
                                 xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
    watched = sqlite3_vfs{};
    watched.iVersion = 2;
    watched.szOsFile = int(sizeof(WatchedFile)) + baseVfs->szOsFile;
    watched.mxPathname = baseVfs->mxPathname;
    watched.zName = "quv-watched";
    watched.xOpen = xOpen;
    watched.xDelete = xDelete;
    watched.xAccess = xAccess;
    watched.xFullPathname = xFullPathname;
    watched.xDlOpen = xDlOpen;
    watched.xDlError = xDlError;
    watched.xDlSym = xDlSym;
    watched.xDlClose = xDlClose;
    watched.xRandomness = xRandomness;
    watched.xSleep = xSleep;
    watched.xCurrentTime = xCurrentTime;
    watched.xGetLastError = xGetLastError;
    watched.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&watched, 0);
}

} // namespace

const char *name()
{
    static std::once_flag once;
    std::call_once(once, registerOnce);
    return bypassed ? baseVfs->zName : watched.zName;
}

void setBase(sqlite3_vfs *base)
{
    name();
    baseVfs = base ? base : sqlite3_vfs_find("unix");
    watched.szOsFile = int(sizeof(WatchedFile)) + baseVfs->szOsFile;
    watched.mxPathname = baseVfs->mxPathname;
}

void setBypass(bool bypass)
{
    name();
    bypassed = bypass;
}

bool lookAt(sqlite3 *db, FileLook &out)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    if (file->pMethods == &methods)
        return sqlite3_file_control(db, "main", LookOp, &out) == SQLITE_OK;
    // Opened around this layer: the file its name leads to now.
    const char *path = sqlite3_db_filename(db, "main");
    struct stat st;
    if (!path || ::stat(path, &st) != 0)
        return false;
    out = look(file, path, st.st_dev, st.st_ino);
    return true;
}

bool changedOutside(sqlite3 *db)
{
    int changed = 0;
    return db && sqlite3_file_control(db, "main", ChangedOp, &changed) == SQLITE_OK && changed != 0;
}

bool takeAlarm(sqlite3 *db)
{
    int alarmed = 0;
    return db && sqlite3_file_control(db, "main", TakeAlarmOp, &alarmed) == SQLITE_OK && alarmed != 0;
}

} // namespace db::watchedVfs
