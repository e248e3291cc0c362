#pragma once

struct sqlite3;
struct sqlite3_vfs;

// A thin layer over SQLite's own unix files that keeps a connection from writing
// into its database file after another program wrote into it without SQLite: a
// copy of another database put over it in place ("cat other > file"), a page
// zeroed. SQLite alone only looks at the sixteen bytes at offset 24 (the change
// counter and the page and free-list counts) to decide whether its cached pages
// still hold: a copy that reached the same counter passes, and SQLite then writes
// its stale pages into the other file.
//
// The rule: SQLite stops writing into the file once the file was written other than
// through SQLite since SQLite last read or wrote it, and a commit into such a file
// fails.
// - SQLite's own writes are never an alarm, whether they succeeded, failed or
//   failed part way: after a failed write, a size between the old one and the
//   write's end, and header bytes in its range the old or the new ones, are its own.
// - Between transactions, when SQLite looks at those sixteen bytes again: the size,
//   the modification time or another header byte moved while those sixteen bytes
//   stayed as last seen is an alarm. (Another SQLite connection's commit moves
//   them: no alarm.)
// - Inside a transaction (from the shared lock on), a change of the first 100 bytes,
//   the size or the time is an alarm (no SQLite connection can commit then), found at
//   the first of these steps that sees it:
//   - the reserved and exclusive locks taken before SQLite writes: the first 100
//     bytes, the size and the time;
//   - a page written: the size alone, through SQLite's own descriptor, and not looked
//     at again within 50 µs of the last look; the first 100 bytes too where the size
//     moved or the write reaches them (page 1, the first page a commit writes);
//   - the commit's sync (SQLITE_FCNTL_SYNC, sent before the file is synced, and in
//     place of the sync under synchronous=OFF), every page of the commit then in the
//     file: the first 100 bytes and the size. The sync of a rollback's playback or of
//     a recovery is not looked at: its pages are SQLite's own;
//   - the unlock that ends a transaction that wrote: the first 100 bytes and the size,
//     for the lock that follows (the next write is refused).
//   So a change that keeps the size, landing among a commit's pages, is found at the
//   commit's sync; landing after it, or among a rollback's pages, at the lock that
//   follows. The pages SQLite wrote between the change and its finding went into the
//   changed file. The time is looked at again when the transaction that wrote ends: a
//   change of the time alone after SQLite's first write of a transaction goes unseen.
// - A path that now leads to another file (renamed over, deleted) is left to
//   SQLite, which refuses every write then with its own "database moved" error.
//
// On an alarm: the write, lock or sync asked for is refused, so the statement or the
// commit fails and its transaction rolls back. Where the transaction's pages went
// into the file, the rollback puts the old ones back when the file is still the one
// they went into: only its time moved; or, at the commit (its sync, its write of page
// 1), its size is the one SQLite's writes left: the journal then holds every page the
// transaction wrote, so its playback touches no other, and the transaction is wholly
// out. Otherwise the file is another (its size moved, or its header or time before
// SQLite wrote into it): the rollback's writes of stale pages are dropped until no
// journal is left to play back, and the journal SQLite wrote in that transaction is
// made one nobody plays back (its first bytes zeroed, at a refused write or sync while
// SQLite still holds its lock; a refused lock leaves journals alone), so that no other
// program plays it into the other file either; the pages written into it meanwhile
// stay. SQLite is told at its next look that the file changed, so it drops its cached
// pages, and no write transaction starts before that look; the file as it is becomes
// the baseline, so the write after it works on the file as on a file another program
// wrote.
//
// A file in WAL mode (header bytes 18-19 at 2), where a checkpoint moves the time
// and not the counter, is checked only for the file its name leads to (SQLite's own
// check, as above).
//
// Known limits: a change that keeps the size lets every page SQLite writes until the
// commit's sync into the changed file (which the rollback then puts back), and one
// landing after the sync lets the commit end as done; a change of the size lets the
// pages written within 50 µs of the last look into the changed file, where they stay.
// An overwrite with the same size and bytes within one tick of the file clock after
// SQLite's own write is not seen, nor one that lands between the last look and the
// lock or write it was made for, nor one that lands with a failed write of SQLite's
// own and looks like it; a plain `touch`, or another program's rollback after a spill
// of its own, counts as an alarm. The commit's sync is told from a rollback's by the
// change counter SQLite's commit writes into page 1 (page 1 is never spilled: SQLite
// holds it while a transaction is open).
namespace db::watchedVfs {

// The name to open files with (registered on first use; never the default VFS).
const char *name();

// The files the layer works on: SQLite's "unix" files unless set (tests put a
// layer that fails chosen writes here). Set only while no file is open through
// the layer; nullptr goes back to "unix".
void setBase(sqlite3_vfs *base);
// While set, name() leads to the base's files without this layer: the benchmarks'
// comparison.
void setBypass(bool bypass);

// What can be seen of a database file without opening it again.
struct FileLook
{
    static constexpr int HeaderSize = 100;
    unsigned char header[HeaderSize] = {}; // zeros past the end of the file
    long long size = -1;
    long long mtimeNs = -1; // -1: not known
    bool moved = false; // its name leads to another file, to none, or it cannot be read
};

// The main file of `db` as it is now, read through SQLite's own descriptor; false
// for a database in memory.
bool lookAt(sqlite3 *db, FileLook &out);

// Whether the main file of `db` is no longer as SQLite last read or wrote it: what
// SQLite then finds damaged may be another file.
bool changedOutside(sqlite3 *db);

// Whether a write into the main file of `db` was refused on an alarm since the
// last call; clears the mark.
bool takeAlarm(sqlite3 *db);

} // namespace db::watchedVfs
