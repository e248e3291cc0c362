/*
 * Tests DbClass, which opens the program's current database file and links the previous year's
 * registry and data files for reading. It also tests the boxes DbClass shows when something fails.
 * The fixture writes a settings file naming the current file and the previous year's folder,
 * builds quvClass and then dbClass, and installs both as globals. It routes every message box to a
 * script and every beep to a counter; teardown uninstalls in reverse order and fails on any box
 * nobody expected. The tests cover the lock that keeps a second copy off a file, the start-up
 * checks of tables and indexes, the look-up recordset listRs shared by listRsOpen and oldRsOpen,
 * how errors are named, and reading older Access files.
 */
#include "app/core/DbClass.h"
#include "app/core/ProgramSchema.h"
#include "app/core/QuvClass.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseLock.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "support/LockFileOnly.h"
#include "support/TempDir.h"
#include "support/Wait.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The program folder with its settings file, quvClass and dbClass installed as the
// global objects, and the message boxes and beeps recorded.
struct DbClassTest : ::testing::Test
{
    TempDir dir;
    std::unique_ptr<QuvClass> quv;
    std::unique_ptr<DbClass> dbc;
    ui::ScriptedMessageBox script;
    // Texts of boxes the script had no answer for, reported all together at teardown.
    QStringList unexpected;
    int beeps = 0;

    void SetUp() override
    {
        ui::setMessageAnswerer(&script);
        script.onUnexpected = [this](const QString &w) { unexpected << w; };
        ui::setBeepRecorder([this] { ++beeps; });
    }
    void TearDown() override
    {
        // Uninstalled and destroyed in reverse order of construction: dbClass first, then
        // quvClass.
        dbClass = nullptr;
        dbc.reset();
        quvClass = nullptr;
        quv.reset();
        ui::setBeepRecorder(nullptr);
        ui::setMessageAnswerer(nullptr);
        EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join("; ").toStdString();
        // Every answer a test scripted must have been used by a box.
        EXPECT_EQ(script.pending(), 0);
    }
    // Starts the two objects over a settings file naming the current file and the
    // previous year's folder (each left out when empty).
    void start(const QString &current, const QString &oldFolder = QString())
    {
        // Writes only the keys asked for, so a test can leave the current file or the old folder
        // unset.
        QByteArray ini = "[PATH]\n";
        if (!current.isEmpty())
            ini += "Quv2012=" + current.toUtf8() + "\n";
        if (!oldFolder.isEmpty())
            ini += "Quv2011=" + oldFolder.toUtf8() + "\n";
        dir.write("quv2013.ini", ini);
        // quvClass must exist before DbClass is constructed, because construction reads the paths
        // from the settings, as the creation test shows.
        quv = std::make_unique<QuvClass>(dir.path());
        quvClass = quv.get();
        dbc = std::make_unique<DbClass>();
        dbClass = dbc.get();
    }
    // The default "unset" tells a missing key apart from an emptied one.
    QString iniOldFolder() const { return quv->getIniFile("PATH", "Quv2011", "unset"); }
    // The previous year's folder `name` holding the files asked for, under the names given.
    QString oldFolder(const QString &name, const QString &registry, const QString &data,
                      const QString &user = "UTENTE")
    {
        QDir(dir.path()).mkpath(name);
        const QString folder = dir.file(name);
        // An empty name leaves that file out, so a folder can hold the registry, the data file,
        // both or neither.
        if (!registry.isEmpty()) {
            EXPECT_TRUE(testdb::createOldRegistry(folder + "/" + registry, {{"01234567890", "DITTA VECCHIA"}}));
        }
        if (!data.isEmpty()) {
            EXPECT_TRUE(testdb::createOldData(folder + "/" + data, {{"SuCodFisc", "RSSMRA80A01L219X"}, {"SuRagSoc", user}}));
        }
        return folder;
    }
    // Queries the data file through the second connection (false selects it, as the tests use it).
    // The fixed text for failure lets tests compare a single string.
    QString oldUser()
    {
        if (!dbc->oldRsOpen("SELECT SuRagSoc FROM Setup", false))
            return "(not opened)";
        return dbc->listRs.value("SuRagSoc").toString();
    }
};

TEST_F(DbClassTest, CreationReadsTheSettingsAndOpensNothing)
{
    start("/somewhere/Quv2013.mdb", "/somewhere/old");
    EXPECT_EQ(dbc->quvDbFilename, QStringLiteral("/somewhere/Quv2013.mdb"));
    EXPECT_EQ(dbc->oldDbPath, QStringLiteral("/somewhere/old"));
    // Construction opens no file and leaves both link flags false and the version empty.
    EXPECT_FALSE(dbc->quvDbOpened());
    EXPECT_FALSE(dbc->oldDataLinked);
    EXPECT_FALSE(dbc->oldAnagLinked);
    EXPECT_EQ(dbc->quvDbVersion, QString());
}

TEST_F(DbClassTest, NoFileNamedFailsWithoutAMessage)
{
    start(QString());
    // With no file named, opening fails without a box or a beep.
    EXPECT_FALSE(dbc->openQuvDb());
    EXPECT_FALSE(dbc->quvDbOpened());
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(DbClassTest, AFileThatDoesNotOpenShowsTheConnectionError)
{
    dir.write("empty.mdb", "");
    dir.write("text.mdb", "not a database\n");
    struct Case { const char *name; const char *title; };
    const Case cases[] = {
        {"missing.mdb", "Connessione database QUV (E)"},
        {"empty.mdb", "Connessione database QUV (1A)"},
        {"text.mdb", "Connessione database QUV (1A)"},
    };
    start(QString());
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from an empty list of shown boxes.
        script.clear();
        const QString path = dir.file(k.name);
        // The bytes are read first, so the check at the end of the loop proves opening neither
        // made nor changed the file.
        const QByteArray before = readFileBytes(path);
        dbc->quvDbFilename = path;
        script.expect(ui::IdOk);
        EXPECT_FALSE(dbc->openQuvDb());
        EXPECT_FALSE(dbc->quvDbOpened());
        ASSERT_EQ(script.shown().size(), 1);
        // A missing file and a file that is not a database give different codes in the title; an
        // empty file and a text file share one.
        EXPECT_EQ(script.shown().at(0).title, QString(k.title));
        EXPECT_EQ(script.shown().at(0).style, ui::MbOk | ui::MbIconError);
        EXPECT_TRUE(script.shown().at(0).text.endsWith("\nSQLite"));
        EXPECT_EQ(readFileBytes(path), before);
    }
    // One beep for each failed opening.
    EXPECT_EQ(beeps, 3);
    EXPECT_FALSE(QFile::exists(dir.file("missing.mdb")));
}

// Two copies of the program on one file, under one name or two (a hard link): the
// second is refused, naming the holder and its lock file, until the first lets the file
// go. A copy reopening its own file, or asking about it under another name, is not
// refused, and the asking keeps SQLite's own locks on the file.
TEST_F(DbClassTest, AFileHeldByAnotherCopyIsNotOpened)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    const QString hardLink = dir.file("copia.mdb");
    // A hard link reaches the same file under a second name, so any check by name alone would miss
    // it.
    ASSERT_EQ(::link(QFile::encodeName(current.path()).constData(), QFile::encodeName(hardLink).constData()), 0);
    start(current.path());
    auto first = std::make_unique<DbClass>();
    // Opening again from the copy that already holds the file succeeds.
    ASSERT_TRUE(first->openQuvDb());
    ASSERT_TRUE(first->openQuvDb());

    const QString lockFile = current.path() + ".lock";
    int shown = 0;
    // Both names are refused, and the box names the lock file of the first name even when the link
    // was asked. The holder is this same process, so its pid and host are the test's own.
    for (const QString &name : {current.path(), hardLink}) {
        SCOPED_TRACE(name.toStdString());
        dbc->quvDbFilename = name;
        script.expect(ui::IdOk);
        EXPECT_FALSE(dbc->openQuvDb());
        EXPECT_FALSE(dbc->quvDbOpened());
        ASSERT_EQ(script.shown().size(), ++shown);
        EXPECT_EQ(script.shown().last().title, QStringLiteral("Connessione database QUV (5)"));
        EXPECT_EQ(script.shown().last().text,
                  QStringLiteral("Il database \"%1\" è in uso da un altro programma (computer \"%2\", processo %3, "
                                 "dal %4; blocco \"%5\"); riprovare più tardi.\nSQLite")
                      .arg(name, QSysInfo::machineHostName(), QString::number(getpid()),
                           QFileInfo(lockFile).lastModified().toString("dd/MM/yyyy HH:mm"), lockFile));
        EXPECT_EQ(script.shown().last().style, ui::MbOk | ui::MbIconError);
        ErrorInfo error;
        EXPECT_FALSE(dbc->isFree(name, error));
        // The holder is told its own file is free, under either name.
        EXPECT_TRUE(first->isFree(name, error));
    }

    // Another program cannot write while the holder's write is open.
    ASSERT_TRUE(first->quvCnn.execute("BEGIN IMMEDIATE"));
    ErrorInfo error;
    EXPECT_TRUE(first->isFree(hardLink, error));
    QProcess writer;
    writer.start(QStandardPaths::findExecutable("sqlite3"), {"-bail", hardLink, "BEGIN IMMEDIATE; COMMIT;"});
    // Waits for the sqlite3 process to end before reading its exit code.
    ASSERT_SOON(writer.state() == QProcess::NotRunning);
    EXPECT_NE(writer.exitCode(), 0);
    EXPECT_TRUE(writer.readAllStandardError().contains("locked"));
    ASSERT_TRUE(first->quvCnn.execute("COMMIT"));

    // Destroying the holder removes its lock file, so the second copy may open the file, and no
    // further box appears.
    first.reset();
    EXPECT_FALSE(QFile::exists(lockFile));
    EXPECT_TRUE(dbc->isFree(hardLink, error));
    EXPECT_TRUE(dbc->openQuvDb());
    EXPECT_EQ(script.shown().size(), 2);
}

// Where the lock file alone guards the database, one written on another computer
// is removed only when the user says that copy is gone.
TEST_F(DbClassTest, ALockFromAnotherComputerAsksBeforeItIsRemoved)
{
    // Makes the lock file the only guard of the database.
    LockFileOnly share;
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    start(current.path());
    // The lock file holds a pid, a program name and a host, which the boxes below quote as process
    // 4242 on computer altro-pc.
    dir.write("Quv2013.mdb.lock", "4242\nquv\naltro-pc\n");

    // First answer No to the question whether the other copy is gone, then OK to the in-use error
    // that follows.
    script.expect(ui::IdNo);
    script.expect(ui::IdOk);
    EXPECT_FALSE(dbc->openQuvDb());
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Connessione database QUV"));
    EXPECT_TRUE(script.shown()[0].text.contains("sul computer \"altro-pc\""));
    EXPECT_EQ(script.shown()[0].style, ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2);
    EXPECT_TRUE(script.shown()[1].text.contains("(computer \"altro-pc\", processo 4242, dal "));
    // After No, the lock file is left exactly as it was.
    EXPECT_EQ(dir.read("Quv2013.mdb.lock"), QByteArray("4242\nquv\naltro-pc\n"));

    // After Yes, the file opens with a single question and no error. The lock then names this
    // process.
    script.expect(ui::IdYes);
    EXPECT_TRUE(dbc->openQuvDb());
    EXPECT_EQ(script.shown().size(), 3);
    EXPECT_EQ(db::DatabaseLock::readHolder(current.path() + ".lock").pid, getpid());
}

TEST_F(DbClassTest, ReadsConfigAndAcceptsAFileWithoutIt)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    start(current.path());
    ASSERT_TRUE(dbc->openQuvDb());
    // The program's own file gives version 2013.1 and type 1 from its configuration.
    EXPECT_EQ(dbc->quvDbVersion, QStringLiteral("2013.1"));
    EXPECT_EQ(quv->quvType, 1);

    db::Connection other;
    ASSERT_TRUE(other.create(dir.file("other.mdb")));
    ASSERT_TRUE(other.execute("CREATE TABLE Ditte (codFisc TEXT)"));
    other.close();
    dbc->quvDbFilename = dir.file("other.mdb");
    // A file without the configuration still opens, showing no box, and the version read before is
    // left as it was.
    EXPECT_TRUE(dbc->openQuvDb());
    EXPECT_TRUE(dbc->quvDbOpened());
    EXPECT_EQ(dbc->quvDbVersion, QStringLiteral("2013.1")); // nothing read: left as it was
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(DbClassTest, LinksThePreviousYearsFiles)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    struct Case
    {
        const char *registry, *data;
        bool anag, dat, kept;
    };
    const Case cases[] = {
        {"quv12ana.MDB", "QUV12DAT.mdb", true, true, true}, // names found without regard to case
        {"QUV12ANA.MDB", "", true, false, true},
        {"", "Quv12Dat.mdb", false, true, true},
        {"", "", false, false, false},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(n);
        // Each case gets a fresh folder, old1 to old4, so files from an earlier case cannot be
        // found.
        const QString folder = oldFolder(QStringLiteral("old%1").arg(++n), k.registry, k.data);
        start(current.path(), folder);
        ASSERT_TRUE(dbc->openQuvDb());
        EXPECT_EQ(dbc->oldAnagLinked, k.anag);
        EXPECT_EQ(dbc->oldDataLinked, k.dat);
        // When neither file is found, the folder is dropped both in memory and in the settings.
        // When at least one file is found, the folder is kept.
        EXPECT_EQ(dbc->oldDbPath, k.kept ? folder : QString());
        EXPECT_EQ(iniOldFolder(), k.kept ? folder : QString()); // emptied, not removed
        if (k.anag) {
            // true selects the registry file, whose Ditte table holds the one company written by
            // oldFolder.
            ASSERT_TRUE(dbc->oldRsOpen("SELECT * FROM Ditte ORDER BY AnCodFisc", true));
            EXPECT_EQ(dbc->listRs.value("AnRagSoc").toString(), QStringLiteral("DITTA VECCHIA"));
        }
        if (k.dat) {
            EXPECT_EQ(oldUser(), QStringLiteral("UTENTE"));
        }
        // Destroyed before the next start, so its links to the old files are closed.
        dbClass = nullptr;
        dbc.reset();
    }
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(DbClassTest, FlagsStayWhenNoFolderIsSet)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    start(current.path());
    dbc->oldAnagLinked = true;
    dbc->oldDataLinked = true;
    // With no previous-year folder in the settings, opening touches neither flag and writes no
    // key.
    ASSERT_TRUE(dbc->openQuvDb());
    EXPECT_TRUE(dbc->oldAnagLinked);
    EXPECT_TRUE(dbc->oldDataLinked);
    EXPECT_EQ(iniOldFolder(), QStringLiteral("unset"));
}

// The second connection answers only for the file it holds.
TEST_F(DbClassTest, SecondConnectionFollowsTheFolder)
{
    const QString a = oldFolder("a", "", "Quv12Dat.mdb", "UTENTE A");
    const QString b = oldFolder("b", "", "QUV12DAT.MDB", "UTENTE B");
    start(QString(), a);
    ASSERT_TRUE(dbc->openOldConnection(2));
    EXPECT_EQ(oldUser(), QStringLiteral("UTENTE A"));
    // Changing only oldDbPath is enough: the next query reopens the second connection on the new
    // folder's file.
    dbc->oldDbPath = b;
    EXPECT_EQ(oldUser(), QStringLiteral("UTENTE B"));
    // A folder that does not exist makes the opening fail, and later queries fail with it.
    dbc->oldDbPath = dir.file("nowhere");
    EXPECT_FALSE(dbc->openOldConnection(2));
    EXPECT_EQ(oldUser(), QStringLiteral("(not opened)"));
}

TEST_F(DbClassTest, SecondConnectionReopensAfterAFailedSwitch)
{
    const QString folder = oldFolder("old", "", "QUV12DAT.MDB");
    start(QString(), folder);
    ASSERT_TRUE(dbc->openOldConnection(2));
    EXPECT_FALSE(dbc->openOldConnection(1)); // no registry file: the connection is closed
    // After the failed switch to the registry, asking for the data file opens it again.
    EXPECT_TRUE(dbc->openOldConnection(2));
    EXPECT_EQ(oldUser(), QStringLiteral("UTENTE"));
    // The registry query fails without a box.
    EXPECT_FALSE(dbc->oldRsOpen("SELECT * FROM Ditte", true));
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(DbClassTest, PreviousYearsFilesAreOnlyRead)
{
    const QString folder = oldFolder("old", "QUV12ANA.MDB", "QUV12DAT.MDB");
    const QByteArray before = readFileBytes(folder + "/QUV12DAT.MDB");
    start(QString(), folder);
    ASSERT_TRUE(dbc->oldRsOpen("SELECT * FROM Setup", false));
    db::Connection *old = dbc->listRs.connection();
    ASSERT_NE(old, nullptr);
    // The old files are opened for reading only, so a DELETE fails.
    EXPECT_TRUE(old->isReadOnly());
    EXPECT_FALSE(old->execute("DELETE FROM Setup"));
    // A query without rows still counts as opened; a wrong one does not.
    EXPECT_TRUE(dbc->oldRsOpen("SELECT * FROM Setup WHERE SuCodFisc = ?", false, {"none"}));
    // Unlike listRsOpen below, oldRsOpen counts a query that finds no rows as opened, leaving
    // listRs at its end.
    EXPECT_TRUE(dbc->listRs.eof());
    EXPECT_FALSE(dbc->oldRsOpen("SELECT * FROM NoTable", false));
    dbClass = nullptr;
    dbc.reset();
    // The data file is compared only after the connection is closed, and its bytes are unchanged.
    EXPECT_EQ(readFileBytes(folder + "/QUV12DAT.MDB"), before);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(DbClassTest, ExecuteShowsErrorsWithoutContext)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    start(current.path());
    ASSERT_TRUE(dbc->openQuvDb());

    // Values are bound as parameters, so the quote and the semicolon are stored as plain text, as
    // the last check reads back.
    EXPECT_TRUE(dbc->Execute("INSERT INTO Ditte (codFisc, ragSoc) VALUES (?, ?)", {"A", "O'NEIL; DROP TABLE Ditte"}));
    EXPECT_TRUE(script.shown().isEmpty());

    struct Case { const char *sql; QVariantList params; const char *title; };
    const Case cases[] = {
        {"INSERT INTO Ditte VALUES", {}, "Errore codice: 1"},                               // syntax
        {"INSERT INTO Ditte (codFisc, cap) VALUES (?, ?)", {"B", "123456"}, "Errore codice: 113"}, // CHECK
        {"INSERT INTO Ditte (codFisc) VALUES (?)", {"a"}, "Errore codice: 613"},            // key, without case
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sql);
        // Each failing case shows exactly one box, titled with its code and no context.
        script.clear();
        script.expect(ui::IdOk);
        EXPECT_FALSE(dbc->Execute(k.sql, k.params));
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().at(0).title, QString(k.title));
    }
    EXPECT_EQ(current.scalar("SELECT ragSoc FROM Ditte").toString(), QStringLiteral("O'NEIL; DROP TABLE Ditte"));
}

TEST_F(DbClassTest, ExecuteOnAFileThatCannotBeWritten)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    const QByteArray before = readFileBytes(current.path());
    start(current.path());
    // Reopens the connection read-only on the same file, so the insert fails and the file's bytes
    // stay unchanged.
    ASSERT_TRUE(dbc->quvCnn.open(current.path(), db::Access::ReadOnly));
    script.expect(ui::IdOk);
    EXPECT_FALSE(dbc->Execute("INSERT INTO Ditte (codFisc) VALUES (?)", {"A"}));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().at(0).title, QStringLiteral("Errore codice: 8"));
    dbClass = nullptr;
    dbc.reset();
    EXPECT_EQ(readFileBytes(current.path()), before);
}

// The start-up check of the current file: the ten tables, in any letter case, and a
// file that can only be read reported at once, not at the first save.
TEST_F(DbClassTest, StartUpCheckOfTheCurrentFile)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    // Tables and columns of its own do not matter.
    ASSERT_TRUE(current.connection().executeScript("CREATE TABLE Appunti (testo TEXT);"
                                                   "ALTER TABLE SezAnag ADD COLUMN nota TEXT;"));
    current.close();
    start(current.path());
    ASSERT_TRUE(dbc->openQuvDb());
    EXPECT_TRUE(dbc->verificaQuvDb());
    EXPECT_TRUE(script.shown().isEmpty());

    // On a read-only file the check still passes and the file stays open, but a warning box is
    // shown at once.
    ASSERT_TRUE(dbc->quvCnn.open(current.path(), db::Access::ReadOnly));
    script.expect(ui::IdOk);
    EXPECT_TRUE(dbc->verificaQuvDb());
    EXPECT_TRUE(dbc->quvDbOpened());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text,
              QStringLiteral("Attenzione, il database\n%1\nè di sola lettura: le modifiche non potranno essere salvate.")
                  .arg(current.path()));
    EXPECT_EQ(script.shown()[0].style, ui::MbOk | ui::MbIconWarning);

    struct Case { QStringList tables; bool accepted; };
    const QStringList ten{"Attivita", "Codici", "Comuni", "Config", "Ditte", "SezAnag", "SezInt", "SezRaee", "SezRif", "SezVfu"};
    QStringList upper;
    for (const QString &t : ten)
        upper << t.toUpper();
    // hasQuvTables needs all ten names, in any letter case, and ignores extra ones; one name
    // missing, or none at all, fails.
    const Case cases[] = {
        {ten, true},
        {upper + QStringList{"Altro"}, true},
        {ten.mid(1), false},
        {{"Comuni"}, false},
        {{}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DbClass::hasQuvTables(c.tables), c.accepted) << c.tables.join(',').toStdString();
}

// A table of the program gone from the open file (dropped by another program, the
// file emptied, another database copied over it): the file is named as damaged or
// replaced, whichever statement met it; a file that holds every table keeps SQLite's
// own reason for a name it lacks, and an error that names nothing missing, such as
// a syntax error, keeps it on any file.
TEST_F(DbClassTest, AProgramTableMissingNamesTheFileNotTheTable)
{
    {
        // Compares the tables of a freshly made program file with the program's own list, both
        // sorted without regard to case.
        testdb::CurrentDb current(dir.file("full.mdb"));
        QStringList tables = current.connection().tableNames();
        QStringList program = programSchema::tables();
        std::sort(tables.begin(), tables.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        std::sort(program.begin(), program.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        EXPECT_EQ(program, tables) << "the program's tables are those of data/schema.sql";
    }
    const QString other = dir.file("other.mdb");
    // A registry file used as the database copied over the current one in the last case.
    ASSERT_TRUE(testdb::createOldRegistry(other, {{"01234567890", "DITTA"}}));
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> change;
    };
    const Case cases[] = {
        {"a table dropped", [](const QString &path) {
             db::Connection c;
             ASSERT_TRUE(c.open(path));
             ASSERT_TRUE(c.execute("DROP TABLE SezRif"));
         }},
        {"a column dropped", [](const QString &path) {
             db::Connection c;
             ASSERT_TRUE(c.open(path));
             ASSERT_TRUE(c.execute("ALTER TABLE SezRif DROP COLUMN qtaGiac"));
         }},
        {"a column dropped beside a view of the file's own that no longer compiles", [](const QString &path) {
             db::Connection c;
             ASSERT_TRUE(c.open(path));
             ASSERT_TRUE(c.executeScript("ALTER TABLE SezRif DROP COLUMN qtaGiac; CREATE TABLE MyNotes (x); "
                                         "CREATE VIEW MyView AS SELECT x FROM MyNotes; DROP TABLE MyNotes;"));
         }},
        {"emptied", [](const QString &path) { ASSERT_TRUE(QFile::resize(path, 0)); }},
        {"another database over it",
         [&](const QString &path) { ASSERT_TRUE(overwriteInPlace(path, readFileBytes(other))); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, numbered by its place in the array.
        const QString path = dir.file(QString("Quv%1.mdb").arg(&c - cases));
        testdb::CurrentDb current(path);
        current.close();
        start(path);
        ASSERT_TRUE(dbc->openQuvDb());
        // Statements run once before, so that they are kept prepared.
        ASSERT_TRUE(dbc->quvRs("SELECT rifID, qtaGiac FROM SezRif", db::LockType::ReadOnly)->isOpen());
        ASSERT_TRUE(dbc->Execute("UPDATE SezRif SET qtaGiac = NULL WHERE rifID = 0"));
        // Whole, the file keeps SQLite's reason.
        EXPECT_FALSE(dbc->quvCnn.execute("SELECT nulla FROM Setup"));
        EXPECT_EQ(dbc->quvCnn.lastError().description, QString("Campo \"nulla\" non trovato nel database \"%1\".").arg(path));

        c.change(path);
        // After the change, a syntax error still keeps SQLite's own text.
        EXPECT_FALSE(dbc->quvCnn.execute("SELECT FROM Setup"));
        EXPECT_EQ(dbc->quvCnn.lastError().description.toStdString(), "near \"FROM\": syntax error");
        const QString damaged = QString("Il database \"%1\" è danneggiato o è stato sostituito da un altro file.").arg(path);
        // Opening a recordset on the changed file fails with the damaged-or-replaced text and
        // number 11.
        auto rs = dbc->quvRs("SELECT rifID, qtaGiac FROM SezRif", db::LockType::ReadOnly);
        EXPECT_FALSE(rs->isOpen());
        EXPECT_EQ(rs->lastError().description, damaged);
        EXPECT_EQ(rs->lastError().number, 11);
        script.clear();
        script.expect(ui::IdOk);
        // Execute shows that same text in a box, followed by the SQLite source, and leaves it as
        // the connection's last error.
        EXPECT_FALSE(dbc->Execute("UPDATE SezRif SET qtaGiac = NULL WHERE rifID = 0"));
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text, damaged + "\nSQLite");
        EXPECT_EQ(dbc->quvCnn.lastError().description, damaged);
        // Destroyed before the next case, so its connection closes before the next file is made.
        dbClass = nullptr;
        dbc.reset();
    }
}

// An error that names no missing table or column, on a file that holds the whole
// schema, is SQLite's own, also while another program holds the file so that its
// schema cannot be read.
TEST_F(DbClassTest, APlainErrorOnAWholeFileIsNotAReplacedFile)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    start(current.path());
    ASSERT_TRUE(dbc->openQuvDb());
    ASSERT_TRUE(dbc->quvRs("SELECT * FROM Setup", db::LockType::ReadOnly)->isOpen());
    db::Connection writer;
    ASSERT_TRUE(writer.open(current.path()));
    // The exclusive transaction stops the program's connection from reading the schema while the
    // statements below fail.
    ASSERT_TRUE(writer.execute("BEGIN EXCLUSIVE"));
    struct Case { const char *sql; const char *description; };
    const Case cases[] = {
        {"SELECT FROM Setup", "near \"FROM\": syntax error"},
        {"SELECT nulla FROM Setup", "Campo \"nulla\" non trovato nel database \"%1\"."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_FALSE(dbc->quvCnn.execute(c.sql));
        // Both errors keep number 1 and their own descriptions, not the damaged-or-replaced text.
        EXPECT_EQ(dbc->quvCnn.lastError().number, 1);
        EXPECT_EQ(dbc->quvCnn.lastError().description.toStdString(),
                  QString(c.description).replace("%1", current.path()).toStdString());
    }
    EXPECT_TRUE(writer.rollback());
}

// A writable program database made without some of the program's indexes gets them
// when it is opened.
TEST_F(DbClassTest, OpeningAddsTheIndexesTheFileLacks)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    ASSERT_TRUE(current.connection().executeScript("DROP INDEX SezAnag_saExp; DROP INDEX SezRif_saID;"));
    current.close();
    start(current.path());
    ASSERT_TRUE(dbc->openQuvDb());
    // The file is read only after the program's connection has closed, and both dropped indexes
    // are back; the partial index returns with its WHERE clause.
    dbClass = nullptr;
    dbc.reset();
    EXPECT_EQ(current.scalar("SELECT sql FROM sqlite_schema WHERE name = 'SezAnag_saExp'").toString(),
              QStringLiteral("CREATE INDEX SezAnag_saExp ON SezAnag (codFisc) WHERE saExp <> 0"));
    EXPECT_EQ(current.scalar("SELECT count(*) FROM sqlite_schema WHERE name = 'SezRif_saID'").toInt(), 1);
}

TEST_F(DbClassTest, LookUpRecordset)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    start(current.path());
    ASSERT_TRUE(dbc->openQuvDb());

    ASSERT_TRUE(dbc->listRsOpen("SELECT * FROM Province ORDER BY prvIstat"));
    // The test database holds five provinces.
    EXPECT_EQ(dbc->listRs.recordCount(), 5);
    dbc->listRs.moveNext();
    // The next use replaces the rows of the one before.
    EXPECT_FALSE(dbc->listRsOpen("SELECT * FROM Province WHERE prvSigla = ?", {"XX"}));
    EXPECT_TRUE(dbc->listRs.isOpen());
    EXPECT_TRUE(dbc->listRs.eof());
    EXPECT_FALSE(dbc->listRsOpen("SELECT * FROM Nowhere"));
    EXPECT_TRUE(dbc->listRs.lastError().isError());

    // Opening another file closes the look-ups of the one before, also when it fails.
    ASSERT_TRUE(dbc->listRsOpen("SELECT * FROM Province"));
    dbc->quvDbFilename = dir.file("missing.mdb");
    script.expect(ui::IdOk);
    EXPECT_FALSE(dbc->openQuvDb());
    EXPECT_FALSE(dbc->listRs.isOpen());
    EXPECT_FALSE(dbc->quvDbOpened());
}

TEST_F(DbClassTest, EditableRecordsetFromQuvRs)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    start(current.path());
    ASSERT_TRUE(dbc->openQuvDb());
    // An Optimistic recordset can add rows: update writes them to the file, as the read through
    // another connection shows.
    auto rs = dbc->quvRs("SELECT * FROM Setup", db::LockType::Optimistic);
    ASSERT_TRUE(rs->isOpen());
    EXPECT_TRUE(rs->eof());
    ASSERT_TRUE(rs->addNew());
    rs->setValue("codFisc", "RSSMRA80A01L219X");
    rs->setValue("ragSoc", "MARIO ROSSI");
    ASSERT_TRUE(rs->update()) << rs->lastError().description.toStdString();
    EXPECT_EQ(current.scalar("SELECT ragSoc FROM Setup").toString(), QStringLiteral("MARIO ROSSI"));

    // A failing quvRs shows no box; its reason, naming the table, is only in lastError.
    auto bad = dbc->quvRs("SELECT * FROM Nowhere", db::LockType::ReadOnly);
    EXPECT_FALSE(bad->isOpen());
    EXPECT_TRUE(bad->lastError().description.contains("Nowhere"));
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(DbClassTest, MunicipalityFromItsCodes)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.insert("Comuni", {{"prvIstat", 77}, {"comIstat", 1}, {"comDesc", "SENZA PROVINCIA"}});
    current.insert("Comuni", {{"prvIstat", 4}, {"comIstat", 999}, {"comDesc", "SENZA CAP"}});
    current.close();
    start(current.path());
    ASSERT_TRUE(dbc->openQuvDb());
    // comuneDaIstat takes the province and municipality codes and gives the name, postal code,
    // province name and province sign. An empty postal code comes back as an empty string.
    EXPECT_EQ(dbc->comuneDaIstat(1, 3), QStringList({QStringLiteral("AGLIÈ"), "10011", "TORINO", "TO"}));
    EXPECT_EQ(dbc->comuneDaIstat(4, 999), QStringList({"SENZA CAP", "", "CUNEO", "CN"}));
    // An unknown municipality, or one whose province is not in the table, gives no value.
    EXPECT_FALSE(dbc->comuneDaIstat(1, 4).has_value());
    EXPECT_FALSE(dbc->comuneDaIstat(77, 1).has_value());
}

} // namespace

namespace {

// Last year's files written by last year's program are Access (Jet 4) files.
TEST_F(DbClassTest, ReadsThePreviousYearsAccessFiles)
{
    testdb::CurrentDb current(dir.file("Quv2013.mdb"));
    current.close();
    QDir(dir.path()).mkpath("old");
    // QUV_JET4_DIR is the folder of the sample Access files; the copy is made under the registry
    // file's name.
    const QString access = QStringLiteral(QUV_JET4_DIR) + "testV2000.mdb";
    ASSERT_TRUE(QFile::copy(access, dir.file("old/Quv12Ana.mdb")));
    const QByteArray before = dir.read("old/Quv12Ana.mdb");
    // A truncated Access file stands in for a damaged data file.
    dir.write("old/QUV12DAT.MDB", before.left(4096 * 3 + 100));
    start(current.path(), dir.file("old"));
    ASSERT_TRUE(dbc->openQuvDb());
    // The registry links while the cut data file does not, and opening the current file still
    // succeeds.
    EXPECT_TRUE(dbc->oldAnagLinked);
    EXPECT_FALSE(dbc->oldDataLinked);
    ASSERT_TRUE(dbc->oldRsOpen("SELECT * FROM Table1 WHERE A = ?", true, {"abcdefg"}));
    // 35000 raw is the currency 3.5.
    EXPECT_EQ(dbc->listRs.value("H").value<Currency>(), Currency::fromRaw(35000));
    EXPECT_EQ(dbc->listRs.value("I").toBool(), true);
    EXPECT_EQ(dbc->listRs.value("G").toDate(), QDate(1974, 9, 21));
    // false asks the data file, which is not linked, so the query fails.
    EXPECT_FALSE(dbc->oldRsOpen("SELECT * FROM Table1", false));
    // Reading the Access file leaves its bytes unchanged.
    EXPECT_EQ(dir.read("old/Quv12Ana.mdb"), before);
}

} // namespace
