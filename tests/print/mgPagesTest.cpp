/*
 * Tests that MG modules print to PDF with the right pages, text, word positions and boxes, read
 * back through pdfread. The RIF-card tests build a one-card declaration with withMg and mgFields
 * and print it through a fresh PrintFixture. Some first load the shipped operation lists with
 * shippedLists, which must run after the fixture exists and before print; the others print with
 * the fixture's own sample lists. The vehicle and WEEE tests print a single module straight
 * through printFamily. The last test compares whole pages against a reference drawn by
 * referenceMgPage.
 */
#include "PageChecks.h"

#include "print/PagePrinters.h"

#include "platform/db/Connection.h"

using namespace pagecheck;
using fx::Fields;
using pdfread::Word;

namespace {

// An MG-SP module of the form: stock in t, landfill quantities and classes.
Fields mgFields(double giacenza, double dep = 0, int discDep = 1, double q191 = 0, int disc191 = 1)
{
    // Every quantity is given in tonnes (fx::T); discDep and disc191 are plain values whose
    // numbers pick the landfill class that ModuleValuesAndClasses checks.
    return Fields()
        .qty("qtaMod", giacenza, fx::T)
        .qty("qtaDep", dep, fx::T)
        .set("discDep", discDep)
        .qty("qta191", q191, fx::T)
        .set("disc191", disc191);
}

// Builds a declaration with one RIF card for waste code 010101 that carries a single MG module;
// each test prints it with flags "001".
fx::Declaration withMg(const Fields &fields, const QList<Fields> &rows)
{
    fx::Declaration d;
    // One card: waste code, an empty second member, and a module list of one MG module with
    // `fields` and the operation `rows`.
    d.rif = {{"010101", {}, {fx::Module{fx::MG, fields, rows}}}};
    return d;
}

// The shipped operation lists 1 and 2; without R0 when `withR0` is false.
void shippedLists(PrintFixture &f, bool withR0)
{
    // Loads list 1 (recovery) and list 2 (disposal) into the fixture database; on failure the
    // error text is added to the assertion message.
    QString error;
    ASSERT_TRUE(fx::loadShippedCodici(f.db.connection(), {1, 2}, &error)) << error.toStdString();
    if (!withR0) {
        // Removing R0 makes R1 the first recovery row, so the full lists run R1-R13; the positions
        // in BlocksFallWhereTheFullListsPutThem depend on this.
        ASSERT_TRUE(f.db.connection().execute("DELETE FROM Codici WHERE codType = 1 AND codAlfa = 'R0'"));
    }
}

// One printed section: a titled band, then the box that holds its rows just below it, both 18 wide
// at x 1.5.
struct Block
{
    double band; // lower edge of the band
    double box;  // lower edge of the box
    // Height of the box; the band is always 0.4 high.
    double height;
};

// Checks on one page (numbered from 1) that each block has its band and its box. The total box
// count then rules out any extra drawing: four blocks give 2 + 8 = 10 boxes.
void expectBlocks(const QString &path, int page, const QList<Block> &blocks)
{
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), page);
    for (const Block &b : blocks) {
        EXPECT_TRUE(hasBox(g, 1.5, b.band, 18, 0.4)) << "page " << page << " band " << b.band;
        EXPECT_TRUE(hasBox(g, 1.5, b.box, 18, b.height)) << "page " << page << " box " << b.box;
    }
    // Two bands of the heading and a band and a box per block.
    EXPECT_EQ(g.boxes.size(), 2 + 2 * blocks.size()) << "page " << page;
}

} // namespace

// Full lists R1-R13 and D1-D15.
TEST(PrintMg, BlocksFallWhereTheFullListsPutThem)
{
    struct Case
    {
        const char *name;
        Fields fields;
        QList<Fields> rows;
        QStringList footers;
        QList<QList<Block>> pages;
    };
    // Heights follow 0.5 per row plus 0.2, with a gap of 0.6 below each box. Worked example:
    // recovery holds 13 rows, so 6.7, and 22.0 - 6.7 = 15.3. Disposal's band sits at 15.3 - 0.6 =
    // 14.7 and holds 15 rows, so 7.7, giving 7.0. Landfill starts at 6.4 and stock at 4.1.
    const QList<Block> recovery{{22.0, 15.3, 6.7}};
    const Block disposal{14.7, 7.0, 7.7}, landfill{6.4, 4.7, 1.7}, stock{4.1, 3.4, 0.7};
    // One page when only one kind of disposal data exists. Ordinary disposal (a position-2 row or
    // a landfill quantity) together with article-191 data (a position-3 row) gives a second MG-SP
    // page. That page starts at 22.0 with the art. 191 disposal list, then landfill and stock.
    const QList<Case> cases = {
        {"no data", mgFields(0), {}, {"RIF", "MG-SP"}, {{recovery[0], disposal, landfill, stock}}},
        {"disposal", mgFields(1), {fx::operationRow(2, "D1", 3)}, {"RIF", "MG-SP"},
         {{recovery[0], disposal, landfill, stock}}},
        {"article 191 only", mgFields(1), {fx::operationRow(3, "D15", 3)}, {"RIF", "MG-SP"},
         {{recovery[0], disposal, landfill, stock}}},
        {"two pages", mgFields(1), {fx::operationRow(2, "D1", 3), fx::operationRow(3, "D15", 3)},
         {"RIF", "MG-SP 1/2", "MG-SP 2/2"},
         {{recovery[0], disposal, landfill}, {{22.0, 14.3, 7.7}, {13.7, 12.0, 1.7}, {11.4, 10.7, 0.7}}}},
        // A landfill quantity counts as disposal data.
        {"landfill and article 191", mgFields(1, 5), {fx::operationRow(3, "D15", 3)},
         {"RIF", "MG-SP 1/2", "MG-SP 2/2"},
         {{recovery[0], disposal, landfill}, {{22.0, 14.3, 7.7}, {13.7, 12.0, 1.7}, {11.4, 10.7, 0.7}}}},
        {"article-191 landfill only", mgFields(1, 0, 1, 2), {}, {"RIF", "MG-SP"},
         {{recovery[0], disposal, landfill, stock}}},
    };
    // Each case gets its own fixture and database, so the R0 deletion and the printed files do not
    // carry over between cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintFixture f;
        shippedLists(f, false);
        const QString path = print(f, withMg(c.fields, c.rows), "001");
        // A wrong page count would make the per-page geometry below compare the wrong pages, so
        // this stops the case.
        ASSERT_EQ(pdfread::footers(path), c.footers);
        // Page 1 is the RIF card, so the MG-SP pages start at 2.
        for (int p = 0; p < c.pages.size(); ++p)
            expectBlocks(path, 2 + p, c.pages[p]);

        // Rows sit 0.5 apart below their band: R1 at 22.0 - 0.5 = 21.5, R13 at 22.0 - 6.5 = 15.5,
        // D1 at 14.7 - 0.5 = 14.2, D15 at 14.7 - 7.5 = 7.2.
        const QList<Word> words = pdfread::pageWords(path, 2);
        expectAt(words, "R1", 1.6, 21.5);
        expectAt(words, "R13", 1.6, 15.5);
        expectAt(words, "D1", 1.6, 14.2);
        expectAt(words, "D15", 1.6, 7.2);
        const QString text = flat(path, 2);
        // Only the two cases named "article..." have article-191 data alone. There the first MG-SP
        // page shows the art. 191 section; in "landfill and article 191" it moves to page 3.
        const bool only191 = QString(c.name).startsWith("article");
        EXPECT_EQ(text.contains("Operazioni di smaltimento art. 191"), only191) << text.toStdString();
        EXPECT_EQ(text.contains("(operazioni D1, D5, D12) art. 191"), only191);
        // Three footers mean a second MG-SP page. Its disposal list starts again at 22.0, so D15
        // is at 22.0 - 7.5 = 14.5. Its stock band at 11.4 puts the stock row at 10.9, and the card
        // heading is repeated.
        if (c.footers.size() == 3) {
            const QList<Word> second = pdfread::pageWords(path, 3);
            expectAt(second, "D1", 1.6, 21.5);
            expectAt(second, "D15", 1.6, 14.5);
            const QList<Word> stockRow = onLine(second, 10.9);
            ASSERT_FALSE(stockRow.isEmpty());
            EXPECT_EQ(stockRow.first().text, QString::fromUtf8("Quantità"));
            EXPECT_NEAR(stockRow.first().left, 1.6, 0.05);
            EXPECT_TRUE(flat(path, 3).contains("Operazioni di smaltimento art. 191"));
            EXPECT_TRUE(flat(path, 3).contains("n° progressivo Scheda RIF 0001 Codice rifiuto 010101"));
        }
    }
}

// Keeps R0, so the recovery list grows to 14 rows. Its box becomes 14 × 0.5 + 0.2 = 7.2 high, and
// every block below moves down by 0.5.
TEST(PrintMg, ShippedListsStartWithR0AndDescriptionsEndBeforeTheQuantity)
{
    PrintFixture f;
    shippedLists(f, true);
    // Rows mix units: R13 in t, R0 with the default unit, D15 in Kg.
    fx::Declaration d = withMg(mgFields(1),
                               {fx::operationRow(1, "R13", 1234.5, fx::T), fx::operationRow(1, "R0", 2),
                                fx::operationRow(2, "D15", 7, fx::Kg)});
    const QString path = print(f, d, "001");
    ASSERT_EQ(pdfread::footers(path), (QStringList{"RIF", "MG-SP"}));
    // Worked example: 22.0 - 7.2 = 14.8 for the recovery box, then bands at 14.2, 5.9 and 3.6
    // following the same 0.6 gaps.
    expectBlocks(path, 2, {{22.0, 14.8, 7.2}, {14.2, 6.5, 7.7}, {5.9, 4.2, 1.7}, {3.6, 2.9, 0.7}});

    const QList<Word> words = pdfread::pageWords(path, 2);
    expectAt(words, "R0", 1.6, 21.5);
    expectAt(words, "R13", 1.6, 15.0);
    expectAt(words, "D15", 1.6, 6.7);
    // Quantities are right-aligned to 17.5 in Italian format: 1234.5 prints as "1.234,500", with a
    // dot for thousands and three decimals after the comma.
    expectEndsAt(words, "1.234,500", 17.5, 15.0);
    expectEndsAt(words, "2,000", 17.5, 21.5);
    expectEndsAt(words, "7,000", 17.5, 6.7);
    // The unit is the last word on its row, after the right-aligned number.
    EXPECT_EQ(onLine(words, 15.0).last().text, "t");
    EXPECT_EQ(onLine(words, 6.7).last().text, "Kg");

    // Every row of the two lists: the description ends left of "quantità" at 11.
    int shortened = 0;
    // Visits all 29 rows: i 1-14 are R0-R13 at 22.0 - 0.5i, and i 15-29 are D1-D15 at 14.2 - 0.5(i
    // - 14). For example, i = 15 gives D1 at 13.7.
    for (int i = 1; i <= 14 + 15; ++i) {
        const double y = i <= 14 ? 22.0 - 0.5 * i : 14.2 - 0.5 * (i - 14);
        const QList<Word> line = onLine(words, y);
        // Each row has at least the code, a description word and "quantità".
        ASSERT_GE(line.size(), 3) << y;
        const Word *quantita = pdfread::findWord(line, QString::fromUtf8("quantità"));
        ASSERT_TRUE(quantita) << y;
        EXPECT_NEAR(quantita->left, 11, 0.05) << y;
        // Words from x 2 up to the "quantità" label belong to the description; each must end
        // before 11 so nothing overlaps the label.
        for (const Word &w : line)
            if (w.left > 2 && w.left < 10.9) {
                EXPECT_LT(w.right, 11) << w.text.toStdString() << " at " << y;
            }
        // Counts rows that have a word ending in "..."; the check after the loop needs at least
        // one, so some long description must have been cut.
        shortened += std::any_of(line.cbegin(), line.cend(), [](const Word &w) { return w.text.endsWith("..."); });
    }
    EXPECT_GT(shortened, 0);
    // A short description prints whole.
    EXPECT_TRUE(flat(path, 2).contains("R2 Rigenerazione/recupero di solventi quantità")) << flat(path, 2).toStdString();
}

// Rows that match no slot in the tables print nothing and leave the page as if they were absent.
// This covers a number past the list, a code with no number, an empty code and an unknown
// position.
TEST(PrintMg, OperationRowsOutsideTheTablesAreSkipped)
{
    const QList<Fields> good = {fx::operationRow(1, "R13", 5), fx::operationRow(2, "D5", 4)};
    QList<Fields> odd = good;
    // Every odd row carries 9, so any "9,000" on the page would show that one of them was drawn.
    odd << fx::operationRow(1, "R14", 9) << fx::operationRow(2, "D16", 9) << fx::operationRow(1, "RX", 9)
        << fx::operationRow(1, "R", 9) << fx::operationRow(1, "", 9) << fx::operationRow(5, "R1", 9);
    QString expected;
    // Prints the good rows alone, then good plus odd; the first text is kept and the second must
    // equal it exactly.
    for (const QList<Fields> &rows : {good, odd}) {
        PrintFixture f;
        const QString path = print(f, withMg(mgFields(1), rows), "001");
        ASSERT_EQ(pdfread::pageCount(path), 2);
        const QString text = pdfread::pageText(path, 2);
        EXPECT_TRUE(text.simplified().contains("R13 Messa in riserva quantità 5,000 Kg")) << text.toStdString();
        EXPECT_FALSE(text.contains("9,000"));
        if (expected.isEmpty())
            expected = text;
        else {
            EXPECT_EQ(text, expected);
        }
    }
}

// Prints each module with one R1 row and the fixture's sample lists. It checks the landfill and
// stock phrases and where the class "X" falls.
TEST(PrintMg, ModuleValuesAndClasses)
{
    struct Case
    {
        const char *name;
        Fields fields;
        QStringList phrases;
        QList<double> marks; // x of the "X" marks on the landfill row
    };
    // Class 3 marks at 12.5 and class 2 at 7.5; class 4 marks nothing. A zero quantity prints only
    // its unit, and null columns print neither number nor unit.
    const QList<Case> cases = {
        {"classes and quantities", mgFields(2.5, 1.25, 3),
         {"Quantità depositata in discarica nell'anno 1,250 t", "Quantità giacenza al 31/12 2,500 t"},
         {12.5}},
        {"zero quantities keep their units", mgFields(0, 0, 2), {"discarica nell'anno t", "al 31/12 t"}, {7.5}},
        {"class outside 1-3", mgFields(1, 1, 4), {"nell'anno 1,000 t"}, {}},
        // A module written by the import: nulls print nothing.
        {"null module columns",
         Fields()
             .set("qtaMod", QVariant())
             .set("umiMod", QVariant())
             .set("qtaDep", QVariant())
             .set("umiDep", QVariant())
             .set("discDep", QVariant())
             .set("qta191", QVariant()),
         {"Quantità depositata in discarica nell'anno Classificazione", "Quantità giacenza al 31/12 MG-SP"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintFixture f;
        const QString path = print(f, withMg(c.fields, {fx::operationRow(1, "R1", 1)}), "001");
        ASSERT_EQ(pdfread::footers(path), (QStringList{"RIF", "MG-SP"}));
        const QString text = flat(path, 2);
        for (const QString &phrase : c.phrases)
            EXPECT_TRUE(text.contains(phrase)) << phrase.toStdString() << "\n" << text.toStdString();
        const QList<Word> words = pdfread::pageWords(path, 2);
        // Sample lists: two recovery rows, four disposal rows; the landfill class row.
        const double classRow = 22.0 - 1.2 - 0.6 - 2.2 - 0.6 - 1.5;
        QList<double> marks;
        for (const Word &w : onLine(words, classRow))
            if (w.text == "X")
                marks << w.left;
        // The count is asserted first, so the index loop below never reads past either list.
        ASSERT_EQ(marks.size(), c.marks.size());
        for (int i = 0; i < marks.size(); ++i)
            EXPECT_NEAR(marks[i], c.marks[i], 0.05);
    }
}

// Shipped list 1 (R0 at 21.5, R1 at 21.0, ...): which line a stored row's quantity prints on.
TEST(PrintMg, ListQuantitiesPrintOnTheLineOfTheirCodeNumber)
{
    // A case whose line is 0 checks only that its quantity is absent.
    struct Case
    {
        const char *name;
        Fields row;
        double line; // baseline of the quantity; 0 when it prints nowhere
        const char *quantity;
    };
    // With R0 first, list 1's row n sits at 21.5 - 0.5n. "D3" under position 1 goes to number 3's
    // line, 21.5 - 1.5 = 20.0, and the negative R1 prints on 21.0.
    const QList<Case> cases = {
        {"R0", fx::operationRow(1, "R0", 9), 21.5, "9,000"},
        // Used to print on R0's line.
        {"null code", fx::operationRow(1, "", 9).set("Codice", QVariant()), 0, "9,000"},
        {"D3 at position 1 by its number", fx::operationRow(1, "D3", 9), 20.0, "9,000"},
        // Used to print nothing.
        {"negative", fx::operationRow(1, "R1", -100), 21.0, "-100,000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PrintFixture f;
        shippedLists(f, true);
        const QString path = print(f, withMg(mgFields(0), {c.row}), "001");
        ASSERT_EQ(pdfread::footers(path), (QStringList{"RIF", "MG-SP"}));
        const QList<Word> words = pdfread::pageWords(path, 2);
        if (c.line == 0) {
            EXPECT_EQ(countWords(words, c.quantity), 0) << flat(path, 2).toStdString();
            continue;
        }
        EXPECT_EQ(countWords(words, c.quantity), 1);
        expectEndsAt(words, c.quantity, 17.5, c.line);
        // Rows built without a unit print in Kg.
        EXPECT_EQ(onLine(words, c.line).last().text, "Kg");
    }
}

TEST(PrintMg, RowsOfOnePositionAndNumberTheLaterWins)
{
    PrintFixture f;
    // "R01" sorts before "R1": both are operation 1, and R1's row comes later.
    const QString path = print(f, withMg(mgFields(0), {fx::operationRow(1, "R1", 3), fx::operationRow(1, "R01", 8)}),
                               "001");
    // Only the later row's 3 survives; the earlier row's 8 must not appear anywhere.
    const QString text = flat(path, 2);
    EXPECT_TRUE(text.contains("3,000")) << text.toStdString();
    EXPECT_FALSE(text.contains("8,000"));
}

TEST(PrintMg, ACardWithoutMgModuleOrWithoutOperationRows)
{
    PrintFixture f;
    fx::Declaration d;
    // The first card has only a DR module and the second an MG module with no rows. Each card
    // prints its own RIF page, then its module page.
    d.rif = {{"010101", {}, {fx::Module{fx::DR, Fields().set("codFisc", "X")}}},
             {"020101", {}, {fx::Module{fx::MG, mgFields(3)}}}};
    const QString path = print(f, d, "001");
    // Page 4 is the second card's MG-SP page, numbered 0002. With no article-191 data it has no
    // art. 191 section.
    EXPECT_EQ(pdfread::footers(path), (QStringList{"RIF", "DR-SP", "RIF", "MG-SP"}));
    const QString text = flat(path, 4);
    EXPECT_TRUE(text.contains("Quantità giacenza al 31/12 3,000 t"));
    EXPECT_TRUE(text.contains("n° progressivo Scheda RIF 0002"));
    EXPECT_FALSE(text.contains("art. 191"));
}

// Both modules' operation rows land on one page, but the stock value comes from only one module.
TEST(PrintMg, TwoMgModulesOnACardPrintAsTheQueryGivesThem)
{
    PrintFixture f;
    fx::Declaration d;
    d.rif = {{"010101",
              {},
              {fx::Module{fx::MG, mgFields(3), {fx::operationRow(1, "R1", 4)}},
               fx::Module{fx::MG, mgFields(9), {fx::operationRow(1, "R13", 6)}}}}};
    const QString path = print(f, d, "001");
    EXPECT_EQ(pdfread::footers(path), (QStringList{"RIF", "MG-SP"}));
    const QString text = flat(path, 2);
    EXPECT_TRUE(text.contains("4,000 Kg"));
    EXPECT_TRUE(text.contains("6,000 Kg"));
    // Module values come from the first row.
    const bool first = text.contains("al 31/12 3,000 t");
    const bool second = text.contains("al 31/12 9,000 t");
    // Exactly one of the two stock values may appear.
    EXPECT_NE(first, second) << text.toStdString();
}

namespace {

// Prints one MG module of another family straight through stampaModuloMg.
QString printFamily(PrintFixture &f, const fx::Written &w, int chiave, const QString &sql,
                    const QVariantList &params, int famiglia, int riferimento, const QString &rifCod)
{
    // Opens a print job, prints one module with progressive number 3 (shown as "00003") and closes
    // the job. The fixture must then record exactly one opened document, marked valid; that
    // document's path is returned.
    EXPECT_TRUE(PrintMod::iniziaStampa(int(w.saID), "01234567890"));
    PrintMod::stampaModuloMg(chiave, 3, rifCod, sql, params, famiglia, riferimento);
    PrintMod::chiudiStampa();
    EXPECT_EQ(f.openedValid, QList<bool>{true});
    return f.opened.value(0);
}

} // namespace

TEST(PrintMg, VehicleModulesWithTheirHeading)
{
    PrintFixture f;
    fx::Declaration d;
    // A waste code containing an apostrophe; it reaches the query only as a bound parameter.
    const QString code = "16'104";
    fx::VfuCard rot;
    rot.vfuTipo = fx::ROT;
    // The first module has a landfill quantity, D1 under position 2 and D9 under position 3. This
    // mix gives two MG-VEIC pages; the second module, code 160106, belongs to the same card.
    rot.modules = {
        fx::Module{fx::MG, mgFields(1, 2, 1).set("rifCod", code),
                   {fx::operationRow(1, "R4", 10), fx::operationRow(2, "D1", 2), fx::operationRow(3, "D9", 1)}},
        fx::Module{fx::MG, mgFields(1).set("rifCod", "160106"), {fx::operationRow(1, "R1", 77)}}};
    d.vfu = {rot};
    const fx::Written w = write(f, d);
    // The query parameters pick the card's modules with code 16'104, so the 160106 module (R1 77)
    // must stay out.
    const QString path = printFamily(f, w, int(w.vfuIDs.value(0)), PrintMod::QueryMgVeic,
                                     {w.saID, fx::ROT, code}, PrintMod::MgVeic, fx::ROT, code);
    // No RIF page: printFamily prints the module alone, and the family heading is repeated on each
    // page.
    ASSERT_EQ(pdfread::footers(path), (QStringList{"MG-VEIC 1/2", "MG-VEIC 2/2"}));
    for (int page : {1, 2}) {
        const QString text = flat(path, page);
        for (const char *phrase :
             {"COMUNICAZIONE VEICOLI FUORI USO", "Modulo MG-VEIC - Attività di gestione dei rifiuti",
              "Riferimento scheda ROT", "n° progressivo Modulo MG-VEIC 00003", "Codice rifiuto 16'104"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
        const QList<Word> words = pdfread::pageWords(path, page);
        expectAt(words, "ROT", 15.5, 23.5);
        expectAt(words, "00003", 6.5, 23.0);
        expectAt(words, "16'104", 15, 23.0);
    }
    EXPECT_FALSE(flat(path, 1).contains("77,000")) << "the other waste code's module";
    EXPECT_FALSE(flat(path, 1).contains("n° progressivo Scheda RIF"));
}

TEST(PrintMg, WeeeModulesWithTheirHeading)
{
    PrintFixture f;
    fx::Declaration d;
    fx::RaeeCard tra;
    tra.srTipo = fx::TRA;
    tra.srRAEE = 7;
    // Two TRA cards share a waste code but differ in category; parameter 7 picks the first. Its
    // stock of 4,000 t must print, not the other card's 8.
    tra.modules = {fx::Module{fx::MG, mgFields(4).set("rifCod", "200135"), {fx::operationRow(1, "R13", 10)}}};
    fx::RaeeCard other = tra;
    other.srRAEE = 3;
    other.modules = {fx::Module{fx::MG, mgFields(8).set("rifCod", "200135")}};
    d.raee = {tra, other};
    const fx::Written w = write(f, d);
    const QString path = printFamily(f, w, int(w.srIDs.value(0)), PrintMod::QueryMgRaee,
                                     {7, w.saID, fx::TRA, "200135"}, PrintMod::MgRaee, 7, "200135");
    ASSERT_EQ(pdfread::footers(path), QStringList{"MG-RAEE"});
    const QString text = flat(path, 1);
    for (const char *phrase :
         {"COMUNICAZIONE RAEE (D.Lgs. 151/2005)",
          "Modulo MG-RAEE - Modulo Gestione Rifiuti di apparecchiature elettriche ed elettroniche",
          "Categoria RAEE 7", "n° progressivo Modulo MG-RAEE 00003", "Codice rifiuto 200135",
          "Quantità giacenza al 31/12 4,000 t"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
    // The category value sits where vehicle pages put the card kind, at 15.5, 23.5.
    expectAt(pdfread::pageWords(path, 1), "7", 15.5, 23.5);
}

namespace {

// One page of the two-page MG-SP module of MgPagesLookLikeTheLayoutTable, drawn from
// the layout table with the sample lists (R1, R13; D1, D5, D12, D15).
RefPage referenceMgPage(int pagina)
{
    // Coordinates are page units with y rising upward; 1.5 is the box left edge and 18 the box
    // width, as in expectBlocks.
    RefPage page;
    addHeader(page);
    addBand(page, 25.1f, 0.5f, 14, "SEZIONE RIFIUTI SPECIALI");
    addBand(page, 24.6f, 0.4f, 8, QString::fromUtf8("Modulo MG-SP - Operazioni di gestione rifiuti svolte nell'unità locale"));
    page.texts << RefText{1.6f, 23.5f, "Fnt1", 8, 0, QString::fromUtf8("n° progressivo Scheda RIF")}
               << RefText{6, 23.5f, "Fnt0", 10, 0, "0001"} << RefText{12.5f, 23.0f, "Fnt1", 8, 0, "Codice rifiuto"}
               << RefText{15, 23.0f, "Fnt0", 10, 0, "010101"}
               << RefText{10.5f, 1.5f, "Fnt3", 12, 2, QStringLiteral("MG-SP %1/2").arg(pagina)};
    struct Code
    {
        const char *code, *desc, *qta;
    };
    // Running top of the next band; list and landfill move it down past their box plus the 0.6
    // gap.
    float y = 22;
    // Draws a titled list. Each code gets a row 0.5 below the one before, with code at 1.6,
    // description at 2.5 and the "quantità" label at 11.
    const auto list = [&](const char *title, const QList<Code> &codes) {
        addBand(page, y, 0.4f, 8, QString::fromUtf8(title));
        int i = 0;
        for (const Code &c : codes) {
            ++i;
            const float row = y - 0.5f * float(i);
            page.texts << RefText{1.6f, row, "Fnt0", 10, 0, c.code} << RefText{2.5f, row, "Fnt1", 10, 0, c.desc}
                       << RefText{11, row, "Fnt1", 8, 0, QString::fromUtf8("quantità")};
            // An empty qta string adds neither number nor unit, so that row shows only code,
            // description and label.
            if (*c.qta)
                page.texts << RefText{17.5f, row, "Fnt0", 10, 1, c.qta} << RefText{18.5f, row, "Fnt0", 10, 0, " t"};
        }
        // Worked example: two recovery rows give 1.2, so from 22 the box starts at 20.8 and the
        // next band at 20.2.
        const float h = 0.5f * float(i) + 0.2f;
        y -= h;
        page.boxes << RefBox{1.5f, y, 18, h};
        y -= 0.6f;
    };
    // Draws the landfill section, with its quantity at y - 0.5, the class heading at y - 1.0 and
    // the class row at y - 1.5. The X at 7.5 marks class 2, which the test passes as discDep and
    // disc191.
    const auto landfill = [&](const char *title, const char *qta) {
        addBand(page, y, 0.4f, 8, QString::fromUtf8(title));
        page.texts << RefText{1.6f, y - 0.5f, "Fnt1", 8, 0, "Quantità depositata in discarica nell'anno"}
                   << RefText{17.5f, y - 0.5f, "Fnt0", 10, 1, qta} << RefText{18.5f, y - 0.5f, "Fnt0", 10, 0, " t"}
                   << RefText{1.6f, y - 1.0f, "Fnt1", 8, 0, "Classificazione della discarica (D.Lgs. 36/2003)"}
                   << RefText{3, y - 1.5f, "Fnt1", 8, 0, "Rifiuti pericolosi"}
                   << RefText{8, y - 1.5f, "Fnt1", 8, 0, "Rifiuti non pericolosi"}
                   << RefText{13, y - 1.5f, "Fnt1", 8, 0, "Rifiuti inerti"}
                   << RefText{7.5f, y - 1.5f, "Fnt0", 10, 0, "X"};
        // Landfill always takes a fixed box 1.7 high.
        y -= 1.7f;
        page.boxes << RefBox{1.5f, y, 18, 1.7f};
        y -= 0.6f;
    };
    const QList<Code> disposal = {{"D1", "Deposito sul o nel suolo", ""},
                                  {"D5", "Messa in discarica specialmente allestita", "4,000"},
                                  {"D12", "Deposito permanente", ""},
                                  {"D15", "Deposito preliminare", ""}};
    // Page 1 holds the ordinary data: R13 1,500, D5 4,000 and landfill 2,000. Page 2 holds the
    // article-191 data followed by the stock.
    if (pagina == 1) {
        list("Operazioni di recupero", {{"R1", "Utilizzazione principale come combustibile", ""},
                                        {"R13", "Messa in riserva", "1,500"}});
        list("Operazioni di smaltimento", disposal);
        landfill("Deposito Definitivo effettuato nell'Unità Locale (operazioni D1, D5, D12)", "2,000");
    } else {
        // The art. 191 list repeats the disposal codes; D5's value is cleared and D15 gets the
        // 0.25 t that the test enters under position 3.
        QList<Code> d191 = disposal;
        d191[1].qta = "";
        d191[3].qta = "0,250";
        list("Operazioni di smaltimento art. 191", d191);
        landfill("Deposito Definitivo effettuato nell'Unità Locale (operazioni D1, D5, D12) art. 191", "3,000");
        addBand(page, y, 0.4f, 8, "Giacenza al 31/12");
        page.texts << RefText{1.6f, y - 0.5f, "Fnt1", 8, 0, "Quantità giacenza al 31/12"}
                   << RefText{17.5f, y - 0.5f, "Fnt0", 10, 1, "9,000"} << RefText{18.5f, y - 0.5f, "Fnt0", 10, 0, " t"};
        // The stock box sits 0.7 below the band's top edge, and y is not moved because nothing
        // follows it.
        page.boxes << RefBox{1.5f, y - 0.7f, 18, 0.7f};
    }
    return page;
}

} // namespace

TEST(PrintMg, MgPagesLookLikeTheLayoutTable)
{
    PrintFixture f;
    // Stock 9 t, landfill 2 t of class 2 and article-191 landfill 3 t of class 2. Rows: R13 1.5 t,
    // D5 4 t, and D15 0.25 t under position 3.
    const QString path = print(f,
                               withMg(mgFields(9, 2, 2, 3, 2),
                                      {fx::operationRow(1, "R13", 1.5, fx::T), fx::operationRow(2, "D5", 4, fx::T),
                                       fx::operationRow(3, "D15", 0.25, fx::T)}),
                               "001");
    // One RIF page plus two MG-SP pages.
    ASSERT_EQ(pdfread::pageCount(path), 3);
    const QString reference = f.dir.file("reference.pdf");
    // The reference is written into the fixture's directory; each printed MG-SP page must render
    // the same image as its reference page.
    ASSERT_TRUE(drawReference(reference, {referenceMgPage(1), referenceMgPage(2)}));
    EXPECT_TRUE(pdfread::samePageImage(path, 2, reference, 1));
    EXPECT_TRUE(pdfread::samePageImage(path, 3, reference, 2));
}
