/*
 * Tests the SQLite database layer: opening and creating files, the Italian error texts, the watch
 * that refuses writes into a file changed from outside, and the lock files that allow one holder
 * per database. It also covers value conversion, prepared and cached statements, case-insensitive
 * LIKE, static and editable recordsets with their optimistic update checks, and building the
 * template database from a schema and CSV files. Many tests first prepare a file through the
 * layer. They then change it behind the layer's back, through another SQLite connection, a raw
 * write, a child process or a FaultVfs armed to fail or act at a given call. Finally they check
 * the error, the bytes on disk, and that no journal is left to be played back.
 */
#include "platform/db/Connection.h"
#include "platform/db/DatabaseLock.h"
#include "platform/db/ErrorText.h"
#include "platform/db/FileWatch.h"
#include "platform/db/Like.h"
#include "platform/db/Cursor.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/db/TemplateBuilder.h"
#include "platform/text/Currency.h"
#include "support/FaultVfs.h"
#include "support/LockFileOnly.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <QFileInfo>
#include <QSysInfo>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A current database in its own folder, with the builder's connection.
struct Fixture
{
    // The folder is declared before the database, so it exists when the database is built and is
    // removed only after the database is destroyed.
    TempDir dir;
    testdb::CurrentDb db{dir.file("Quv2013.mdb")};
    db::Connection &c() { return db.connection(); }
};

// --- Opening files ------------------------------------------------------------

TEST(DbConnection, BadFilesFailAtOpenAndStayUntouched)
{
    TempDir dir;
    dir.write("empty.mdb", "");
    dir.write("text.mdb", "Standard Jet DB, or so it says; this is not an SQLite file at all.\n");
    // A header that starts like an SQLite file but continues with 100 bytes of 0x7f, 116 bytes in
    // all, still is no database.
    QByteArray header("SQLite format 3");
    header.append('\0');
    header.append(QByteArray(100, '\x7f'));
    dir.write("damaged.mdb", header);
    // A folder under a database name cannot be opened.
    QDir(dir.path()).mkdir("folder.mdb");

    struct Case { const char *name; int code; };
    const Case cases[] = {
        {"missing.mdb", SQLITE_CANTOPEN},
        {"empty.mdb", SQLITE_NOTADB},
        {"text.mdb", SQLITE_NOTADB},
        {"damaged.mdb", SQLITE_NOTADB},
        {"folder.mdb", SQLITE_CANTOPEN},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = dir.file(k.name);
        // The bytes before the open are kept to prove that the failed open changed nothing.
        const QByteArray before = readFileBytes(path);
        db::Connection c;
        EXPECT_FALSE(c.open(path));
        EXPECT_FALSE(c.isOpen());
        // Only the primary code is compared: masking with 0xff drops the extended part of SQLite's
        // result code.
        EXPECT_EQ(c.lastError().number & 0xff, k.code);
        EXPECT_FALSE(c.lastError().description.isEmpty());
        EXPECT_EQ(c.lastError().source, QStringLiteral("SQLite"));
        EXPECT_EQ(readFileBytes(path), before);
    }
    EXPECT_FALSE(QFile::exists(dir.file("missing.mdb"))); // opening never creates
    db::Connection c;
    // An empty path is refused too.
    EXPECT_FALSE(c.open(QString()));
}

// SQLite's English texts never reach the user: each common failure is described in
// Italian, naming the file or the table; number and source stay SQLite's.
TEST(DbConnection, CommonFailuresAreDescribedInItalian)
{
    TempDir dir;
    dir.write("text.mdb", "not a database at all, but long enough to be read as one. 0123456789\n");
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    // The database is built and closed first, so that each case below opens it on a connection of
    // its own.
    current.close();
    const QString cur = dir.file("Quv2013.mdb");
    const QString q = QStringLiteral("\"");

    struct Case
    {
        const char *what;
        std::function<ErrorInfo()> fail;
        int code;
        QString text;
    };
    // Each factory returns a closure, so a case's connection is opened only when the loop runs it
    // and is closed when the closure returns.
    auto openFails = [](const QString &path) {
        return [path] {
            db::Connection c;
            EXPECT_FALSE(c.open(path));
            return c.lastError();
        };
    };
    // Opens the current file with the given access and expects sql to fail on it.
    auto runFails = [cur](db::Access access, const QString &sql) {
        return [cur, access, sql] {
            db::Connection c;
            EXPECT_TRUE(c.open(cur, access));
            EXPECT_FALSE(c.execute(sql));
            return c.lastError();
        };
    };
    // The file renamed away while the connection is open, and another file renamed
    // into its place, as a copy put back by another program.
    auto replacedFails = [cur, &dir] {
        db::Connection c;
        EXPECT_TRUE(c.open(cur));
        // The count reads the file first, so the connection already has it in use before it is
        // swapped.
        EXPECT_GT(c.scalar("SELECT COUNT(*) FROM Province").toInt(), 0);
        EXPECT_TRUE(QFile::rename(cur, dir.file("vecchio.mdb")));
        EXPECT_TRUE(QFile::copy(dir.file("vecchio.mdb"), dir.file("nuovo.mdb")));
        // The copy has the same bytes but is another file, which SQLite reports as moved
        // (SQLITE_READONLY_DBMOVED) at the next write.
        EXPECT_TRUE(QFile::rename(dir.file("nuovo.mdb"), cur));
        EXPECT_FALSE(c.execute("DELETE FROM Ditte"));
        return c.lastError();
    };
    // For the duplicate key, province 1 already exists (it reads as TORINO in the read-only test).
    // For the missing parent, no SezAnag row has saID 999.
    const Case cases[] = {
        {"missing file", openFails(dir.file("manca.mdb")), SQLITE_CANTOPEN,
         "Impossibile aprire il database " + q + dir.file("manca.mdb") + q + ": il file non esiste o non è accessibile."},
        {"not a database", openFails(dir.file("text.mdb")), SQLITE_NOTADB,
         "Il file " + q + dir.file("text.mdb") + q + " non è un database."},
        {"missing table", runFails(db::Access::ReadWrite, "SELECT * FROM Comunita"), SQLITE_ERROR,
         "Tabella \"Comunita\" non trovata nel database " + q + cur + q + "."},
        {"missing column", runFails(db::Access::ReadWrite, "SELECT nulla FROM Ditte"), SQLITE_ERROR,
         "Campo \"nulla\" non trovato nel database " + q + cur + q + "."},
        {"read-only file", runFails(db::Access::ReadOnly, "DELETE FROM Ditte"), SQLITE_READONLY,
         "Il database " + q + cur + q + " è di sola lettura: impossibile salvare le modifiche."},
        {"file replaced by a rename", replacedFails, SQLITE_READONLY_DBMOVED,
         "Il database " + q + cur + q + " è stato spostato o sostituito da un altro programma: "
         "impossibile salvare le modifiche."},
        {"duplicate key", runFails(db::Access::ReadWrite, "INSERT INTO Province (prvIstat, prvDesc) VALUES (1, 'X')"),
         SQLITE_CONSTRAINT_PRIMARYKEY, "Valore già presente in Province.prvIstat: non sono ammessi duplicati."},
        {"missing parent", runFails(db::Access::ReadWrite, "INSERT INTO SezRif (saID) VALUES (999)"),
         SQLITE_CONSTRAINT_FOREIGNKEY,
         "Operazione non ammessa: il dato è collegato ad altri dati del database " + q + cur + q + "."},
    };
    for (const Case &c : cases) {
        const ErrorInfo e = c.fail();
        // Here the full extended code is compared, such as SQLITE_CONSTRAINT_PRIMARYKEY, not only
        // its primary part.
        EXPECT_EQ(e.number, c.code) << c.what;
        EXPECT_EQ(e.description, c.text) << c.what;
        EXPECT_EQ(e.source, QStringLiteral("SQLite")) << c.what;
    }
}

TEST(DbConnection, ErrorTextsOfCodesThatTestsCannotProvoke)
{
    // errorDescription takes the code, SQLite's English message and the file path. The path is
    // only text here: no file is opened.
    const QString f = QStringLiteral("/dati/Quv2013.mdb");
    struct Case { int code; const char *message; QString file; QString text; };
    const Case cases[] = {
        {SQLITE_BUSY, "database is locked", f, "Il database \"/dati/Quv2013.mdb\" è in uso da un altro programma; riprovare più tardi."},
        {SQLITE_LOCKED, "database table is locked", f, "Il database \"/dati/Quv2013.mdb\" è in uso da un altro programma; riprovare più tardi."},
        {SQLITE_CORRUPT, "database disk image is malformed", f, "Il database \"/dati/Quv2013.mdb\" è danneggiato."},
        {SQLITE_FULL, "database or disk is full", f, "Disco pieno: impossibile scrivere nel database \"/dati/Quv2013.mdb\"."},
        {SQLITE_IOERR_WRITE, "disk I/O error", f, "Errore di lettura o scrittura del database \"/dati/Quv2013.mdb\"."},
        {SQLITE_PERM, "access permission denied", f, "Accesso negato al database \"/dati/Quv2013.mdb\"."},
        // A writable file in a folder that is not: the folder is named.
        {SQLITE_READONLY_DIRECTORY, "attempt to write a readonly database", f,
         "La cartella \"/dati\" del database è di sola lettura: impossibile salvare le modifiche."},
        {SQLITE_ERROR, "no such table: main.Comuni", QString(), "Tabella \"Comuni\" non trovata nel database."},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: Ditte.codFisc", f, "Il campo Ditte.codFisc è obbligatorio."},
        {SQLITE_CONSTRAINT_CHECK, "CHECK constraint failed: Privati IN (-1, 0)", f, "Valore non ammesso (Privati IN (-1, 0))."},
        // Texts of our own and messages without an Italian text are kept.
        {SQLITE_CONSTRAINT_TRIGGER, "scrittura rifiutata", f, "scrittura rifiutata"},
        {SQLITE_ERROR, "near \"SELEC\": syntax error", f, "near \"SELEC\": syntax error"},
    };
    // With an empty file path the text leaves the file out, as in the missing-table case.
    for (const Case &c : cases)
        EXPECT_EQ(db::errorDescription(c.code, QString::fromUtf8(c.message), c.file), c.text) << c.message;
}

TEST(DbConnection, ReadOnlyFileRefusesWritesAndKeepsItsBytes)
{
    Fixture f;
    // The fixture's own connection is closed, so the file is held only by the read-only open
    // below.
    f.db.close();
    const QByteArray before = readFileBytes(f.db.path());
    db::Connection c;
    ASSERT_TRUE(c.open(f.db.path(), db::Access::ReadOnly));
    EXPECT_TRUE(c.isReadOnly());
    EXPECT_EQ(c.scalar("SELECT prvDesc FROM Province WHERE prvIstat = ?", {1}).toString(), QStringLiteral("TORINO"));
    // The insert is refused as read-only; the byte comparison after close proves nothing reached
    // the file.
    EXPECT_FALSE(c.execute("INSERT INTO Ditte (codFisc) VALUES (?)", {"X"}));
    EXPECT_EQ(c.lastError().number & 0xff, SQLITE_READONLY);
    c.close();
    EXPECT_EQ(readFileBytes(f.db.path()), before);
}

// A file that shrinks under an open read (truncated, or a smaller database copied over
// it) gives the damaged-database error at the first page no longer there, not a signal:
// each case runs in a child process, which a signal would end.
TEST(DbConnection, AFileThatShrinksUnderAReadIsReportedDamaged)
{
    TempDir dir;
    // A second database whose whole bytes are later written over the big file.
    testdb::CurrentDb small(dir.file("piccolo.mdb"), false);
    small.close();
    const QByteArray smaller = readFileBytes(dir.file("piccolo.mdb"));

    struct Case { const char *what; QByteArray content; };
    const Case cases[] = {
        {"truncated", QByteArray()},
        {"a smaller database copied over it", smaller},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const QString path = dir.file(QStringLiteral("Quv2013.mdb"));
        QFile::remove(path);
        {
            // A fresh database per case gets 6,000 rows of 1,000-byte blobs, about 6 MB, so the
            // file ends up more than 4 MB larger than the small one.
            testdb::CurrentDb current(path);
            // Far more pages than the cache holds, none read before the file shrinks.
            ASSERT_TRUE(current.connection().executeScript(
                "CREATE TABLE Grande (id INTEGER PRIMARY KEY, dati BLOB);"
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                "INSERT INTO Grande (dati) SELECT zeroblob(1000) FROM n;"));
            current.close();
        }
        ASSERT_GT(QFileInfo(path).size(), smaller.size() + 4000000);

        // The child opens the file, begins a transaction and reads one table, then shrinks the
        // file under that read and reads the blobs. Exit codes 3 and 4 mark set-up failures, and 0
        // means the damaged-database text.
        const pid_t child = fork();
        if (child == 0) {
            db::Connection c;
            if (!c.open(path) || !c.beginTransaction()
                || c.scalar("SELECT count(*) FROM Province").toInt() <= 0)
                _exit(3);
            // The file is truncated and rewritten through Qt, not SQLite, while the child's
            // transaction is still open.
            QFile file(path);
            if (!file.open(QIODevice::ReadWrite) || !file.resize(0) || file.write(k.content) != k.content.size())
                _exit(4);
            file.close();
            const QVariant sum = c.scalar("SELECT sum(length(dati)) FROM Grande");
            if (sum.isValid())
                _exit(1);
            const QString expected = QStringLiteral("Il database \"%1\" è danneggiato.").arg(path);
            // _exit skips atexit handlers and static destructors, which belong to the parent's
            // test run.
            _exit(c.lastError().description == expected ? 0 : 2);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A child ended by a signal is reported with the signal's number rather than as a plain
        // failure.
        if (WIFSIGNALED(status))
            ADD_FAILURE() << "ended by signal " << WTERMSIG(status);
        else
            EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read without error, 2: another error";
    }
}

// The file of a connection changed by another program after the connection's last
// commit: each change is seen and named as a file damaged or replaced; a page
// overwritten with the header and the size kept, by the time it moved.
TEST(DbFileWatch, ChangesMadeFromOutsideAreSeen)
{
    TempDir dir;
    {
        // Another history than the watched file's: a copy is indistinguishable.
        testdb::CurrentDb other(dir.file("Altro.mdb"));
        // Two declarations give the other file a history of its own.
        other.addDeclaration();
        other.addDeclaration();
    }
    const QByteArray otherBytes = readFileBytes(dir.file("Altro.mdb"));
    // Writes bytes at an offset, in place, keeping the rest of the file and its size unless the
    // write runs past the end.
    auto overwrite = [](const QString &path, qint64 at, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(at));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };

    struct Case
    {
        const char *what;
        std::function<void(const QString &path, db::Connection &c)> change;
        bool unchanged;
        bool whole;
    };
    // After the change comes what unchanged() and whole() must report; only the case that changes
    // nothing expects both true.
    const Case cases[] = {
        {"nothing", [](const QString &, db::Connection &) {}, true, true},
        {"emptied", [](const QString &path, db::Connection &) { ASSERT_TRUE(QFile::resize(path, 0)); }, false,
         false},
        {"cut", [](const QString &path, db::Connection &) {
             ASSERT_TRUE(QFile::resize(path, QFileInfo(path).size() / 2));
         }, false, false},
        {"overwritten in place by another database", [&](const QString &path, db::Connection &) {
             ASSERT_TRUE(overwriteInPlace(path, otherBytes));
         }, false, false},
        {"another database put in its place", [&](const QString &path, db::Connection &) {
             // The copy goes in by rename, so the path then names another file while the
             // connection still has the old one open.
             const QString moved = path + ".nuovo";
             ASSERT_TRUE(QFile::copy(dir.file("Altro.mdb"), moved));
             ASSERT_EQ(::rename(QFile::encodeName(moved).constData(), QFile::encodeName(path).constData()), 0);
         }, false, false},
        {"a table's page zeroed", [&](const QString &path, db::Connection &c) {
             // Pages are numbered from 1, so page root starts at byte (root - 1) × page size.
             // Requiring root > 1 keeps the header page out of reach.
             const qint64 page = c.scalar("PRAGMA page_size").toLongLong();
             const qint64 root = c.scalar("SELECT rootpage FROM sqlite_schema WHERE name = 'Comuni'").toLongLong();
             ASSERT_GT(root, 1);
             overwrite(path, (root - 1) * page, QByteArray(int(page), '\0'));
         }, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Each case gets its own file, named by its index in cases: Quv0.mdb, Quv1.mdb and so on.
        const QString path = dir.file(QStringLiteral("Quv%1.mdb").arg(&k - cases));
        testdb::CurrentDb current(path);
        db::Connection &c = current.connection();
        db::FileWatch watch(c);
        ASSERT_TRUE(watch.mark());
        // The connection's own commit, marked.
        current.addDeclaration();
        ASSERT_TRUE(watch.mark());
        waitForFileClock(path);
        k.change(path, c);
        // The answers compare the file as the last mark saw it, after the connection's own commit,
        // with the file after the change.
        EXPECT_EQ(watch.unchanged(), k.unchanged);
        EXPECT_EQ(watch.whole(), k.whole);
        // Only a file found no longer whole is expected to set the damaged-or-replaced text on the
        // connection.
        if (!k.whole) {
            EXPECT_EQ(c.lastError().description,
                      QStringLiteral("Il database \"%1\" è danneggiato o è stato sostituito da un altro file.").arg(path));
        }
    }
}

// --- Writes from outside ------------------------------------------------------

// A statement on `path` through another SQLite connection, not the program's.
bool otherWrites(const QString &path, const char *sql)
{
    sqlite3 *raw = nullptr;
    // The file is opened read-write without create, so a missing file fails. sqlite3_open_v2 still
    // hands back a handle that must be closed, and sqlite3_close accepts a null one.
    const bool ok = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(raw);
    return ok;
}

// Declarations enough that a transaction of small cache writes pages into the file
// before its commit.
void fillBeyondTheCache(db::Connection &c, int rows)
{
    for (int i = 0; i < rows; ++i) {
        // Keys are i zero-padded to 11 digits, such as 00000000042, so each row is new. The
        // 60-character names make the rows fill pages quickly.
        ASSERT_TRUE(c.execute("INSERT INTO Ditte (codFisc, ragSoc) VALUES (?, ?)",
                              {QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')), QString(60, QLatin1Char('D'))}))
            << c.lastError().description.toStdString();
    }
}

// The file written from outside, not through SQLite, since SQLite last read or wrote
// it: the program's next write is refused with the damaged-or-replaced error and
// nothing goes into the other file; the write after it works on the file as it now
// is, read anew.
TEST(DbWatchedFile, AWriteFromOutsideIsRefusedOnceAndNothingGoesIntoTheOtherFile)
{
    TempDir dir;
    {
        testdb::CurrentDb other(dir.file("Altro.mdb"));
        // The other file's declarations carry ragSoc ALTRA, so rows read from it can be told from
        // the program's.
        other.addDeclaration({{"ragSoc", "ALTRA"}});
        other.addDeclaration({{"ragSoc", "ALTRA"}});
    }
    const QByteArray otherBytes = readFileBytes(dir.file("Altro.mdb"));

    struct Case
    {
        const char *what;
        // Puts another file's bytes over `path` and returns them; the refused write
        // comes after it.
        std::function<QByteArray(const QString &path, db::Connection &c)> overwrite;
        // The refused write: a statement, or a commit when the change came inside a
        // transaction.
        bool commitRefused;
    };
    // The write that must be refused at first, and succeed after the rollback, in every case.
    const QString save = QStringLiteral("UPDATE SezAnag SET via = 'VIA MILANO'");
    const Case cases[] = {
        {"a copy at the same counter, between two commits",
         [&](const QString &path, db::Connection &c) {
             const QByteArray sibling = sameCounterSibling(path, [&] {
                 EXPECT_TRUE(c.execute("UPDATE SezAnag SET via = 'VIA PO'"));
             });
             waitForFileClock(path);
             EXPECT_TRUE(overwriteInPlace(path, sibling));
             return sibling;
         },
         false},
        {"another connection's commit read, then a copy at its counter",
         [&](const QString &path, db::Connection &c) {
             const QByteArray sibling = sameCounterSibling(path, [&] {
                 EXPECT_TRUE(otherWrites(path, "UPDATE SezAnag SET civico = '2'"));
             });
             EXPECT_EQ(c.scalar("SELECT civico FROM SezAnag").toString(), "2");
             waitForFileClock(path);
             EXPECT_TRUE(overwriteInPlace(path, sibling));
             return sibling;
         },
         false},
        {"another database inside a transaction, before its commit",
         [&](const QString &path, db::Connection &c) {
             // A transaction with a pending change is open when the other file is put in place, so
             // the refusal comes at the commit.
             EXPECT_TRUE(c.beginTransaction());
             EXPECT_TRUE(c.execute(save));
             EXPECT_TRUE(overwriteInPlace(path, otherBytes));
             return otherBytes;
         },
         true},
        {"another database after pages of the transaction went into the file",
         [&](const QString &path, db::Connection &c) {
             // A 10-page cache forces the 2,000 inserts to write pages into the file before the
             // commit; the size check below proves they did.
             EXPECT_TRUE(c.execute("PRAGMA cache_size = 10"));
             EXPECT_TRUE(c.beginTransaction());
             fillBeyondTheCache(c, 2000);
             EXPECT_GT(QFileInfo(path).size(), otherBytes.size()) << "nothing spilled";
             EXPECT_TRUE(overwriteInPlace(path, otherBytes));
             return otherBytes;
         },
         true},
        {"another database at the same counter, read inside the transaction",
         [&](const QString &path, db::Connection &c) {
             const QByteArray sibling = sameCounterSibling(path, [&] {
                 EXPECT_TRUE(c.execute("UPDATE SezAnag SET via = 'VIA PO'"));
             });
             // The read inside the transaction comes before the overwrite, so SQLite holds pages
             // of the file as it was.
             EXPECT_TRUE(c.beginTransaction());
             EXPECT_EQ(c.scalar("SELECT count(*) FROM SezAnag").toInt(), 1);
             waitForFileClock(path);
             EXPECT_TRUE(overwriteInPlace(path, sibling));
             return sibling;
         },
         false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh file per case, named by the case's index.
        const QString path = dir.file(QStringLiteral("Quv%1.mdb").arg(&k - cases));
        testdb::CurrentDb current(path);
        current.addDeclaration();
        db::Connection &c = current.connection();
        const QByteArray put = k.overwrite(path, c);
        // An empty result would mean the case never put another file in place.
        ASSERT_FALSE(put.isEmpty());

        // Cases that opened a transaction see the refusal at commit(); the others see it at the
        // statement.
        const bool refused = k.commitRefused ? !c.commit() : !c.execute(save);
        ASSERT_TRUE(refused);
        EXPECT_TRUE(db::isReplacedFileError(c.lastError())) << c.lastError().description.toStdString();
        EXPECT_EQ(c.lastError().description,
                  QStringLiteral("Il database \"%1\" è danneggiato o è stato sostituito da un altro file.").arg(path));
        // After the rollback the file must hold exactly the bytes put there and pass an integrity
        // check, so nothing of the program's reached it.
        c.rollback();
        EXPECT_FALSE(c.inTransaction());
        EXPECT_TRUE(readFileBytes(path) == put) << "the program wrote into the other file";
        EXPECT_EQ(integrityCheck(path), "ok");

        // The next write works on the file as it now is.
        EXPECT_TRUE(c.execute(save)) << c.lastError().description.toStdString();
        EXPECT_EQ(c.scalar("SELECT count(*) FROM SezAnag WHERE ragSoc LIKE 'ALTRA%'").toInt(),
                  c.scalar("SELECT count(*) FROM SezAnag").toInt());
        // The save reached every row of the file as it now is.
        EXPECT_EQ(c.scalar("SELECT count(*) FROM SezAnag WHERE via <> 'VIA MILANO'").toInt(), 0);
        EXPECT_EQ(integrityCheck(path), "ok");
    }
}

// No alarm from the program's own commits, rollbacks and writes of pages before a
// commit, one after the other, nor from other SQLite connections writing between
// them.
TEST(DbWatchedFile, NoAlarmFromSqlitesOwnWrites)
{
    Fixture f;
    const QString path = f.db.path();
    db::Connection &c = f.c();
    f.db.addDeclaration();
    // With a cache of 10 pages, each 1,000-row transaction spills pages into the file before it
    // ends.
    ASSERT_TRUE(c.execute("PRAGMA cache_size = 10"));
    // Inserts keys from 10000000000 + from onwards, 11 digits each, then commits or rolls back.
    auto bigTransaction = [&](bool keep, int from) {
        ASSERT_TRUE(c.beginTransaction());
        for (int i = from; i < from + 1000; ++i)
            ASSERT_TRUE(c.execute("INSERT INTO Ditte (codFisc, ragSoc) VALUES (?, ?)",
                                  {QString::number(10000000000LL + i), QString(60, QLatin1Char('D'))}));
        ASSERT_TRUE(keep ? c.commit() : c.rollback()) << c.lastError().description.toStdString();
    };
    // In each round: a write, a spilled transaction rolled back, a write, the same transaction
    // committed, then writes by other connections between the program's own writes. None of them
    // may raise the alarm.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int base = round * 1000;
        ASSERT_TRUE(c.execute("UPDATE SezAnag SET via = 'VIA PO'"));
        // The rolled-back keys are the same as those committed next, so the commit cannot clash
        // with them.
        bigTransaction(false, base);
        ASSERT_TRUE(c.execute("UPDATE SezAnag SET via = 'VIA PO 2'")) << c.lastError().description.toStdString();
        bigTransaction(true, base);
        ASSERT_TRUE(otherWrites(path, "UPDATE SezAnag SET civico = '9'"));
        // The program reads the other connection's commit before its own next write.
        EXPECT_EQ(c.scalar("SELECT civico FROM SezAnag").toString(), "9");
        ASSERT_TRUE(c.execute("UPDATE SezAnag SET civico = '10'")) << c.lastError().description.toStdString();
        // One committed row per round is deleted from outside: key 10000000000 in round 0 and
        // 10000001000 in round 1.
        ASSERT_TRUE(otherWrites(path, QStringLiteral("DELETE FROM Ditte WHERE codFisc = '%1'")
                                          .arg(10000000000LL + base)
                                          .toUtf8()
                                          .constData()));
        ASSERT_TRUE(c.beginTransaction());
        ASSERT_TRUE(c.execute("UPDATE SezAnag SET civico = '11'")) << c.lastError().description.toStdString();
        ASSERT_TRUE(c.commit()) << c.lastError().description.toStdString();
        {
            // A second db::Connection writes and closes before the program's next write.
            db::Connection second;
            ASSERT_TRUE(second.open(path));
            ASSERT_TRUE(second.execute("UPDATE SezAnag SET civico = '12'"));
        }
        ASSERT_TRUE(c.execute("UPDATE SezAnag SET via = 'VIA PO 3'")) << c.lastError().description.toStdString();
    }
    EXPECT_EQ(c.scalar("SELECT civico FROM SezAnag").toString(), "12");
    // Two rounds of 1,000 committed rows, less the two deleted from outside, give 1,998.
    EXPECT_EQ(c.scalar("SELECT count(*) FROM Ditte").toInt(), 2 * 1000 - 2);
    EXPECT_EQ(integrityCheck(path), "ok");
}

// A file left in WAL mode goes back to a rollback journal when the program opens it;
// one that another program holds in WAL mode stays so, and neither its checkpoints
// nor its writes raise an alarm.
TEST(DbWatchedFile, AFileInWalMode)
{
    Fixture f;
    const QString path = f.db.path();
    f.db.addDeclaration();
    f.db.close();
    ASSERT_TRUE(otherWrites(path, "PRAGMA journal_mode = WAL"));
    // Byte 18 of the SQLite header is the write version: 2 in WAL mode, 1 with a rollback journal.
    ASSERT_EQ(readFileBytes(path).at(18), 2);
    {
        db::Connection c;
        // With no other holder, the layer's connection reports delete mode, and its write below
        // puts the header byte back to 1.
        ASSERT_TRUE(c.open(path));
        EXPECT_EQ(c.scalar("PRAGMA journal_mode").toString(), "delete");
        EXPECT_TRUE(c.execute("UPDATE SezAnag SET via = 'VIA PO'"));
    }
    EXPECT_EQ(readFileBytes(path).at(18), 1);

    ASSERT_TRUE(otherWrites(path, "PRAGMA journal_mode = WAL"));
    // A raw connection that has read the file keeps it open in WAL mode, so the layer's connection
    // opened next finds it in wal mode.
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &holder, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "SELECT count(*) FROM SezAnag", nullptr, nullptr, nullptr), SQLITE_OK);
    db::Connection c;
    ASSERT_TRUE(c.open(path));
    EXPECT_EQ(c.scalar("PRAGMA journal_mode").toString(), "wal");
    // In each of three rounds the program writes, the holder writes and truncates the WAL with a
    // checkpoint, and the program must then read the holder's value with no alarm.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(c.execute("UPDATE SezAnag SET civico = ?", {QString::number(i)}))
            << c.lastError().description.toStdString();
        const QByteArray sql = QStringLiteral("UPDATE SezAnag SET via = 'VIA %1'; PRAGMA wal_checkpoint(TRUNCATE);")
                                   .arg(i)
                                   .toUtf8();
        EXPECT_EQ(sqlite3_exec(holder, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(c.scalar("SELECT via FROM SezAnag").toString(), QStringLiteral("VIA %1").arg(i));
    }
    sqlite3_close(holder);
    EXPECT_EQ(integrityCheck(path), "ok");
}

// A write of SQLite's own that fails part way (a file-size limit: the first pages
// of the commit go in, the next does not) is no alarm: its rollback puts the file
// back as committed, and the error is the disk's.
TEST(DbWatchedFile, AFailedWriteOfItsOwnIsRolledBack)
{
    TempDir dir;
    const QString path = dir.file("Limite.mdb");
    {
        db::Connection setup;
        ASSERT_TRUE(setup.create(path));
        // Page size 4096, a 20-row filler table and five 3,000-byte blobs of one page each.
        ASSERT_TRUE(setup.executeScript("PRAGMA page_size = 4096; CREATE TABLE t (id INTEGER PRIMARY KEY, b BLOB);"
                                        "CREATE TABLE filler (x); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                        "SELECT i + 1 FROM n WHERE i < 20) INSERT INTO filler SELECT i FROM n;"
                                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                                        "INSERT INTO t (b) SELECT randomblob(3000) FROM n;"));
    }
    db::Connection c;
    ASSERT_TRUE(c.open(path));
    const QString before = c.scalar("SELECT group_concat(hex(b)) FROM t").toString();
    ASSERT_FALSE(before.isEmpty());

    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit limited = old;
    // The limit lets the file grow only 5,096 bytes past its current size, less than the three new
    // 3,000-byte rows need at a page each; the script's first pages go in and a later one fails.
    limited.rlim_cur = rlim_t(QFileInfo(path).size() + 5096);
    // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool committed = c.executeScript("BEGIN; UPDATE t SET b = randomblob(3000);"
                                           "INSERT INTO t (b) SELECT randomblob(3000) FROM filler LIMIT 3; COMMIT;");
    // The error is taken, and the limit and handler are restored, before any assertion, so a
    // failing ASSERT cannot leave them in place for later tests.
    const ErrorInfo error = c.lastError();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    ASSERT_FALSE(committed);
    EXPECT_FALSE(db::isReplacedFileError(error)) << error.description.toStdString();
    const int primary = error.number & 0xFF;
    // The disk is full or an I/O error occurs, depending on which write hit the limit.
    EXPECT_TRUE(primary == SQLITE_FULL || primary == SQLITE_IOERR) << error.number;
    EXPECT_FALSE(QFileInfo::exists(path + "-journal")) << "the journal left to be played back";
    // The blobs read as before the script: its rollback put them back.
    EXPECT_EQ(c.scalar("SELECT group_concat(hex(b)) FROM t").toString(), before);
    EXPECT_EQ(integrityCheck(path), "ok");
    EXPECT_TRUE(c.execute("DELETE FROM t WHERE id = 1")) << c.lastError().description.toStdString();
    EXPECT_EQ(integrityCheck(path), "ok");
}

// A write refused after pages of the transaction went into the file leaves no
// journal that another program, opening the file first, would play into the other
// file (here while a statement of the program's still reads, so that nothing of
// its own plays it back first).
TEST(DbWatchedFile, ARefusedSpillLeavesNoJournalForAnotherProgram)
{
    TempDir dir;
    {
        testdb::CurrentDb other(dir.file("Altro.mdb"));
        other.addDeclaration({{"ragSoc", "ALTRA"}});
        other.addDeclaration({{"ragSoc", "ALTRA"}});
    }
    const QByteArray otherBytes = readFileBytes(dir.file("Altro.mdb"));
    const QString path = dir.file("Quv2013.mdb");
    testdb::CurrentDb current(path);
    current.addDeclaration();
    db::Connection &c = current.connection();
    ASSERT_TRUE(c.execute("PRAGMA cache_size = 10"));
    {
        // A statement with a row read keeps its read lock through the whole block, so nothing of
        // the program's own plays the journal back before the checks.
        db::Statement reader(c);
        ASSERT_TRUE(reader.prepare("SELECT ragSoc FROM SezAnag"));
        ASSERT_TRUE(reader.next());
        ASSERT_TRUE(c.beginTransaction());
        // Pages that differ between the two files go into the journal.
        ASSERT_TRUE(c.execute("UPDATE SezAnag SET via = 'VIA PO'"));
        fillBeyondTheCache(c, 2000);
        // The file must have grown past the other file's size, which proves pages spilled before
        // the overwrite.
        ASSERT_GT(QFileInfo(path).size(), otherBytes.size()) << "nothing spilled";
        ASSERT_TRUE(overwriteInPlace(path, otherBytes));
        bool refused = false;
        // Inserts go on until one is refused, at most 4,000 of them; the refusal need not come at
        // the first.
        for (int i = 0; i < 4000 && !refused; ++i) {
            refused = !c.execute("INSERT INTO Ditte (codFisc, ragSoc) VALUES (?, ?)",
                                 {QStringLiteral("X%1").arg(i, 10, 10, QLatin1Char('0')), QString(60, QLatin1Char('E'))});
        }
        ASSERT_TRUE(refused);
        EXPECT_TRUE(db::isReplacedFileError(c.lastError())) << c.lastError().description.toStdString();
    }
    EXPECT_EQ(integrityCheck(path, true), "ok");
    // The file must still hold exactly the other file's bytes: neither the spilled pages nor a
    // journal playback reached it.
    EXPECT_TRUE(readFileBytes(path) == otherBytes) << "the program's pages went into the other file";
    c.rollback();
    EXPECT_TRUE(c.execute("UPDATE SezAnag SET via = 'VIA MILANO'")) << c.lastError().description.toStdString();
    // After the rollback the next write works on the other file, whose two ALTRA rows are now
    // read.
    EXPECT_EQ(c.scalar("SELECT count(*) FROM SezAnag WHERE ragSoc LIKE 'ALTRA%'").toInt(), 2);
    EXPECT_EQ(integrityCheck(path), "ok");
}

// After an alarm no write starts over pages SQLite has cached while a statement of
// the connection still holds its read lock: SQLite has not looked at the file
// again, and its pages are the file's before it was written from outside.
TEST(DbWatchedFile, NoWriteOverCachedPagesWhileAReadHoldsTheFile)
{
    TempDir dir;
    const QString path = dir.file("Quv2013.mdb");
    testdb::CurrentDb current(path);
    current.addDeclaration();
    current.addDeclaration();
    db::Connection &c = current.connection();
    const QString save = QStringLiteral("UPDATE SezAnag SET via = 'VIA MILANO'");
    QByteArray sibling;
    {
        db::Statement reader(c);
        ASSERT_TRUE(reader.prepare("SELECT ragSoc FROM SezAnag"));
        // The sibling is built while the reader is prepared but not yet stepped.
        sibling = sameCounterSibling(path, [&] { EXPECT_TRUE(c.execute("UPDATE SezAnag SET via = 'VIA PO'")); });
        ASSERT_FALSE(sibling.isEmpty());
        // Stepping the reader takes the read lock and caches pages of the file before the
        // overwrite.
        ASSERT_TRUE(reader.next());
        waitForFileClock(path);
        ASSERT_TRUE(overwriteInPlace(path, sibling));
        EXPECT_FALSE(c.execute(save));
        EXPECT_TRUE(db::isReplacedFileError(c.lastError())) << c.lastError().description.toStdString();
        // A second try is refused as well while the reader is alive.
        EXPECT_FALSE(c.execute(save)) << "written over the cached pages";
        EXPECT_TRUE(readFileBytes(path) == sibling) << "the program wrote into the other file";
    }
    // Once the reader is gone, the write goes through on the file as it now is.
    EXPECT_TRUE(c.execute(save)) << c.lastError().description.toStdString();
    EXPECT_EQ(c.scalar("SELECT count(*) FROM SezAnag WHERE ragSoc LIKE 'ALTRA%'").toInt(), 2);
    EXPECT_EQ(integrityCheck(path), "ok");
}

// --- Changes and faults among SQLite's own calls ---------------------------------

// A file of 100 rows of 3,000 bytes, a page each, made before the layer's files are
// set to a FaultVfs; `pragmas` first (an auto_vacuum mode).
void makeBlobFile(const QString &path, const QString &pragmas = QString())
{
    db::Connection setup;
    ASSERT_TRUE(setup.create(path));
    ASSERT_TRUE(setup.executeScript(pragmas
                                    + "PRAGMA page_size = 4096; CREATE TABLE t (id INTEGER PRIMARY KEY, b BLOB);"
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                      "INSERT INTO t (b) SELECT randomblob(3000) FROM n;"))
        << setup.lastError().description.toStdString();
}

// That file (made with `filePragmas` first) opened by the program through a FaultVfs,
// with `pragmas`.
struct BlobFileOnFaults
{
    TempDir dir;
    const QString path = dir.file("Quv2013.mdb");
    // The VFS outlives the connection: c is declared last, so it is destroyed first.
    FaultVfs faults;
    std::optional<FaultVfsAsBase> asBase;
    db::Connection c;

    void open(const QString &pragmas, const QString &filePragmas = QString())
    {
        // The file is built before the fault VFS is put in place, so making it is never faulted.
        ASSERT_NO_FATAL_FAILURE(makeBlobFile(path, filePragmas));
        asBase.emplace(faults);
        ASSERT_TRUE(c.open(path));
        ASSERT_TRUE(c.executeScript(pragmas)) << c.lastError().description.toStdString();
    }
};

// The rows of t as another program reads them (SQLite's plain files, read only): a
// digest, or SQLite's error.
std::string rowsOfT(const QString &path)
{
    sqlite3 *raw = nullptr;
    QString rows;
    sqlite3_stmt *st = nullptr;
    // The file is opened read-only through the plain unix VFS, not the fault one, as another
    // program would open it. The digest is the row count and a SHA-1 of id and hex blob in id
    // order, so two digests match only when every row does.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READONLY, "unix") == SQLITE_OK
        && sqlite3_prepare_v2(raw, "SELECT count(*), group_concat(id || hex(b)) FROM (SELECT * FROM t ORDER BY id)",
                              -1, &st, nullptr)
            == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW) {
        const QByteArray all(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), sqlite3_column_bytes(st, 1));
        rows = QStringLiteral("%1 rows %2")
                   .arg(sqlite3_column_int(st, 0))
                   .arg(QString::fromLatin1(QCryptographicHash::hash(all, QCryptographicHash::Sha1).toHex()));
    } else {
        // A failure becomes an error string, which compares unequal to any digest and shows
        // SQLite's reason.
        rows = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(raw));
    }
    sqlite3_finalize(st);
    sqlite3_close(raw);
    return rows.toStdString();
}

// `bytes` written at `offset` of `path` by another process (a descriptor of this
// process, closed, would drop SQLite's locks on the file).
bool writeFromOutside(const QString &path, qint64 offset, const QByteArray &bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        // The child opens a descriptor of its own and writes with pwrite at the offset; it exits
        // with 0 only if every byte went in.
        const int fd = ::open(name.constData(), O_WRONLY);
        _exit(fd >= 0 && ::pwrite(fd, bytes.constData(), size_t(bytes.size()), offset) == bytes.size() ? 0 : 1);
    }
    int status = 0;
    // True only for a child that started, ended normally and exited with 0.
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An error of the disk's or the I/O's, not the damaged-or-replaced one.
void expectDiskError(const ErrorInfo &error)
{
    const int primary = error.number & 0xFF;
    EXPECT_TRUE(primary == SQLITE_IOERR || primary == SQLITE_FULL) << error.number;
    EXPECT_FALSE(db::isReplacedFileError(error)) << error.description.toStdString();
}

const char *const AddPages = "INSERT INTO t (b) SELECT randomblob(3000) FROM t"; // 100 pages more
const char *const RewritePages = "UPDATE t SET b = randomblob(3000)"; // in place: page 1 untouched

// Two header bytes (of the change counter) written by another program, the size kept,
// among the calls of a transaction. Among a commit's pages: its sync finds them (or its
// write of page 1, after pages spilled), the commit fails with the damaged-or-replaced
// error and its rollback puts the file back byte for byte; the next write works once
// SQLite looked at the file again. After the sync, or among a rollback's pages: the
// rollback ends (its sync is its own), and the next write is refused. No journal is
// left to play back.
TEST(DbWatchedFile, AChangeThatKeepsTheSizeIsFoundAtTheSyncOrAtTheUnlock)
{
    // How each case must end: the commit refused, a rollback by the test that succeeds, or the
    // commit done.
    enum class End { CommitRefused, RolledBack, Committed };
    struct Case
    {
        const char *what;
        const char *pragmas;
        const char *statement;
        FaultVfs::Kind after; // the first call of this kind of the database file
        End end;
    };
    // Each case names the call kind at whose first occurrence the outside write runs.
    const Case cases[] = {
        {"after the first page written by a commit", "", AddPages, FaultVfs::Kind::WriteIoErr, End::CommitRefused},
        {"the same with synchronous=OFF", "PRAGMA synchronous = OFF", AddPages, FaultVfs::Kind::WriteIoErr,
         End::CommitRefused},
        {"after the first page spilled, then the commit", "PRAGMA cache_size = 10", AddPages,
         FaultVfs::Kind::WriteIoErr, End::CommitRefused},
        {"after the first page spilled, then a rollback", "PRAGMA cache_size = 10", RewritePages,
         FaultVfs::Kind::WriteIoErr, End::RolledBack},
        {"after the commit's sync", "", AddPages, FaultVfs::Kind::Sync, End::Committed},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        BlobFileOnFaults f;
        ASSERT_NO_FATAL_FAILURE(f.open(k.pragmas));
        const QString &path = f.path;
        FaultVfs &faults = f.faults;
        db::Connection &c = f.c;
        const QByteArray before = readFileBytes(path);
        const std::string rowsBefore = rowsOfT(path);
        // The outside write runs once, from a child process, at the first call of kind k.after,
        // and it keeps the file's size.
        faults.armAction(k.after, 1, [&] { EXPECT_TRUE(writeFromOutside(path, 24, QByteArray("\x5a\xa5", 2))); });
        ASSERT_TRUE(c.beginTransaction());
        ASSERT_TRUE(c.execute(k.statement)) << c.lastError().description.toStdString();
        // Only the rolled-back case calls rollback(); the others commit.
        const bool ended = k.end == End::RolledBack ? c.rollback() : c.commit();
        const ErrorInfo error = c.lastError();
        EXPECT_TRUE(faults.fired());
        EXPECT_FALSE(c.inTransaction());
        // Whatever the ending, no journal may remain to be played back.
        EXPECT_FALSE(hotJournal(path)) << "a journal left to be played back";
        EXPECT_EQ(integrityCheck(path), "ok");
        switch (k.end) {
        case End::CommitRefused:
            EXPECT_FALSE(ended) << "the commit ended as done";
            EXPECT_TRUE(db::isReplacedFileError(error)) << error.description.toStdString();
            // The file must be byte for byte as before the transaction, with the outside change
            // undone too.
            EXPECT_TRUE(readFileBytes(path) == before) << "the transaction not wholly out";
            break;
        case End::RolledBack:
            EXPECT_TRUE(ended) << error.description.toStdString();
            EXPECT_EQ(rowsOfT(path), rowsBefore);
            break;
        case End::Committed:
            EXPECT_TRUE(ended) << error.description.toStdString();
            // AddPages doubled 100 rows to 200. The blobs are random, so only the count in the
            // digest is compared.
            EXPECT_EQ(rowsOfT(path).substr(0, 9), "200 rows ");
            break;
        }
        // Where the transaction ended without a refusal, the outside change is found at the next
        // write, and the write after that works.
        if (k.end != End::CommitRefused) {
            EXPECT_FALSE(c.execute("DELETE FROM t WHERE id = 1")) << "written into the file changed from outside";
            EXPECT_TRUE(db::isReplacedFileError(c.lastError())) << c.lastError().description.toStdString();
        }
        EXPECT_TRUE(c.execute("DELETE FROM t WHERE id = 1")) << c.lastError().description.toStdString();
        EXPECT_EQ(integrityCheck(path), "ok");
    }
}

// A write that fails while pages spill (a small cache) leaves SQLite's pager in its
// error state and the journal hot: it is played back before the failed statement
// returns, so that no other program finds it, and the file reads as before the
// transaction.
TEST(DbWatchedFile, AFailedWriteAsPagesSpillLeavesNoJournal)
{
    struct Case
    {
        const char *what;
        FaultVfs::Kind kind;
        int n;
        FaultVfs::Files files;
    };
    const Case cases[] = {
        {"a page written, nothing of it in the file", FaultVfs::Kind::WriteIoErr, 1, FaultVfs::Files::Database},
        {"a page written, the disk full half way", FaultVfs::Kind::WriteFull, 1, FaultVfs::Files::Database},
        // The second: the first comes before the journal's header is complete.
        {"the journal's sync before the pages", FaultVfs::Kind::Sync, 2, FaultVfs::Files::DatabaseAndJournal},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        BlobFileOnFaults f;
        ASSERT_NO_FATAL_FAILURE(f.open("PRAGMA cache_size = 10"));
        const QString &path = f.path;
        FaultVfs &faults = f.faults;
        db::Connection &c = f.c;
        const std::string rowsBefore = rowsOfT(path);
        ASSERT_TRUE(c.beginTransaction());
        // Armed after BEGIN, so the fault hits the n-th call of that kind during RewritePages,
        // whose pages spill with the small cache.
        faults.arm(k.kind, k.n, k.files);
        EXPECT_FALSE(c.execute(RewritePages));
        const ErrorInfo error = c.lastError();
        faults.disarm();
        EXPECT_TRUE(faults.fired());
        // The error must be the disk's, not the damaged-or-replaced one.
        expectDiskError(error);
        EXPECT_FALSE(c.inTransaction());
        EXPECT_FALSE(hotJournal(path)) << "the journal left to be played back";
        EXPECT_EQ(rowsOfT(path), rowsBefore);
        EXPECT_EQ(integrityCheck(path), "ok");
        // rollback() still succeeds after SQLite ended the transaction itself, and the same
        // statement then rewrites the rows.
        EXPECT_TRUE(c.rollback());
        EXPECT_TRUE(c.execute(RewritePages)) << c.lastError().description.toStdString();
        EXPECT_NE(rowsOfT(path), rowsBefore);
    }
}

// A transaction of the connection's own that a failed spill ended (SQLite rolled it
// back on its own): every statement after it fails with the spill's error, BEGIN and
// SAVEPOINT included, so that nothing runs in autocommit; commit() fails with that
// Italian text; once its owner ends it, the connection works again.
TEST(DbConnection, ATransactionSqliteEndedFailsEveryStatementUntilItsOwnerEndsIt)
{
    enum class End { Commit, Rollback, TransactionCommit, TransactionGoes };
    const struct
    {
        const char *what;
        End end;
    } cases[] = {
        {"commit()", End::Commit},
        {"rollback()", End::Rollback},
        {"Transaction::commit()", End::TransactionCommit},
        {"the Transaction goes", End::TransactionGoes},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        BlobFileOnFaults f;
        ASSERT_NO_FATAL_FAILURE(f.open("PRAGMA cache_size = 10"));
        db::Connection &c = f.c;
        const std::string rowsBefore = rowsOfT(f.path);
        // The Commit and Rollback cases use the connection's own begin; the other two use a
        // db::Transaction object.
        std::optional<db::Transaction> transaction;
        if (k.end == End::Commit || k.end == End::Rollback)
            ASSERT_TRUE(c.beginTransaction());
        else
            ASSERT_TRUE(transaction.emplace(c).isActive());
        // A full disk at the first write of the database file, while pages spill.
        f.faults.arm(FaultVfs::Kind::WriteFull, 1, FaultVfs::Files::Database);
        EXPECT_FALSE(c.execute(RewritePages));
        const ErrorInfo ended = c.lastError();
        f.faults.disarm();
        ASSERT_TRUE(f.faults.fired());
        ASSERT_EQ(ended.number & 0xFF, SQLITE_FULL);
        const QString full = QStringLiteral("Disco pieno: impossibile scrivere nel database \"%1\".").arg(f.path);
        ASSERT_EQ(ended.description, full);
        ASSERT_FALSE(c.inTransaction());

        // A write, BEGIN, SAVEPOINT and even a read must all fail with the spill's number and
        // text. clearError comes first, so each check sees that statement's own error.
        for (const char *sql : {"INSERT INTO t (b) VALUES (x'01')", "BEGIN", "SAVEPOINT s", "SELECT count(*) FROM t"}) {
            SCOPED_TRACE(sql);
            c.clearError();
            EXPECT_FALSE(c.execute(sql));
            EXPECT_EQ(c.lastError().number, ended.number);
            EXPECT_EQ(c.lastError().description, full);
        }
        // beginTransaction and executeScript are refused as well, and no transaction opens.
        EXPECT_FALSE(c.beginTransaction());
        EXPECT_FALSE(c.executeScript("INSERT INTO t (b) VALUES (x'02')"));
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(rowsOfT(f.path), rowsBefore);

        switch (k.end) {
        case End::Commit:
            EXPECT_FALSE(c.commit());
            EXPECT_EQ(c.lastError().description, full);
            break;
        case End::Rollback:
            EXPECT_TRUE(c.rollback()) << c.lastError().description.toStdString();
            break;
        case End::TransactionCommit:
            EXPECT_FALSE(transaction->commit());
            EXPECT_EQ(c.lastError().description, full);
            transaction.reset();
            break;
        case End::TransactionGoes:
            // The error is set again before the Transaction is destroyed, so the check shows that
            // its destruction keeps that error.
            c.setError(ended);
            transaction.reset();
            EXPECT_EQ(c.lastError().description, full) << "the error that made the owner give up is kept";
            break;
        }
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(rowsOfT(f.path), rowsBefore);
        EXPECT_EQ(integrityCheck(f.path), "ok");
        // Once the owner has ended it, a write, a new transaction with a savepoint, and a commit
        // all work again.
        EXPECT_TRUE(c.execute(RewritePages)) << c.lastError().description.toStdString();
        EXPECT_NE(rowsOfT(f.path), rowsBefore);
        EXPECT_TRUE(c.beginTransaction()) << c.lastError().description.toStdString();
        EXPECT_TRUE(c.execute("SAVEPOINT s")) << c.lastError().description.toStdString();
        EXPECT_TRUE(c.execute("INSERT INTO t (b) VALUES (x'03')"));
        EXPECT_TRUE(c.commit()) << c.lastError().description.toStdString();
        EXPECT_EQ(c.scalar("SELECT count(*) FROM t WHERE b = x'03'").toInt(), 1);
    }
}

// A truncation of the file that fails (the size left as it was), at a commit that
// shrinks the file or at a rollback of pages added past its end (which SQLite reports
// done, its playback cut short): the disk's error or none, never the damaged-or-replaced
// one; the file whole with the transaction wholly in or out, no journal left; the same
// statement then works.
TEST(DbWatchedFile, AFailedTruncationIsNoAlarm)
{
    struct Case
    {
        const char *what;
        const char *pragmas; // for the file
        const char *connection; // for the connection
        const char *statement;
        bool rollBack; // the statement in a transaction rolled back
    };
    const Case cases[] = {
        {"a commit that frees pages (auto_vacuum)", "PRAGMA auto_vacuum = FULL;", "", "DELETE FROM t WHERE id > 30",
         false},
        {"an incremental vacuum", "PRAGMA auto_vacuum = INCREMENTAL;", "DELETE FROM t WHERE id > 30",
         "PRAGMA incremental_vacuum", false},
        {"a vacuum", "", "DELETE FROM t WHERE id > 30", "VACUUM", false},
        {"the rollback of pages spilled past the end", "", "PRAGMA cache_size = 10", AddPages, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        BlobFileOnFaults f;
        ASSERT_NO_FATAL_FAILURE(f.open(k.connection, k.pragmas));
        const QString &path = f.path;
        FaultVfs &faults = f.faults;
        db::Connection &c = f.c;
        const std::string rowsBefore = rowsOfT(path);
        if (k.rollBack) {
            ASSERT_TRUE(c.beginTransaction());
            ASSERT_TRUE(c.execute(k.statement));
        }
        // The first truncate of the database file fails, leaving its size as it was.
        faults.arm(FaultVfs::Kind::Truncate, 1, FaultVfs::Files::Database);
        const bool done = k.rollBack ? c.rollback() : c.executeScript(k.statement);
        const ErrorInfo error = c.lastError();
        faults.disarm();
        EXPECT_TRUE(faults.fired());
        // A failure may be reported, but only as a disk error.
        if (!done)
            expectDiskError(error);
        EXPECT_FALSE(c.inTransaction());
        EXPECT_FALSE(hotJournal(path)) << "the journal left to be played back";
        EXPECT_EQ(integrityCheck(path), "ok");
        const std::string rows = rowsOfT(path);
        // The transaction either stayed wholly out or went wholly in: deleting ids above 30 from
        // 100 rows leaves 30.
        EXPECT_TRUE(rows == rowsBefore || rows.substr(0, 8) == "30 rows ") << rows;
        // The same statement must work once the fault is disarmed.
        EXPECT_TRUE(c.executeScript(k.statement)) << c.lastError().description.toStdString();
        EXPECT_TRUE(c.execute("DELETE FROM t WHERE id = 1")) << c.lastError().description.toStdString();
        EXPECT_FALSE(hotJournal(path));
        EXPECT_EQ(integrityCheck(path), "ok");
    }
}

// An unlock that fails (the lock kept), at each unlock in turn of a run of writes and
// reads, one holding the file meanwhile: the disk's error or none, never the
// damaged-or-replaced one; the file whole, no journal left; the layer then still finds
// a change from outside at the next write.
TEST(DbWatchedFile, AFailedUnlockIsNoAlarmAndTheLayerStillWatches)
{
    // Run n fails the n-th unlock. Runs go on until one in which unlock n never came, so every
    // unlock of the sequence has been faulted once; 100 runs is the bound.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_LT(n, 100) << "no end to the unlocks";
        BlobFileOnFaults f;
        ASSERT_NO_FATAL_FAILURE(f.open("PRAGMA cache_size = 10"));
        const QString &path = f.path;
        FaultVfs &faults = f.faults;
        db::Connection &c = f.c;
        faults.arm(FaultVfs::Kind::Unlock, n);
        // A statement may fail, but only with a disk error.
        auto run = [&](const char *sql) {
            if (!c.executeScript(sql)) {
                SCOPED_TRACE(sql);
                expectDiskError(c.lastError());
            }
        };
        {
            // The reader holds the file while the two writes inside the block run.
            db::Statement reader(c);
            ASSERT_TRUE(reader.prepare("SELECT id FROM t"));
            ASSERT_TRUE(reader.next());
            run("UPDATE t SET b = randomblob(3000) WHERE id = 2");
            run("BEGIN; UPDATE t SET b = randomblob(3000); COMMIT;");
        }
        run("SELECT count(*) FROM t");
        run("BEGIN; UPDATE t SET b = randomblob(3000); COMMIT;");
        run("INSERT INTO t (b) VALUES (randomblob(10))");
        faults.disarm();
        // A failed unlock may leave a transaction open; it is rolled back before the checks.
        if (c.inTransaction())
            c.rollback();
        EXPECT_FALSE(hotJournal(path));
        EXPECT_EQ(integrityCheck(path), "ok");
        // A change from outside after it is found at the next write.
        ASSERT_TRUE(writeFromOutside(path, 68, QByteArray("\x5a\xa5", 2)));
        EXPECT_FALSE(c.execute("DELETE FROM t WHERE id = 1"));
        EXPECT_TRUE(db::isReplacedFileError(c.lastError())) << c.lastError().description.toStdString();
        // Only the first write after the change is refused.
        EXPECT_TRUE(c.execute("DELETE FROM t WHERE id = 1")) << c.lastError().description.toStdString();
        EXPECT_EQ(integrityCheck(path), "ok");
        // A run in which the armed unlock never came has gone past the last unlock, so the loop
        // ends.
        if (!faults.fired())
            break;
    }
}

// --- The lock of a database file ------------------------------------------------

// The in-use text of a lock file naming this process.
QString inUseByThisProcess(const QString &databaseFile, const QString &lockFile)
{
    // The text names the host, the process and the lock file's modification time in dd/MM/yyyy
    // HH:mm form.
    return QStringLiteral("Il database \"%1\" è in uso da un altro programma (computer \"%2\", processo %3, dal %4; "
                          "blocco \"%5\"); riprovare più tardi.")
        .arg(databaseFile, QSysInfo::machineHostName(), QString::number(getpid()),
             QFileInfo(lockFile).lastModified().toString("dd/MM/yyyy HH:mm"), lockFile);
}

// One holder for a file under any of its names, a hard link included (a name of
// its own, so a lock file of its own); the lock of a process that ended without
// releasing it is taken over.
TEST(DbLock, OneHolderPerFileAndNoneAfterItsProcessEnds)
{
    TempDir dir;
    testdb::CurrentDb db(dir.file("Quv2013.mdb"));
    db.close();
    // A symbolic link and a hard link to the database.
    ASSERT_TRUE(QFile::link(dir.file("Quv2013.mdb"), dir.file("collegamento.mdb")));
    ASSERT_EQ(::link(QFile::encodeName(dir.file("Quv2013.mdb")).constData(),
                     QFile::encodeName(dir.file("fisso.mdb")).constData()), 0);

    db::DatabaseLock first;
    // Locking creates Quv2013.mdb.lock next to the file.
    ASSERT_TRUE(first.lock(dir.file("Quv2013.mdb")));
    EXPECT_TRUE(QFile::exists(dir.file("Quv2013.mdb.lock")));
    // Through either link the first lock is seen as holding the file, and a second lock fails with
    // SQLITE_BUSY, naming the first lock's file.
    for (const char *name : {"collegamento.mdb", "fisso.mdb"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(first.holds(dir.file(name)));
        db::DatabaseLock second;
        EXPECT_FALSE(second.lock(dir.file(name)));
        EXPECT_FALSE(second.holds(dir.file(name)));
        EXPECT_EQ(second.lastError().number, SQLITE_BUSY);
        EXPECT_EQ(second.lastError().description, inUseByThisProcess(dir.file(name), dir.file("Quv2013.mdb.lock")));
    }
    first.unlock();
    // unlock removes the lock file.
    EXPECT_FALSE(QFile::exists(dir.file("Quv2013.mdb.lock")));

    // A process that locks the file and ends at once, as a crash would.
    const pid_t child = fork();
    if (child == 0) {
        db::DatabaseLock lock;
        // The child locks and exits without unlocking, which leaves the lock file behind.
        _exit(lock.lock(dir.file("Quv2013.mdb")) ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(dir.file("Quv2013.mdb.lock")));
    db::DatabaseLock second;
    // The stale lock is taken over through the hard link, and it then holds the file under its
    // first name too.
    EXPECT_TRUE(second.lock(dir.file("fisso.mdb")));
    EXPECT_TRUE(second.holds(dir.file("Quv2013.mdb")));
    // The first lock, released earlier, cannot take the file back from the second.
    EXPECT_FALSE(first.lock(dir.file("Quv2013.mdb")));
}

// Lock files left behind: taken over when nobody holds the database; one written
// on another computer only when the user says so. Without the file's own lock a
// lock naming nobody waits five seconds and one naming a live process here holds.
TEST(DbLock, StaleLockFilesAreTakenOver)
{
    TempDir dir;
    testdb::CurrentDb db(dir.file("Quv2013.mdb"));
    db.close();
    const QString file = dir.file("Quv2013.mdb");
    const QString lockFile = file + ".lock";
    // A child that exits and is reaped gives a process number that is no longer running.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const QByteArray here = QSysInfo::machineHostName().toUtf8();
    // The parent of the test process, alive while the test runs, written as a holder on this
    // computer: process number, program name and host, one per line.
    const QByteArray live = QByteArray::number(getppid()) + "\nquv\n" + here + "\n";

    enum Answer { NotAsked, Yes, No };
    struct Case { const char *what; QByteArray content; int ageSeconds; bool fileLock; Answer answer; bool taken; };
    const Case cases[] = {
        {"empty", "", 0, true, NotAsked, true},
        {"garbage", QByteArray("\xff\x00\x01\nx\n\n", 7), 0, true, NotAsked, true},
        {"dead process", QByteArray::number(dead) + "\nquv\n" + here + "\n", 0, true, NotAsked, true},
        {"live process without the file", live, 0, true, NotAsked, true},
        {"another computer, yes", "4242\nquv\naltro-pc\n", 0, true, Yes, true},
        {"another computer, no", "4242\nquv\naltro-pc\n", 0, true, No, false},
        {"empty, new, lock file only", "", 0, false, NotAsked, false},
        {"empty, old, lock file only", "", 6, false, NotAsked, true},
        {"garbage, old, lock file only", QByteArray("\xff\x00\x01\nx\n\n", 7), 60, false, NotAsked, true},
        {"dead process, lock file only", QByteArray::number(dead) + "\nquv\n" + here + "\n", 0, false, NotAsked, true},
        {"live process, lock file only", live, 3600, false, NotAsked, false},
        {"another computer, yes, lock file only", "4242\nquv\naltro-pc\n", 0, false, Yes, true},
        {"another computer, no, lock file only", "4242\nquv\naltro-pc\n", 0, false, No, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<LockFileOnly> lockFileOnly;
        // Cases without the file's own lock use LockFileOnly, so that only the lock file decides.
        if (!c.fileLock)
            lockFileOnly.emplace();
        dir.write("Quv2013.mdb.lock", c.content);
        // The lock file's modification time is set back by the case's age; for example, the empty
        // file 6 seconds old is taken and the new one is not.
        const QDateTime written = QDateTime::currentDateTime().addSecs(-c.ageSeconds);
        {
            QFile f(lockFile);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(written, QFileDevice::FileModificationTime));
        }
        QStringList questions;
        // The callback records each question and answers with the case's answer.
        db::DatabaseLock lock([&](const QString &question) {
            questions << question;
            return c.answer == Yes;
        });
        EXPECT_EQ(lock.lock(file), c.taken);
        EXPECT_EQ(lock.holds(file), c.taken);
        // The user is asked only about locks written on another computer.
        if (c.answer == NotAsked) {
            EXPECT_TRUE(questions.isEmpty());
        } else {
            EXPECT_EQ(questions.size(), 1);
            EXPECT_EQ(questions.value(0), QStringLiteral("Il database \"%1\" risulta aperto sul computer \"altro-pc\" dal %2 "
                                                   "(blocco \"%3\"). Se il programma non è più aperto su quel computer, "
                                                   "eliminare il blocco e aprire il database?")
                                        .arg(file, written.toString("dd/MM/yyyy HH:mm"), lockFile));
        }
        if (c.taken) {
            // A lock that is taken gets its file rewritten with this process's number, the
            // application name and the host.
            EXPECT_EQ(dir.read("Quv2013.mdb.lock"), QByteArray::number(getpid()) + "\n"
                          + QCoreApplication::applicationName().toUtf8() + "\n" + here + "\n");
            lock.unlock();
            EXPECT_FALSE(QFile::exists(lockFile));
            continue;
        }
        EXPECT_EQ(dir.read("Quv2013.mdb.lock"), c.content);
        // The refusal text depends on whether the lock file names a holder: readHolder parses it,
        // and named() picks the long form or the short one.
        const db::LockHolder holder = db::DatabaseLock::readHolder(lockFile);
        EXPECT_EQ(lock.lastError().description,
                  holder.named()
                      ? QStringLiteral("Il database \"%1\" è in uso da un altro programma (computer \"%2\", processo %3, "
                                       "dal %4; blocco \"%5\"); riprovare più tardi.")
                            .arg(file, holder.host, QString::number(holder.pid),
                                 written.toString("dd/MM/yyyy HH:mm"), lockFile)
                      : QStringLiteral("Il database \"%1\" è in uso da un altro programma (blocco \"%2\"); "
                                       "riprovare più tardi.")
                            .arg(file, lockFile));
    }
}

TEST(DbConnection, ListsTheUserTables)
{
    Fixture f;
    const QStringList tables = f.c().tableNames();
    EXPECT_TRUE(tables.contains("SezAnag"));
    // SQLite's internal tables are left out.
    EXPECT_FALSE(tables.contains("sqlite_sequence"));
}

TEST(DbConnection, TransactionRollsBackUnlessCommitted)
{
    Fixture f;
    {
        // A Transaction destroyed without commit rolls back, so the declaration added inside it is
        // gone.
        db::Transaction t(f.c());
        ASSERT_TRUE(t.isActive());
        f.db.addDeclaration();
    }
    EXPECT_EQ(f.db.count("SezAnag"), 0);
    {
        db::Transaction t(f.c());
        f.db.addDeclaration();
        EXPECT_TRUE(t.commit());
    }
    EXPECT_EQ(f.db.count("SezAnag"), 1);
}

// --- Values -----------------------------------------------------------------

TEST(DbValues, TextGoesInAndOutUnchanged)
{
    Fixture f;
    // Quotes, SQL fragments and non-ASCII letters are bound as values, so they are stored and
    // matched exactly as given.
    const QString texts[] = {
        QStringLiteral("L'ALTRA DITTA \"SRL\""),
        QStringLiteral("100% ; DROP TABLE Ditte; --"),
        QStringLiteral("x' OR '1'='1"),
        QStringLiteral("ÀÈÌ ÒÙ € ß"),
    };
    int n = 0;
    for (const QString &t : texts) {
        const QString key = QStringLiteral("K%1").arg(++n);
        ASSERT_TRUE(f.c().execute("INSERT INTO Ditte (codFisc, ragSoc) VALUES (?, ?)", {key, t}));
        EXPECT_EQ(f.db.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = ?", {key}).toString(), t);
        EXPECT_EQ(f.db.scalar("SELECT codFisc FROM Ditte WHERE ragSoc = ?", {t}).toString(), key);
    }
    EXPECT_EQ(f.db.count("Ditte"), 4);
}

TEST(DbValues, NullAndEmptyTextStayApart)
{
    Fixture f;
    ASSERT_TRUE(f.c().execute("INSERT INTO Ditte (codFisc, ragSoc, via) VALUES (?, ?, ?)",
                              {"A", QVariant(), QString("")}));
    db::Recordset rs;
    ASSERT_TRUE(rs.open(f.c(), "SELECT ragSoc, via FROM Ditte"));
    EXPECT_FALSE(rs.value("ragSoc").isValid());
    EXPECT_TRUE(rs.value("via").isValid());
    EXPECT_EQ(rs.value("via").toString(), QString());
}

TEST(DbValues, TypedColumnsComeOutTyped)
{
    Fixture f;
    const qint64 sa = f.db.addDeclaration({{"saDataPrec", QDate(2012, 2, 29)}, {"saAnnulla", true}});
    // Raw 12345678 ten-thousandths is 1234.5678; fromInt(2) is stored as raw 20000.
    const qint64 rif = f.db.insert("SezRif", {{"saID", sa}, {"rifCod", "160104"},
                                              {"qtaProd", QVariant::fromValue(Currency::fromRaw(12345678))}});
    f.db.insert("SezRif", {{"saID", sa}, {"rifCod", "160106"}, {"qtaProd", QVariant::fromValue(Currency::fromInt(2))}});
    const QDateTime when(QDate(2013, 2, 8), QTime(17, 5, 9));
    f.db.insert("expTab", {{"expData", when}, {"expDic", 3}});

    // Stored forms: -1, ISO date, raw count of ten-thousandths.
    EXPECT_EQ(f.db.scalar("SELECT CAST(saAnnulla AS INTEGER) FROM SezAnag").toLongLong(), -1);
    EXPECT_EQ(f.db.scalar("SELECT saDataPrec FROM SezAnag").toString(), QStringLiteral("2012-02-29"));
    EXPECT_EQ(f.db.scalar("SELECT qtaProd FROM SezRif WHERE rifID = ?", {rif}).value<Currency>().raw(), 12345678);

    db::Recordset rs;
    ASSERT_TRUE(rs.open(f.c(), "SELECT saDataPrec, saAnnulla, saExp, vfuAut208, ExpID FROM SezAnag"));
    EXPECT_EQ(rs.value("saDataPrec").toDate(), QDate(2012, 2, 29));
    EXPECT_EQ(rs.value("saAnnulla").typeId(), QMetaType::Bool);
    EXPECT_TRUE(rs.value("saAnnulla").toBool());
    EXPECT_FALSE(rs.value("saExp").toBool());
    EXPECT_FALSE(rs.value("vfuAut208").isValid());
    EXPECT_EQ(rs.value("ExpID").toInt(), 0);

    ASSERT_TRUE(rs.open(f.c(), "SELECT qtaProd FROM SezRif ORDER BY rifID"));
    EXPECT_EQ(rs.value(0).value<Currency>(), Currency::fromRaw(12345678));
    ASSERT_TRUE(rs.open(f.c(), "SELECT expData FROM expTab"));
    EXPECT_EQ(rs.value(0).toDateTime(), when);

    // A computed column is handed out as SQLite gives it: the caller converts it.
    ASSERT_TRUE(rs.open(f.c(), "SELECT SUM(qtaProd) AS tot FROM SezRif"));
    // The SUM comes back as a plain integer of ten-thousandths: 12345678 + 20000 = 12365678.
    EXPECT_EQ(Currency::fromRaw(rs.value("tot").toLongLong()), Currency::fromRaw(12345678 + 20000));
}

// A cursor's text as stored, in UTF-8, only where its value is that text; and the
// serial of its columns, the same for every open of one query until the table changes.
TEST(DbCursor, StoredTextAndColumnsSerial)
{
    Fixture f;
    f.db.addDeclaration({{"ragSoc", "città"}, {"saDataPrec", QDate(2012, 2, 29)}});
    db::Cursor rows;
    ASSERT_TRUE(rows.open(f.c(), "SELECT ragSoc, saID, saDataPrec, vfuAut208 FROM SezAnag", {}));
    QByteArrayView bytes;
    // utf8 hands out the stored bytes only for a text value; numbers, dates, nulls and reads past
    // the end give false.
    EXPECT_TRUE(rows.utf8(0, bytes));
    EXPECT_EQ(bytes, QByteArrayView("citt\xc3\xa0"));
    EXPECT_FALSE(rows.utf8(1, bytes)); // a number
    EXPECT_FALSE(rows.utf8(2, bytes)); // a date, handed out as one
    EXPECT_FALSE(rows.utf8(3, bytes)); // missing
    rows.moveNext();
    EXPECT_FALSE(rows.utf8(0, bytes)); // past the end

    ASSERT_TRUE(rows.open(f.c(), "SELECT * FROM expTab", {}));
    // The same query opened twice keeps its serial. After ALTER TABLE, the new column is found and
    // the serial differs.
    const quint64 serial = rows.columnsSerial();
    ASSERT_TRUE(rows.open(f.c(), "SELECT * FROM expTab", {}));
    EXPECT_EQ(rows.columnsSerial(), serial);
    EXPECT_EQ(rows.fieldIndex("extra"), -1);
    ASSERT_TRUE(f.c().execute("ALTER TABLE expTab ADD COLUMN extra INTEGER"));
    ASSERT_TRUE(rows.open(f.c(), "SELECT * FROM expTab", {}));
    EXPECT_NE(rows.columnsSerial(), serial);
    EXPECT_GE(rows.fieldIndex("extra"), 0);
}

TEST(DbValues, YesNoRefusesSqlTrue)
{
    Fixture f;
    const qint64 sa = f.db.addDeclaration();
    // SQL's 1 for true fails the Yes/No check, while a bound true goes in as -1.
    EXPECT_FALSE(f.c().execute("UPDATE SezAnag SET saExp = 1 WHERE saID = ?", {sa}));
    EXPECT_EQ(f.c().lastError().number, SQLITE_CONSTRAINT_CHECK);
    EXPECT_TRUE(f.c().execute("UPDATE SezAnag SET saExp = ? WHERE saID = ?", {true, sa}));
    EXPECT_EQ(f.db.scalar("SELECT CAST(saExp AS INTEGER) FROM SezAnag").toLongLong(), -1);
}

TEST(DbValues, TextLengthsAreChecked)
{
    Fixture f;
    // cap takes at most 5 characters: 6 fail a CHECK.
    EXPECT_FALSE(f.c().execute("INSERT INTO Ditte (codFisc, cap) VALUES (?, ?)", {"A", "123456"}));
    EXPECT_EQ(f.c().lastError().number, SQLITE_CONSTRAINT_CHECK);
    EXPECT_TRUE(f.c().execute("INSERT INTO Ditte (codFisc, cap) VALUES (?, ?)", {"A", "12345"}));
}

TEST(DbValues, WrongNumberOfValuesIsAnError)
{
    Fixture f;
    // A placeholder without a value is an error, and two statements in one execute are refused
    // too.
    EXPECT_FALSE(f.c().execute("DELETE FROM Ditte WHERE codFisc = ?", {}));
    EXPECT_TRUE(f.c().lastError().isError());
    EXPECT_FALSE(f.c().execute("DELETE FROM Ditte; DELETE FROM Setup"));
}

// --- Prepared statements ------------------------------------------------------

// One statement run row after row: each run takes its own values, a failed run
// leaves the next one free to succeed, and no run keeps the statement open.
TEST(DbPrepared, RunsAgainAndAgainWithNewValues)
{
    Fixture f;
    db::PreparedStatement insert(f.c());
    db::PreparedStatement lookup(f.c());
    ASSERT_TRUE(insert.prepare("INSERT INTO Ditte (codFisc, cap) VALUES (?, ?)"));
    ASSERT_TRUE(lookup.prepare("SELECT cap FROM Ditte WHERE codFisc = ?"));
    struct Case
    {
        const char *codFisc;
        QVariant cap;
        bool inserted;
    };
    // A refused run (too long, or a duplicate key) sets the error, and the next run with good
    // values still succeeds.
    const Case cases[] = {
        {"A", "10121", true},
        {"B", "123456", false}, // too long: refused
        {"C", QVariant(), true},
        {"A", "20100", false}, // the key is there
        {"D", "00100", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codFisc);
        EXPECT_EQ(insert.execute({c.codFisc, c.cap}), c.inserted);
        // The error reflects each run alone, so a success clears the previous failure.
        EXPECT_EQ(f.c().lastError().isError(), !c.inserted);
    }
    EXPECT_EQ(lookup.scalar({"A"}).toString(), "10121");
    // A look-up that finds no row gives an invalid value without setting an error.
    EXPECT_FALSE(lookup.scalar({"B"}).isValid());
    EXPECT_FALSE(f.c().lastError().isError());
    EXPECT_FALSE(lookup.scalar({"C"}).isValid());
    EXPECT_EQ(lookup.scalar({"D"}).toString(), "00100");
    // Only A, C and D went in.
    EXPECT_EQ(f.db.count("Ditte"), 3);
    // A look-up that stopped at its first row holds no lock: the table can go.
    ASSERT_TRUE(f.c().execute("CREATE TABLE t (x)"));
    ASSERT_TRUE(f.c().execute("INSERT INTO t VALUES (1), (2)"));
    db::PreparedStatement first(f.c());
    ASSERT_TRUE(first.prepare("SELECT x FROM t ORDER BY x"));
    // scalar takes the first row and lets the statement go, so it does not block DROP TABLE.
    EXPECT_EQ(first.scalar({}).toInt(), 1);
    EXPECT_TRUE(f.c().execute("DROP TABLE t")) << f.c().lastError().description.toStdString();
}

TEST(DbPrepared, AStatementThatCannotBePreparedFailsEveryRunWithItsReason)
{
    Fixture f;
    db::PreparedStatement st(f.c());
    EXPECT_FALSE(st.prepare("INSERT INTO Mancante (x) VALUES (?)"));
    const ErrorInfo reason = f.c().lastError();
    ASSERT_TRUE(reason.isError());
    EXPECT_FALSE(st.isPrepared());
    // Every run, even after clearError, reports the prepare's reason again.
    for (int run = 0; run < 2; ++run) {
        f.c().clearError();
        EXPECT_FALSE(st.execute({1}));
        EXPECT_EQ(f.c().lastError().description, reason.description);
        EXPECT_FALSE(st.scalar({1}).isValid());
        EXPECT_EQ(f.c().lastError().number, reason.number);
    }
}

// --- Statements kept for reuse ------------------------------------------------------

int liveStatements(db::Connection &c)
{
    int n = 0;
    // Counts every prepared statement SQLite holds on the connection.
    for (sqlite3_stmt *s = sqlite3_next_stmt(c.handle(), nullptr); s; s = sqlite3_next_stmt(c.handle(), s))
        ++n;
    return n;
}

// A query opened again and again runs on one statement, bound afresh each time;
// a statement still stepping is never handed to a second user of the same text.
TEST(DbStatementCache, ARepeatedQueryReusesOneStatementNeverTwoUsersAtOnce)
{
    db::Connection c;
    ASSERT_TRUE(c.openInMemory());
    ASSERT_TRUE(c.execute("CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT)"));
    for (int k = 1; k <= 5; ++k)
        ASSERT_TRUE(c.execute("INSERT INTO t (k, v) VALUES (?, ?)", {k, QStringLiteral("v%1").arg(k)}));
    const QString byKey = QStringLiteral("SELECT v FROM t WHERE k = ?");
    // 50 opens of one query, with keys 1 to 5 in turn.
    for (int round = 0; round < 50; ++round) {
        db::Recordset rs;
        const int k = round % 5 + 1;
        ASSERT_TRUE(rs.open(c, byKey, {k}));
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value(0).toString(), QStringLiteral("v%1").arg(k));
    }
    EXPECT_EQ(liveStatements(c), 2); // byKey and the insert; the CREATE is never kept

    // Interleaved users of one text: a statement half way through its rows, a
    // prepared statement holding its own, a recordset and a scalar look-up.
    const QString all = QStringLiteral("SELECT k FROM t WHERE k >= ? ORDER BY k");
    db::Recordset rs;
    // rs is opened again below with another value while walking is still half way through, so each
    // user must get a statement of its own.
    ASSERT_TRUE(rs.open(c, all, {1})); // its statement kept
    EXPECT_EQ(rs.recordCount(), 5);
    db::Statement walking(c);
    ASSERT_TRUE(walking.prepare(all));
    ASSERT_TRUE(walking.bind({2}));
    ASSERT_TRUE(walking.next());
    EXPECT_EQ(walking.value(0).toInt(), 2);
    db::PreparedStatement held(c);
    ASSERT_TRUE(held.prepare(all));
    EXPECT_EQ(held.scalar({4}).toInt(), 4);
    ASSERT_TRUE(rs.open(c, all, {3}));
    EXPECT_EQ(rs.recordCount(), 3);
    EXPECT_EQ(c.scalar(all, {5}).toInt(), 5);
    // walking then goes on from 2 through 3, 4 and 5, untouched by the opens in between.
    for (int expected = 3; expected <= 5; ++expected) {
        ASSERT_TRUE(walking.next());
        EXPECT_EQ(walking.value(0).toInt(), expected);
    }
    EXPECT_FALSE(walking.next());
    EXPECT_FALSE(walking.failed());
}

// A row copied from one connection's statement into another's insert, column by
// column as SQLite holds it, and read back as stored; one parameter bound alone.
TEST(DbStatement, ColumnsBoundAsStoredAcrossConnections)
{
    db::Connection from, to;
    ASSERT_TRUE(from.openInMemory());
    ASSERT_TRUE(to.openInMemory());
    // A DATE column's value goes as stored, not as the date a record set reads.
    ASSERT_TRUE(from.execute("CREATE TABLE s (a, b, c, d, e, g DATE)"));
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold.
    ASSERT_TRUE(from.execute("INSERT INTO s VALUES (9007199254740993, 2.5, 'città', x'00ff', NULL, '2012-01-05 10:00')"));
    ASSERT_TRUE(to.execute("CREATE TABLE t (a, b, c, d, e, f, g)"));
    db::Statement src(from), insert(to);
    ASSERT_TRUE(src.prepare("SELECT a, b, c, d, e, g FROM s"));
    ASSERT_TRUE(src.next());
    // Columns 0 to 5 of src fill parameters 1 to 6 (a, b, c, d, e, g); parameter 7, f, is bound
    // alone.
    ASSERT_TRUE(insert.prepare("INSERT INTO t (a, b, c, d, e, g, f) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(insert.bindColumn(i + 1, src, i));
    // A Currency of raw 12345 is stored as the integer 12345.
    ASSERT_TRUE(insert.bindValue(7, QVariant::fromValue(Currency::fromRaw(12345))));
    ASSERT_TRUE(insert.run());
    // typeof shows that each column kept its storage class; g is left out here and read back as
    // text below.
    EXPECT_EQ(to.scalar("SELECT typeof(a) || typeof(b) || typeof(c) || typeof(d) || typeof(e) || typeof(f) FROM t")
                  .toString(),
              QStringLiteral("integerrealtextblobnullinteger"));
    EXPECT_EQ(to.scalar("SELECT a FROM t").toLongLong(), 9007199254740993LL); // beyond a double's precision
    EXPECT_EQ(to.scalar("SELECT c FROM t").toString(), QStringLiteral("città"));
    EXPECT_EQ(to.scalar("SELECT hex(d) FROM t").toString(), QStringLiteral("00FF"));
    EXPECT_EQ(to.scalar("SELECT f FROM t").toLongLong(), 12345);
    EXPECT_EQ(to.scalar("SELECT g FROM t").toString(), QStringLiteral("2012-01-05 10:00"));

    // The stored forms as read without a QVariant.
    qint64 n = 0;
    EXPECT_TRUE(src.wholeNumber(0, n));
    EXPECT_EQ(n, 9007199254740993LL);
    // wholeNumber succeeds only for an integer column: the real, the text and the null give false.
    const bool notWhole[] = {src.wholeNumber(1, n), src.wholeNumber(2, n), src.wholeNumber(4, n)};
    EXPECT_EQ(QList<bool>(std::begin(notWhole), std::end(notWhole)), (QList<bool>{false, false, false}));
    EXPECT_EQ((QList<bool>{src.isNull(0), src.isNull(2), src.isNull(4)}), (QList<bool>{false, false, true}));
}

// What a kept statement must not hide: a schema changed on this connection or on
// another, a connection reopened on another file.
TEST(DbStatementCache, NothingStaleComesBack)
{
    TempDir dir;
    const QString path = dir.file("a.db"), other = dir.file("b.db");
    db::Connection c, second;
    ASSERT_TRUE(c.create(path));
    ASSERT_TRUE(c.execute("CREATE TABLE t (a)"));
    ASSERT_TRUE(c.execute("INSERT INTO t VALUES (1)"));
    ASSERT_TRUE(second.open(path));
    const QString star = QStringLiteral("SELECT * FROM t");
    struct Case
    {
        const char *name;
        std::function<bool()> change;
        int fields;
    };
    // Each change raises the column count that the next open must see: 2, then 3 (t made again
    // with three columns), 4 (added by the second connection), and 6 (two columns added by
    // script).
    const Case cases[] = {
        {"column added here", [&] { return c.execute("ALTER TABLE t ADD COLUMN b"); }, 2},
        {"table made again here",
         [&] { return c.execute("DROP TABLE t") && c.execute("CREATE TABLE t (a, b, c)")
                      && c.execute("INSERT INTO t (a) VALUES (1)"); }, 3},
        {"column added by another connection", [&] { return second.execute("ALTER TABLE t ADD COLUMN d"); }, 4},
        {"schema script", [&] { return c.executeScript("ALTER TABLE t ADD COLUMN e; ALTER TABLE t ADD COLUMN f;"); },
         6},
    };
    db::Recordset rs;
    ASSERT_TRUE(rs.open(c, star));
    EXPECT_EQ(rs.fieldCount(), 1);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(k.change());
        ASSERT_TRUE(rs.open(c, star)) << rs.lastError().description.toStdString();
        EXPECT_EQ(rs.fieldCount(), k.fields);
        EXPECT_EQ(rs.recordCount(), 1);
    }
    second.close();

    // c is created on another file whose t has two columns and no rows; nothing kept from the
    // first file may answer for it.
    ASSERT_TRUE(c.create(other));
    ASSERT_TRUE(c.execute("CREATE TABLE t (x, y)"));
    ASSERT_TRUE(rs.open(c, star));
    EXPECT_EQ(rs.fieldCount(), 2);
    EXPECT_EQ(rs.recordCount(), 0);
}

// --- LIKE and ordering ------------------------------------------------------------

TEST(DbLike, MatchesWithoutRegardToCaseInEveryScript)
{
    struct Case { const char *pattern, *text; bool match; };
    // Case is folded for accented letters too, so città matches CITTÀ, but accents are not
    // dropped, so citta does not. _ needs one character, so it fails on empty text.
    const Case cases[] = {
        {"agliè%", "AGLIÈ", true},
        {"%ÈÀ", "caffèà", true},
        {"to%", "TORINO", true},
        {"%rin_", "TORINO", true},
        {"t_rino", "TORINO", true},
        {"%ino", "TORINI", false},
        {"%", "", true},
        {"_", "", false},
        {"a%b%c", "AxxBxxC", true},
        {"a%b%c", "AxxCxxB", false},
        {"città", "CITTÀ", true},
        {"citta", "CITTÀ", false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string(k.pattern) + " / " + k.text);
        EXPECT_EQ(db::likeMatch(QString::fromUtf8(k.pattern), QString::fromUtf8(k.text)), k.match);
    }
    // With '!' as the escape, % is a literal.
    EXPECT_TRUE(db::likeMatch("100!%", "100%", '!'));
    EXPECT_FALSE(db::likeMatch("100!%", "1000", '!'));
}

TEST(DbLike, QueriesUseIt)
{
    Fixture f;
    // LIKE in SQL uses the same matching, so agliè% finds comune 3, stored as AGLIÈ.
    EXPECT_EQ(f.db.scalar("SELECT comIstat FROM Comuni WHERE comDesc LIKE ?", {QStringLiteral("agliè%")}).toInt(), 3);
    EXPECT_EQ(f.db.scalar("SELECT count(*) FROM Comuni WHERE comDesc NOT LIKE ?", {QStringLiteral("%È")}).toInt(), 4);
    // With '!' as the escape, %!_% asks for a literal underscore, which no comune name contains.
    EXPECT_EQ(f.db.scalar("SELECT count(*) FROM Comuni WHERE comDesc LIKE ? ESCAPE '!'", {"%!_%"}).toInt(), 0);
    // Key look-ups keep SQLite's own NOCASE collation.
    EXPECT_EQ(f.db.scalar("SELECT rifDesc FROM Rifiuti WHERE rifCod = ?", {"160104"}).toString(),
              QStringLiteral("veicoli fuori uso"));
    EXPECT_EQ(f.db.scalar("SELECT prvIstat FROM Province WHERE prvSigla = ?", {"to"}).toInt(), 1);
}

TEST(DbSchema, PrivatePersonsSortFirst)
{
    Fixture f;
    const qint64 sa = f.db.addDeclaration();
    const qint64 vfu = f.db.insert("SezVfu", {{"saID", sa}, {"vfuTipo", 1}});
    f.db.insert("ModVfu", {{"vfuID", vfu}, {"tipoMod", 1}, {"rifCod", "160104"}, {"codFisc", "A"}});
    f.db.insert("ModVfu", {{"vfuID", vfu}, {"tipoMod", 1}, {"rifCod", "160104"}, {"Privati", true}});
    f.db.insert("ModVfu", {{"vfuID", vfu}, {"tipoMod", 1}, {"rifCod", "160104"}, {"codFisc", "B"}});
    db::Recordset rs;
    // Privati true is stored as -1, which sorts before 0, so the private row comes first even
    // though it was inserted second.
    ASSERT_TRUE(rs.open(f.c(), "SELECT Privati, codFisc FROM ModVfu WHERE vfuID = ? ORDER BY Privati, mvID", {vfu}));
    ASSERT_EQ(rs.recordCount(), 3);
    EXPECT_TRUE(rs.value("Privati").toBool());
    EXPECT_FALSE(rs.value("codFisc").isValid());
    rs.moveNext();
    EXPECT_EQ(rs.value("codFisc").toString(), QStringLiteral("A"));
}

TEST(DbSchema, DeletingAParentDeletesEveryDescendant)
{
    Fixture f;
    const qint64 sa = f.db.addDeclaration();
    const qint64 other = f.db.addDeclaration({{"codFisc", "99999999999"}});
    // Both declarations get the same tree of child rows, so deleting one leaves exactly one row in
    // every table.
    for (qint64 decl : {sa, other}) {
        const qint64 rif = f.db.insert("SezRif", {{"saID", decl}, {"rifCod", "010101"}});
        const qint64 mr = f.db.insert("ModRif", {{"rifID", rif}, {"tipoMod", 4}});
        f.db.insert("RecRif", {{"mrID", mr}, {"Posizione", 1}, {"Codice", "R1"}});
        const qint64 in = f.db.insert("SezInt", {{"saID", decl}, {"rifCod", "010101"}});
        f.db.insert("ModInt", {{"intID", in}, {"tipoMod", 1}});
        const qint64 vfu = f.db.insert("SezVfu", {{"saID", decl}, {"vfuTipo", 1}});
        f.db.insert("RecVfu", {{"vfuID", vfu}, {"Posizione", 1}, {"rifCod", "160104"}});
        const qint64 mv = f.db.insert("ModVfu", {{"vfuID", vfu}, {"tipoMod", 4}, {"rifCod", "160104"}});
        f.db.insert("RecModVfu", {{"mvID", mv}, {"Posizione", 2}, {"Codice", "D1"}});
        const qint64 sr = f.db.insert("SezRaee", {{"saID", decl}, {"srTipo", 1}, {"srRAEE", 1}});
        f.db.insert("RecRaee", {{"srID", sr}, {"Posizione", 1}, {"rifCod", "160106"}});
        const qint64 msr = f.db.insert("ModRaee", {{"srID", sr}, {"tipoMod", 4}, {"rifCod", "160106"}});
        f.db.insert("RecModRaee", {{"msrID", msr}, {"Posizione", 1}, {"Codice", "R13"}});
    }
    ASSERT_TRUE(f.c().execute("DELETE FROM SezAnag WHERE saID = ?", {sa}));
    for (const char *table : {"SezRif", "ModRif", "RecRif", "SezInt", "ModInt", "SezVfu", "RecVfu", "ModVfu",
                              "RecModVfu", "SezRaee", "RecRaee", "ModRaee", "RecModRaee"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(f.db.count(table), 1); // only the other declaration's rows are left
    }
    // A child without its parent is refused.
    EXPECT_FALSE(f.c().execute("INSERT INTO ModRif (rifID, tipoMod) VALUES (?, 1)", {987654}));
    EXPECT_EQ(f.c().lastError().number, SQLITE_CONSTRAINT_FOREIGNKEY);
}

TEST(DbSchema, KeysAreNeverReused)
{
    Fixture f;
    const qint64 first = f.db.addDeclaration();
    const qint64 second = f.db.addDeclaration();
    // The highest key is deleted before the third insert, yet the third key is still above it.
    ASSERT_TRUE(f.c().execute("DELETE FROM SezAnag WHERE saID = ?", {second}));
    const qint64 third = f.db.addDeclaration();
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
}

// --- Static recordsets ------------------------------------------------------------

struct RecordsetFixture : ::testing::Test
{
    Fixture f;
    db::Recordset rs;
    void SetUp() override
    {
        // The rows are inserted out of order, so ORDER BY decides the positions: A to E at 1 to 5.
        for (const char *code : {"C", "A", "E", "B", "D"})
            f.db.insert("Ditte", {{"codFisc", code}, {"ragSoc", QStringLiteral("Ditta %1").arg(code)}});
    }
};

TEST_F(RecordsetFixture, CountsPositionsAndMoves)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM Ditte ORDER BY codFisc"));
    EXPECT_EQ(rs.recordCount(), 5);
    // Positions count from 1; past the end, absolutePosition is -1.
    EXPECT_EQ(rs.absolutePosition(), 1);
    EXPECT_FALSE(rs.bof());
    EXPECT_EQ(rs.value("CODFISC").toString(), QStringLiteral("A")); // names without regard to case
    EXPECT_FALSE(rs.value("noSuchField").isValid());

    EXPECT_TRUE(rs.moveLast());
    EXPECT_EQ(rs.value("codFisc").toString(), QStringLiteral("E"));
    EXPECT_FALSE(rs.moveNext());
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_FALSE(rs.value("codFisc").isValid());
    EXPECT_TRUE(rs.movePrevious());
    EXPECT_EQ(rs.absolutePosition(), 5);

    EXPECT_TRUE(rs.moveFirst());
    EXPECT_FALSE(rs.movePrevious());
    EXPECT_TRUE(rs.bof());
    EXPECT_TRUE(rs.moveNext());
    EXPECT_EQ(rs.absolutePosition(), 1);

    ASSERT_TRUE(rs.setAbsolutePosition(3));
    EXPECT_EQ(rs.value("codFisc").toString(), QStringLiteral("C"));
    // A position beyond the 5 rows is refused, and the current one is kept.
    EXPECT_FALSE(rs.setAbsolutePosition(6));
    EXPECT_EQ(rs.absolutePosition(), 3);

    // A static recordset can be walked again.
    int n = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        ++n;
    EXPECT_EQ(n, 5);
}

// Field names match without regard to case in any script, and only whole names, in
// a record set and in a cursor alike.
TEST(DbRecordset, FindsFieldsByNameWithoutRegardToCase)
{
    db::Connection c;
    ASSERT_TRUE(c.openInMemory());
    db::Recordset rs;
    // Columns 0 to 4: plain names, an accented name, one with a symbol, and one in Greek letters.
    const QString sql = QStringLiteral("SELECT 1 AS qtaProd, 2 AS umiProd, 3 AS \"Città\", 4 AS \"a@b\", 5 AS \"ΣΤΟΚ\"");
    ASSERT_TRUE(rs.open(c, sql));
    db::Cursor rows;
    ASSERT_TRUE(rows.open(c, sql, {}));
    struct Case { const char *name; int index; };
    // Only whole names match: prefixes, extensions and an unaccented citta give -1, as does the
    // empty name.
    const Case cases[] = {
        {"qtaProd", 0}, {"QTAPROD", 0}, {"QtApRoD", 0}, {"umiprod", 1}, {"qtaProdX", -1}, {"qtaPro", -1},
        {"qtaPrue", -1}, {"città", 2}, {"CITTÀ", 2}, {"citta", -1}, {"A@B", 3}, {"a`b", -1}, {"στοκ", 4},
        {"", -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(rs.fieldIndex(QString::fromUtf8(k.name)), k.index);
        EXPECT_EQ(rows.fieldIndex(QString::fromUtf8(k.name)), k.index);
    }
}

TEST_F(RecordsetFixture, EmptyResultIsAtBothEnds)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM Ditte WHERE codFisc = ?", {"none"}));
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.eof());
    EXPECT_TRUE(rs.bof());
    EXPECT_FALSE(rs.moveFirst());
    EXPECT_EQ(rs.bookmark(), 0);
    // The column information is kept with no rows: Ditte has 9 columns, and the third is prvIstat.
    EXPECT_EQ(rs.fieldCount(), 9);
    EXPECT_EQ(rs.fieldName(2), QStringLiteral("prvIstat"));
}

TEST_F(RecordsetFixture, BookmarksAndFind)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM Ditte ORDER BY codFisc"));
    rs.setAbsolutePosition(2);
    // The bookmark of row 2, B; 9999 matches no row.
    const qint64 b = rs.bookmark();
    EXPECT_NE(b, 0);
    rs.moveLast();
    ASSERT_TRUE(rs.setBookmark(b));
    EXPECT_EQ(rs.value("codFisc").toString(), QStringLiteral("B"));
    EXPECT_FALSE(rs.setBookmark(9999));

    rs.moveFirst();
    // find searches from the current row, forward or, with false, backward; a failed search leaves
    // the recordset at eof or bof.
    ASSERT_TRUE(rs.find("ragSoc", "ditta d")); // texts without regard to case
    EXPECT_EQ(rs.absolutePosition(), 4);
    ASSERT_TRUE(rs.find("ragSoc", "Ditta B", false));
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_FALSE(rs.find("ragSoc", "Ditta Z"));
    EXPECT_TRUE(rs.eof());
    rs.moveLast();
    EXPECT_FALSE(rs.find("ragSoc", "Ditta Z", false));
    EXPECT_TRUE(rs.bof());
}

TEST_F(RecordsetFixture, BadQueryReportsTheError)
{
    EXPECT_FALSE(rs.open(f.c(), "SELECT * FROM NoSuchTable"));
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(rs.lastError().number, SQLITE_ERROR);
    // The description keeps the table name as given.
    EXPECT_TRUE(rs.lastError().description.contains("NoSuchTable"));
    EXPECT_EQ(rs.lastError().source, QStringLiteral("SQLite"));
}

// --- Editing -------------------------------------------------------------------

TEST_F(RecordsetFixture, AddNewReadsBackKeyAndDefaultsAndKeepsBookmarks)
{
    // Opened Optimistic the recordset is editable; the declaration added after opening appears
    // only after requery.
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM SezAnag ORDER BY saID", {}, db::LockType::Optimistic));
    const qint64 existing = f.db.addDeclaration(); // after opening: not in the recordset
    ASSERT_TRUE(rs.requery());
    ASSERT_EQ(rs.recordCount(), 1);
    const qint64 firstMark = rs.bookmark();

    ASSERT_TRUE(rs.addNew());
    // A new row has no position until update.
    EXPECT_EQ(rs.absolutePosition(), -1);
    ASSERT_TRUE(rs.setValue("codFisc", "RSSMRA80A01L219X"));
    ASSERT_TRUE(rs.setValue("saAnnulla", -1)); // a number into a Yes/No field
    ASSERT_TRUE(rs.setValue("saDataComp", QDate(2013, 1, 31)));
    ASSERT_TRUE(rs.update()) << rs.lastError().description.toStdString();

    EXPECT_EQ(rs.recordCount(), 2);
    // After update the new row takes position 2, and its key and defaults are read back from the
    // table.
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_GT(rs.value("saID").toLongLong(), existing);
    EXPECT_EQ(rs.value("ExpID").toInt(), 0);        // default read back
    EXPECT_FALSE(rs.value("saExp").toBool());
    EXPECT_TRUE(rs.value("saAnnulla").toBool());
    EXPECT_EQ(rs.value("saDataComp").toDate(), QDate(2013, 1, 31));
    const qint64 newMark = rs.bookmark();

    ASSERT_TRUE(rs.setBookmark(firstMark));
    EXPECT_EQ(rs.value("saID").toLongLong(), existing);
    ASSERT_TRUE(rs.setBookmark(newMark));
    EXPECT_EQ(rs.value("codFisc").toString(), QStringLiteral("RSSMRA80A01L219X"));
    EXPECT_EQ(f.db.count("SezAnag"), 2);
}

TEST_F(RecordsetFixture, UpdateWritesOnlyTheRowAndCurrencyFields)
{
    const qint64 sa = f.db.addDeclaration();
    const qint64 a = f.db.insert("SezRif", {{"saID", sa}, {"rifCod", "010101"}});
    const qint64 b = f.db.insert("SezRif", {{"saID", sa}, {"rifCod", "010304"}});
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM SezRif WHERE saID = ? ORDER BY rifID", {sa}, db::LockType::Optimistic));
    rs.moveLast();
    ASSERT_TRUE(rs.setValue("qtaProd", QVariant::fromValue(Currency::fromRaw(15005))));
    // 3 put into a Currency field is stored as Currency::fromInt(3).
    ASSERT_TRUE(rs.setValue("qtaTerzi", 3)); // a whole number into a Currency field
    ASSERT_TRUE(rs.setValue("umiProd", 2));
    EXPECT_EQ(rs.value("umiProd").toInt(), 2); // the pending value is visible
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(f.db.scalar("SELECT qtaProd FROM SezRif WHERE rifID = ?", {b}).value<Currency>().raw(), 15005);
    EXPECT_EQ(f.db.scalar("SELECT qtaTerzi FROM SezRif WHERE rifID = ?", {b}).value<Currency>(), Currency::fromInt(3));
    // Only the current row, b, is written; a's umiProd stays null.
    EXPECT_FALSE(f.db.scalar("SELECT umiProd FROM SezRif WHERE rifID = ?", {a}).isValid());

    // A move drops pending changes.
    ASSERT_TRUE(rs.setValue("umiProd", 1));
    // moveFirst drops the pending umiProd of 1, so the row keeps 2 both in the recordset and in
    // the table.
    rs.moveFirst();
    rs.moveLast();
    EXPECT_EQ(rs.value("umiProd").toInt(), 2);
    EXPECT_EQ(f.db.scalar("SELECT umiProd FROM SezRif WHERE rifID = ?", {b}).toInt(), 2);
}

TEST_F(RecordsetFixture, DeleteKeepsPositionsInStep)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM Ditte ORDER BY codFisc", {}, db::LockType::Optimistic));
    // The bookmark of D, at position 4.
    const qint64 markD = (rs.setAbsolutePosition(4), rs.bookmark());

    // Deleting a middle row: the next row takes its position.
    rs.setAbsolutePosition(2);
    ASSERT_TRUE(rs.deleteRecord());
    EXPECT_EQ(rs.recordCount(), 4);
    // After a delete there is no current row until a move.
    EXPECT_EQ(rs.absolutePosition(), -1);
    EXPECT_FALSE(rs.value("codFisc").isValid());
    ASSERT_TRUE(rs.moveNext());
    EXPECT_EQ(rs.absolutePosition(), 2);
    EXPECT_EQ(rs.value("codFisc").toString(), QStringLiteral("C"));
    ASSERT_TRUE(rs.setBookmark(markD)); // other bookmarks survive
    EXPECT_EQ(rs.value("codFisc").toString(), QStringLiteral("D"));
    // D's bookmark survives, with its position moved from 4 to 3.
    EXPECT_EQ(rs.absolutePosition(), 3);

    // Deleting the last row: the previous one follows.
    rs.moveLast();
    ASSERT_TRUE(rs.deleteRecord());
    EXPECT_FALSE(rs.moveNext());
    EXPECT_TRUE(rs.eof());
    rs.moveLast();
    EXPECT_EQ(rs.value("codFisc").toString(), QStringLiteral("D"));
    EXPECT_EQ(rs.absolutePosition(), 3);

    // The rows are now A, C and D; deleting the last, D, leaves A and C, and movePrevious lands on
    // C.
    rs.moveLast();
    ASSERT_TRUE(rs.deleteRecord());
    ASSERT_TRUE(rs.movePrevious());
    EXPECT_EQ(rs.value("codFisc").toString(), QStringLiteral("C"));

    EXPECT_EQ(f.db.scalar("SELECT group_concat(codFisc, '') FROM (SELECT codFisc FROM Ditte ORDER BY codFisc)")
                  .toString(),
              QStringLiteral("AC"));

    // Deleting every row leaves an empty recordset.
    rs.moveFirst();
    // Deleting A, then C after a move, empties the recordset.
    ASSERT_TRUE(rs.deleteRecord());
    rs.moveNext();
    ASSERT_TRUE(rs.deleteRecord());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_TRUE(rs.eof() && rs.bof());
}

TEST_F(RecordsetFixture, ChangingARowGoneFromTheTableFails)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM Ditte ORDER BY codFisc", {}, db::LockType::Optimistic));
    // A and B are deleted behind the recordset, which still sits on A.
    ASSERT_TRUE(f.c().execute("DELETE FROM Ditte WHERE codFisc IN ('A', 'B')"));

    ASSERT_TRUE(rs.setValue("ragSoc", "NUOVA"));
    EXPECT_FALSE(rs.update());
    EXPECT_EQ(rs.lastError().number, SQLITE_NOTFOUND);
    EXPECT_FALSE(rs.lastError().description.isEmpty());

    // moveNext goes to B, also gone, so the delete fails with SQLITE_NOTFOUND and C, D and E
    // remain.
    rs.moveNext();
    EXPECT_FALSE(rs.deleteRecord());
    EXPECT_EQ(rs.lastError().number, SQLITE_NOTFOUND);
    EXPECT_EQ(f.db.count("Ditte"), 3);
}

TEST_F(RecordsetFixture, KeyChangeUpdatesTheRightRow)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT codFisc, ragSoc FROM Ditte WHERE codFisc = ?", {"C"}, db::LockType::Optimistic));
    // Changing the key still updates the row read as C; no row is added.
    ASSERT_TRUE(rs.setValue("codFisc", "Z"));
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(f.db.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = 'Z'").toString(), QStringLiteral("Ditta C"));
    EXPECT_EQ(f.db.count("Ditte"), 5);
}

// Updates are optimistic: a column written since the read by another program
// fails the update of that column, and nothing is written.
TEST_F(RecordsetFixture, AnUpdateOfARowChangedElsewhereFailsAndWritesNothing)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM Ditte WHERE codFisc = 'C'", {}, db::LockType::Optimistic));
    // Another program sets via after the read, so writing via back as read (null) is now a
    // conflict.
    ASSERT_TRUE(writeAsAnotherProgram(f.db.path(), "UPDATE Ditte SET via = 'VIA ESTERNA' WHERE codFisc = 'C'"));

    ASSERT_TRUE(rs.setValue("ragSoc", "NUOVA"));
    ASSERT_TRUE(rs.setValue("via", QVariant())); // as read
    EXPECT_FALSE(rs.update());
    EXPECT_EQ(rs.lastError().number, db::RowChangedError);
    // The conflict has a number of its own, not a busy error.
    EXPECT_NE(rs.lastError().number & 0xFF, SQLITE_BUSY);
    EXPECT_TRUE(rs.lastError().description.contains(QStringLiteral("un altro programma ha modificato")));
    EXPECT_EQ(f.db.scalar("SELECT via FROM Ditte WHERE codFisc = 'C'").toString(), QStringLiteral("VIA ESTERNA"));
    EXPECT_EQ(f.db.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = 'C'").toString(), QStringLiteral("Ditta C"));

    // Refused again as long as the row read is the one kept; read again, it goes through.
    EXPECT_FALSE(rs.update());
    EXPECT_EQ(rs.lastError().number, db::RowChangedError);
    // resync reads the row again, so the same update then succeeds.
    ASSERT_TRUE(rs.resync());
    EXPECT_EQ(rs.value("via").toString(), QStringLiteral("VIA ESTERNA"));
    ASSERT_TRUE(rs.setValue("ragSoc", "NUOVA"));
    ASSERT_TRUE(rs.setValue("via", QVariant()));
    ASSERT_TRUE(rs.update());
    EXPECT_FALSE(f.db.scalar("SELECT via FROM Ditte WHERE codFisc = 'C'").isValid());
    EXPECT_EQ(f.db.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = 'C'").toString(), QStringLiteral("NUOVA"));
}

// A value is compared as it was stored: one the recordset reads in another form is
// no conflict while unchanged, and a change of case is one.
TEST_F(RecordsetFixture, ValuesAreComparedAsStored)
{
    struct Case
    {
        const char *name;
        const char *table;
        const char *column;
        const char *before;    // SQL literal stored before the read
        const char *elsewhere; // stored by another program after the read (null: nothing)
        bool conflict;
    };
    // Each case stores the before value, reads the row, lets another program store the elsewhere
    // value if any, then writes back the value as read. A conflict is expected only when the
    // stored value changed.
    const Case cases[] = {
        {"a date stored with a time", "SezAnag", "saDataComp", "'2012-05-03 10:30:00'", nullptr, false},
        {"a quantity stored as a real number", "SezRif", "qtaProd", "1.23456", nullptr, false},
        {"a number stored as text", "SezAnag", "REA", "'12a'", nullptr, false},
        {"a change of case alone", "SezAnag", "ragSoc", "'Ditta Uno'", "'DITTA UNO'", true},
        {"a date's time changed", "SezAnag", "saDataComp", "'2012-05-03 10:30:00'", "'2012-05-03 11:30:00'", true},
        {"a real number changed below a cent", "SezRif", "qtaProd", "1.23456", "1.23457", true},
        {"the same value written again", "SezAnag", "ragSoc", "'Ditta Uno'", "'Ditta Uno'", false},
    };
    const qint64 sa = f.db.addDeclaration();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const bool rif = QLatin1String(k.table) == QLatin1String("SezRif");
        // SezRif cases get a new SezRif row of the declaration; the others get a new declaration.
        const qint64 id = rif ? f.db.insert("SezRif", {{"saID", sa}, {"rifCod", "010101"}}) : f.db.addDeclaration();
        const QString key = rif ? QStringLiteral("rifID") : QStringLiteral("saID");
        const QString where = QStringLiteral(" FROM %1 WHERE %2 = %3").arg(k.table, key).arg(id);
        ASSERT_TRUE(f.c().execute(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = ?").arg(k.table, k.column, k.before, key),
                                  {id}));
        ASSERT_TRUE(rs.open(f.c(), QStringLiteral("SELECT *") + where, {}, db::LockType::Optimistic));
        const QVariant read = rs.value(k.column);
        if (k.elsewhere) {
            ASSERT_TRUE(writeAsAnotherProgram(
                f.db.path(),
                QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5").arg(k.table, k.column, k.elsewhere, key).arg(id)));
        }
        ASSERT_TRUE(rs.setValue(k.column, read));
        EXPECT_EQ(rs.update(), !k.conflict) << rs.lastError().description.toStdString();
        if (k.conflict) {
            EXPECT_EQ(rs.lastError().number, db::RowChangedError);
            // COLLATE BINARY checks that the other program's value is still stored exactly, such
            // as DITTA UNO and not Ditta Uno.
            EXPECT_EQ(f.db.scalar(QStringLiteral("SELECT %1 IS %2 COLLATE BINARY").arg(k.column, k.elsewhere) + where).toInt(),
                      1);
        }
    }
}

// Guards: a column the update leaves alone may change elsewhere, and the
// recordset's own writes are no conflict for the next update.
TEST_F(RecordsetFixture, OnlyTheWrittenColumnsAndOthersWritesCount)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM Ditte WHERE codFisc = 'C'", {}, db::LockType::Optimistic));
    // telefono is changed elsewhere but never written by the recordset, so it is no conflict and
    // keeps 9999999.
    ASSERT_TRUE(writeAsAnotherProgram(f.db.path(), "UPDATE Ditte SET telefono = '9999999' WHERE codFisc = 'C'"));
    ASSERT_TRUE(rs.setValue("ragSoc", "PRIMA"));
    ASSERT_TRUE(rs.update());
    // The second and third updates are compared with the recordset's own earlier writes, so they
    // go through.
    ASSERT_TRUE(rs.setValue("ragSoc", "seconda"));
    ASSERT_TRUE(rs.setValue("via", "VIA ROMA"));
    ASSERT_TRUE(rs.update());
    ASSERT_TRUE(rs.setValue("ragSoc", "Terza"));
    ASSERT_TRUE(rs.setValue("via", "VIA ROMA"));
    ASSERT_TRUE(rs.update());
    EXPECT_EQ(f.db.scalar("SELECT ragSoc || '|' || via || '|' || telefono FROM Ditte WHERE codFisc = 'C'").toString(),
              QStringLiteral("Terza|VIA ROMA|9999999"));
}

// A snapshot taken before a transaction puts back the rows as read, once it rolled
// back: an added row goes, and a row changed elsewhere stays refused.
TEST_F(RecordsetFixture, ASnapshotPutsBackTheRowsAsRead)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM Ditte ORDER BY codFisc", {}, db::LockType::Optimistic));
    rs.setAbsolutePosition(3);
    // The snapshot is taken on row 3, C, before the transaction.
    const db::Recordset::Snapshot before = rs.snapshot();
    {
        // The Transaction is destroyed without commit, so both writes roll back.
        db::Transaction t(f.c());
        ASSERT_TRUE(rs.setValue("ragSoc", "NUOVA"));
        ASSERT_TRUE(rs.update());
        ASSERT_TRUE(rs.addNew());
        ASSERT_TRUE(rs.setValue("codFisc", "F"));
        ASSERT_TRUE(rs.update());
    }
    rs.restore(before);
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.absolutePosition(), 3);
    EXPECT_EQ(rs.value("ragSoc").toString(), QStringLiteral("Ditta C"));
    EXPECT_EQ(f.db.count("Ditte"), 5);

    // After restore the kept row is C as read, so a change by another program is still caught.
    ASSERT_TRUE(writeAsAnotherProgram(f.db.path(), "UPDATE Ditte SET ragSoc = 'ALTRO' WHERE codFisc = 'C'"));
    ASSERT_TRUE(rs.setValue("ragSoc", "MIA"));
    EXPECT_FALSE(rs.update());
    EXPECT_EQ(rs.lastError().number, db::RowChangedError);
    EXPECT_EQ(f.db.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = 'C'").toString(), QStringLiteral("ALTRO"));
}

TEST_F(RecordsetFixture, FailedWriteKeepsThePendingRow)
{
    ASSERT_TRUE(rs.open(f.c(), "SELECT * FROM Ditte", {}, db::LockType::Optimistic));
    ASSERT_TRUE(rs.addNew());
    ASSERT_TRUE(rs.setValue("codFisc", "A")); // already there
    EXPECT_FALSE(rs.update());
    EXPECT_EQ(rs.lastError().number, SQLITE_CONSTRAINT_PRIMARYKEY);
    // The added row stays pending, so its key can be corrected and update tried again.
    EXPECT_TRUE(rs.isAdding());
    ASSERT_TRUE(rs.setValue("codFisc", "F"));
    EXPECT_TRUE(rs.update());
    EXPECT_EQ(rs.recordCount(), 6);
}

// A value the recordset refuses fails the update of its row, added or changed, and
// nothing is written; a field it lacks goes to the connection's review first.
TEST_F(RecordsetFixture, ARefusedValueFailsTheUpdateAndWritesNothing)
{
    QStringList reviewed;
    // The review hook sees each error before it is stored and may rewrite it.
    f.c().setErrorReview([&](ErrorInfo &error) {
        reviewed << error.description;
        error.description = QStringLiteral("rivisto");
    });
    ASSERT_TRUE(rs.open(f.c(), "SELECT codFisc, ragSoc FROM Ditte ORDER BY codFisc", {}, db::LockType::Optimistic));
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "added" : "changed");
        reviewed.clear();
        if (adding) {
            ASSERT_TRUE(rs.addNew());
        }
        // Not among the recordset's columns: the first one refused is reported.
        EXPECT_FALSE(rs.setValue("via", "Via Po"));
        ASSERT_TRUE(rs.setValue("codFisc", adding ? "F" : "A"));
        EXPECT_FALSE(rs.setValue("cap", "10121"));
        ASSERT_TRUE(rs.setValue("ragSoc", "Nuova"));
        EXPECT_FALSE(rs.update());
        EXPECT_EQ(rs.lastError().description, QStringLiteral("rivisto"));
        EXPECT_EQ(reviewed, QStringList{"Campo inesistente: via"});
        // cancelUpdate drops the pending values, so nothing is written in either case.
        rs.cancelUpdate();
        EXPECT_EQ(f.db.count("Ditte"), 5);
        EXPECT_EQ(f.db.scalar("SELECT count(*) FROM Ditte WHERE ragSoc = 'Nuova'").toInt(), 0);
    }
    // The next edit starts clean.
    ASSERT_TRUE(rs.setValue("ragSoc", "Nuova"));
    EXPECT_TRUE(rs.update());
    EXPECT_EQ(f.db.scalar("SELECT count(*) FROM Ditte WHERE ragSoc = 'Nuova'").toInt(), 1);
}

TEST_F(RecordsetFixture, OnlySingleTableRecordsetsWithTheirKeyAreEditable)
{
    struct Case { const char *sql; db::LockType lock; };
    // A read-only open, a join, a select without the key, a computed column, and a table without a
    // key: adding, changing and deleting must all fail with an error set.
    const Case cases[] = {
        {"SELECT * FROM Ditte", db::LockType::ReadOnly},
        {"SELECT Comuni.comDesc, Province.prvDesc FROM Comuni INNER JOIN Province "
         "ON Comuni.prvIstat = Province.prvIstat", db::LockType::Optimistic},
        {"SELECT ragSoc FROM Ditte", db::LockType::Optimistic}, // no key
        {"SELECT codFisc, upper(ragSoc) AS r FROM Ditte", db::LockType::Optimistic},
        {"SELECT * FROM Config", db::LockType::Optimistic}, // a table without a key
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sql);
        ASSERT_TRUE(rs.open(f.c(), k.sql, {}, k.lock));
        EXPECT_FALSE(rs.addNew());
        EXPECT_FALSE(rs.setValue(rs.fieldName(0), "X"));
        EXPECT_FALSE(rs.deleteRecord());
        EXPECT_TRUE(rs.lastError().isError());
    }
    EXPECT_EQ(f.db.count("Ditte"), 5);
}

// --- The template database -------------------------------------------------------

TEST(DbTemplate, CsvParsingFollowsRfc4180)
{
    QList<QStringList> rows;
    QString error;
    // A byte-order mark, a quoted field with a comma and doubled quotes, an empty last field, a
    // blank line and a quoted newline. The blank line gives no row, so there are 3 rows.
    ASSERT_TRUE(db::parseCsv("\xEF\xBB\xBF" "a,b,c\r\n"
                             "1,\"x, \"\"y\"\"\",\r\n"
                             "\n"
                             "2,\"two\nlines\",z",
                             rows, error));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), QStringList({"a", "b", "c"}));
    EXPECT_EQ(rows.at(1), QStringList({"1", "x, \"y\"", ""}));
    EXPECT_EQ(rows.at(2), QStringList({"2", "two\nlines", "z"}));
    // An unclosed quote fails with an error text.
    EXPECT_FALSE(db::parseCsv("a\n\"open", rows, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DbTemplate, BuildsFromSchemaAndCsvFiles)
{
    TempDir dir;
    // Header names match columns without regard to case, as PRVDESC shows.
    dir.write("Province.csv", "prvIstat,PRVDESC,prvSigla,prvCCIAA\n1,TORINO,TO,1\n104,\"OLBIA-TEMPIO\",OT,90\n");
    dir.write("Comuni.csv", "prvIstat,comIstat,comDesc,comCap,comCCIAA\n1,3,AGLIÈ,10011,\n");
    const QString out = dir.file("Quv2013.mdb");
    QString error;
    ASSERT_TRUE(db::buildDatabase(out, testdb::sourcePath("data/schema.sql"),
                                  {dir.file("Province.csv"), dir.file("Comuni.csv")}, error))
        << error.toStdString();
    // No temporary file named out + ".tmp" is left behind.
    EXPECT_FALSE(QFile::exists(out + ".tmp"));

    db::Connection c;
    ASSERT_TRUE(c.open(out));
    EXPECT_EQ(c.scalar("SELECT count(*) FROM Province").toInt(), 2);
    EXPECT_EQ(c.scalar("SELECT typeof(prvIstat) FROM Province LIMIT 1").toString(), QStringLiteral("integer"));
    EXPECT_EQ(c.scalar("SELECT comDesc FROM Comuni").toString(), QStringLiteral("AGLIÈ"));
    // An empty CSV field is stored as null.
    EXPECT_FALSE(c.scalar("SELECT comCCIAA FROM Comuni").isValid()); // empty field: null
    EXPECT_EQ(c.scalar("SELECT comCap FROM Comuni").toString(), QStringLiteral("10011"));
}

TEST(DbTemplate, BadInputFailsAndKeepsThePreviousFile)
{
    TempDir dir;
    dir.write("Province.csv", "prvIstat,prvNome\n1,TORINO\n");
    dir.write("Regioni.csv", "id\n1\n");
    dir.write("Nazioni.csv", "nazID,nazDesc\n1,FRANCIA\n2\n");
    dir.write("Rifiuti.csv", "rifCod,rifDesc\n1234567,troppo lungo\n");
    dir.write("Quv2013.mdb", "previous");
    struct Case { const char *file, *message; };
    // An unknown column, a CSV for a table the schema lacks, a row with too few fields, and a
    // value too long; each error must name the column, table or file.
    const Case cases[] = {
        {"Province.csv", "prvNome"},
        {"Regioni.csv", "Regioni"},
        {"Nazioni.csv", "Nazioni.csv"},
        {"Rifiuti.csv", "Rifiuti.csv"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.file);
        QString error;
        EXPECT_FALSE(db::buildDatabase(dir.file("Quv2013.mdb"), testdb::sourcePath("data/schema.sql"),
                                       {dir.file(k.file)}, error));
        EXPECT_TRUE(error.contains(k.message)) << error.toStdString();
        // The previous file keeps its bytes.
        EXPECT_EQ(dir.read("Quv2013.mdb"), QByteArray("previous"));
        EXPECT_FALSE(QFile::exists(dir.file("Quv2013.mdb.tmp")));
    }
}

TEST(DbTemplate, ShippedSchemaAndReferenceRowsBuildEveryTable)
{
    TempDir dir;
    const QDir reference(testdb::sourcePath("data/reference"));
    QStringList csv;
    // Every CSV in the reference folder, in name order.
    for (const QString &name : reference.entryList({"*.csv"}, QDir::Files, QDir::Name))
        csv << reference.filePath(name);
    QString error;
    ASSERT_TRUE(db::buildDatabase(dir.file("Quv2013.mdb"), testdb::sourcePath("data/schema.sql"), csv, error))
        << error.toStdString();
    db::Connection c;
    ASSERT_TRUE(c.open(dir.file("Quv2013.mdb")));
    QStringList expected{"Setup", "Config", "Ditte", "SezAnag", "SezRif", "ModRif", "RecRif", "SezInt", "ModInt",
                         "SezVfu", "RecVfu", "ModVfu", "RecModVfu", "SezRaee", "RecRaee", "ModRaee", "RecModRaee",
                         "expTab", "Attivita", "CodRegCE", "Codici", "ComConv", "Comuni", "Province", "Nazioni",
                         "Rifiuti"};
    // tableNames is expected in sorted order.
    expected.sort();
    EXPECT_EQ(c.tableNames(), expected);
    EXPECT_EQ(c.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));
    EXPECT_FALSE(c.scalar("SELECT \"table\" FROM pragma_foreign_key_check").isValid());
    EXPECT_EQ(c.scalar("SELECT count(*) FROM SezAnag").toInt(), 0); // no declarations shipped
}

} // namespace
