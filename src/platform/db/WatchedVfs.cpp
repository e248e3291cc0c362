#include "platform/db/WatchedVfs.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <mutex>
#include <string>

namespace db::watchedVfs {

namespace {

constexpr int HeaderSize = 100;
constexpr int VersionAt = 24; // the sixteen bytes SQLite compares with its cache's
constexpr int VersionSize = 16;
constexpr int TakeAlarmOp = 0x5156; // a file control of this layer's own

// What can be seen of the file without opening it again (another descriptor's
// close would drop SQLite's locks on it).
struct Look
{
    unsigned char header[HeaderSize] = {};
    sqlite3_int64 size = -1;
    timespec mtime = {};
    bool moved = false; // the path leads to another file, or to none

    bool wal() const { return header[18] == 2 || header[19] == 2; }
    bool sameVersion(const Look &o) const
    {
        return std::memcmp(header + VersionAt, o.header + VersionAt, VersionSize) == 0;
    }
    bool sameAs(const Look &o) const
    {
        return !moved && !o.moved && size == o.size && mtime.tv_sec == o.mtime.tv_sec
            && mtime.tv_nsec == o.mtime.tv_nsec && std::memcmp(header, o.header, HeaderSize) == 0;
    }
};

struct WatchedFile
{
    sqlite3_file base; // pMethods: the methods below
    sqlite3_file *real; // SQLite's own file, in the same allocation
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    Look baseline;
    int lock = SQLITE_LOCK_NONE;
    bool wrote = false; // SQLite wrote into the file since it last took the lock
    bool recovering = false; // playing back a journal left behind
    bool pendingAlarm = false; // a write from outside seen at a look: refuse the next write
    bool reload = false; // tell SQLite at its next look that the file changed
    bool dropWrites = false; // the rollback after an alarm would write stale pages
    bool alarmed = false; // for takeAlarm()
};

sqlite3_vfs *unixVfs = nullptr;
bool bypassed = false;
sqlite3_vfs watched;
sqlite3_io_methods methods;

sqlite3_file *realOf(sqlite3_file *f)
{
    return reinterpret_cast<WatchedFile *>(f)->real;
}

Look look(WatchedFile &w)
{
    Look l;
    struct stat st;
    if (::stat(w.path.c_str(), &st) != 0 || st.st_dev != w.dev || st.st_ino != w.ino) {
        l.moved = true;
        return l;
    }
    l.size = st.st_size;
    l.mtime = st.st_mtim;
    const int rc = w.real->pMethods->xRead(w.real, l.header, HeaderSize, 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        l.moved = true; // unreadable: never taken for the file SQLite knows
    return l;
}

// After SQLite's own write: the header bytes it wrote, the size and time it left.
void tookOwnWrite(WatchedFile &w, const void *data, int amount, sqlite3_int64 offset)
{
    w.wrote = true;
    if (data && offset < HeaderSize) {
        const int n = int(std::min<sqlite3_int64>(amount, HeaderSize - offset));
        std::memcpy(w.baseline.header + offset, data, size_t(n));
    }
    struct stat st;
    if (::stat(w.path.c_str(), &st) == 0 && st.st_dev == w.dev && st.st_ino == w.ino) {
        w.baseline.size = st.st_size;
        w.baseline.mtime = st.st_mtim;
    }
}

// Before one of SQLite's writes inside a transaction: false when the file changed
// since the baseline, and the alarm is then raised.
bool mayWrite(WatchedFile &w)
{
    if (w.recovering)
        return true;
    const Look now = look(w);
    // A name that leads to another file is SQLite's own to refuse (its "database
    // moved" error), with every write after it.
    if (now.moved)
        return true;
    const bool changed = w.pendingAlarm || (!now.wal() && !w.baseline.wal() && !now.sameAs(w.baseline));
    if (!changed)
        return true;
    // A rollback would write back what SQLite read from the file: stale pages of
    // another file, unless SQLite already wrote into this transaction and only the
    // clock moved (then the pages are its own and the rollback must restore them).
    const bool onlyTime = now.size == w.baseline.size && std::memcmp(now.header, w.baseline.header, HeaderSize) == 0;
    w.dropWrites = !(w.wrote && onlyTime && !w.pendingAlarm);
    w.pendingAlarm = false;
    w.alarmed = true;
    w.reload = true;
    w.baseline = now;
    return false;
}

// The writes dropped after an alarm go on until the journal SQLite would play back
// is gone.
void endDroppedWrites(WatchedFile &w)
{
    struct stat st;
    if (w.dropWrites && !(::stat((w.path + "-journal").c_str(), &st) == 0 && st.st_size > 0))
        w.dropWrites = false;
}

// SQLite reads the sixteen bytes at offset 24 when it takes a shared lock again, to
// decide whether its cached pages still hold.
void versionRead(WatchedFile &w, void *bytes)
{
    const Look now = look(w);
    bool changed = w.reload;
    if (now.moved) {
        // SQLite's own to refuse: see mayWrite().
    } else if (!now.wal() && !w.baseline.wal() && now.sameVersion(w.baseline) && !now.sameAs(w.baseline)) {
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
    if (!mayWrite(w))
        return SQLITE_IOERR_WRITE;
    const int rc = w.real->pMethods->xWrite(w.real, data, amount, offset);
    if (rc == SQLITE_OK)
        tookOwnWrite(w, data, amount, offset);
    return rc;
}

int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    auto &w = *reinterpret_cast<WatchedFile *>(f);
    if (w.dropWrites)
        return SQLITE_OK;
    if (!mayWrite(w))
        return SQLITE_IOERR_TRUNCATE;
    const int rc = w.real->pMethods->xTruncate(w.real, size);
    if (rc == SQLITE_OK)
        tookOwnWrite(w, nullptr, 0, HeaderSize);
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
        // its own writes; the file as they leave it is the baseline.
    } else if (level >= SQLITE_LOCK_RESERVED && level > w.lock) {
        if (level == SQLITE_LOCK_RESERVED) {
            // A new write transaction: never one whose writes would be dropped.
            endDroppedWrites(w);
            if (w.dropWrites) {
                w.alarmed = true;
                return SQLITE_IOERR_LOCK;
            }
        }
        if (!w.dropWrites && !mayWrite(w))
            return SQLITE_IOERR_LOCK;
    }
    const int rc = w.real->pMethods->xLock(w.real, level);
    if (rc == SQLITE_OK) {
        w.lock = level;
        w.recovering = w.recovering || recovery;
    }
    return rc;
}

int xUnlock(sqlite3_file *f, int level)
{
    auto &w = *reinterpret_cast<WatchedFile *>(f);
    const int rc = w.real->pMethods->xUnlock(w.real, level);
    if (level < w.lock) {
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
    return w.real->pMethods->xFileControl(w.real, op, arg);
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
        return unixVfs->xOpen(unixVfs, name, f, flags, outFlags);
    }
    auto *w = new (f) WatchedFile;
    w->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(f) + sizeof(WatchedFile));
    std::memset(w->real, 0, size_t(unixVfs->szOsFile));
    const int rc = unixVfs->xOpen(unixVfs, name, w->real, flags, outFlags);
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
    w->baseline = look(*w);
    w->base.pMethods = &methods;
    return SQLITE_OK;
}

int xDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return unixVfs->xDelete(unixVfs, name, syncDir);
}
int xAccess(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return unixVfs->xAccess(unixVfs, name, flags, out);
}
int xFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return unixVfs->xFullPathname(unixVfs, name, size, out);
}
void *xDlOpen(sqlite3_vfs *, const char *name)
{
    return unixVfs->xDlOpen(unixVfs, name);
}
void xDlError(sqlite3_vfs *, int size, char *out)
{
    unixVfs->xDlError(unixVfs, size, out);
}
void (*xDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return unixVfs->xDlSym(unixVfs, handle, symbol);
}
void xDlClose(sqlite3_vfs *, void *handle)
{
    unixVfs->xDlClose(unixVfs, handle);
}
int xRandomness(sqlite3_vfs *, int size, char *out)
{
    return unixVfs->xRandomness(unixVfs, size, out);
}
int xSleep(sqlite3_vfs *, int micro)
{
    return unixVfs->xSleep(unixVfs, micro);
}
int xCurrentTime(sqlite3_vfs *, double *out)
{
    return unixVfs->xCurrentTime(unixVfs, out);
}
int xGetLastError(sqlite3_vfs *, int size, char *out)
{
    return unixVfs->xGetLastError(unixVfs, size, out);
}
int xCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return unixVfs->xCurrentTimeInt64(unixVfs, out);
}

void registerOnce()
{
    unixVfs = sqlite3_vfs_find("unix");
    if (!unixVfs)
        unixVfs = sqlite3_vfs_find(nullptr);
    methods = sqlite3_io_methods{3, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock,
                                 xCheckReservedLock, xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap,
                                 xShmLock, xShmBarrier, xShmUnmap, xFetch, xUnfetch};
    watched = sqlite3_vfs{};
    watched.iVersion = 2;
    watched.szOsFile = int(sizeof(WatchedFile)) + unixVfs->szOsFile;
    watched.mxPathname = unixVfs->mxPathname;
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
    return bypassed ? unixVfs->zName : watched.zName;
}

void setBase(sqlite3_vfs *base)
{
    name();
    unixVfs = base ? base : sqlite3_vfs_find("unix");
    watched.szOsFile = int(sizeof(WatchedFile)) + unixVfs->szOsFile;
    watched.mxPathname = unixVfs->mxPathname;
}

void setBypass(bool bypass)
{
    name();
    bypassed = bypass;
}

bool takeAlarm(sqlite3 *db)
{
    int alarmed = 0;
    return db && sqlite3_file_control(db, "main", TakeAlarmOp, &alarmed) == SQLITE_OK && alarmed != 0;
}

} // namespace db::watchedVfs
