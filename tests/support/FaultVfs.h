#pragma once

#include <sqlite3.h>

#include <functional>

// SQLite's "unix" files with one fault on call: counts, from arm() on, the writes,
// syncs and truncations of main database files and their rollback journals (or of
// the database files alone) and the unlocks of database files, and fails the Nth
// call of the armed kind once.
// - WriteFull: the first half of the buffer reaches the file, then SQLITE_FULL
//   (a disk that fills up part way through a write);
// - WriteIoErr: nothing written, SQLITE_IOERR_WRITE;
// - Sync: SQLITE_IOERR_FSYNC, nothing synced;
// - Truncate: SQLITE_IOERR_TRUNCATE, the size left as it was;
// - Unlock: SQLITE_IOERR_UNLOCK, the lock kept.
// One thread at a time, as the program's connections are used.
class FaultVfs
{
public:
    enum class Kind { WriteFull, WriteIoErr, Sync, Truncate, Unlock };
    // The kinds every write path meets.
    static constexpr Kind Kinds[] = {Kind::WriteFull, Kind::WriteIoErr, Kind::Sync, Kind::Truncate};
    // The files whose calls are counted.
    enum class Files { DatabaseAndJournal, Database };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs &) = delete;
    FaultVfs &operator=(const FaultVfs &) = delete;

    sqlite3_vfs *vfs() { return &m_vfs; }

    // Counts from zero and fails call `n` (1-based) of `kind`; 0 counts only.
    void arm(Kind kind, int n, Files files = Files::DatabaseAndJournal);
    // Counts as arm() does; call `n` of `kind` (a write kind for writes) goes through,
    // then `action` runs once (another program's write between two of SQLite's calls).
    void armAction(Kind kind, int n, std::function<void()> action, Files files = Files::Database);
    // Stops failing; the counts stay.
    void disarm() { m_n = 0; }
    // Whether the armed call came and failed (or was followed by the action).
    bool fired() const { return m_fired; }
    // The calls of `kind`'s operation counted since arm() (writes for both write kinds).
    int count(Kind kind) const;

    // Called by the files, `database` for a main database file: the call's fault.
    int onWrite(bool database, int amount, int &written);
    int onSync(bool database);
    int onTruncate(bool database);
    int onUnlock();
    // After a call that went through: the action, when it was the armed call.
    void afterCall();

    sqlite3_vfs *base() const { return m_base; }

private:
    bool due(Kind a, Kind b, bool database, int &count);

    sqlite3_vfs m_vfs; // first: xOpen finds the object from it
    sqlite3_vfs *m_base;
    Kind m_kind = Kind::WriteFull;
    Files m_files = Files::DatabaseAndJournal;
    int m_n = 0;
    bool m_fired = false;
    std::function<void()> *m_action = nullptr; // a pointer: the class stays standard-layout
    bool m_actionDue = false;
    int m_writes = 0, m_syncs = 0, m_truncates = 0, m_unlocks = 0;
};

const char *toString(FaultVfs::Kind kind);

// While it lives, the files of the program's database layer are `faults`' files.
// Make it while no file is open through the layer, and end it after they are closed.
class FaultVfsAsBase
{
public:
    explicit FaultVfsAsBase(FaultVfs &faults);
    ~FaultVfsAsBase();
    FaultVfsAsBase(const FaultVfsAsBase &) = delete;
    FaultVfsAsBase &operator=(const FaultVfsAsBase &) = delete;
};
