/*
 * Tests the program's core objects. It covers the settings object quvClass: its defaults, how it
 * finds its folder, and when and how it writes the settings back. It also covers the conversions
 * between nullable values and text or currency, and the message helpers, which take their title
 * from the settings, beep on errors and can keep boxes that only inform until a hold ends. Each
 * settings test builds a temporary program folder, may write a settings file into it, then
 * constructs the object and installs it as the global quvClass. No box really appears: RecordedUi
 * answers each one from a script and records what was shown.
 */
#include "app/core/Messages.h"
#include "app/core/Notices.h"
#include "app/core/NullValues.h"
#include "app/core/QuvClass.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "support/PlainUser.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <optional>

namespace {

// A quvClass over a temporary program folder, installed as the global one.
struct AppState
{
    // Each AppState has its own folder, so settings written by one test never reach another.
    TempDir dir;
    std::unique_ptr<QuvClass> quv;
    // Installs the global only after construction has finished, so the global never points at an
    // unfinished object.
    void start()
    {
        quv = std::make_unique<QuvClass>(dir.path());
        quvClass = quv.get();
    }
    // Clears the global before destroying the object, so nothing reaches it while its destructor
    // runs. The destructor is where the settings are written back, which the tests check right
    // after calling stop. A second call does nothing, since reset on an empty pointer is a no-op.
    void stop()
    {
        quvClass = nullptr;
        quv.reset();
    }
    // Uninstalls even when a failed ASSERT leaves the test early.
    ~AppState() { stop(); }
};

TEST(QuvClass, WithoutSettingsFileEverythingIsDefault)
{
    AppState s;
    s.start();
    EXPECT_EQ(s.quv->Caption(), QStringLiteral("Quv 2013"));
    EXPECT_EQ(s.quv->AnnoElaborazione(), 2013);
    EXPECT_EQ(s.quv->AnnoDichiarazione(), 2012);
    EXPECT_EQ(s.quv->DataRilascio(), QStringLiteral("08/02/2013"));
    // A missing key with an empty default comes back as a null string.
    EXPECT_EQ(s.quv->getIniFile("PATH", "Quv2012", ""), QString());
    EXPECT_EQ(s.quv->getIniInt("Quv", "Sa1ID"), 0);
    // The folder from TempDir ends in a slash, so these names are plain concatenations.
    EXPECT_EQ(s.quv->iniFileName(), s.dir.path() + "quv2013.ini");
    EXPECT_EQ(s.quv->HelpFile(), s.dir.path() + "Quv2013.chm");
    // Reading the defaults does not create the settings file.
    EXPECT_FALSE(QFile::exists(s.quv->iniFileName()));
}

TEST(QuvClass, EmptyBoxKeyGivesAnEmptyTitle)
{
    AppState s;
    // The section and key are written in lower case and are still found. The empty value is taken
    // as given rather than replaced by the default caption.
    s.dir.write("quv2013.ini", "[quv]\nbox=\n");
    s.start();
    EXPECT_EQ(s.quv->Caption(), QString());
}

// The keys are written by a copy that had a current database open, and only by it.
TEST(QuvClass, ReleaseWritesTheThreeKeysAfterADatabaseOpened)
{
    // Sa1ID holds text that is not a number, so reading it as an integer gives 0, as the check
    // after start shows.
    const QByteArray before = "[PATH]\nQuv2012=/x/Quv2013.mdb\n[Quv]\nSa1ID=abc\nFiltroRifiuto=xx\n";
    // With a database opened, release rewrites Sa1ID in place, keeps the other keys and their
    // order, and appends RifID and IntID at the end of the section. Without one, the file stays
    // byte for byte as it was.
    for (const bool opened : {true, false}) {
        AppState s;
        s.dir.write("quv2013.ini", before);
        s.start();
        EXPECT_EQ(s.quv->getIniInt("Quv", "Sa1ID"), 0);
        s.quv->databaseOpened = opened;
        s.quv->Sa1ID = 15;
        // A zero value is still written, as RifID=0 in the expected text shows.
        s.quv->RifID = 0;
        s.quv->IntID = 7;
        s.stop();
        EXPECT_EQ(s.dir.read("quv2013.ini"),
                  opened ? QByteArray("[PATH]\nQuv2012=/x/Quv2013.mdb\n[Quv]\nSa1ID=15\nFiltroRifiuto=xx\nRifID=0\nIntID=7\n")
                         : before);
    }
}

TEST(QuvClass, ProgramFolderEndsInOneSlash)
{
    // With the first argument false the second folder is used, given one trailing slash; the root
    // folder stays a single slash.
    EXPECT_EQ(QuvClass::programFolder(false, "/opt/quv", "/home/u"), QStringLiteral("/opt/quv/"));
    EXPECT_EQ(QuvClass::programFolder(false, "/", "/home/u"), QStringLiteral("/"));
    // With true, a Quv2013 folder under the third argument is used, whether or not that argument
    // already ends in a slash.
    EXPECT_EQ(QuvClass::programFolder(true, "/opt/quv", "/home/u"), QStringLiteral("/home/u/Quv2013/"));
    EXPECT_EQ(QuvClass::programFolder(true, "/opt/quv", "/home/u/"), QStringLiteral("/home/u/Quv2013/"));
    RecordedUi recorded;
    recorded.script.expect(ui::IdOk); // its settings cannot be written at the end
    {
        // The folder does not exist, yet construction succeeds. Because a database counts as
        // opened, the destructor at the end of this block tries to write the settings and shows
        // the one box scripted above.
        QuvClass q("/tmp/nothere");
        q.databaseOpened = true;
        EXPECT_EQ(q.Path(), QStringLiteral("/tmp/nothere/"));
    }
    recorded.expectAllAnswered();
}

// Linking and shutdown write the settings file: a write that fails is said once,
// naming the file and why, and the file is left as it was.
TEST(QuvClass, ASettingsFileThatCannotBeWrittenIsSaidOnce)
{
    const QByteArray before = "[PATH]\nQuv2012=/x/Quv2013.mdb\n";
    AppState s;
    s.dir.write("quv2013.ini", before);
    // Only the owner may read the file, so every write to it fails.
    ASSERT_TRUE(QFile::setPermissions(s.dir.file("quv2013.ini"), QFile::ReadOwner));
    s.start();
    // Set so that stop also tries to write, making three failing writes in all.
    s.quv->databaseOpened = true;
    RecordedUi recorded;
    recorded.script.expect(ui::IdOk);
    s.quv->writeIniFile("PATH", "Quv2012", "/y/Quv2013.mdb");
    s.quv->writeIniFile("Quv", "Sa1ID", "0");
    s.stop();
    // The two calls and the write at stop still produce a single box.
    ASSERT_EQ(recorded.script.shown().size(), 1);
    EXPECT_EQ(recorded.script.shown()[0].text,
              "Impossibile scrivere il file \"" + s.dir.file("quv2013.ini") + "\": accesso negato.\n"
              "Le impostazioni del programma, come il database collegato, non saranno ricordate al prossimo avvio.");
    EXPECT_EQ(recorded.script.shown()[0].style, ui::MbOk | ui::MbIconWarning);
    EXPECT_EQ(s.dir.read("quv2013.ini"), before);
    recorded.expectAllAnswered();
}

// A settings file that may be written, in a folder where no file can be made (as a
// user whom the folder stops): the box gives the writer's words, which say why, and
// then what it means for the program.
TEST(QuvClass, ASettingsFileInAFolderThatCannotBeWrittenSaysWhy)
{
    const QByteArray before = "[PATH]\nQuv2012=/x/Quv2013.mdb\n";
    TempDir dir;
    // ClosedFolder puts the settings file in a folder named chiusa, which the plain user may not
    // create files in, while the file itself may be written.
    const ClosedFolder closed(dir, "quv2013.ini", before);
    ASSERT_TRUE(closed.isReady());
    QuvClass quv(dir.file("chiusa"));
    ASSERT_EQ(quv.iniFileName(), closed.file());
    // The body runs as the plain user; the check that follows requires that it gave back a value.
    const std::optional<QByteArray> said = asPlainUser([&quv] {
        RecordedUi recorded;
        recorded.script.expect(ui::IdOk);
        quv.writeIniFile("PATH", "Quv2012", "/y/Quv2013.mdb");
        quv.writeIniFile("Quv", "Sa1ID", "0");
        // Each box text is followed by a bar, so the expected string shows both how many boxes
        // appeared and their order.
        QByteArray boxes;
        for (const auto &box : recorded.script.shown())
            boxes += box.text.toUtf8() + '|';
        return boxes;
    });
    ASSERT_TRUE(said.has_value());
    EXPECT_EQ(QString::fromUtf8(*said),
              "Impossibile salvare il file \"" + closed.file() + "\": nella sua cartella non si può creare il file "
              "temporaneo per il salvataggio (accesso negato). Il file resta com'è.\n"
              "Le impostazioni del programma, come il database collegato, non saranno ricordate al prossimo avvio.|");
    EXPECT_EQ(readFileBytes(closed.file()), before);
    // No temporary file is left behind beside the settings file.
    EXPECT_EQ(closed.entries(), QStringList{"quv2013.ini"});
}

TEST(NullValues, ConvertAtTheEdge)
{
    // A null variant gives an empty string, and numbers use a comma as the decimal separator.
    EXPECT_EQ(nullToStr(QVariant()), QString());
    EXPECT_EQ(nullToStr(0), QStringLiteral("0"));
    EXPECT_EQ(nullToStr(1234.5), QStringLiteral("1234,5"));
    // Currency raw values carry four decimal places: 12345000 raw is 1234.5000, printed as 1234,5
    // with its trailing zeros dropped, and fromInt(10) prints as 10.
    EXPECT_EQ(nullToStr(QVariant::fromValue(Currency::fromRaw(12345000))), QStringLiteral("1234,5"));
    EXPECT_EQ(nullToStr(QVariant::fromValue(Currency::fromInt(10))), QStringLiteral("10"));
    // Dates are written day/month/year with two-digit day and month.
    EXPECT_EQ(nullToStr(QDate(2012, 12, 31)), QStringLiteral("31/12/2012"));
    EXPECT_EQ(nullToStr(QStringLiteral("abc")), QStringLiteral("abc"));

    // strToNull trims the text: blank or null text becomes a null variant, and other text is kept
    // without its outer spaces.
    EXPECT_FALSE(strToNull(QStringLiteral("   ")).isValid());
    EXPECT_FALSE(strToNull(QString()).isValid());
    EXPECT_EQ(strToNull(QStringLiteral("  ab ")), QVariant(QStringLiteral("ab")));

    EXPECT_EQ(nullToCur(QVariant()), Currency());
    EXPECT_EQ(nullToCur(QVariant::fromValue(Currency::fromRaw(5))), Currency::fromRaw(5));
    EXPECT_EQ(nullToCur(3), Currency::fromInt(3));
    // Text is read with a dot between thousands and a comma for decimals, so 1.234,5 gives
    // 12345000 raw.
    EXPECT_EQ(nullToCur(QStringLiteral("1.234,5")), Currency::fromRaw(12345000));
}

// Each test starts the program with a settings file whose Box key sets the title of every box.
struct MessagesTest : ::testing::Test
{
    AppState state;
    RecordedUi recorded;
    // References into RecordedUi, so the tests reach the script and the beep count directly.
    ui::ScriptedMessageBox &script = recorded.script;
    int &beeps = recorded.beeps;
    void SetUp() override
    {
        state.dir.write("quv2013.ini", "[Quv]\nBox=Titolo prova\n");
        state.start();
    }
    // Fails any test that left a scripted answer unused.
    void TearDown() override { recorded.expectAllAnswered(); }
};

TEST_F(MessagesTest, ShowMessageUsesTheCaptionAndReturnsTheButton)
{
    script.expect(ui::IdYes);
    EXPECT_EQ(showMessage("Attenzione, scheda modificata, vuoi salvarla?", 35), ui::IdYes);
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].title, QStringLiteral("Titolo prova"));
    // The style number reaches the box unchanged, and the scripted answer comes back as the
    // result.
    EXPECT_EQ(script.shown()[0].style, 35);
}

TEST_F(MessagesTest, MsgInfoIsTrueEvenWhenNoBoxCanBeShown)
{
    script.expect(ui::IdOk);
    EXPECT_TRUE(msgInfo("Attenzione, dato obbligatorio"));
    // msgInfo shows its box with style 64.
    EXPECT_EQ(script.shown()[0].style, 64);
    // refuseNext makes the next box fail to appear: msgInfo still reports true, while showMessage
    // reports 0 in place of a button.
    script.refuseNext();
    EXPECT_TRUE(msgInfo("x"));
    script.refuseNext();
    EXPECT_EQ(showMessage("x", 0), 0);
}

TEST_F(MessagesTest, ShowErrorTitlesAndBeeps)
{
    struct Case { const char *context; qint64 number; const char *title; };
    const Case cases[] = {
        {"", 5, "Errore codice: 5"},
        {"Apertura database", -2147467259, "Apertura database (80004005)"},
        {"Salvataggio", 2067, "Salvataggio (813)"},
    };
    // With a context, the title gives the number in hexadecimal as a 32-bit value: 2067 is 0x813,
    // and -2147467259 wraps to 0x80004005. With no context, the title is Errore codice followed by
    // the number.
    for (const Case &c : cases) {
        script.expect(ui::IdOk);
        // showError returns false, and its text is the description and the source on two lines.
        EXPECT_FALSE(showError(c.context, ErrorInfo{c.number, "descrizione", "SQLite"}));
        EXPECT_EQ(script.shown().last().title.toStdString(), c.title);
        EXPECT_EQ(script.shown().last().text, QStringLiteral("descrizione\nSQLite"));
        EXPECT_EQ(script.shown().last().style, 16);
    }
    // One beep for each error box.
    EXPECT_EQ(beeps, 3);
}

// Boxes that only tell wait for the end of the outermost hold and come in their
// order, with the same title, text and style; a question is asked at once.
TEST_F(MessagesTest, AHoldKeepsWhatOnlyTellsUntilItsOutermostEnd)
{
    {
        // The holds are nested: boxes that only inform are kept until the outer one ends, not the
        // inner.
        notice::Hold outer;
        {
            notice::Hold inner;
            // Held calls still return at once with their usual results: false for an error, true
            // for information.
            EXPECT_FALSE(notice::error("Salvataggio", ErrorInfo{2067, "descrizione", "SQLite"}));
            EXPECT_TRUE(notice::info("informazione"));
            script.expect(ui::IdNo);
            // A question needs an answer, so it is shown despite the hold.
            EXPECT_EQ(notice::message("domanda?", ui::MbYesNo | ui::MbIconQuestion), ui::IdNo);
        }
        // A held box with only an OK button returns IdOk at once, with no answer scripted.
        EXPECT_EQ(notice::box("avviso", ui::MbOk | ui::MbIconWarning, "Titolo avviso"), ui::IdOk);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text, "domanda?");
        // The three OK answers are scripted only now, so none of them could have been used before
        // this point.
        for (int i = 0; i < 3; ++i)
            script.expect(ui::IdOk);
    }
    // The question comes first, then the three held boxes in the order they were raised.
    ASSERT_EQ(script.shown().size(), 4);
    EXPECT_EQ(script.shown()[1].title, "Salvataggio (813)");
    EXPECT_EQ(script.shown()[1].text, "descrizione\nSQLite");
    EXPECT_EQ(script.shown()[1].style, 16);
    EXPECT_EQ(script.shown()[2].text, "informazione");
    EXPECT_EQ(script.shown()[2].title, "Titolo prova");
    EXPECT_EQ(script.shown()[2].style, 64);
    EXPECT_EQ(script.shown()[3].title, "Titolo avviso");
    EXPECT_EQ(script.shown()[3].style, 48);
    // Released once: a later box shows at once.
    script.expect(ui::IdOk);
    notice::info("dopo");
    EXPECT_EQ(script.shown().size(), 5);
}

TEST_F(MessagesTest, FocusReturnsToTheControlThatHadIt)
{
    // Focus can only be checked on a window that is shown and active.
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *a = new QLineEdit(&w);
    auto *b = new QLineEdit(&w);
    layout->addWidget(a);
    layout->addWidget(b);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    b->setFocus();
    script.expect(ui::IdOk);
    showMessage("x", 0);
    // Lets the queued focus events run before focus is checked.
    QApplication::processEvents();
    EXPECT_TRUE(b->hasFocus());
}

TEST_F(MessagesTest, HourglassReportsThePreviousPointer)
{
    // setHourglass returns whether the busy pointer was already on: the first true gives false,
    // the second true, and the two false calls give true and then false.
    EXPECT_FALSE(setHourglass(true));
    EXPECT_TRUE(setHourglass(true));
    EXPECT_TRUE(setHourglass(false));
    EXPECT_FALSE(setHourglass(false));
}

} // namespace
