/*
 * Prints the VFU cards AUT, ROT and FRA from fixture declarations and checks where their words and
 * rules land on each PDF page. Each test loads the shipped code lists 4, 5 and 6 into Codici,
 * sometimes deleting one code. It then builds an fx::VfuCard from summary quantities, waste rows
 * tagged with a position and attached modules, and prints it with a flag string. Words, baselines
 * and graphics are read back page by page and compared with fixed coordinates. The last test draws
 * page 2 of an AUT card by hand and compares it with the printed page as images.
 */
#include "PageChecks.h"

#include "platform/db/Connection.h"

using namespace pagecheck;
using fx::Fields;
using pdfread::Word;

namespace {

// The shipped vehicle lists 4, 5 and 6; `without` removed from list `type`.
void vehicleLists(PrintFixture &f, int type = 0, const QString &without = {})
{
    QString error;
    // Loads the three shipped lists; with the default type 0 nothing is deleted afterwards.
    ASSERT_TRUE(fx::loadShippedCodici(f.db.connection(), {4, 5, 6}, &error)) << error.toStdString();
    if (type != 0) {
        // Deleting one code from list `type` lets a test see how the card lays out when that code
        // is absent.
        ASSERT_TRUE(f.db.connection().execute("DELETE FROM Codici WHERE codType = ? AND codAlfa = ?", {type, without}));
    }
}

fx::Fields nullPosition(const QString &code, double qta)
{
    // A waste row whose Posizione is null rather than a number; the AUT test expects its 13,000 to
    // appear nowhere.
    return fx::wasteRow(1, code, qta).set("Posizione", QVariant());
}

QList<fx::Module> modules(int tipoMod, int count, const QString &rifCod)
{
    QList<fx::Module> list;
    for (int i = 0; i < count; ++i)
        list << fx::Module{tipoMod, Fields().set("rifCod", rifCod).set("codFisc", QStringLiteral("C%1").arg(i)), {}};
    return list;
}

// The words of a line, as text.
QString lineText(const QList<Word> &words, double baseline)
{
    QStringList out;
    // Words are joined with single blanks in the order onLine returns them.
    for (const Word &w : onLine(words, baseline))
        out << w.text;
    return out.join(' ');
}

} // namespace

// Row r of a card page lies at 23.6 - 0.45 r (26.6 on the second AUT page).
TEST(PrintVfu, AutPagesPlaceTheShippedListAndTheCardsQuantities)
{
    PrintFixture f;
    vehicleLists(f);
    fx::VfuCard card;
    card.vfuTipo = fx::AUT;
    card.fields.qty("qtaPre80", 600).qty("qtaPost80", 400, fx::T).qty("qtaTerzi", 0).qty("qtaProprio", 12.5, fx::T)
        .qty("qta104", 50).qty("qtaGiac", 7).qty("qtaSmalt", 1).qty("qtaRecMat", 2).qty("qtaRecEner", 3);
    // A row prints only when its code falls in the part its position names: 1 for the received
    // part and 2 for the produced part. 160106 with quantity 0 still prints, showing only its
    // unit.
    card.rows = {fx::wasteRow(1, "160104", 1000),
                 fx::wasteRow(1, "160106", 0, fx::T),
                 fx::wasteRow(2, "160117", 300),
                 fx::wasteRow(2, "130110", 3),
                 fx::wasteRow(2, "130208", 8.5),
                 // Codes outside the part of their position, and positions the card does not print.
                 fx::wasteRow(2, "160104", 5),
                 fx::wasteRow(1, "160117", 77),
                 fx::wasteRow(0, "160122", 11),
                 fx::wasteRow(4, "160122", 12),
                 nullPosition("160122", 13)};
    // Seven RT modules give the count 00007 on page 1 and seven RT-VEIC pages after the two AUT
    // pages.
    card.modules = modules(fx::RT, 7, "160104");
    fx::Declaration d;
    d.vfu = {card};
    // The flag string puts its 1 in the fifth place, which selects the AUT card.
    const QString path = print(f, d, "00001");
    ASSERT_EQ(pdfread::footers(path),
              QStringList({"AUT", "AUT", "RT-VEIC", "RT-VEIC", "RT-VEIC", "RT-VEIC", "RT-VEIC", "RT-VEIC", "RT-VEIC"}));

    const QString one = flat(path, 1);
    for (const char *phrase : {"COMUNICAZIONE VEICOLI FUORI USO", "Scheda AUT - Autodemolitore", "Origine del rifiuto",
                               "RIFIUTO RICEVUTO DA TERZI", "Codice CER Quantità",
                               "Riportare il numero di moduli RT-VEIC",
                               "compilati ed allegati alla presente scheda n° Moduli RT-VEIC 00007",
                               "RIFIUTO PRODOTTO NELL'UNITA' LOCALE", "olio del circuito idraulico"})
        EXPECT_TRUE(one.contains(QString::fromUtf8(phrase))) << phrase;
    // The quantities of rows that must not print appear nowhere on page 1.
    for (const char *absent : {"77,000", "5,000", "11,000", "12,000", "13,000"})
        EXPECT_FALSE(one.contains(QString::fromUtf8(absent))) << absent;

    const QList<Word> words = pdfread::pageWords(path, 1);
    // 22.25 is 23.6 - 0.45 * 3, so the first received row is row 3; 21.8, 21.35 and 20.9 below are
    // rows 4, 5 and 6.
    expectCentredAt(words, "160104", 3, 22.25);
    expectEndsAt(words, "1.000,000", 8, 22.25);
    // The unit is drawn with a leading blank 0.5 to the right of where the quantity ends, so its
    // visible letters start Blank10 further along.
    expectAt(words, "Kg", 8.5 + Blank10, 22.25);
    // Production-year rows 4 and 5: labels and the card's quantities at 16.5 / 17.
    EXPECT_EQ(lineText(words, 21.8), "Anno di produzione precedente al 1980 600,000 Kg");
    EXPECT_EQ(lineText(words, 21.35), "successivo al 1980 400,000 t");
    expectEndsAt(words, "600,000", 16.5, 21.8);
    expectEndsAt(words, "400,000", 16.5, 21.35);
    expectEndsAt(words, "1980", 11.9, 21.8);
    expectEndsAt(words, "produzione", 4.5, 21.8);
    // A zero quantity prints its unit alone.
    EXPECT_EQ(lineText(words, 20.9), "160106 t");
    EXPECT_EQ(lineText(words, 23.6 - 0.45 * 23), "160117 300,000 Kg");
    // 19.55 is row 9, the module count line; 9.2 below is row 32.
    expectAt(words, "00007", 14, 19.55);
    expectCentredAt(words, "160807", 3, 9.2);
    EXPECT_EQ(lineText(words, 23.6 - 0.45 * 35), "130110 3,000 Kg");
    // Nothing on page 1 lies below row 38 (23.6 - 0.45 * 38 = 6.5), the last row above the closing
    // rule.
    EXPECT_GE(lowestBaseline(words), 6.5 - 0.05);
    const pdfread::Graphics g1 = pdfread::pageGraphics(readFileBytes(path), 1);
    // Rules sit 0.1 below the baseline of their row: 19.45 under row 9 and 6.4 under row 38.
    EXPECT_TRUE(hasRule(g1, 19.45));
    EXPECT_TRUE(hasRule(g1, 6.4));
    EXPECT_TRUE(hasSideRules(g1, 23.5, 6.4));

    const QList<Word> two = pdfread::pageWords(path, 2);
    // The produced row that did not fit continues on page 2 at row 6 (26.6 - 0.45 * 6 = 23.9), and
    // the destination heading follows at row 13 (20.75).
    EXPECT_EQ(lineText(two, 23.9), "130208 8,500 Kg");
    expectEndsAt(two, "8,500", 16.5, 23.9);
    EXPECT_EQ(lineText(two, 20.75), "DESTINAZIONE DEL RIFIUTO");
    EXPECT_EQ(lineText(two, 26.6 - 0.45 * 15), "Quantità consegnata a terzi Kg");
    expectAt(two, "Kg", 10 + Blank10, 26.6 - 0.45 * 15);
    // qtaProprio 12.5 ends at 9.5 on row 26, the reuse line of the summary.
    expectEndsAt(two, "12,500", 9.5, 26.6 - 0.45 * 26);
    EXPECT_EQ(lineText(two, 26.6 - 0.45 * 30), "Quantità a recupero di enegria 3,000 Kg");
    EXPECT_EQ(lineText(two, 26.6 - 0.45 * 32), "Quantità 50,000 Kg");
    EXPECT_EQ(lineText(two, 26.6 - 0.45 * 34), "Quantità 7,000 Kg");
    // The three module counts with no modules each print 00000.
    EXPECT_EQ(countWords(two, "00000"), 3);
    // 11.3 is row 34, the last row on page 2, and the closing rule at 11.2 lies just under it.
    EXPECT_GE(lowestBaseline(two), 11.3 - 0.05);
    EXPECT_FALSE(flat(path, 2).contains("CODICE FISCALE"));
    const pdfread::Graphics g2 = pdfread::pageGraphics(readFileBytes(path), 2);
    EXPECT_TRUE(hasRule(g2, 26.5));
    EXPECT_TRUE(hasRule(g2, 11.2));
    EXPECT_TRUE(hasSideRules(g2, 26.5, 11.2));
    EXPECT_TRUE(g2.boxes.isEmpty());
}

TEST(PrintVfu, AutListWithout160807StillGivesTheSecondPage)
{
    PrintFixture f;
    vehicleLists(f, 4, "160807");
    fx::Declaration d;
    // The aggregate order is card type, summary fields, waste rows, then modules.
    d.vfu = {fx::VfuCard{fx::AUT, Fields().qty("qtaPre80", 1), {}, {}}};
    const QString path = print(f, d, "00001");
    // The card still takes two pages when 160807 is missing from list 4.
    ASSERT_EQ(pdfread::footers(path), QStringList({"AUT", "AUT"}));
    // The produced part runs to the end of the list; the groups print their headings only.
    const QString one = flat(path, 1);
    EXPECT_TRUE(one.contains("160801 130109 130110")) << one.toStdString();
    EXPECT_TRUE(one.contains("160504 olio del circuito idraulico")) << one.toStdString();
    EXPECT_TRUE(one.contains("precedente al 1980 1,000 Kg"));
    const QString two = flat(path, 2);
    // Page 2 opens with its notice rather than a leftover row.
    EXPECT_TRUE(two.startsWith("La scheda")) << two.toStdString();
    EXPECT_TRUE(two.contains("olio motore altri liquidi e fluidi DESTINAZIONE DEL RIFIUTO")) << two.toStdString();
    const QList<Word> words = pdfread::pageWords(path, 2);
    // 26.15 and 25.7 are rows 1 and 2 of page 2, where the group headings land.
    expectAt(words, "olio", 2, 26.15);
    expectAt(words, "altri", 2, 25.7);
}

namespace {

struct OneCard
{
    int kind;
    // The place of the 1 selects the card: the sixth place for ROT and the seventh for FRA.
    const char *flags;
    const char *footer;
    const char *title;
    double closing;     // closing rule
    double lowest;      // lowest row
    double summaryX;    // the summary quantities end here
    int terziRow;       // row of the delivered quantity
};

} // namespace

TEST(PrintVfu, RotAndFraPagesPlaceQuantitiesByWasteRow)
{
    const OneCard cases[] = {
        {fx::ROT, "000001", "ROT", "Scheda ROT - Rottamatore", 6.4, 6.5, 9, 21},
        {fx::FRA, "0000001", "FRA", "Scheda FRA - Frantumatore", 4.6, 4.7, 12, 22},
    };
    for (const OneCard &c : cases) {
        SCOPED_TRACE(c.footer);
        PrintFixture f;
        vehicleLists(f);
        fx::VfuCard card;
        card.vfuTipo = c.kind;
        card.fields.qty("qtaTerzi", 9).qty("qtaGiac", 0, fx::T).qty("qtaPre80", 4).qty("qtaPost80", 8)
            .qty("qtaProprio", 6).qty("qta104", 0);
        // Only 160117 at position 1 and 191212 at position 2 print. The other three rows sit in
        // the wrong part or at position 3, and the test checks that their quantities are absent.
        card.rows = {fx::wasteRow(1, "160117", 100), fx::wasteRow(2, "191212", 200, fx::T),
                     fx::wasteRow(2, "160117", 5), fx::wasteRow(1, "191212", 66), fx::wasteRow(3, "160106", 7)};
        // Two TE modules give the count 00002, yet the footers list only one TE-VEIC page.
        card.modules = modules(fx::TE, 2, "191212");
        fx::Declaration d;
        d.vfu = {card};
        const QString path = print(f, d, QString::fromLatin1(c.flags));
        EXPECT_EQ(pdfread::footers(path), QStringList({c.footer, "TE-VEIC"}));
        const QString text = flat(path, 1);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title)));
        EXPECT_TRUE(text.contains("ORIGINE DEL RIFIUTO Rifiuto ricevuto da terzi Codice CER Quantità"));
        EXPECT_TRUE(text.contains("n° Moduli TE-VEIC 00002"));
        EXPECT_TRUE(text.contains("Quantità a recupero di enegria"));
        for (const char *absent : {"5,000", "66,000", "7,000"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;

        const QList<Word> words = pdfread::pageWords(path, 1);
        // The first received row is row 4 (21.8); the produced 191212 row is row 18 (15.5).
        EXPECT_EQ(lineText(words, 21.8), "160117 100,000 Kg");
        expectCentredAt(words, "191212", 3, 15.5);
        EXPECT_EQ(lineText(words, 15.5), "191212 200,000 t");
        expectEndsAt(words, "200,000", 8, 15.5);
        EXPECT_EQ(lineText(words, 23.6 - 0.45 * c.terziRow), "Quantità 9,000 Kg");
        expectEndsAt(words, "9,000", c.summaryX, 23.6 - 0.45 * c.terziRow);
        // The lowest row is pinned within 0.05 on both sides, so one row too many or too few
        // fails.
        EXPECT_GE(lowestBaseline(words), c.lowest - 0.05);
        EXPECT_LT(lowestBaseline(words), c.lowest + 0.05);
        const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 1);
        EXPECT_TRUE(hasRule(g, 23.5));
        EXPECT_TRUE(hasRule(g, c.closing));
        EXPECT_TRUE(hasSideRules(g, 23.5, c.closing));
        if (c.kind == fx::FRA) {
            // On FRA the same fields carry other labels: qtaPre80 4 becomes rottame on row 19
            // (15.05), qtaProprio 6 becomes smaltimento and qtaPost80 8 becomes recupero di
            // materia.
            EXPECT_EQ(lineText(words, 15.05), "Quantità rottame 4,000 Kg");
            EXPECT_EQ(lineText(words, 23.6 - 0.45 * 33), "Quantità a smaltimento 6,000 Kg");
            EXPECT_EQ(lineText(words, 23.6 - 0.45 * 34), "Quantità a recupero di materia 8,000 Kg");
            EXPECT_TRUE(text.contains("Proler prodotto Quantità Kg"));
        } else {
            // On ROT, qtaProprio 6 is labelled reimpiego instead.
            EXPECT_EQ(lineText(words, 23.6 - 0.45 * 32), "Quantità a reimpiego 6,000 Kg");
            EXPECT_FALSE(text.contains("rottame"));
        }
        // The stock: its unit alone.
        EXPECT_TRUE(text.contains("Rifiuto in giacenza al 31/12 Quantità t"));
    }
}

TEST(PrintVfu, RotListWithout160122PrintsEveryRowInTheReceivedPart)
{
    PrintFixture f;
    // Deletes 160122 from list 5, the list this test's ROT card lays out.
    vehicleLists(f, 5, "160122");
    fx::Declaration d;
    d.vfu = {fx::VfuCard{fx::ROT, {}, {fx::wasteRow(1, "191212", 1), fx::wasteRow(2, "191202", 2)}, {}}};
    const QString path = print(f, d, "000001");
    const QList<Word> words = pdfread::pageWords(path, 1);
    // Received rows 3 to 13; produced headings on rows 16 and 17, the rule under them.
    EXPECT_EQ(lineText(words, 23.6 - 0.45 * 13), "191212 1,000 Kg");
    EXPECT_EQ(lineText(words, 23.6 - 0.45 * 17), "Codice CER Quantità");
    EXPECT_EQ(lineText(words, 23.6 - 0.45 * 18), "DESTINAZIONE DEL RIFIUTO");
    // The produced row with 191202 does not print anywhere on the page.
    EXPECT_FALSE(flat(path, 1).contains("2,000"));
    // The rule under the produced headings lies at 23.6 - 0.45 * 17 - 0.1 = 15.85.
    EXPECT_TRUE(hasRule(pdfread::pageGraphics(readFileBytes(path), 1), 23.6 - 0.45 * 17 - 0.1));
}

namespace {

// Page 2 of an AUT card drawn straight from its layout table: the shipped list 4,
// engine oils 130204-130208 (130205 with 2 t), other fluids 130701-160504; the card's
// quantities 1 Kg to 8 Kg in the order of its summary.
RefPage referenceAutPage2()
{
    RefPage page;
    // The RefText fields are x, baseline, font, size, alignment and text. Alignment 0 starts the
    // text at x, 1 ends it there and 2 centres it on x, matching expectAt, expectEndsAt and
    // expectCentredAt.
    page.texts << RefText{10.5f, 28, "Fnt1", 10, 2,
                          QStringLiteral("La scheda può essere utilizzata esclusivamente ad uso interno dal dichiarante")}
               << RefText{10.5f, 27.5f, "Fnt1", 10, 2,
                          QStringLiteral("Questa sezione deve essere presentata esclusivamente via telematica")}
               << RefText{10.5f, 1.5f, "Fnt3", 12, 2, "AUT"};
    // Page 2 uses the row grid starting at 26.6, so row 6 is 23.9 and row 13 is 20.75, as the AUT
    // test above expects.
    const auto y = [](int row) { return 26.6f - 0.45f * float(row); };
    // Each rule runs from x 1.5 to 19.5, 0.1 below the baseline of its row.
    const auto rule = [&](int row) { page.lines << QLineF(1.5, y(row) - 0.1, 19.5, y(row) - 0.1); };
    const auto label = [&](int row, float x, const char *font, int align, const char *text) {
        page.texts << RefText{x, y(row), font, 8, align, QString::fromUtf8(text)};
    };
    const auto value = [&](int row, float x, int align, const QString &text) {
        page.texts << RefText{x, y(row), "Fnt0", 10, align, text};
    };
    page.lines << QLineF(1.5, 26.5, 19.5, 26.5);
    label(1, 2, "Fnt2", 0, "olio motore");
    const char *engine[] = {"130204", "130205", "130206", "130207", "130208"};
    for (int i = 0; i < 5; ++i)
        value(2 + i, 3, 2, QString::fromLatin1(engine[i]));
    // 130205 sits on row 3 and carries the card's 2 t, ending at 16.5, with its unit at 17.
    value(3, 16.5f, 1, "2,000");
    value(3, 17, 0, " t");
    label(7, 2, "Fnt2", 0, "altri liquidi e fluidi");
    const char *fluids[] = {"130701", "130702", "130703", "140601", "160504"};
    for (int i = 0; i < 5; ++i)
        value(8 + i, 3, 2, QString::fromLatin1(fluids[i]));
    rule(12);
    // Side rules close the box of the two groups just under row 12.
    page.lines << QLineF(1.5, 26.5, 1.5, y(12) - 0.1) << QLineF(19.5, 26.5, 19.5, y(12) - 0.1);
    // The destination part starts at row 13, directly after the groups box.
    const int d = 13;
    label(d, 10.5f, "Fnt2", 2, "DESTINAZIONE DEL RIFIUTO");
    rule(d);
    label(d + 1, 1.6f, "Fnt2", 0, "Rifiuto consegnato a terzi");
    label(d + 2, 1.6f, "Fnt1", 0, "Quantità consegnata a terzi");
    // The quantity ends at 9.5 and its unit, with a leading blank, starts at 10.
    const auto pair = [&](int row, const char *qta) {
        value(row, 9.5f, 1, QString::fromLatin1(qta));
        value(row, 10, 0, " Kg");
    };
    pair(d + 2, "1,000");
    // Each count block takes two rows, prints 00000 at x 14 on the second and draws a rule under
    // it.
    const auto count = [&](int row, const char *kind) {
        label(row, 1.6f, "Fnt1", 0, (QStringLiteral("Riportare il numero di moduli ") + kind).toUtf8().constData());
        label(row + 1, 1.6f, "Fnt1", 0, "compilati ed allegati alla presente scheda");
        label(row + 1, 9.5f, "Fnt1", 0, (QStringLiteral("n° Moduli ") + kind).toUtf8().constData());
        value(row + 1, 14, 0, "00000");
        rule(row + 1);
    };
    count(d + 3, "DR-VEIC");
    label(d + 5, 1.6f, "Fnt2", 0, "Vettori che hanno trasportato il rifiuto");
    count(d + 6, "TE-VEIC");
    label(d + 8, 1.6f, "Fnt2", 0, "Attività di recupero o smaltimento svolte nell'Unità locale");
    count(d + 9, "MG-VEIC");
    label(d + 11, 10.5f, "Fnt2", 2, "RIEPILOGO ATTIVITA'");
    rule(d + 11);
    label(d + 12, 1.6f, "Fnt2", 0, "Attività svolta in proprio");
    label(d + 13, 1.6f, "Fnt1", 0, "Quantità a reimpiego");
    pair(d + 13, "2,000");
    label(d + 14, 1.6f, "Fnt2", 0, "Attività svolta presso terzi");
    label(d + 15, 1.6f, "Fnt1", 0, "Quantità a smaltimento");
    pair(d + 15, "3,000");
    label(d + 16, 1.6f, "Fnt1", 0, "Quantità a recupero di materia");
    pair(d + 16, "4,000");
    label(d + 17, 1.6f, "Fnt1", 0, "Quantità a recupero di enegria");
    pair(d + 17, "5,000");
    rule(d + 17);
    label(d + 18, 1.6f, "Fnt1", 0, "Rifiuto 160104 in giacenza al 31/12");
    label(d + 19, 4.5f, "Fnt1", 1, "Quantità");
    pair(d + 19, "6,000");
    rule(d + 19);
    label(d + 20, 1.6f, "Fnt1", 0, "Altri rifiuti in giacenza al 31/12");
    label(d + 21, 4.5f, "Fnt1", 1, "Quantità");
    pair(d + 21, "7,000");
    rule(d + 21);
    // Side rules run from the top rule down to row 34 (26.6 - 0.45 * 34 - 0.1 = 11.2), the same
    // closing height the AUT test checks.
    page.lines << QLineF(1.5, 26.5, 1.5, y(d + 21) - 0.1) << QLineF(19.5, 26.5, 19.5, y(d + 21) - 0.1);
    return page;
}

} // namespace

TEST(PrintVfu, AutSecondPageLooksLikeTheLayoutTable)
{
    PrintFixture f;
    vehicleLists(f);
    fx::Declaration d;
    // The quantities 1 to 7 follow the summary's print order: delivered, reuse, disposal, material
    // recovery, energy recovery, stock of 160104 and other stock.
    d.vfu = {fx::VfuCard{fx::AUT,
                         Fields()
                             .qty("qtaTerzi", 1)
                             .qty("qtaProprio", 2)
                             .qty("qtaSmalt", 3)
                             .qty("qtaRecMat", 4)
                             .qty("qtaRecEner", 5)
                             .qty("qta104", 6)
                             .qty("qtaGiac", 7),
                         {fx::wasteRow(2, "130205", 2, fx::T)},
                         {}}};
    const QString path = print(f, d, "00001");
    const QString reference = f.dir.file("reference.pdf");
    ASSERT_TRUE(drawReference(reference, {referenceAutPage2()}));
    // Page 2 of the printed card is compared as an image with page 1 of the hand-drawn reference.
    EXPECT_TRUE(pdfread::samePageImage(path, 2, reference, 1));
}
