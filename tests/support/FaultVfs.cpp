/*
 * Wraps SQLite's unix VFS so tests can inject one I/O failure. xOpen opens each file through the
 * base VFS and, for main database and rollback journal files, places a Hooked block right after
 * the base file's bytes and points the file at a copied method table with write, truncate, sync
 * and unlock replaced. Each replaced method asks the owning FaultVfs whether the call is the armed
 * one, then either returns the fault or calls the real method and, on success, lets afterCall run
 * a pending action. arm or armAction sets the target and due counts the calls.
 */
#include "support/FaultVfs.h"

#include "platform/db/WatchedVfs.h"

#include <memory>
#include <new>
#include <type_traits>

namespace {

// Put after SQLite's own file in a counted file's allocation: the file's methods,
// SQLite's own but for the counted calls, which are found from them.
struct Hooked
{
    // Must stay first: pMethods points at it, and hookedOf reads the whole Hooked from that
    // address.
    sqlite3_io_methods methods;
    // The base file's original table, which does the actual I/O.
    const sqlite3_io_methods *real;
    FaultVfs *owner;
    // True for the main database file, false for its journal.
    bool database;
};

const Hooked &hookedOf(sqlite3_file *f)
{
    return *reinterpret_cast<const Hooked *>(f->pMethods);
}

// WriteFull example: amount 4096 gives written 2048, so 2048 bytes reach the file and SQLITE_FULL
// is returned. An error from the real write is returned in place of the fault, and the action runs
// only after a write that was not failed.
int xWrite(sqlite3_file *f, const void *data, int amount, sqlite3_int64 offset)
{
    const Hooked &h = hookedOf(f);
    int written = amount;
    const int fault = h.owner->onWrite(h.database, amount, written);
    if (written > 0) {
        const int rc = h.real->xWrite(f, data, written, offset);
        if (rc != SQLITE_OK)
            return rc;
    }
    if (fault == SQLITE_OK)
        h.owner->afterCall();
    return fault;
}

// The real call when no fault is due, then the action when one is.
int throughOrFault(const Hooked &h, int fault, const std::function<int()> &real)
{
    // A due fault skips the real call entirely, so nothing is synced, truncated or unlocked.
    if (fault != SQLITE_OK)
        return fault;
    const int rc = real();
    if (rc == SQLITE_OK)
        h.owner->afterCall();
    return rc;
}

int xTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    const Hooked &h = hookedOf(f);
    return throughOrFault(h, h.owner->onTruncate(h.database), [&] { return h.real->xTruncate(f, size); });
}

int xSync(sqlite3_file *f, int flags)
{
    const Hooked &h = hookedOf(f);
    return throughOrFault(h, h.owner->onSync(h.database), [&] { return h.real->xSync(f, flags); });
}

int xUnlock(sqlite3_file *f, int level)
{
    const Hooked &h = hookedOf(f);
    // Journal unlocks go straight through without being counted.
    return throughOrFault(h, h.database ? h.owner->onUnlock() : SQLITE_OK, [&] { return h.real->xUnlock(f, level); });
}

constexpr int alignedUp(int size)
{
    // Rounds up to Hooked's alignment, e.g. size 20 with alignment 8 gives 24, so the placement
    // new in xOpen is aligned.
    return (size + int(alignof(Hooked)) - 1) / int(alignof(Hooked)) * int(alignof(Hooked));
}

int xOpen(sqlite3_vfs *vfs, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    FaultVfs &owner = *reinterpret_cast<FaultVfs *>(vfs);
    sqlite3_vfs *base = owner.base();
    const int rc = base->xOpen(base, name, f, flags, outFlags);
    // Failed opens, opens that left pMethods null and other kinds of file keep the base methods
    // untouched.
    if (rc != SQLITE_OK || !f->pMethods || !(flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL)))
        return rc;
    // The extra space that the constructor's szOsFile reserves holds the Hooked block after the
    // base file.
    auto *h = new (reinterpret_cast<char *>(f) + alignedUp(base->szOsFile))
        Hooked{*f->pMethods, f->pMethods, &owner, (flags & SQLITE_OPEN_MAIN_DB) != 0};
    h->methods.xWrite = xWrite;
    h->methods.xTruncate = xTruncate;
    h->methods.xSync = xSync;
    h->methods.xUnlock = xUnlock;
    f->pMethods = &h->methods;
    return SQLITE_OK;
}

} // namespace

FaultVfs::FaultVfs()
    : m_vfs(*sqlite3_vfs_find("unix")), m_base(sqlite3_vfs_find("unix"))
{
    // Standard layout puts m_vfs at offset 0, so the sqlite3_vfs pointer SQLite passes to xOpen is
    // also the FaultVfs.
    static_assert(std::is_standard_layout_v<FaultVfs>, "xOpen finds the FaultVfs from its first member");
    // SQLite's own functions but xOpen: they read only what is copied here.
    m_vfs.pNext = nullptr;
    m_vfs.zName = "quv-test-faults";
    // SQLite allocates this many bytes per file: room for the base file, padding, and the Hooked
    // block.
    m_vfs.szOsFile = alignedUp(m_base->szOsFile) + int(sizeof(Hooked));
    m_vfs.xOpen = xOpen;
}

void FaultVfs::arm(Kind kind, int n, Files files)
{
    m_kind = kind;
    m_n = n;
    m_files = files;
    m_fired = false;
    // A pending action from an earlier arming is discarded along with the counts.
    delete m_action;
    m_action = nullptr;
    m_actionDue = false;
    m_writes = m_syncs = m_truncates = m_unlocks = 0;
}

void FaultVfs::armAction(Kind kind, int n, std::function<void()> action, Files files)
{
    // arm comes first, since it deletes any existing action.
    arm(kind, n, files);
    m_action = new std::function<void()>(std::move(action));
}

FaultVfs::~FaultVfs()
{
    delete m_action;
}

int FaultVfs::count(Kind kind) const
{
    switch (kind) {
    case Kind::WriteFull:
    // Both write kinds share one counter.
    case Kind::WriteIoErr: return m_writes;
    case Kind::Sync: return m_syncs;
    case Kind::Truncate: return m_truncates;
    case Kind::Unlock: return m_unlocks;
    }
    return 0;
}

// Counts the call; whether it is the armed one. An armed action goes through the call
// and runs after it.
bool FaultVfs::due(Kind a, Kind b, bool database, int &count)
{
    // Journal calls are not counted at all when only database files are watched.
    if (!database && m_files == Files::Database)
        return false;
    ++count;
    // n 0 counts only, and after firing once nothing fires until the next arm. Example: after
    // arm(Sync, 3), the third counted sync returns true.
    if (m_n == 0 || m_fired || (m_kind != a && m_kind != b) || count != m_n)
        return false;
    m_fired = true;
    if (!m_action)
        return true;
    // With an action the call goes through, and afterCall runs the action once it succeeds.
    m_actionDue = true;
    return false;
}

void FaultVfs::afterCall()
{
    if (!m_actionDue)
        return;
    m_actionDue = false;
    // Ownership moves out and m_action is cleared before the call, so an action that calls arm or
    // armAction does not delete the function while it runs, and SQLite calls made by the action
    // find no action due.
    const std::unique_ptr<std::function<void()>> action(m_action);
    m_action = nullptr;
    (*action)();
}

int FaultVfs::onWrite(bool database, int amount, int &written)
{
    written = amount;
    if (!due(Kind::WriteFull, Kind::WriteIoErr, database, m_writes))
        return SQLITE_OK;
    if (m_kind == Kind::WriteFull) {
        written = amount / 2;
        return SQLITE_FULL;
    }
    written = 0;
    return SQLITE_IOERR_WRITE;
}

int FaultVfs::onSync(bool database)
{
    return due(Kind::Sync, Kind::Sync, database, m_syncs) ? SQLITE_IOERR_FSYNC : SQLITE_OK;
}

int FaultVfs::onTruncate(bool database)
{
    return due(Kind::Truncate, Kind::Truncate, database, m_truncates) ? SQLITE_IOERR_TRUNCATE : SQLITE_OK;
}

int FaultVfs::onUnlock()
{
    // Only database files call this, so it is counted as a database call whatever m_files says.
    return due(Kind::Unlock, Kind::Unlock, true, m_unlocks) ? SQLITE_IOERR_UNLOCK : SQLITE_OK;
}

const char *toString(FaultVfs::Kind kind)
{
    switch (kind) {
    case FaultVfs::Kind::WriteFull: return "write-full";
    case FaultVfs::Kind::WriteIoErr: return "write-ioerr";
    case FaultVfs::Kind::Sync: return "sync";
    case FaultVfs::Kind::Truncate: return "truncate";
    case FaultVfs::Kind::Unlock: return "unlock";
    }
    return "?";
}

FaultVfsAsBase::FaultVfsAsBase(FaultVfs &faults)
{
    // Hands the fault VFS to the database layer as its base; the destructor passes nullptr back.
    db::watchedVfs::setBase(faults.vfs());
}

FaultVfsAsBase::~FaultVfsAsBase()
{
    db::watchedVfs::setBase(nullptr);
}
