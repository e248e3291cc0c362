#pragma once

#include <QString>

struct sqlite3;

namespace mdb {

// What the header of a file says it is.
enum class JetFormat {
    NotJet,  // not an Access file (an SQLite file, text, empty, missing)
    Jet3,    // Access 97
    Jet4,    // Access 2000 to 2003
    Later,   // Access 2007 or later (ACE)
};

// Reads the first bytes of `path` only.
JetFormat jetFormat(const QString &path);

// Copies every user table of the Jet 4 file `path` into `db` (a database the caller
// opened, usually in memory), one table of the same name each, all in one savepoint:
// on failure nothing is left behind. Columns are declared so that the recordsets read
// them as from a database of ours:
//   Text, Memo                  TEXT     (Unicode, compressed text decoded)
//   Byte, Integer, Long Integer INTEGER
//   Single, Double              REAL
//   Currency                    CURRENCY (INTEGER, the value times 10,000, exact)
//   Date/Time                   DATE     (TEXT 'YYYY-MM-DD', 'YYYY-MM-DD HH:MM:SS' with a time)
//   Yes/No                      YESNO    (-1 / 0)
//   Decimal NUMERIC, Replication ID TEXT, Binary BLOB;
//   OLE objects and attachments are left out.
// Nulls stay NULL. The file is opened read-only and read whole into memory; libmdb only
// ever sees that copy. A file that is not Jet 4, truncated or damaged gives false with the
// reason in `error`.
bool loadJet4(const QString &path, sqlite3 *db, QString &error);

} // namespace mdb
