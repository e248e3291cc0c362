/*
 * Tests the program's start-up sequence and the lookup and broker helpers it relies on, against a
 * fixture database in a temporary program folder. StartupTest writes a settings file naming the
 * fixture, closes the fixture, builds the globals over the folder, shows the logo form and runs
 * startUp on a MainForm. The assertions then read the global quvClass, dbClass and filtroRifiuto
 * and the form's menu items. Blocking dialogs (linking, registration) are closed by a
 * TopLevelPoller as they appear, and message boxes take their answers from a scripted queue.
 * BrokerTest opens the database directly, with one firm added, to exercise modalClass reads and
 * writes, code lookups and the questions put to the user.
 */
#include "app/core/DbClass.h"
#include "app/core/Globals.h"
#include "app/core/Lookups.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/Connetti.h"
#include "app/shell/Logo.h"
#include "app/shell/Main.h"
#include "app/shell/MainForm.h"
#include "app/shell/Registra.h"
#include "app/core/FormSwitch.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "support/Dialogs.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QLabel>
#include <QTimer>

namespace {

// A program folder with a settings file naming a fixture database, and the global
// objects over it.
struct StartupTest : ::testing::Test
{
    TempDir dir;
    // Fixture database built in SetUp; it is closed before the program opens the same file.
    std::unique_ptr<testdb::CurrentDb> db;
    RecordedUi recorded;
    // Tests queue answers here and read back the boxes that were shown.
    ui::ScriptedMessageBox &script = recorded.script;

    void SetUp() override
    {
        // The file name matches the path that settings() writes under Quv2012, so the program
        // opens this same database.
        db = std::make_unique<testdb::CurrentDb>(dir.file("Quv2013.mdb"));
        ASSERT_TRUE(db->isValid());
        registerShellForms();
    }
    void TearDown() override
    {
        // Forms are unloaded before they are unregistered and before the globals they use are
        // released; formAttivo is reset so the next test starts with no active form.
        unloadAllForms();
        unregisterForms();
        releaseGlobals();
        formAttivo = 0;
        recorded.expectAllAnswered();
    }
    void settings(const QByteArray &quvSection)
    {
        // The [Quv] section is appended verbatim, so settings("RifID=4\n") gives
        // "[Quv]\nRifID=4\n". Tests needing another path entry write the file themselves.
        dir.write("quv2013.ini", "[PATH]\nQuv2012=" + dir.file("Quv2013.mdb").toUtf8() + "\n[Quv]\n" + quvSection);
    }
    // Start-up takes the user name from this Setup row, as the Utente and logo label checks show.
    void registerUser() { db->insert("Setup", {{"codFisc", "00743110157"}, {"ragSoc", "Studio Bianchi"}}); }
    // Runs the start-up steps after the main window is shown.
    void start(MainForm &form)
    {
        // The fixture's own connection is closed first: a second open connection makes the program
        // refuse the file, as ADatabaseAnotherCopyHoldsGoesToTheLinkingDialog shows.
        db->close();
        // Globals must exist before any form is shown; the logo is up before startUp because
        // startUp writes the user onto its label.
        createGlobals(dir.path());
        showForm(FormId::Logo);
        startUp(form);
    }
    // The same, closing the linking dialog when it comes up; true when it did.
    bool startMeetingTheLinkingDialog(MainForm &form)
    {
        bool linking = false;
        // Only the first Connetti is closed, which lets start() return; the poller lives until the
        // function returns, so it stops watching after start-up.
        TopLevelPoller poll([&](QWidget *w) {
            if (qobject_cast<Connetti *>(w) && !linking) {
                linking = true;
                w->close();
            }
        });
        start(form);
        return linking;
    }
};

TEST_F(StartupTest, RegisteredUserWithARestoredDeclaration)
{
    registerUser();
    // The returned id is written as Sa1ID so that start-up has a real declaration to restore.
    const qint64 sa = db->addDeclaration({{"ragSoc", "Rossi Spa"}, {"via", "Via Roma"}, {"civico", "1"}});
    settings("Sa1ID=" + QByteArray::number(sa) + "\nRifID=4\nIntID=5\nFiltroRifiuto=ab\n");
    MainForm form;
    start(form);
    EXPECT_EQ(quvClass->Utente, QStringLiteral("Studio Bianchi"));
    EXPECT_EQ(quvClass->Sa1ID, sa);
    // This is not the registered user's code and none of the values written here, so it comes from
    // what addDeclaration fills in.
    EXPECT_EQ(quvClass->CodiceFiscale, QStringLiteral("01234567890"));
    EXPECT_EQ(quvClass->RifID, 4);
    EXPECT_EQ(quvClass->IntID, 5);
    // The municipality and province are not among the values given, so they come from the
    // fixture's declaration defaults.
    EXPECT_EQ(form.declarantText(), QStringLiteral("Rossi Spa - U. L.: Via Roma 1 TORINO (TO)"));
    EXPECT_EQ(currentLogo()->labUser()->text(), QStringLiteral("Studio Bianchi"));
    // "ab" has length 2, giving level 2.
    EXPECT_EQ(filtroRifiuto, 2);
    // With a user and a declaration these sms items are on; smI 10 stays off because no previous
    // year's registry is linked.
    for (int i : {0, 1, 3, 5, 7})
        EXPECT_TRUE(form.item("sms", i)->isEnabled()) << i;
    EXPECT_FALSE(form.item("smI", 10)->isEnabled());
}

TEST_F(StartupTest, ADeletedDeclarationIsNotRestored)
{
    registerUser();
    // No declaration row has id 77, so the restore drops Sa1ID and RifID along with it.
    settings("Sa1ID=77\nRifID=4\nIntID=5\n");
    MainForm form;
    start(form);
    EXPECT_EQ(quvClass->Sa1ID, 0);
    EXPECT_EQ(quvClass->RifID, 0);
    EXPECT_EQ(form.declarantText(), QString());
    // Item 0 is left out because it depends on the user alone; without a user it is off too.
    for (int i : {1, 3, 5, 7})
        EXPECT_FALSE(form.item("sms", i)->isEnabled()) << i;
}

TEST_F(StartupTest, FilterLevelIsTheLengthOfTheSetting)
{
    registerUser();
    struct Case { const char *value; int level; };
    // Only lengths 2 and 4 count: "" and "abc" both give 0, "xy" gives 2, "abcd" gives 4.
    for (const Case &c : {Case{"", 0}, Case{"xy", 2}, Case{"abc", 0}, Case{"abcd", 4}}) {
        settings(QByteArray("FiltroRifiuto=") + c.value + "\n");
        MainForm form;
        start(form);
        EXPECT_EQ(filtroRifiuto, c.level) << c.value;
        // Each pass starts the program again, so the previous pass's forms and globals are
        // released here; TearDown releases the last pass's.
        unloadAllForms();
        releaseGlobals();
    }
}

TEST_F(StartupTest, WithoutAUserTheMenusStayOff)
{
    settings("");
    MainForm form;
    // The registration dialog opens and is closed without registering anyone.
    bool asked = false;
    {
        // No user is registered, so the registration dialog comes up; the poller sits in its own
        // block so it stops before the assertions.
        TopLevelPoller poll([&](QWidget *w) {
            if (auto *r = qobject_cast<Registra *>(w)) {
                asked = true;
                r->close();
            }
        });
        start(form);
    }
    EXPECT_TRUE(asked);
    EXPECT_TRUE(quvClass->Utente.isEmpty());
    // Without a user, the utility and print menus and the first sms item stay off.
    EXPECT_FALSE(form.item("mmUtil")->isEnabled());
    EXPECT_FALSE(form.item("mmPrint")->isEnabled());
    EXPECT_FALSE(form.item("sms", 0)->isEnabled());
}

TEST_F(StartupTest, ThePreviousYearsRegistryEnablesItsImport)
{
    registerUser();
    // The previous year's folder goes under a second key, Quv2011, so the settings file is written
    // by hand rather than through settings().
    QDir().mkpath(dir.file("old"));
    ASSERT_TRUE(testdb::createOldRegistry(dir.file("old/QUV12ANA.MDB")));
    dir.write("quv2013.ini", "[PATH]\nQuv2012=" + dir.file("Quv2013.mdb").toUtf8() + "\nQuv2011=" + dir.file("old").toUtf8() + "\n");
    MainForm form;
    start(form);
    EXPECT_TRUE(dbClass->oldAnagLinked);
    EXPECT_TRUE(form.item("smI", 10)->isEnabled());
}

// A settings file naming an SQLite file that is not a program database: the file is
// refused as one that does not open, and the linking dialog comes up.
TEST_F(StartupTest, AFileWithoutTheProgramsTablesGoesToTheLinkingDialog)
{
    // Another database, or a program database without a table or a column.
    struct Case { const char *name; bool program; const char *sql; };
    // Every case has to be refused in the same way: one error box, then the linking dialog, and no
    // registration.
    const Case cases[] = {
        {"altro.db", false, "CREATE TABLE Appunti (id INTEGER PRIMARY KEY, testo TEXT)"},
        {"quasi.mdb", true, "DROP TABLE SezVfu"},
        {"senzaSetup.mdb", true, "DROP TABLE Setup"},
        {"senzaCognome.mdb", true, "ALTER TABLE SezAnag DROP COLUMN saCognome"},
        {"senzaUtente.mdb", true, "ALTER TABLE Setup DROP COLUMN ragSoc"},
        {"senzaModulo.mdb", true, "ALTER TABLE ModRif DROP COLUMN ragSoc"},
        // One of the ten tables the program requires held by a view.
        {"vistaCodici.mdb", true, "ALTER TABLE Codici RENAME TO CodiciVeri; CREATE VIEW Codici AS SELECT * FROM CodiciVeri;"},
        // A program table's name held by a view that no longer compiles.
        {"vistaNazioni.mdb", true,
         "DROP TABLE Nazioni; CREATE TABLE Tmp (x); CREATE VIEW Nazioni AS SELECT x FROM Tmp; DROP TABLE Tmp;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(c.name);
        // Program cases start from a full fixture and are then damaged; the other case is a fresh
        // file with an unrelated table.
        if (c.program) {
            testdb::CurrentDb partial(path);
            ASSERT_TRUE(partial.connection().executeScript(QString::fromLatin1(c.sql)));
        } else {
            db::Connection other;
            ASSERT_TRUE(other.create(path));
            ASSERT_TRUE(other.execute(QString::fromLatin1(c.sql)));
        }
        // Read before start-up so that the later comparison proves refusing the file wrote nothing
        // to it.
        const QByteArray before = readFileBytes(path);
        dir.write("quv2013.ini", "[PATH]\nQuv2012=" + path.toUtf8() + "\n");
        // One OK is queued for the error box about the file.
        script.expect(ui::IdOk);
        bool linking = false;
        bool registering = false;
        MainForm form;
        {
            // A refused file must not lead on to registration, so the first Registra is recorded
            // and closed, and registering is expected to stay false.
            TopLevelPoller poll([&](QWidget *w) {
                if (qobject_cast<Connetti *>(w) && !linking) {
                    linking = true;
                    w->close();
                } else if (qobject_cast<Registra *>(w) && !registering) {
                    registering = true;
                    w->close();
                }
            });
            start(form);
        }
        EXPECT_TRUE(linking);
        EXPECT_FALSE(registering);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].title, QStringLiteral("Connessione database QUV"));
        EXPECT_EQ(script.shown()[0].text, QStringLiteral("Attenzione, il file\n%1\nnon è un database QUV.").arg(path));
        EXPECT_EQ(script.shown()[0].style, ui::MbOk | ui::MbIconError);
        EXPECT_FALSE(dbClass->quvDbOpened());
        EXPECT_TRUE(quvClass->Utente.isEmpty());
        EXPECT_FALSE(form.item("mmUtil")->isEnabled());
        EXPECT_EQ(readFileBytes(path), before);
        // Each case restarts the program, so forms and globals are released; script.clear() makes
        // the size check count only the next case's boxes.
        unloadAllForms();
        releaseGlobals();
        script.clear();
    }
}

// Tables, views and columns of the file's own, one of its views no longer compiling,
// a view in place of a program table that is not one of the ten: the file opens.
TEST_F(StartupTest, AFileWithObjectsOfItsOwnOpens)
{
    // Each schema change here adds or alters objects the program must tolerate, unlike the cases
    // refused above.
    for (const testdb::SchemaChange &c : testdb::objectsOfItsOwn()) {
        SCOPED_TRACE(c.file);
        const QString path = dir.file(c.file);
        {
            testdb::CurrentDb file(path);
            ASSERT_TRUE(file.connection().executeScript(QString::fromLatin1(c.sql)));
            file.insert("Setup", {{"codFisc", "00743110157"}, {"ragSoc", "Studio Bianchi"}});
        }
        dir.write("quv2013.ini", "[PATH]\nQuv2012=" + path.toUtf8() + "\n");
        MainForm form;
        // False means the linking dialog never came up.
        EXPECT_FALSE(startMeetingTheLinkingDialog(form));
        EXPECT_TRUE(script.shown().isEmpty());
        EXPECT_TRUE(dbClass->quvDbOpened());
        EXPECT_EQ(quvClass->Utente, QStringLiteral("Studio Bianchi"));
        EXPECT_TRUE(form.item("mmUtil")->isEnabled());
        unloadAllForms();
        releaseGlobals();
        script.clear();
    }
}

// Another copy of the program has the database open: this one says so, does not
// open it and offers the linking dialog; at its end it leaves the other copy's
// declaration and cards in the settings file.
TEST_F(StartupTest, ADatabaseAnotherCopyHoldsGoesToTheLinkingDialog)
{
    registerUser();
    settings("Sa1ID=3\nRifID=4\nIntID=5\n");
    const QByteArray settingsBefore = dir.read("quv2013.ini");
    // The fixture is closed, then a separate DbClass opens the same file, standing for another
    // copy of the program.
    db->close();
    DbClass otherCopy;
    otherCopy.quvDbFilename = db->path();
    ASSERT_TRUE(otherCopy.openQuvDb());
    // Read while the other copy holds the file, to show that this copy writes nothing to it.
    const QByteArray before = readFileBytes(db->path());

    script.expect(ui::IdOk);
    MainForm form;
    EXPECT_TRUE(startMeetingTheLinkingDialog(form));
    ASSERT_EQ(script.shown().size(), 1);
    // The title carries a number after the text; only its exact form is checked.
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Connessione database QUV (5)"));
    EXPECT_TRUE(script.shown()[0].text.startsWith(
        QStringLiteral("Il database \"%1\" è in uso da un altro programma").arg(db->path())));
    EXPECT_FALSE(dbClass->quvDbOpened());
    EXPECT_TRUE(quvClass->Utente.isEmpty());
    EXPECT_FALSE(form.item("mmUtil")->isEnabled());
    EXPECT_EQ(readFileBytes(db->path()), before);
    // Globals are released before the settings file is read, so anything written on release is
    // part of the comparison.
    unloadAllForms();
    releaseGlobals();
    // The other copy's Sa1ID, RifID and IntID are still in the settings file.
    EXPECT_EQ(dir.read("quv2013.ini"), settingsBefore);
}

// Opens the database without startUp, so no start-up forms or dialogs are involved.
struct BrokerTest : StartupTest
{
    void SetUp() override
    {
        StartupTest::SetUp();
        registerUser();
        settings("");
        // The apostrophe in the firm's name checks that values with quotes are read and written
        // intact.
        db->insert("Ditte", {{"codFisc", "00743110157"}, {"ragSoc", "Ditta O'Neill"}, {"prvIstat", 1}, {"comIstat", 272},
                             {"via", "Via Po"}, {"civico", "3"}});
        // The fixture is closed before the globals open the file, as in start().
        db->close();
        createGlobals(dir.path());
        ASSERT_TRUE(dbClass->openQuvDb());
    }
};

TEST_F(BrokerTest, GetDittaReadsTheFirmEveryTime)
{
    // Both a null code and an empty code give false.
    EXPECT_FALSE(modalClass->getDitta(QVariant()));
    EXPECT_FALSE(modalClass->getDitta(QStringLiteral("")));
    ASSERT_TRUE(modalClass->getDitta(QStringLiteral("00743110157")));
    EXPECT_EQ(modalClass->ragioneSociale.toString(), QStringLiteral("Ditta O'Neill"));
    EXPECT_EQ(modalClass->istatComune.toInt(), 272);
    // No prefix was stored for the firm, so prefisso is left invalid.
    EXPECT_FALSE(modalClass->prefisso.isValid());
    // Changed, then deleted, since it was loaded: the broker never answers from a stale copy.
    ASSERT_TRUE(dbClass->Execute("UPDATE Ditte SET ragSoc = 'Nuovo Nome' WHERE codFisc = '00743110157'"));
    ASSERT_TRUE(modalClass->getDitta(QStringLiteral("00743110157")));
    EXPECT_EQ(modalClass->ragioneSociale.toString(), QStringLiteral("Nuovo Nome"));
    ASSERT_TRUE(dbClass->Execute("DELETE FROM Ditte"));
    EXPECT_FALSE(modalClass->getDitta(QStringLiteral("00743110157")));
    // A lookup that finds nothing leaves the fields from the last successful read.
    EXPECT_EQ(modalClass->ragioneSociale.toString(), QStringLiteral("Nuovo Nome")); // left as it was
    // A code made of quotes and OR matches no row, rather than every row.
    EXPECT_FALSE(modalClass->getDitta(QStringLiteral("x' OR '1'='1")));
}

TEST_F(BrokerTest, GetRifiutoLoadsTheWaste)
{
    ASSERT_TRUE(modalClass->getRifiuto(QStringLiteral("010304")));
    EXPECT_TRUE(modalClass->Pericoloso);
    EXPECT_FALSE(modalClass->getRifiuto(QStringLiteral("999999")));
    // The failed lookup leaves codiceRifiuto at the last code found.
    EXPECT_EQ(modalClass->codiceRifiuto, QStringLiteral("010304"));
    ASSERT_TRUE(modalClass->getRifiuto(QStringLiteral("010101")));
    EXPECT_FALSE(modalClass->Pericoloso);
    ASSERT_TRUE(dbClass->Execute("DELETE FROM Rifiuti WHERE rifCod = '010101'"));
    EXPECT_FALSE(modalClass->getRifiuto(QStringLiteral("010101")));
}

TEST_F(BrokerTest, SalvaDittaInsertsOnlyNewFirms)
{
    modalClass->CodiceFiscale = QStringLiteral("00743110157");
    modalClass->ragioneSociale = QStringLiteral("Altro");
    // With argument 1 and a code already present, the stored name stays as it was.
    EXPECT_TRUE(modalClass->salvaDitta(1));
    EXPECT_EQ(dbClass->quvCnn.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = '00743110157'").toString(),
              QStringLiteral("Ditta O'Neill"));
    modalClass->CodiceFiscale = QStringLiteral("RSSMRA80A01H501U");
    modalClass->ragioneSociale = QStringLiteral("Mario D'Rossi");
    modalClass->via = QStringLiteral("Via X");
    modalClass->telefono = QStringLiteral("123");
    // via and telefono are set on modalClass but read back null, so this insert writes neither.
    EXPECT_TRUE(modalClass->salvaDitta(0));
    db::Recordset rs;
    ASSERT_TRUE(rs.open(dbClass->quvCnn, "SELECT * FROM Ditte WHERE codFisc = 'RSSMRA80A01H501U'"));
    EXPECT_EQ(rs.value("ragSoc").toString(), QStringLiteral("Mario D'Rossi"));
    EXPECT_FALSE(rs.value("via").isValid());
    EXPECT_FALSE(rs.value("telefono").isValid());
}

// A failed query or write is shown and gives false, never a silent "not found" or
// a "saved" that was not.
TEST_F(BrokerTest, DatabaseErrorsAreShownAndGiveFalse)
{
    modalClass->CodiceFiscale = QStringLiteral("RSSMRA80A01H501U");
    modalClass->ragioneSociale = QStringLiteral("Mario Rossi");
    struct Case
    {
        const char *name;
        const char *damage;
        const char *repair;
        std::function<bool()> call;
    };
    // Each damage has a matching repair that runs after the call, so the next case starts from a
    // whole database.
    const Case cases[] = {
        {"getDitta, table gone", "ALTER TABLE Ditte RENAME TO DitteX", "ALTER TABLE DitteX RENAME TO Ditte",
         [] { return modalClass->getDitta(QStringLiteral("00743110157")); }},
        {"getRifiuto, table gone", "ALTER TABLE Rifiuti RENAME TO RifiutiX", "ALTER TABLE RifiutiX RENAME TO Rifiuti",
         [] { return modalClass->getRifiuto(QStringLiteral("010304")); }},
        {"salvaDitta, table gone", "ALTER TABLE Ditte RENAME TO DitteX", "ALTER TABLE DitteX RENAME TO Ditte",
         [] { return modalClass->salvaDitta(1); }},
        {"salvaDitta, write refused",
         "CREATE TRIGGER noInsert BEFORE INSERT ON Ditte BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END",
         "DROP TRIGGER noInsert", [] { return modalClass->salvaDitta(0); }},
    };
    int boxes = 0;
    for (const Case &c : cases) {
        // The script is not cleared between cases, so boxes counts the boxes shown so far.
        ASSERT_TRUE(dbClass->quvCnn.execute(QString::fromLatin1(c.damage))) << c.name;
        script.expect(ui::IdOk);
        EXPECT_FALSE(c.call()) << c.name;
        ASSERT_EQ(script.shown().size(), ++boxes) << c.name;
        EXPECT_EQ(script.shown().last().style, ui::MbOk | ui::MbIconError) << c.name;
        EXPECT_TRUE(script.shown().last().title.startsWith(QStringLiteral("Errore codice: "))) << c.name;
        ASSERT_TRUE(dbClass->quvCnn.execute(QString::fromLatin1(c.repair))) << c.name;
    }
    // Each error box comes with one beep.
    EXPECT_EQ(recorded.beeps, boxes);
    // Neither salvaDitta attempt left a row behind.
    EXPECT_EQ(dbClass->quvCnn.scalar("SELECT COUNT(*) FROM Ditte WHERE codFisc = 'RSSMRA80A01H501U'").toInt(), 0);
    // Repaired, the same calls succeed without a box.
    EXPECT_TRUE(modalClass->getRifiuto(QStringLiteral("010304")));
    EXPECT_TRUE(modalClass->salvaDitta(0));
    EXPECT_EQ(script.shown().size(), boxes);
}

// Ditte holds only the one firm added in SetUp, so the list is refused with a box.
TEST_F(BrokerTest, ShowModuliNeedsTwoRecords)
{
    db::Recordset rs;
    ASSERT_TRUE(rs.open(dbClass->quvCnn, "SELECT * FROM Ditte"));
    script.expect(ui::IdOk);
    EXPECT_FALSE(modalClass->showModuli("Moduli", rs));
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Lista non disponibile."));
    EXPECT_EQ(script.shown()[0].style, 64);
}

TEST_F(BrokerTest, CodeLookUps)
{
    EXPECT_TRUE(esisteAttivita("011100"));
    // A code containing a quote matches nothing.
    EXPECT_FALSE(esisteAttivita("01'1100"));
    EXPECT_TRUE(esisteCodRegCE("B1010"));
    EXPECT_FALSE(esisteCodRegCE("ZZZ"));
    // A null province gives (0, 0); (1, 999) comes back as (1, 272); (4, 78) is returned
    // unchanged.
    EXPECT_EQ(convertiComune(QVariant(), 3), std::make_pair(0, 0));
    EXPECT_EQ(convertiComune(1, 999), std::make_pair(1, 272));
    EXPECT_EQ(convertiComune(4, 78), std::make_pair(4, 78));
}

TEST_F(BrokerTest, ChamberOfCommerceFromTheProvince)
{
    QString sigla, desc;
    EXPECT_EQ(cciaaDaSigla(QStringLiteral("TO"), sigla, desc), 1);
    EXPECT_EQ(sigla, QStringLiteral("TO"));
    EXPECT_TRUE(script.shown().isEmpty());

    script.expect(ui::IdOk);
    // OT gives 90 and the sigla SS, along with an information box.
    EXPECT_EQ(cciaaDaSigla(QStringLiteral("OT"), sigla, desc), 90);
    EXPECT_EQ(sigla, QStringLiteral("SS"));
    EXPECT_EQ(script.shown()[0].text,
              QStringLiteral("Attenzione, la CCIAA di competenza per OLBIA-TEMPIO è: SASSARI.\n"
                             "(ad eccezione di Budoni e San Teodoro per i quali la CCIAA di competenza è NUORO)."));
    script.expect(ui::IdOk);
    EXPECT_EQ(cciaaDaSigla(QStringLiteral("X'"), sigla, desc), 0);
    EXPECT_EQ(script.shown()[1].text, QStringLiteral("Attenzione, sigla provincia digitata errata!"));
    // Whichever branch was taken, the list recordset is left closed.
    EXPECT_FALSE(dbClass->listRs.isOpen());
}

TEST_F(BrokerTest, ExistingModuleQuestion)
{
    // The foreign firm has province and municipality 0; ordered by codFisc, '00743110157' comes
    // before 'X1'.
    ASSERT_TRUE(dbClass->Execute("INSERT INTO Ditte (codFisc, ragSoc, prvIstat, comIstat) VALUES ('X1', 'Estera', 0, 0)"));
    db::Recordset rs;
    ASSERT_TRUE(rs.open(dbClass->quvCnn, "SELECT * FROM Ditte ORDER BY codFisc"));
    // Yes means insert a new module, so the function returns false; No at the foreign row returns
    // true.
    script.expect(ui::IdYes);
    EXPECT_FALSE(usaModuloEsistente(rs));
    EXPECT_EQ(script.shown()[0].text,
              QStringLiteral("Esiste già un modulo con questo codice fiscale\na TORINO (TO)\nin Via Po 3\nvuoi inserirne uno di nuovo?"));
    EXPECT_EQ(script.shown()[0].style, 36);
    rs.moveNext();
    script.expect(ui::IdNo);
    EXPECT_TRUE(usaModuloEsistente(rs));
    EXPECT_EQ(script.shown()[1].text,
              QStringLiteral("Esiste già un modulo estero con questo codice fiscale,\nvuoi inserirne uno di nuovo?"));
}

} // namespace
