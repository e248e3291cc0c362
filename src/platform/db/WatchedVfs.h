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
// The rule: SQLite never writes into the file after the file was written other
// than through SQLite since SQLite last read or wrote it.
// - Between transactions, when SQLite looks at those sixteen bytes again: the size,
//   the modification time or another header byte moved while those sixteen bytes
//   stayed as last seen is a write from outside. (Another SQLite connection's
//   commit moves them: no alarm.)
// - Inside a transaction (from the shared lock on), any change of the first 100
//   bytes, the size or the time is a write from outside: no SQLite connection can
//   commit then.
// - A path that now leads to another file (renamed over, deleted) is left to
//   SQLite, which refuses every write then with its own "database moved" error.
// Checked before each write SQLite makes into the file (the reserved and exclusive
// locks that come before them, each page written, a truncation); the file as SQLite
// leaves it after its own writes, and as it is when SQLite looks again, is the
// baseline for the next check.
//
// On a write from outside: the write is refused, so the statement fails and its
// transaction rolls back without touching the file (the rollback's own writes of
// stale pages are dropped too, until the journal is gone); SQLite is told at its
// next look that the file changed, so it drops its cached pages; the file as it is
// becomes the baseline, so the next write works on it as on a file another program
// wrote.
//
// A file in WAL mode (header bytes 18-19 at 2), where a checkpoint moves the time
// and not the counter, is checked only for the file its name leads to (SQLite's own
// check, as above).
//
// Known limits: an overwrite with the same size and bytes within one tick of the
// file clock after SQLite's own write is not seen, nor one that lands between the
// last check and SQLite's write; a plain `touch`, or another program's rollback
// after a spill of its own, counts as a write from outside.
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

// Whether a write into the main file of `db` was refused for a write from outside
// since the last call; clears the mark.
bool takeAlarm(sqlite3 *db);

} // namespace db::watchedVfs
