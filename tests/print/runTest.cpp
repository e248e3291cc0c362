/*
 * Runs the declaration and list prints end to end against a fixture database and output folder,
 * then checks the message boxes shown, which PDF files remain, are removed or are opened, and what
 * the documents hold. Each test builds a PrintFixture, adds a declaration and opens the fixture
 * before calling stampaDichiarazione or stampaElenco. Overrides go through printEnvironment and
 * setPrintEnvironment, or through setSectionPrinter, before the run. Any answer a box needs must
 * be queued with ui.script.expect beforehand, and expectAllAnswered confirms each queued answer
 * was used. Failing runs also check that no viewer was opened and that prnPdf tests false
 * afterwards.
 */
#include "PrintFixture.h"

#include "pdf/clsPDFCreator.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"
#include "support/TempDir.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QIODevice>

#include <functional>

using namespace PrintMod;

namespace {

// The expected declaration document name under the fixture's settings; tests that move the output
// folder still expect this same name inside it.
const QString DefaultName = QStringLiteral("quv_2013_prn_4DC0D0F.pdf");

// Test-only section printers: one page each with its position as the footer.
void paginaTre()
{
    // The same frame opens and closes the page; its last field is the text that pdfread::footers
    // reads back, so P3 here and P9 below identify these pages in the footer lists.
    const PageFrame frame{QStringLiteral("CodFisc2"), true, {{QStringLiteral("PROVA"), 14}}, QStringLiteral("P3")};
    iniziaPagina(frame);
    chiudiPagina(frame);
}
void paginaNove()
{
    const PageFrame frame{QStringLiteral("CodFisc2"), true, {}, QStringLiteral("P9")};
    iniziaPagina(frame);
    chiudiPagina(frame);
}

// Installs test printers for the length of a test.
struct TestSections
{
    // Each printer that setSectionPrinter hands back is kept so the destructor can put it back,
    // and later tests then see the usual sections 3 and 9.
    TestSections()
    {
        tre = setSectionPrinter(3, paginaTre);
        nove = setSectionPrinter(9, paginaNove);
    }
    ~TestSections()
    {
        setSectionPrinter(3, tre);
        setSectionPrinter(9, nove);
    }
    // The printers that were installed for sections 3 and 9 before this object was made.
    PagePrinter tre;
    PagePrinter nove;
};

// A device that accepts `limit` bytes and then refuses every write.
class FailingDevice : public QIODevice
{
public:
    // The device opens itself write-only at once, so it can be handed straight to a writer; the
    // code shown never deletes m_target.
    FailingDevice(QIODevice *target, qint64 limit) : m_target(target), m_limit(limit) { open(WriteOnly); }

protected:
    // Reading is not supported; -1 is the QIODevice error return.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // A write that would pass the limit is refused whole rather than cut short. With a limit
        // of 6000 and 5000 bytes already written, a 1500-byte write returns -1 and m_written stays
        // at 5000.
        if (m_written + size > m_limit)
            return -1;
        m_written += size;
        return m_target->write(data, size);
    }

private:
    QIODevice *m_target;
    qint64 m_limit;
    qint64 m_written = 0;
};

} // namespace

TEST(PrintRun, FlagsThatAreNoNumberOrSelectNothingStopBeforeAnyFile)
{
    // An empty flag string, or one holding a non-digit, fails at initialisation; all-zero strings
    // reach the no-selection message instead.
    const struct { QString flags; QString message; } cases[] = {
        {"", "Errore nell'inizializzazione della stampa!"},
        {"1a0000000", "Errore nell'inizializzazione della stampa!"},
        {"x", "Errore nell'inizializzazione della stampa!"},
        {"000000000", "Nessuna sezione selezionata!"},
        // Characters after the sixteenth are never looked at.
        {"00000000000000001", "Nessuna sezione selezionata!"},
    };
    for (const auto &c : cases) {
        PrintFixture f;
        const qint64 saID = f.db.addDeclaration();
        ASSERT_TRUE(f.open());
        // An older document of the same year and kind, which a run that got as far as writing
        // would remove; its survival shows the run stopped first.
        f.dir.write("out/quv_2013_prn_1.pdf", "older");
        f.ui.script.expect(ui::IdOk);
        stampaDichiarazione(int(saID), "01234567890", c.flags);
        ASSERT_EQ(f.ui.script.shown().size(), 1) << c.flags.toStdString();
        EXPECT_EQ(f.ui.script.shown()[0].text, c.message);
        EXPECT_EQ(f.ui.script.shown()[0].style, 16);
        EXPECT_EQ(f.ui.script.shown()[0].title, quvClass->Caption());
        EXPECT_EQ(f.documents(), QStringList{"quv_2013_prn_1.pdf"}) << "nothing removed or created";
        EXPECT_TRUE(f.opened.isEmpty());
        f.ui.expectAllAnswered();
    }
}

TEST(PrintRun, AnyNonZeroDigitSelectsAndTheDocumentIsShownOnceComplete)
{
    PrintFixture f;
    const qint64 saID = f.db.addDeclaration();
    ASSERT_TRUE(f.open());
    // A 2 in the first place selects section 1 just as a 1 does, giving the single SA1 page.
    stampaDichiarazione(int(saID), "01234567890", "2");
    const QString path = f.shown();
    EXPECT_EQ(path, f.out + DefaultName);
    EXPECT_EQ(f.openedValid, QList<bool>{true});
    EXPECT_EQ(pdfread::footers(path), QStringList{"SA1"});
    EXPECT_EQ(pdfread::info(path, "Title"), "Modello Raccolta Dati Dichiarazione Telematica");
    // prnFile keeps the path of the last document after the run, while prnPdf is already empty.
    EXPECT_EQ(prnFile, path);
    EXPECT_FALSE(prnPdf) << "the writer is released";
    f.ui.expectAllAnswered();
}

TEST(PrintRun, DeclarationDocumentHasFiveFontsFourFormsAndThreeObjectsAPage)
{
    PrintFixture f;
    const qint64 saID = f.db.addDeclaration();
    ASSERT_TRUE(f.open());
    stampaDichiarazione(int(saID), "01234567890", "110000000");
    const QString path = f.shown();
    EXPECT_EQ(pdfread::footers(path), QStringList({"SA1", "SA-AUT"}));

    const ToolResult fonts = runTool("pdffonts", {path});
    ASSERT_EQ(fonts.exitCode, 0);
    const QList<QByteArray> lines = fonts.output.trimmed().split('\n');
    // pdffonts prints two heading lines before one line per font, so 2 + 5 lines means exactly
    // five fonts.
    EXPECT_EQ(lines.size(), 2 + 5) << fonts.output.toStdString();

    const QByteArray file = readFileBytes(path);
    // Form XObjects are expected at the even object numbers 14, 16, 18 and 20, which makes four
    // forms.
    for (int n = 14; n <= 21; n += 2)
        EXPECT_TRUE(file.contains("\n" + QByteArray::number(n) + " 0 obj\r\n<<\r/Type /XObject"))
            << "form object " << n;
    // The page objects sit at 22 and 25, three numbers apart, one for each of the two pages.
    for (int i = 1; i <= 2; ++i)
        EXPECT_TRUE(file.contains("\n" + QByteArray::number(19 + 3 * i) + " 0 obj\r\n<<\r/Type /Page\r"))
            << "page " << i;
    // The trailer size for two pages works out as 22 + 3 * 2 = 28.
    EXPECT_TRUE(file.contains("/Size " + QByteArray::number(22 + 3 * 2) + "\r"));
}

TEST(PrintRun, SectionsPrintInTableOrder)
{
    // Pages come out in section order whatever the order of the flags; the last case shows that
    // zeros beyond the ninth place add nothing.
    const struct { QString flags; QStringList footers; } cases[] = {
        {"100000001", {"SA1", "P9"}},
        {"101000001", {"SA1", "P3", "P9"}},
        {"001000001", {"P3", "P9"}},
        {"000000001000000", {"P9"}},
    };
    for (const auto &c : cases) {
        PrintFixture f;
        // This must be installed before the run so that sections 3 and 9 print the one-page test
        // printers.
        TestSections sections;
        const qint64 saID = f.db.addDeclaration();
        ASSERT_TRUE(f.open());
        stampaDichiarazione(int(saID), "01234567890", c.flags);
        const QString path = f.shown();
        EXPECT_EQ(f.openedValid, QList<bool>{true});
        EXPECT_EQ(pdfread::footers(path), c.footers) << c.flags.toStdString();
    }
}

TEST(PrintRun, OlderDocumentsOfTheYearAndKindAreRemovedOthersKept)
{
    PrintFixture f;
    const qint64 saID = f.db.addDeclaration();
    ASSERT_TRUE(f.open());
    // Only regular files matching quv_2013_prn_*.pdf are removed. Another kind (lst), another
    // year, another extension and a folder whose name matches are all kept.
    for (const char *name : {"quv_2013_prn_ABC.pdf", "quv_2013_prn_1.pdf", "quv_2013_lst_1.pdf", "quv_2012_prn_1.pdf",
                             "altro.pdf", "quv_2013_prn_1.txt"})
        f.dir.write(QStringLiteral("out/") + name, "x");
    QDir(f.out).mkdir("quv_2013_prn_cartella.pdf");

    stampaDichiarazione(int(saID), "01234567890", "1");
    EXPECT_EQ(f.documents(), QStringList({"altro.pdf", "quv_2012_prn_1.pdf", "quv_2013_lst_1.pdf", DefaultName}));
    EXPECT_TRUE(QFileInfo::exists(f.out + "quv_2013_prn_1.txt"));
    EXPECT_TRUE(QFileInfo(f.out + "quv_2013_prn_cartella.pdf").isDir());

    // The list name comes from the fixture's clock and digit; opened index 1 is the list, because
    // the declaration was opened first at index 0.
    f.now = QDateTime(QDate(2013, 2, 5), QTime(9, 7, 3));
    f.digit = 4;
    stampaElenco(0);
    EXPECT_EQ(f.opened.value(1), f.out + "quv_2013_lst_308C79A.pdf");
    // The list run removes quv_2013_lst_1.pdf but leaves the declaration document of the prn kind.
    EXPECT_EQ(f.documents(),
              QStringList({"altro.pdf", "quv_2012_prn_1.pdf", "quv_2013_lst_308C79A.pdf", DefaultName}));
    EXPECT_EQ(pdfread::info(f.opened.value(1), "Title"), "Elenco delle dichiarazioni");
}

// Mended: the viewer used to get an unquoted command line that broke at a blank.
TEST(PrintRun, AFolderWithBlanksReachesTheViewerWhole)
{
    PrintFixture f;
    const qint64 saID = f.db.addDeclaration();
    ASSERT_TRUE(f.open());
    f.out = f.dir.path() + "cartella con spazi/";
    QDir().mkpath(f.out);
    // The run takes its folder from the print environment, so f.out alone would not move the
    // output.
    PrintEnvironment env = printEnvironment();
    env.pdf.outputFolder = f.out;
    setPrintEnvironment(env);
    stampaDichiarazione(int(saID), "01234567890", "1");
    EXPECT_EQ(f.shown(), f.out + DefaultName);
    EXPECT_EQ(f.openedValid, QList<bool>{true});
}

// Mended: the viewer used to be started whatever the close reported, and the box
// showed the system's English text ("No such file or directory", "Unknown error").
TEST(PrintRun, AFileThatCannotBeWrittenIsReportedInItalianWithItsPath)
{
    struct Case
    {
        const char *name;
        const char *folder; // output folder under the test's own, "" for out/
        std::function<void(PrintFixture &)> prepare;
        const char *title;
        const char *cause; // after the quoted path
    };
    // Routes the document through a FailingDevice, so writing stops after 6000 bytes without the
    // device giving a cause; the expected message then ends in a bare full stop.
    const auto refuseAfter6000 = [](PrintFixture &) {
        PrintEnvironment env = printEnvironment();
        env.pdf.wrapOutput = [](QIODevice *file) { return std::make_unique<FailingDevice>(file, 6000); };
        setPrintEnvironment(env);
    };
    const Case cases[] = {
        {"missing folder", "manca/", {}, "Stampa (4B)", ": la cartella non esiste."},
        {"a file in the folder's place", "file/", [](PrintFixture &f) { f.dir.write("file", "x"); }, "Stampa (4B)",
         ": un elemento del percorso non è una cartella."},
        {"a folder with the document's name", "", [](PrintFixture &f) { QDir(f.out).mkdir(DefaultName); },
         "Stampa (4B)", ": esiste una cartella con lo stesso nome."},
        {"disk full", "",
         [](PrintFixture &f) { ASSERT_TRUE(QFile::link("/dev/full", f.out + DefaultName)) << "needs /dev/full"; },
         "Stampa (39)", ": disco pieno."},
        {"write refused part way, no reason given", "", refuseAfter6000, "Stampa (39)", "."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintFixture f;
        const qint64 saID = f.db.addDeclaration();
        ASSERT_TRUE(f.open());
        // An empty folder string keeps the fixture's own out/ folder.
        if (*c.folder)
            f.out = f.dir.path() + c.folder;
        PrintEnvironment env = printEnvironment();
        env.pdf.outputFolder = f.out;
        setPrintEnvironment(env);
        if (c.prepare)
            c.prepare(f);
        f.ui.script.expect(ui::IdOk);
        stampaDichiarazione(int(saID), "01234567890", "11");
        ASSERT_EQ(f.ui.script.shown().size(), 1);
        EXPECT_EQ(f.ui.script.shown()[0].title, c.title);
        // Titles ending in (4B) go with failing to create the file, those ending in (39) with
        // failing to write it. The text is the verb, then the full path in quotes, then the cause.
        const QString verb = QString(c.title).endsWith("(4B)") ? "creare" : "scrivere";
        EXPECT_EQ(f.ui.script.shown()[0].text,
                  QString("Impossibile %1 il file \"%2%3\"%4").arg(verb, f.out, DefaultName, QString::fromUtf8(c.cause)));
        EXPECT_EQ(f.ui.script.shown()[0].style, 16);
        EXPECT_TRUE(f.opened.isEmpty());
        QStringList left; // the failed document is removed; the test's own link stays
        // The /dev/full link made by the disk-full case is skipped, since the test created it.
        for (const QString &name : f.documents())
            if (!QFileInfo(f.out + name).isSymLink())
                left << name;
        EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
        EXPECT_FALSE(prnPdf);
        f.ui.expectAllAnswered();
    }
}

// Mended: a failing query used to go unnoticed. The file changed under the open
// program (a table dropped by another program, the file emptied, another database
// copied over it) is named as damaged or replaced, whichever table the run read.
TEST(PrintRun, AFailingQueryStopsTheRunAndGivesTheFileUp)
{
    // Opens a second connection on the same file and drops the table there, behind the connection
    // the run uses.
    const auto drop = [](const char *table) {
        return [table](const QString &path) {
            db::Connection other;
            ASSERT_TRUE(other.open(path));
            ASSERT_TRUE(other.execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table))));
        };
    };
    const struct
    {
        const char *name;
        std::function<void(const QString &path)> change;
        bool listFails = true; // the list reads no Comuni
    } cases[] = {
        {"Comuni dropped", drop("Comuni"), false},
        {"Province dropped", drop("Province")},
        {"SezAnag dropped", drop("SezAnag")},
        {"emptied", [](const QString &path) { ASSERT_TRUE(QFile::resize(path, 0)); }},
        {"another database over it", [](const QString &path) {
             db::Connection other;
             ASSERT_TRUE(other.create(path + ".altro"));
             ASSERT_TRUE(other.execute("CREATE TABLE Altro (x)"));
             other.close();
             // The path stays the same, but its bytes become those of a database holding only the
             // table Altro.
             ASSERT_TRUE(overwriteInPlace(path, readFileBytes(path + ".altro")));
         }},
    };
    for (const auto &c : cases) {
        // Each change is tried on both the declaration run and the list run, except where
        // listFails is false.
        for (const bool list : {false, true}) {
            if (list && !c.listFails)
                continue;
            SCOPED_TRACE(std::string(c.name) + (list ? ", list" : ", declaration"));
            PrintFixture f;
            const qint64 saID = f.db.addDeclaration();
            ASSERT_TRUE(f.open());
            c.change(f.db.path());
            f.ui.script.expect(ui::IdOk);
            if (list)
                stampaElenco(0);
            else
                stampaDichiarazione(int(saID), "01234567890", "11");
            f.expectGivenUpOnAReplacedFile();
        }
    }
}

// Mended: a run without pages used to hand the viewer a document readers refuse.
TEST(PrintRun, ARunWithoutPagesShowsNoDocument)
{
    PrintFixture f;
    const qint64 saID = f.db.addDeclaration();
    ASSERT_TRUE(f.open());
    // 001000000 selects only section 3, which prints nothing for this declaration; 0000000001
    // counts as a selection, because it does not get the no-selection message, but it prints no
    // page.
    for (const char *flags : {"001000000", "0000000001"}) {
        f.ui.script.expect(ui::IdOk);
        stampaDichiarazione(int(saID), "01234567890", flags);
        ASSERT_FALSE(f.ui.script.shown().isEmpty());
        EXPECT_EQ(f.ui.script.shown().last().text, "Nessun dato da stampare per le sezioni selezionate!");
        EXPECT_EQ(f.ui.script.shown().last().style, 64);
    }
    EXPECT_TRUE(f.opened.isEmpty());
    // No document is left in the folder, not even an empty one.
    EXPECT_TRUE(f.documents().isEmpty());
}

TEST(PrintRun, AFolderThatCannotBeWrittenIsReportedAndALaterRunWorks)
{
    PrintFixture f;
    const qint64 saID = f.db.addDeclaration();
    ASSERT_TRUE(f.open());
    PrintEnvironment env = printEnvironment();
    env.pdf.outputFolder = f.dir.path() + "manca/";
    setPrintEnvironment(env);
    f.ui.script.expect(ui::IdOk);
    stampaDichiarazione(int(saID), "01234567890", "1");
    ASSERT_EQ(f.ui.script.shown().size(), 1);
    EXPECT_TRUE(f.ui.script.shown()[0].title.startsWith("Stampa"));
    EXPECT_TRUE(f.ui.script.shown()[0].text.contains(f.dir.path() + "manca/" + DefaultName))
        << f.ui.script.shown()[0].text.toStdString();
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_FALSE(prnPdf);

    // A list run to the same missing folder fails the same way. The shown list is cumulative, so
    // the count rises to two.
    f.ui.script.expect(ui::IdOk);
    stampaElenco(0);
    EXPECT_EQ(f.ui.script.shown().size(), 2);
    EXPECT_TRUE(f.opened.isEmpty());

    // Once the folder is restored, the declaration prints and opens normally, so nothing left over
    // from the failures blocks later runs.
    env.pdf.outputFolder = f.out;
    setPrintEnvironment(env);
    stampaDichiarazione(int(saID), "01234567890", "1");
    EXPECT_EQ(f.shown(), f.out + DefaultName);
    f.ui.expectAllAnswered();
}
