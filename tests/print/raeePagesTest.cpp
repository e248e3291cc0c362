/*
 * Prints RAEE cards through PrintFixture and checks the resulting PDF pages: the footer on each
 * page, the flattened text, word positions on baselines in centimetres, and drawn rules. Each test
 * loads the shipped code lists with weeeLists, wraps its cards in a declaration with weee and
 * prints it with a flags string. A row either lands on the line of a list code or, when no list
 * holds its code, after the list codes of its position, and most checks trace these row indices
 * through the 0.45 row pitch. The last test compares page 1 with a reference page built by
 * referenceTraPage1.
 */
#include "PageChecks.h"

#include "platform/db/Connection.h"

using namespace pagecheck;
using fx::Fields;
using pdfread::Word;

namespace {

// Loads the shipped lists 21 and 22 into the fixture database and reports the loader's error text
// on failure. ASSERT_TRUE only returns from this helper, so the calling test keeps running after a
// failure here.
void weeeLists(PrintFixture &f)
{
    QString error;
    ASSERT_TRUE(fx::loadShippedCodici(f.db.connection(), {21, 22}, &error)) << error.toStdString();
}

// Joins the texts of the words that onLine finds on the baseline with single spaces, in the order
// onLine returns them. A baseline with no words gives an empty string, which the empty-row checks
// rely on.
QString lineText(const QList<Word> &words, double baseline)
{
    QStringList out;
    for (const Word &w : onLine(words, baseline))
        out << w.text;
    return out.join(' ');
}

// Builds a declaration that holds only the given RAEE cards.
fx::Declaration weee(const QList<fx::RaeeCard> &cards)
{
    fx::Declaration d;
    d.raee = cards;
    return d;
}

// `count` codes that no list holds ("9900xx"), quantities 1 to count at `position`.
QList<Fields> addedCodes(int position, int count)
{
    QList<Fields> rows;
    // Odd i gets Kg and even i gets t, with quantity i. For example, i = 7 gives "990007" with 7
    // Kg, and i = 30 gives "990030" with 30 t, which later tests read back as "990030 30,000 t".
    for (int i = 1; i <= count; ++i)
        rows << fx::wasteRow(position, QStringLiteral("99%1").arg(i, 4, 10, QChar('0')), i, i % 2 ? fx::Kg : fx::T);
    return rows;
}

// Flag strings handed to print: the TRA tests pass Tra and the CR tests pass Cr.
const QString Tra = QStringLiteral("00000001");
const QString Cr = QStringLiteral("000000001");

} // namespace

// Page 1 rows at 22.7 - 0.45 r, page 2 rows at 26.6 - 0.45 r.
TEST(PrintRaee, TraPagesPlaceTheShippedListRunsAndAddedCodes)
{
    PrintFixture f;
    weeeLists(f);
    // Category 4 TRA card. An srStima of -1 prints as "[X]", srQta 0 t leaves only the unit in the
    // delivered quantity, and qtaGiac 9 t fills the stock row on page 2.
    fx::RaeeCard card{fx::TRA, 4, Fields().set("srStima", -1).qty("srQta", 0, fx::T).qty("qtaGiac", 9, fx::T), {}, {}};
    // The rows at position 0, at position 4 and with a null Posizione carry 70, 71 and 72, and
    // page 1 must show none of these quantities.
    card.rows = {fx::wasteRow(1, "200123", 1.5),
                 fx::wasteRow(1, "990001", 2),          // not in the list: after the list codes
                 fx::wasteRow(2, "160211", 0, fx::T),   // zero: the unit alone
                 fx::wasteRow(2, "200121", 3),          // a household code at position 2
                 fx::wasteRow(3, "191212", 4, fx::T),
                 fx::wasteRow(3, "160215", 5),
                 fx::wasteRow(3, "990002", 6),
                 fx::wasteRow(0, "200135", 70),
                 fx::wasteRow(4, "200135", 71),
                 fx::wasteRow(1, "200135", 72).set("Posizione", QVariant())};
    // One RT and two TE modules, all referring to 200123. The footers expect a single RT-RAEE page
    // and a single TE-RAEE page, while page 2 counts the TE modules as 00002.
    card.modules = {fx::Module{fx::RT, Fields().set("rifCod", "200123"), {}},
                    fx::Module{fx::TE, Fields().set("rifCod", "200123"), {}},
                    fx::Module{fx::TE, Fields().set("rifCod", "200123"), {}}};
    const QString path = print(f, weee({card}), Tra);
    // Two TRA-RAEE pages for the card come first, then the module pages. The ASSERT stops the test
    // before any position checks run on a wrong page sequence.
    ASSERT_EQ(pdfread::footers(path), QStringList({"TRA-RAEE", "TRA-RAEE", "RT-RAEE", "TE-RAEE"}));

    const QString one = flat(path, 1);
    for (const char *phrase : {"COMUNICAZIONE RAEE (D.Lgs 151/2005)", "Scheda TRA-RAEE - Trattamento",
                               "Categoria RAEE 4", "la suddivisione in categorie è stata effettuata mediante stima [X]",
                               "Origine del rifiuto Rifiuto ricevuto Codice CER Quantità",
                               "Rifiuto prodotto nell'Unità Locale Codice CER Quantità"})
        EXPECT_TRUE(one.contains(QString::fromUtf8(phrase))) << phrase << "\n" << one.toStdString();
    EXPECT_FALSE(one.contains("70,000") || one.contains("71,000") || one.contains("72,000"));
    const QList<Word> w1 = pdfread::pageWords(path, 1);
    // The first domestic list code shares the line of its "RAEE Domestici" label: row 3 is 22.7 -
    // 1.35 = 21.35, and codes are centred on x 8.
    EXPECT_EQ(lineText(w1, 21.35), "RAEE Domestici 200121");
    expectCentredAt(w1, "200121", 8, 21.35);
    // 200123 is the second domestic code, on row 4 (20.9). Its quantity is right-aligned at 16.5,
    // and the unit starts one blank width after 17.
    EXPECT_EQ(lineText(w1, 20.9), "200123 1,500 Kg");
    expectEndsAt(w1, "1,500", 16.5, 20.9);
    expectAt(w1, "Kg", 17 + Blank10, 20.9);
    // Row 7: the added household code; row 8 empty; professional from row 9.
    EXPECT_EQ(lineText(w1, 22.7 - 0.45 * 7), "990001 2,000 Kg");
    EXPECT_TRUE(lineText(w1, 22.7 - 0.45 * 8).isEmpty());
    // Row 9 is 22.7 - 4.05 = 18.65. The zero-quantity 160211 row shows only "t" after its code.
    EXPECT_EQ(lineText(w1, 22.7 - 0.45 * 9), "RAEE Professionali 160211 t");
    // The household code at position 2 follows the professional list codes.
    EXPECT_EQ(lineText(w1, 22.7 - 0.45 * 15), "200121 3,000 Kg");
    EXPECT_EQ(lineText(w1, 22.7 - 0.45 * 16), "Rifiuto prodotto nell'Unità Locale");
    // The produced list starts after its label on row 16 and its headers on row 17. 140601 takes
    // row 18, so 160215 sits on row 19.
    EXPECT_EQ(lineText(w1, 22.7 - 0.45 * 19), "160215 5,000 Kg");
    const pdfread::Graphics g1 = pdfread::pageGraphics(readFileBytes(path), 1);
    // The frame has its top rule at 22.7, a rule 0.2 under row 15 (15.75) and a closing rule 0.2
    // under row 21 (13.05), with side rules joining top and bottom.
    EXPECT_TRUE(hasRule(g1, 22.7));
    EXPECT_TRUE(hasRule(g1, 22.7 - (0.45 * 15 + 0.2)));
    EXPECT_TRUE(hasRule(g1, 22.7 - (0.45 * 21 + 0.2)));
    EXPECT_TRUE(hasSideRules(g1, 22.7, 22.7 - (0.45 * 21 + 0.2)));

    // Page 2 continues the produced list from 26.6. 191212 sits on row 11 (21.65), and the added
    // 990002 follows on row 12 (21.2), ahead of the RT-RAEE count lines.
    const QList<Word> w2 = pdfread::pageWords(path, 2);
    expectCentredAt(w2, "191212", 8, 21.65);
    EXPECT_EQ(lineText(w2, 21.65), "191212 4,000 t");
    EXPECT_EQ(lineText(w2, 21.2), "990002 6,000 Kg");
    EXPECT_EQ(lineText(w2, 20.75), "Riportare il numero di moduli RT-RAEE");
    EXPECT_EQ(lineText(w2, 20.3), "compilati ed allegati alla presente scheda n° Moduli RT-RAEE 00001");
    const QString two = flat(path, 2);
    for (const char *phrase : {"Destinazione del rifiuto Rifiuto consegnato a terzi Quantità consegnata t",
                               "n° Moduli DR-RAEE 00000", "Vettori che hanno trasportato il rifiuto",
                               "n° Moduli TE-RAEE 00002",
                               "Attività di recupero e smaltimento svolte nell'Unità locale", "n° Moduli MG-RAEE 00000",
                               "Rifiuto in giacenza al 31/12 Quantità 9,000 t"})
        EXPECT_TRUE(two.contains(QString::fromUtf8(phrase))) << phrase << "\n" << two.toStdString();
    // The delivered unit ends at 8.5, the stock unit starts there.
    expectEndsAt(w2, "t", 8.5, 26.6 - 0.45 * 17);
    // The stock quantity starts five blank widths left of 8 on row 27 (14.45). Its unit is the
    // last word on that line, starting one blank after 8.5.
    expectAt(w2, "9,000", 8 - 5 * Blank10, 26.6 - 0.45 * 27);
    EXPECT_EQ(onLine(w2, 26.6 - 0.45 * 27).last().text, "t");
    EXPECT_NEAR(onLine(w2, 26.6 - 0.45 * 27).last().left, 8.5 + Blank10, 0.05);
    const pdfread::Graphics g2 = pdfread::pageGraphics(readFileBytes(path), 2);
    // The page 2 frame has a rule at 26.5, a rule 0.2 under row 14, and a closing rule 0.1 under
    // row 27. It draws no band boxes, unlike page 1.
    EXPECT_TRUE(hasRule(g2, 26.5));
    EXPECT_TRUE(hasRule(g2, 26.6 - (0.45 * 14 + 0.2)));
    EXPECT_TRUE(hasRule(g2, 26.6 - (0.45 * 27 + 0.1)));
    EXPECT_TRUE(hasSideRules(g2, 26.6, 26.6 - (0.45 * 27 + 0.1)));
    EXPECT_TRUE(g2.boxes.isEmpty());
}

TEST(PrintRaee, TraAndCrWithTheShippedListsAndNoWasteRows)
{
    PrintFixture f;
    weeeLists(f);
    // Two cards without waste rows or fields. The list codes still print with no quantities, and
    // the missing stima prints as "[ ]".
    const QString path = print(f, weee({{fx::TRA, 2, {}, {}, {}}, {fx::CR, 2, {}, {}, {}}}), "000000011");
    ASSERT_EQ(pdfread::footers(path), QStringList({"TRA-RAEE", "TRA-RAEE", "CR-RAEE"}));

    const QList<Word> tra = pdfread::pageWords(path, 1);
    EXPECT_EQ(lineText(tra, 21.35), "RAEE Domestici 200121");
    // The four domestic codes fill rows 3 to 6 and row 7 stays empty, so the professional label
    // and 160211 sit on row 8 (19.1). 160601, the last produced code on page 1, sits on row 19
    // (14.15).
    EXPECT_EQ(lineText(tra, 19.1), "RAEE Professionali 160211");
    expectCentredAt(tra, "160601", 8, 14.15);
    EXPECT_EQ(lineText(tra, 14.15), "160601");
    EXPECT_EQ(lineText(tra, 24.0), "Categoria RAEE 2");
    EXPECT_TRUE(flat(path, 1).contains("mediante stima [ ]"));
    const pdfread::Graphics g1 = pdfread::pageGraphics(readFileBytes(path), 1);
    // These are the rules 0.2 under row 13 (16.65) and under row 19 (13.95), the same values that
    // referenceTraPage1 derives.
    EXPECT_TRUE(hasRule(g1, 16.65));
    EXPECT_TRUE(hasRule(g1, 13.95));
    EXPECT_TRUE(hasSideRules(g1, 22.7, 13.95));
    const QList<Word> tra2 = pdfread::pageWords(path, 2);
    // The produced list goes on from row 1 of page 2 (26.15) to 191212 on row 11. With no added
    // row, the RT-RAEE line moves up to row 12 (21.2).
    EXPECT_EQ(lineText(tra2, 26.15), "160602");
    EXPECT_EQ(lineText(tra2, 21.65), "191212");
    EXPECT_EQ(lineText(tra2, 21.2), "Riportare il numero di moduli RT-RAEE");
    EXPECT_EQ(lineText(tra2, 14.9), "Quantità");
    const pdfread::Graphics g2 = pdfread::pageGraphics(readFileBytes(path), 2);
    EXPECT_TRUE(hasRule(g2, 14.8));
    EXPECT_TRUE(hasSideRules(g2, 26.6, 14.8));

    // The CR page has no RT-RAEE count and no "Codice CER" header, and its rows are counted from
    // 21.7 instead of 22.7.
    const QString cr = flat(path, 3);
    for (const char *phrase : {"Scheda CR-RAEE - Centri di raccolta", "Centro di raccolta",
                               "ai sensi del D.Lgs. 151/2005 art. 6 comma 1 lettera c)", "Categoria RAEE 2",
                               "Origine del rifiuto RIFIUTO RACCOLTO RAEE Domestici 200121",
                               "Attività di recupero o smaltimento svolte nell'unità locale",
                               "Rifiuti in giacenza al 31/12 Quantità"})
        EXPECT_TRUE(cr.contains(QString::fromUtf8(phrase))) << phrase << "\n" << cr.toStdString();
    EXPECT_FALSE(cr.contains("RT-RAEE"));
    EXPECT_FALSE(cr.contains("Codice CER"));
    const QList<Word> w = pdfread::pageWords(path, 3);
    expectAt(w, "Centro", 1.6, 24.05);
    expectAt(w, "ai", 1.6, 23.6);
    EXPECT_EQ(lineText(w, 23.0), "Categoria RAEE 2");
    EXPECT_EQ(lineText(w, 20.8), "RAEE Domestici 200121");
    EXPECT_EQ(lineText(w, 18.55), "RAEE Professionali 160211");
    EXPECT_EQ(lineText(w, 15.85), "Destinazione del rifiuto");
    EXPECT_EQ(lineText(w, 10.45), "Quantità");
    EXPECT_NEAR(onLine(w, 10.45).first().left, 1.6, 0.05);
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 3);
    // The CR frame has its top at 21.7, a rule 0.2 under row 12 (21.7 - 5.4 - 0.2 = 16.1) and its
    // bottom at 10.35.
    EXPECT_TRUE(hasRule(g, 21.7));
    EXPECT_TRUE(hasRule(g, 21.7 - (0.45 * 12 + 0.2)));
    EXPECT_TRUE(hasRule(g, 10.35));
    EXPECT_TRUE(hasSideRules(g, 21.7, 10.35));
}

TEST(PrintRaee, CrUnitsRightAlignedAndCountsWithoutRt)
{
    PrintFixture f;
    weeeLists(f);
    // srUL 0 and qtaGiac 0 Kg leave the stock row with only "Kg", right-aligned at 8.5. srQta 2.5
    // t ends at 8, and its unit ends at 8.5.
    fx::RaeeCard card{fx::CR, 6, Fields().qty("srQta", 2.5, fx::T).qty("qtaGiac", 0, fx::Kg).set("srUL", 0), {}, {}};
    // One row each at positions 1, 2 and 3. The quantity 3 of the position-3 row must not appear
    // on the page.
    card.rows = {fx::wasteRow(1, "200136", 1), fx::wasteRow(2, "160216", 2), fx::wasteRow(3, "160601", 3)};
    card.modules = {fx::Module{fx::MG, Fields().set("rifCod", "200136").qty("qtaMod", 1, fx::T), {}}};
    const QString path = print(f, weee({card}), Cr);
    ASSERT_EQ(pdfread::footers(path), QStringList({"CR-RAEE", "MG-RAEE"}));
    const QString text = flat(path, 1);
    EXPECT_TRUE(text.contains("n° Moduli DR-RAEE 00000"));
    EXPECT_TRUE(text.contains("n° Moduli MG-RAEE 00001"));
    EXPECT_FALSE(text.contains("3,000"));
    const QList<Word> w = pdfread::pageWords(path, 1);
    // 200136 is the fourth domestic code, on row 5 (19.45). 160216 is the last professional code,
    // on row 12 (16.3).
    EXPECT_EQ(lineText(w, 21.7 - 0.45 * 5), "200136 1,000 Kg");
    EXPECT_EQ(lineText(w, 21.7 - 0.45 * 12), "160216 2,000 Kg");
    expectEndsAt(w, "2,500", 8, 21.7 - 0.45 * 15);
    EXPECT_NEAR(onLine(w, 21.7 - 0.45 * 15).last().right, 8.5, 0.05);
    EXPECT_NEAR(onLine(w, 21.7 - 0.45 * 25).last().right, 8.5, 0.05);
    EXPECT_EQ(onLine(w, 21.7 - 0.45 * 25).last().text, "Kg");
    // The MG-RAEE module page repeats the card's category 6.
    EXPECT_TRUE(flat(path, 2).contains("Categoria RAEE 6"));
}

TEST(PrintRaee, CategoriesInOrderNullCategoryNothingTwoCardsOfACategoryAsOne)
{
    PrintFixture f;
    weeeLists(f);
    // Category 0 is written as null below.
    const fx::Declaration d =
        weee({{fx::TRA, 9, Fields().qty("srQta", 1), {fx::wasteRow(1, "200121", 1)}, {}},
              {fx::TRA, 0, {}, {fx::wasteRow(1, "200121", 5)}, {fx::Module{fx::RT, Fields().set("rifCod", "200121"), {}}}},
              {fx::TRA, 3, Fields().qty("srQta", 3), {fx::wasteRow(1, "200123", 3)}, {}},
              {fx::TRA, 9, Fields().qty("srQta", 2), {fx::wasteRow(1, "200123", 2)}, {}}});
    fx::Written w;
    QString error;
    // The declaration is written first so that the category-0 card exists in SezRaee before its
    // srRAEE is set to NULL.
    ASSERT_TRUE(fx::addDeclaration(f.db.connection(), d, &w, &error)) << error.toStdString();
    ASSERT_TRUE(f.db.connection().execute("UPDATE SezRaee SET srRAEE = NULL WHERE srRAEE = 0"));
    ASSERT_TRUE(f.open());
    // Prints the records already written in w rather than the declaration, so the NULL category is
    // what the printer reads.
    const QString path = print(f, w, Tra);
    // Category 3 comes first on two pages, then the two category-9 cards merged into two pages.
    // The null-category card adds no page of its own.
    ASSERT_EQ(pdfread::footers(path), QStringList({"TRA-RAEE", "TRA-RAEE", "TRA-RAEE", "TRA-RAEE"}));
    EXPECT_TRUE(flat(path, 1).contains("Categoria RAEE 3"));
    const QString nine = flat(path, 3);
    EXPECT_TRUE(nine.contains("Categoria RAEE 9"));
    // Both category-9 cards' rows share one page: 200121 comes from the first card and 200123 from
    // the fourth.
    EXPECT_TRUE(nine.contains("200121 1,000 Kg 200123 2,000 Kg"));
    EXPECT_FALSE(nine.contains("5,000"));
}

// A card that holds more added codes than its page: the rows go on to continuation
// pages instead of below the footer.
TEST(PrintRaee, ManyAddedCodesContinueOnAnotherPage)
{
    // For each card type: the position of the added codes, how many there are, the flags, and the
    // page counts without and with them.
    const struct
    {
        int srTipo;
        int position;
        int count;
        QString flags;
        int pages;       // without added codes
        // Page count once the added codes are present.
        int withAdded;
    } cases[] = {{fx::TRA, 1, 40, Tra, 2, 3}, {fx::CR, 2, 30, Cr, 1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.srTipo);
        // Each case prints once without and once with the added rows, so any extra page comes only
        // from them.
        for (bool added : {false, true}) {
            PrintFixture f;
            weeeLists(f);
            fx::RaeeCard card{c.srTipo, 1, Fields().qty("srQta", 7).qty("qtaGiac", 8), {}, {}};
            if (added)
                card.rows = addedCodes(c.position, c.count);
            const QString path = print(f, weee({card}), c.flags);
            const int pages = pdfread::pageCount(path);
            ASSERT_EQ(pages, added ? c.withAdded : c.pages);
            QString all;
            for (int p = 1; p <= pages; ++p) {
                const QList<Word> words = pdfread::pageWords(path, p);
                // No word may sit below baseline 1.9 and no line below 1.8 cm. Lines come in
                // points, hence PtPerCm, with a 0.1 tolerance. This keeps all content above the
                // footer, which the reference page places at 1.5.
                EXPECT_GE(lowestBaseline(words), 1.9) << "page " << p;
                for (const QLineF &l : pdfread::pageGraphics(readFileBytes(path), p).lines)
                    EXPECT_GE(std::min(l.y1(), l.y2()), 1.8 * PtPerCm - 0.1) << "page " << p;
                all += flat(path, p) + QLatin1Char('\n');
            }
            for (int i = 1; added && i <= c.count; ++i) {
                // Rebuilds each added row the way addedCodes does: i = 12 gives "990012 12,000 t".
                const QString row = QStringLiteral("99%1 %2,000 %3")
                                        .arg(i, 4, 10, QChar('0'))
                                        .arg(i)
                                        .arg(i % 2 ? QStringLiteral("Kg") : QStringLiteral("t"));
                EXPECT_TRUE(all.contains(row)) << row.toStdString();
            }
            // Whatever followed the rows comes after them.
            EXPECT_TRUE(all.contains("8,000")) << all.toStdString();
            // The "Destinazione del rifiuto" heading must come after the last "99" in the joined
            // text, so the added rows never spill past the following section.
            EXPECT_TRUE(all.indexOf("Destinazione del rifiuto") > all.lastIndexOf(QStringLiteral("99")));
            const QStringList footers = pdfread::footers(path);
            // Continuation pages keep the footer of their card.
            EXPECT_EQ(footers, QStringList(pages, c.srTipo == fx::TRA ? "TRA-RAEE" : "CR-RAEE"));
        }
    }
}

TEST(PrintRaee, ContinuationPageHasTheReducedFrameAndItsRowsFrom266)
{
    PrintFixture f;
    weeeLists(f);
    // A CR card with no fields and 30 added codes at position 2.
    fx::RaeeCard card{fx::CR, 1, {}, addedCodes(2, 30), {}};
    const QString path = print(f, weee({card}), Cr);
    ASSERT_EQ(pdfread::pageCount(path), 2);
    // Page 1: codes to row 42, the rule 0.2 under it, "Destinazione del rifiuto" on row 43.
    const QList<Word> w1 = pdfread::pageWords(path, 1);
    // Row 42 is 21.7 - 18.9 = 2.8 and row 43 is 2.35, both above the 1.9 limit.
    EXPECT_EQ(lineText(w1, 21.7 - 0.45 * 42), "990030 30,000 t");
    EXPECT_EQ(lineText(w1, 21.7 - 0.45 * 43), "Destinazione del rifiuto");
    const pdfread::Graphics g1 = pdfread::pageGraphics(readFileBytes(path), 1);
    // The frame closes 0.1 under row 43, at 2.25.
    EXPECT_TRUE(hasRule(g1, 21.7 - (0.45 * 43 + 0.1)));
    EXPECT_TRUE(hasSideRules(g1, 21.7, 21.7 - (0.45 * 43 + 0.1)));
    // Page 2: no header, no bands, a rule at 26.5, rows from 26.6.
    EXPECT_FALSE(flat(path, 2).contains("CODICE FISCALE"));
    // Page 2 has no header block, and its flattened text begins with "La scheda".
    EXPECT_TRUE(flat(path, 2).startsWith("La scheda"));
    const QList<Word> w2 = pdfread::pageWords(path, 2);
    EXPECT_EQ(lineText(w2, 26.15), "Rifiuto consegnato a terzi");
    // The sections that did not fit on page 1 start on row 1 (26.15), and the Quantità line falls
    // on row 12 (21.2).
    EXPECT_EQ(lineText(w2, 26.6 - 0.45 * 11), "Rifiuti in giacenza al 31/12");
    EXPECT_EQ(lineText(w2, 26.6 - 0.45 * 12), "Quantità");
    const pdfread::Graphics g2 = pdfread::pageGraphics(readFileBytes(path), 2);
    EXPECT_TRUE(g2.boxes.isEmpty());
    EXPECT_TRUE(hasRule(g2, 26.5));
    EXPECT_TRUE(hasSideRules(g2, 26.6, 26.6 - (0.45 * 12 + 0.1)));
}

namespace {

// Page 1 of a TRA-RAEE card of category 1 drawn from its layout table: the shipped
// list 21, 200123 with 1,500 Kg, 160213 with 2 t.
RefPage referenceTraPage1()
{
    // Each RefText holds x, y, font, size, alignment and text. Alignment 0 is left at x, 1 is
    // right-aligned at x, and 2 is centred on x, matching the expectAt, expectEndsAt and
    // expectCentredAt checks in the first test.
    RefPage page;
    addHeader(page);
    addBand(page, 25.1f, 0.5f, 14, "COMUNICAZIONE RAEE (D.Lgs 151/2005)");
    addBand(page, 24.6f, 0.4f, 8, "Scheda TRA-RAEE - Trattamento");
    page.texts << RefText{12.5f, 24.0f, "Fnt1", 8, 0, "Categoria RAEE"} << RefText{15.5f, 24.0f, "Fnt0", 10, 0, "1"}
               << RefText{1.6f, 23.5f, "Fnt1", 8, 0,
                          QStringLiteral("la suddivisione in categorie è stata effettuata mediante stima")}
               << RefText{10.5f, 23.5f, "Fnt0", 10, 0, "[ ]"};
    addBand(page, 22.7f, 0.4f, 8, "Origine del rifiuto");
    // The same row pitch as the printer: row 4 gives 22.7 - 1.8 = 20.9.
    const auto y = [](int row) { return 22.7f - 0.45f * float(row); };
    const auto label = [&](int row, float x, const char *font, int align, const QString &text) {
        page.texts << RefText{x, y(row), font, 8, align, text};
    };
    const auto code = [&](int row, const char *text) {
        page.texts << RefText{8, y(row), "Fnt0", 10, 2, QString::fromLatin1(text)};
    };
    const auto quantity = [&](int row, const char *qta, const char *unit) {
        page.texts << RefText{16.5f, y(row), "Fnt0", 10, 1, QString::fromLatin1(qta)}
                   << RefText{17, y(row), "Fnt0", 10, 0, QString::fromLatin1(unit)};
    };
    page.lines << QLineF(1.5, 22.7, 19.5, 22.7);
    label(1, 1.6f, "Fnt2", 0, "Rifiuto ricevuto");
    label(2, 8, "Fnt1", 2, "Codice CER");
    label(2, 15, "Fnt1", 2, "Quantità");
    label(3, 1.6f, "Fnt1", 0, "RAEE Domestici");
    // row is the next free row. The codes fill rows 3 to 6, so 200121 shares row 3 with the "RAEE
    // Domestici" label.
    int row = 3;
    for (const char *c : {"200121", "200123", "200135", "200136"})
        code(row++, c);
    // Only 200123 (row 4) and 160213 (row 10) carry quantities, matching the two rows the test
    // prints. The unit text begins with a blank, which puts the unit one blank after 17.
    quantity(4, "1,500", " Kg");
    // Leaves row 7 empty before the professional list, as in the printed page.
    ++row;
    label(row, 1.6f, "Fnt1", 0, "RAEE Professionali");
    for (const char *c : {"160211", "160212", "160213", "160214", "160215", "160216"})
        code(row++, c);
    quantity(10, "2,000", " t");
    // A rule 0.2 under the last professional row, row 13, at 16.65.
    page.lines << QLineF(1.5, y(row - 1) - 0.2, 19.5, y(row - 1) - 0.2);
    label(row++, 1.6f, "Fnt2", 0, "Rifiuto prodotto nell'Unità Locale");
    label(row, 8, "Fnt1", 2, "Codice CER");
    label(row++, 15, "Fnt1", 2, "Quantità");
    for (const char *c : {"140601", "160215", "160216", "160601"})
        code(row++, c);
    // Closes the frame under row 19, the last produced code (22.7 - 8.55 - 0.2 = 13.95), and adds
    // the two side rules from the top at 22.7.
    const double closing = y(row - 1) - 0.2;
    page.lines << QLineF(1.5, closing, 19.5, closing) << QLineF(1.5, 22.7, 1.5, closing)
               << QLineF(19.5, 22.7, 19.5, closing);
    page.texts << RefText{10.5f, 1.5f, "Fnt3", 12, 2, "TRA-RAEE"};
    return page;
}

} // namespace

TEST(PrintRaee, TraFirstPageLooksLikeTheLayoutTable)
{
    PrintFixture f;
    weeeLists(f);
    const QString path =
        print(f, weee({{fx::TRA, 1, {}, {fx::wasteRow(1, "200123", 1.5), fx::wasteRow(2, "160213", 2, fx::T)}, {}}}),
              Tra);
    // The reference is drawn into the fixture directory, and page 1 of both files is compared as a
    // rendered image.
    const QString reference = f.dir.file("reference.pdf");
    ASSERT_TRUE(drawReference(reference, {referenceTraPage1()}));
    EXPECT_TRUE(pdfread::samePageImage(path, 1, reference, 1));
}
