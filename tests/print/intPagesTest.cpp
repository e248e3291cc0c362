/*
 * Tests the pages of the INT card and of its UO and UD module pages. Each test builds a
 * declaration from fx cards and units, prints it with the flags "0001" through pagecheck's
 * print(), and reads the PDF back. The checks cover the page footers, the flattened text of each
 * page, the positions of words and the boxes drawn. These show the card counts, the
 * four-units-a-page layout of the module pages, the ordering of cards by code, and how units
 * abroad or with missing data print.
 */
#include "PageChecks.h"

#include "print/PagePrinters.h"

#include "platform/db/Connection.h"

using namespace pagecheck;
using fx::Fields;
using pdfread::Word;

namespace {

// A local unit whose tax code is "UNIT" plus two digits, e.g. n = 5 gives "UNIT05", with the same
// Turin address and the quantity `qta` in `umi`.
Fields unit(int n, double qta = 1, int umi = fx::T)
{
    return Fields()
        .set("codFisc", QStringLiteral("UNIT%1").arg(n, 2, 10, QChar('0')))
        .set("ragSoc", QStringLiteral("UNITA %1").arg(n))
        .set("prvIstat", 1)
        .set("comIstat", 272)
        .set("via", "VIA PO")
        .set("civico", QString::number(n))
        .set("nazID", 0)
        .qty("qtaMod", qta, umi);
}

// Origin units are numbered from 1 and destination units from 51, so their codes, UNIT01… and
// UNIT51…, tell the two kinds apart on the pages.
fx::RifCard intCard(const QString &code, int uo, int ud, const Fields &fields = Fields().qty("intQta", 10, fx::T))
{
    fx::RifCard card{code, fields, {}};
    for (int i = 1; i <= uo; ++i)
        card.modules << fx::Module{fx::UO, unit(i)};
    for (int i = 1; i <= ud; ++i)
        card.modules << fx::Module{fx::UD, unit(50 + i)};
    return card;
}

} // namespace

TEST(PrintInt, CardPageWithCountsThenUnitsFourAPage)
{
    PrintFixture f;
    fx::Declaration d;
    fx::RifCard card = intCard("150101", 5, 2, Fields().qty("intQta", 1234.5, fx::T));
    // Units keep the order they were entered in: the third was entered out of code order.
    card.modules[2].fields.set("codFisc", "AAA");
    d.intCards = {card};
    const QString path = print(f, d, "0001");
    // Five UO units fill one page of four plus a second page with one; the two UD units fit on a
    // single page.
    ASSERT_EQ(pdfread::footers(path), (QStringList{"INT", "UO", "UO", "UD"}));

    const QString text = flat(path, 1);
    for (const char *phrase :
         {"COMUNICAZIONE RIFIUTI SPECIALI",
          "Scheda INT - Totale rifiuti commercializzati e intermediati senza detenzione",
          "n° progressivo Scheda INT 0001", "Codice rifiuto 150101", "Rifiuto intermediato",
          "Quantità complessivamente intermediata 1.234,500 t", "o commercializzata senza detenzione",
          "Elenco delle unità locali di origine n° Moduli UO allegati 5",
          "Elenco delle unità locali di destinazione n° Moduli UD allegati 2"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
    const QList<Word> words = pdfread::pageWords(path, 1);
    expectEndsAt(words, "5", 14, 20.2);
    expectEndsAt(words, "2", 14, 19.6);
    expectEndsAt(words, "1.234,500", 12, 21.4);
    expectAt(words, "0001", 6.5, 23.5);
    EXPECT_TRUE(hasBox(pdfread::pageGraphics(readFileBytes(path), 1), 1.5, 19.4, 18, 2.6));

    const QString uo = flat(path, 2);
    for (const char *phrase :
         {"SEZIONE INTERMEDIAZIONE E COMMERCIO", "Modulo UO - Elenco Unità Locali di origine del rifiuto",
          "n° progressivo Scheda INT 0001", "n° progressivo Modulo UO 00001", "Codice rifiuto 150101",
          "Elenco unità di origine", "Unità locale di origine Cod. fiscale UNIT01 Nome o rag. sociale UNITA 1",
          "Indirizzo (se di origine nazionale) Via VIA PO n° 1 Comune 10121 TORINO Provincia TO",
          "Paese estero (se di origine non nazionale) Quantità acquisita nell'anno: 1,000 t"})
        EXPECT_TRUE(uo.contains(QString::fromUtf8(phrase))) << phrase << "\n" << uo.toStdString();
    const QList<Word> uoWords = pdfread::pageWords(path, 2);
    const QStringList order{"UNIT01", "UNIT02", "AAA", "UNIT04"};
    for (int k = 0; k < 4; ++k) {
        // The unit k's code sits 1.0 below its block top 22.4 - 4.7k, e.g. k = 1 gives 17.7 - 1.0
        // = 16.7.
        const double b = 22.4 - 4.7 * k;
        expectAt(uoWords, order[k], 4.5, b - 1.0);
    }
    // "Unità locale di origine" at 21.9, 17.2, 12.5 and 7.8.
    QList<double> heads;
    for (const Word &w : uoWords)
        if (w.text == QString::fromUtf8("Unità") && qAbs(w.left - 1.6) < 0.05)
            heads << w.baseline;
    ASSERT_EQ(heads.size(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(heads[k], 21.9 - 4.7 * k, 0.1);
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 2);
    for (double y : {17.7, 13.0, 8.3, 3.6})
        EXPECT_TRUE(hasBox(g, 1.5, y, 18, 4.7)) << y;
    EXPECT_TRUE(hasBox(g, 1.5, 22.4, 18, 0.4));
    // Three boxes besides the unit blocks, plus one 4.7-tall box per unit; the last page below has
    // the three and one more.
    EXPECT_EQ(g.boxes.size(), 3 + 4);

    // The fifth unit at the top of page 00002.
    EXPECT_TRUE(flat(path, 3).contains("n° progressivo Modulo UO 00002"));
    expectAt(pdfread::pageWords(path, 3), "UNIT05", 4.5, 21.4);
    EXPECT_EQ(pdfread::pageGraphics(readFileBytes(path), 3).boxes.size(), 3 + 1);

    const QString ud = flat(path, 4);
    for (const char *phrase :
         {"COMUNICAZIONE RIFIUTI SPECIALI", "Modulo UD - Elenco Unità Locali di destinazione del rifiuto",
          "n° progressivo Modulo UD 00001", "Elenco unità locali di destinazione",
          "Unità locale di destinazione Cod. fiscale UNIT51", "Indirizzo (se di destinazione nazionale)",
          "Paese estero (se di dest. non nazionale)", "Quantità ceduta nell'anno: 1,000 t", "UNIT52"})
        EXPECT_TRUE(ud.contains(QString::fromUtf8(phrase))) << phrase << "\n" << ud.toStdString();
}

TEST(PrintInt, CardsWithoutModulesOrWithTheSameCode)
{
    PrintFixture f;
    fx::Declaration d;
    fx::RifCard odd = intCard("170405", 0, 0, Fields().qty("intQta", 0, fx::Kg));
    // A module kind other than UO and UD: no count, no page.
    odd.modules << fx::Module{3, unit(9)};
    // The cards print sorted by code: 010101, then the two 170405 cards in key order, then 200301.
    // Cards without modules print alone.
    d.intCards = {intCard("170405", 1, 0), odd, intCard("010101", 0, 1), intCard("200301", 0, 0)};
    const QString path = print(f, d, "0001");
    // The odd card's module of kind 3 adds no page, and 200301 has no modules, so both show only
    // their INT page.
    ASSERT_EQ(pdfread::footers(path), (QStringList{"INT", "UD", "INT", "UO", "INT", "INT"}));

    EXPECT_TRUE(flat(path, 1).contains("0001 Codice rifiuto 010101"));
    EXPECT_TRUE(flat(path, 2).contains("n° progressivo Scheda INT 0001"));
    // Equal codes in key order.
    EXPECT_TRUE(flat(path, 3).contains("0002 Codice rifiuto 170405"));
    EXPECT_TRUE(flat(path, 3).contains("n° Moduli UO allegati 1"));
    EXPECT_TRUE(flat(path, 4).contains("n° progressivo Scheda INT 0002"));
    const QString third = flat(path, 5);
    EXPECT_TRUE(third.contains("0003 Codice rifiuto 170405"));
    // No count, not even 0; quantity 0 keeps its unit.
    EXPECT_TRUE(third.contains("n° Moduli UO allegati Elenco delle unità locali di destinazione n° Moduli UD allegati"))
        << third.toStdString();
    EXPECT_TRUE(third.contains("intermediata Kg")) << third.toStdString();
    const QList<Word> words = pdfread::pageWords(path, 5);
    // With no count, each line still ends at its label "allegati" instead of showing 0.
    EXPECT_TRUE(onLine(words, 20.2).last().text == "allegati");
    EXPECT_TRUE(onLine(words, 19.6).last().text == "allegati");
    EXPECT_TRUE(flat(path, 6).contains("0004 Codice rifiuto 200301"));
}

TEST(PrintInt, UnitsAbroadOrWithoutPostcode)
{
    PrintFixture f;
    // A municipality with a NULL postcode, so its name must print without one.
    ASSERT_TRUE(f.db.connection().execute(
        "INSERT INTO Comuni (prvIstat, comIstat, comDesc, comCap, comCCIAA) VALUES (4, 5, 'SENZA CAP', NULL, 4)"));
    fx::Declaration d;
    fx::RifCard card{"150101", Fields().qty("intQta", 1, fx::T), {}};
    // A unit with no Italian province or municipality and a nation row: the municipality and
    // province are left blank and the nation's name is printed. Its null quantity and unit print
    // nothing after the label.
    card.modules << fx::Module{fx::UO, Fields()
                                           .set("codFisc", "DE123")
                                           .set("ragSoc", "GMBH (\"NORD\") \\ 1")
                                           .set("prvIstat", 0)
                                           .set("comIstat", 0)
                                           .set("nazID", 2)
                                           .set("qtaMod", QVariant())
                                           .set("umiMod", QVariant())}
                 << fx::Module{fx::UO, unit(2).set("prvIstat", 4).set("comIstat", 5)}
                 << fx::Module{fx::UO, unit(3).set("prvIstat", 99).set("comIstat", 1).set("nazID", 999)};
    d.intCards = {card};
    const QString path = print(f, d, "0001");
    ASSERT_EQ(pdfread::footers(path), (QStringList{"INT", "UO"}));
    const QString text = flat(path, 2);
    for (const char *phrase :
         {"GMBH (\"NORD\") \\ 1", "Comune Provincia Paese estero (se di origine non nazionale) GERMANIA",
          "Quantità acquisita nell'anno: Unità", "Comune SENZA CAP Provincia CN",
          "UNIT03 Nome o rag. sociale UNITA 3 Indirizzo (se di origine nazionale) Via VIA PO n° 3 Comune Provincia "
          "Paese estero (se di origine non nazionale) Quantità"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
    // The nation's name sits 4.0 below the block top of 22.4.
    expectAt(pdfread::pageWords(path, 2), "GERMANIA", 8, 22.4 - 4.0);
}
