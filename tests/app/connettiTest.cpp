/*
 * Tests linking a program database through Linker::collega and the Connetti dialog. They cover
 * relinking the same file, linking another one, refusing bad files without changing anything, the
 * previous years' folder questions, removing that folder and the first start. Each test works in a
 * temporary folder, and startLinked builds a current database and settings file before the globals
 * open them. Message boxes are scripted, and TearDown checks that each queued answer was used.
 */
#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/Connetti.h"
#include "app/shell/Linker.h"
#include "app/shell/Main.h"
#include "app/shell/Registra.h"
#include "app/shell/MainForm.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/ui/FileDialog.h"
#include "support/Dialogs.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>
#include <QTimer>

namespace {

struct LinkTest : ::testing::Test
{
    TempDir dir;
    RecordedUi recorded;
    // Answers queued with expect() are given to message boxes in order; shown() lists the boxes
    // displayed.
    ui::ScriptedMessageBox &script = recorded.script;
    std::unique_ptr<MainForm> form;

    void SetUp() override { registerShellForms(); }
    // Forms are unloaded and unregistered before the main form goes, then the globals are released
    // and the script checked.
    void TearDown() override
    {
        unloadAllForms();
        unregisterForms();
        mainForm = nullptr;
        form.reset();
        releaseGlobals();
        recorded.expectAllAnswered();
    }
    // A current database named in the settings file, open, with a registered user
    // and a current declaration.
    void startLinked()
    {
        // Closed before createGlobals, which opens it through the settings file.
        testdb::CurrentDb current(dir.file("Quv2013.mdb"));
        current.insert("Setup", {{"codFisc", "00743110157"}, {"ragSoc", "Studio"}});
        current.close();
        // The settings name the database under PATH Quv2012 and the current declaration as Sa1ID
        // 5.
        dir.write("quv2013.ini", "[PATH]\nQuv2012=" + dir.file("Quv2013.mdb").toUtf8() + "\n[Quv]\nSa1ID=5\n");
        createGlobals(dir.path());
        form = std::make_unique<MainForm>();
        mainForm = form.get();
        // In a void helper an ASSERT leaves only the helper, not the test.
        ASSERT_TRUE(dbClass->openQuvDb());
        quvClass->Utente = "Studio";
        quvClass->Sa1ID = 5;
        quvClass->CodiceFiscale = "01234567890";
        // Set so the tests can see whether linking clears it.
        form->setDeclarantText("Rossi - U. L.: ...");
    }
    // A program database; `change` runs on it when given.
    QString makeDatabase(const QString &name, const QString &change = QString())
    {
        testdb::CurrentDb other(dir.file(name));
        EXPECT_TRUE(other.isValid());
        if (!change.isEmpty()) {
            // On failure the script's error description is printed with the check.
            EXPECT_TRUE(other.connection().executeScript(change)) << other.connection().lastError().description.toStdString();
        }
        return dir.file(name);
    }
    // Creates the old folder with the registry file, the data file, both or neither.
    QString oldFolder(bool registry, bool data)
    {
        QDir(dir.path()).mkpath("old");
        if (registry) {
            EXPECT_TRUE(testdb::createOldRegistry(dir.file("old/QUV12ANA.MDB")));
        }
        if (data) {
            EXPECT_TRUE(testdb::createOldData(dir.file("old/QUV12DAT.MDB"), {{"SuRagSoc", "X"}}));
        }
        return dir.file("old");
    }
};

TEST_F(LinkTest, TheSameFileInAnyCaseChangesNothing)
{
    startLinked();
    Linker linker;
    modalClass->Status = false;
    // Only the case of the file name differs from the current path, so nothing is reset: user,
    // declaration, Status and declarant text stay as they were.
    EXPECT_TRUE(linker.collega(dir.file("Quv2013.mdb").toUpper().replace(dir.path().toUpper(), dir.path()), QString()));
    EXPECT_EQ(quvClass->Utente, QStringLiteral("Studio"));
    EXPECT_EQ(quvClass->Sa1ID, 5);
    EXPECT_FALSE(modalClass->Status);
    EXPECT_EQ(form->declarantText(), QStringLiteral("Rossi - U. L.: ..."));
}

TEST_F(LinkTest, AnotherFileIsLinkedAndTheStateForgotten)
{
    startLinked();
    // Spaces, quotes and ";" in the name are only a name; tables and columns of the
    // file's own do not matter.
    const QString other = makeDatabase("altro archivio 'x'; DROP.mdb",
                                       "CREATE TABLE Appunti (testo TEXT); ALTER TABLE SezAnag ADD COLUMN nota TEXT;");
    Linker linker;
    EXPECT_TRUE(linker.collega(other, QString()));
    // A different file resets the declaration state and rewrites the settings to the new path with
    // Sa1ID 0.
    EXPECT_TRUE(modalClass->Status);
    EXPECT_TRUE(quvClass->Utente.isEmpty());
    EXPECT_TRUE(quvClass->CodiceFiscale.isEmpty());
    EXPECT_EQ(quvClass->Sa1ID, 0);
    EXPECT_EQ(form->declarantText(), QString());
    EXPECT_EQ(dbClass->quvCnn.path(), QFileInfo(other).absoluteFilePath());
    EXPECT_EQ(quvClass->getIniFile("PATH", "Quv2012", ""), other);
    EXPECT_EQ(quvClass->getIniInt("Quv", "Sa1ID"), 0);
}

// Objects of the chosen file's own, a view that no longer compiles among them, and a
// view in place of a program table that is not one of the ten: the file is linked.
TEST_F(LinkTest, AFileWithObjectsOfItsOwnIsLinked)
{
    startLinked();
    Linker linker;
    for (const testdb::SchemaChange &c : testdb::objectsOfItsOwn()) {
        SCOPED_TRACE(c.file);
        const QString path = makeDatabase(c.file, c.sql);
        // Script and Status are reset for each file, so every case is judged alone; no box may
        // appear.
        script.clear();
        modalClass->Status = false;
        EXPECT_TRUE(linker.collega(path, QString()));
        EXPECT_TRUE(script.shown().isEmpty());
        EXPECT_TRUE(modalClass->Status);
        EXPECT_EQ(dbClass->quvCnn.path(), QFileInfo(path).absoluteFilePath());
        EXPECT_EQ(quvClass->getIniFile("PATH", "Quv2012", ""), path);
    }
}

TEST_F(LinkTest, ABadFileLeavesEverythingAsItWas)
{
    startLinked();
    dir.write("text.mdb", "not a database\n");
    {
        db::Connection c;
        ASSERT_TRUE(c.create(dir.file("few.mdb")));
        // A file with some of the program's table names, one in another case, plus a view.
        ASSERT_TRUE(c.executeScript("CREATE TABLE Comuni (x); CREATE TABLE SEZANAG (y); CREATE VIEW Ditte AS SELECT 1;"));
    }
    const QString ro = makeDatabase("readonly.mdb");
    const QString notQuv = QStringLiteral("Attenzione, il file selezionato non è un database QUV");
    // A file another copy of the program holds.
    const QString held = makeDatabase("inuso.mdb");
    // A second DbClass holds inuso.mdb open, so linking it must fail with the lock message built
    // from host, process id and the lock file's time.
    DbClass otherCopy;
    otherCopy.quvDbFilename = held;
    ASSERT_TRUE(otherCopy.openQuvDb());
    const QString inUse = QStringLiteral("Il database \"%1\" è in uso da un altro programma (computer \"%2\", processo %3, "
                                         "dal %4; blocco \"%1.lock\"); riprovare più tardi.\nSQLite")
                              .arg(held, QSysInfo::machineHostName(), QString::number(QCoreApplication::applicationPid()),
                                   QFileInfo(held + ".lock").lastModified().toString("dd/MM/yyyy HH:mm"));
    // A null text leaves the QString empty, so only the title is checked.
    struct Case { QString path; const char *title; QString text; };
    const Case cases[] = {
        {dir.file("text.mdb"), "Connessione database QUV (1A)", nullptr},
        {dir.file("missing.mdb"), "Connessione database QUV (E)", nullptr},
        {dir.file("few.mdb"), "Connessione database QUV", notQuv},
        {makeDatabase("senzaSetup.mdb", "DROP TABLE Setup"), "Connessione database QUV", notQuv},
        {makeDatabase("senzaCognome.mdb", "ALTER TABLE SezAnag DROP COLUMN saCognome"), "Connessione database QUV", notQuv},
        {makeDatabase("senzaUtente.mdb", "ALTER TABLE Setup DROP COLUMN ragSoc"), "Connessione database QUV", notQuv},
        {makeDatabase("senzaModulo.mdb", "ALTER TABLE ModRif DROP COLUMN ragSoc"), "Connessione database QUV", notQuv},
        {makeDatabase("vistaCodici.mdb", "ALTER TABLE Codici RENAME TO CodiciVeri; CREATE VIEW Codici AS SELECT * FROM CodiciVeri;"),
         "Connessione database QUV", notQuv},
        {makeDatabase("vistaNazioni.mdb",
                      "DROP TABLE Nazioni; CREATE TABLE Tmp (x); CREATE VIEW Nazioni AS SELECT x FROM Tmp; DROP TABLE Tmp;"),
         "Connessione database QUV", notQuv},
        {ro, "Connessione database QUV", "Attenzione, il file selezionato è di sola lettura"},
        {held, "Connessione database QUV (5)", inUse},
    };
    Linker linker;
    // A file that can only be read, simulated by a read-only open.
    linker.openForCheck = [ro](const QString &path, bool &readOnly, ErrorInfo &error, bool &quvDatabase) {
        db::Connection c;
        if (!c.open(path, path == ro ? db::Access::ReadOnly : db::Access::ReadWrite)) {
            error = c.lastError();
            return false;
        }
        readOnly = c.isReadOnly();
        quvDatabase = DbClass::isQuvDatabase(c);
        return true;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        script.clear();
        // Settings file, current database and chosen file are read before the attempt, and must be
        // byte-for-byte the same after it.
        const QByteArray ini = dir.read("quv2013.ini");
        const QByteArray current = dir.read("Quv2013.mdb");
        const QByteArray chosen = readFileBytes(c.path);
        // Each refusal must show exactly one box, answered OK, and leave the user and the open
        // database in place.
        script.expect(ui::IdOk);
        EXPECT_FALSE(linker.collega(c.path, QString()));
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].title.toStdString(), c.title);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(script.shown()[0].text, c.text);
        }
        EXPECT_EQ(dir.read("quv2013.ini"), ini);
        EXPECT_EQ(dir.read("Quv2013.mdb"), current);
        EXPECT_EQ(readFileBytes(c.path), chosen);
        EXPECT_EQ(quvClass->Utente, QStringLiteral("Studio"));
        EXPECT_TRUE(dbClass->quvDbOpened());
    }
}

TEST_F(LinkTest, PreviousYearsFolderQuestions)
{
    // Files present in the old folder, the answers given, the expected result, what gets linked,
    // and whether the folder is kept under PATH Quv2011.
    struct Case { bool registry, data; QList<int> answers; bool result, anag, dataLinked; bool folderKept; };
    const Case cases[] = {
        {true, true, {}, true, true, true, true},
        {false, true, {ui::IdYes}, true, false, true, true},
        {false, true, {ui::IdNo}, false, false, false, false},
        {true, false, {ui::IdYes}, true, true, false, true},
        {false, false, {ui::IdYes}, true, false, false, false},
        {false, false, {ui::IdNo}, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.registry << c.data << c.answers.size());
        startLinked();
        const QString folder = oldFolder(c.registry, c.data);
        script.clear();
        for (int a : c.answers)
            script.expect(a);
        Linker linker;
        EXPECT_EQ(linker.collega(dir.file("Quv2013.mdb"), folder), c.result);
        EXPECT_EQ(script.shown().size(), c.answers.size());
        for (const auto &box : script.shown()) {
            EXPECT_EQ(box.title, QStringLiteral("Collega archivi anno precedente"));
            EXPECT_EQ(box.style, 292);
        }
        EXPECT_EQ(dbClass->oldAnagLinked, c.anag);
        EXPECT_EQ(dbClass->oldDataLinked, c.dataLinked);
        EXPECT_EQ(quvClass->getIniFile("PATH", "Quv2011", "") == folder, c.folderKept);
        // The globals, old folder and database are removed so the next case starts afresh.
        releaseGlobals();
        QDir(dir.file("old")).removeRecursively();
        QFile::remove(dir.file("Quv2013.mdb"));
    }
}

TEST_F(LinkTest, AnEmptyFolderRefusedKeepsTheEarlierLink)
{
    const QString folder = oldFolder(true, true);
    startLinked();
    Linker linker;
    ASSERT_TRUE(linker.collega(dir.file("Quv2013.mdb"), folder));
    QDir(dir.path()).mkpath("empty");
    // Refusing the empty folder fails, and the earlier folder and its link stay, in DbClass and in
    // the settings.
    script.expect(ui::IdNo);
    EXPECT_FALSE(linker.collega(dir.file("Quv2013.mdb"), dir.file("empty")));
    EXPECT_EQ(dbClass->oldDbPath, folder);
    EXPECT_TRUE(dbClass->oldAnagLinked);
    EXPECT_EQ(quvClass->getIniFile("PATH", "Quv2011", ""), folder);
}

TEST_F(LinkTest, RemovingTheLinkForgetsTheFolder)
{
    const QString folder = oldFolder(true, true);
    startLinked();
    Linker linker;
    ASSERT_TRUE(linker.collega(dir.file("Quv2013.mdb"), folder));
    ASSERT_TRUE(dbClass->oldAnagLinked);
    // An empty folder removes the link; the default "unset" shows the key is written empty rather
    // than left missing.
    EXPECT_TRUE(linker.collega(dir.file("Quv2013.mdb"), QString()));
    EXPECT_FALSE(dbClass->oldAnagLinked);
    EXPECT_TRUE(dbClass->oldDbPath.isEmpty());
    EXPECT_EQ(quvClass->getIniFile("PATH", "Quv2011", "unset"), QString());
}

TEST_F(LinkTest, DialogProposesTheProgramFolderAndBrowses)
{
    // Globals only, with no database linked: the dialog proposes Quv2013.mdb in the program
    // folder.
    createGlobals(dir.path());
    form = std::make_unique<MainForm>();
    mainForm = form.get();
    Connetti dialog(form.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Collega archivi"));
    EXPECT_EQ(formAttivo, int(FormId::Connetti));
    EXPECT_EQ(dialog.zbt(0)->Text(), dir.file("Quv2013.mdb"));
    EXPECT_EQ(dialog.zbt(1)->Text(), QString());
    // The first browse returns scelto.mdb; the second is cancelled, leaving the folder box empty.
    ui::ScriptedFileDialog files;
    files.expect(dir.file("scelto.mdb"));
    files.expectCancel();
    click(dialog.zbb(0));
    EXPECT_EQ(dialog.zbt(0)->Text(), dir.file("scelto.mdb"));
    EXPECT_TRUE(files.shown()[0].filters.contains("Tutti i database QUV (*.mdb *.MDB)"));
    click(dialog.zbb(1));
    EXPECT_EQ(dialog.zbt(1)->Text(), QString());
}

TEST_F(LinkTest, FirstStartLinksTheShippedDatabase)
{
    // No settings file: start-up shows the linking dialog, the user presses "Collega".
    makeDatabase("Quv2013.mdb");
    createGlobals(dir.path());
    form = std::make_unique<MainForm>();
    mainForm = form.get();
    bool shown = false;
    {
        // Top-level windows are watched while startUp runs: the first Connetti is answered with
        // zbb(2), and any Registra is closed with zbb(1).
        TopLevelPoller poll([&](QWidget *w) {
            if (auto *dialog = qobject_cast<Connetti *>(w); dialog && !shown) {
                shown = true;
                click(dialog->zbb(2));
            } else if (auto *registra = qobject_cast<Registra *>(w)) {
                click(registra->zbb(1)); // no user registered yet: the registration is closed
            }
        });
        startUp(*form);
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dbClass->quvDbOpened());
    EXPECT_EQ(quvClass->getIniFile("PATH", "Quv2012", ""), dir.file("Quv2013.mdb"));
    // After linking, start-up ends on the Logo form.
    EXPECT_EQ(formAttivo, int(FormId::Logo));
}

TEST_F(LinkTest, RemoveButtonThenCancelKeepsTheLink)
{
    const QString folder = oldFolder(true, true);
    startLinked();
    Linker().collega(dir.file("Quv2013.mdb"), folder);
    Connetti dialog(form.get());
    dialog.show();
    EXPECT_EQ(dialog.zbt(1)->Text(), folder);
    // zbb(4) empties the folder box and zbb(3) cancels, so the dialog is rejected and the earlier
    // link and setting remain.
    click(dialog.zbb(4));
    EXPECT_EQ(dialog.zbt(1)->Text(), QString());
    click(dialog.zbb(3));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dbClass->oldDbPath, folder);
    EXPECT_EQ(quvClass->getIniFile("PATH", "Quv2011", ""), folder);
}

} // namespace
