/*
 * Tests how vehicle (VEIC) and WEEE (RAEE) cards print their RT, DR, TE and MG modules: page
 * order, numbering, where text lands and which boxes are drawn. Declarations come from vehicle or
 * weee, modules from module, italian and transporters. A flag string from vehicleFlags or
 * weeeFlags selects which cards print. operationLists must load the shipped lists into the fixture
 * before print, and the PDF is then read back through pdfread.
 */
#include "PageChecks.h"

#include "platform/db/Connection.h"

#include "print/PagePrinters.h"

using namespace pagecheck;
using fx::Fields;
using pdfread::Word;

namespace {

fx::Module module(int tipoMod, const QString &rifCod, const Fields &fields = {}, const QList<Fields> &rows = {})
{
    // Copies `fields` before adding rifCod, so a caller's Fields is left as it was and can be
    // reused.
    return fx::Module{tipoMod, Fields(fields).set("rifCod", rifCod), rows};
}

Fields italian(const QString &codFisc, const QString &ragSoc)
{
    // An Italian counterparty (nazID 0) with province and comune codes; the RT test expects both
    // to print as TORINO.
    return Fields()
        .set("codFisc", codFisc)
        .set("ragSoc", ragSoc)
        .set("prvIstat", 1)
        .set("comIstat", 272)
        .set("via", "VIA ROMA")
        .set("civico", "5")
        .set("cap", "10121")
        .set("nazID", 0);
}

QList<fx::Module> transporters(int count, const QString &rifCod, const QString &prefix = "VETTORE")
{
    QList<fx::Module> list;
    // Module i gets codFisc T00i and name "prefix 0i", padded to three and two digits, with
    // quantity i in the default unit. For example, i = 7 gives T007, "VETTORE 07" and 7,000 Kg.
    for (int i = 1; i <= count; ++i)
        list << module(fx::TE, rifCod,
                       Fields()
                           .set("codFisc", QStringLiteral("T%1").arg(i, 3, 10, QChar('0')))
                           .set("ragSoc", QStringLiteral("%1 %2").arg(prefix).arg(i, 2, 10, QChar('0')))
                           .qty("qtaMod", i));
    return list;
}

QString lineText(const QList<Word> &words, double baseline)
{
    // Words on that baseline joined by single spaces, in the order onLine returns them.
    QStringList out;
    for (const Word &w : onLine(words, baseline))
        out << w.text;
    return out.join(' ');
}

// A declaration with one vehicle card of `kind` or one WEEE card of type `srTipo`.
fx::Declaration vehicle(int kind, const QList<fx::Module> &modules)
{
    // The card has only a kind and modules; its other two members stay empty.
    fx::Declaration d;
    d.vfu = {fx::VfuCard{kind, {}, {}, modules}};
    return d;
}

fx::Declaration weee(int srTipo, int category, const QList<fx::Module> &modules)
{
    fx::Declaration d;
    d.raee = {fx::RaeeCard{srTipo, category, {}, {}, modules}};
    return d;
}

// The flags that print the vehicle card of `kind` or the WEEE cards of type `srTipo`.
QString vehicleFlags(int kind)
{
    // A run of '0' then a single '1' at index 3 + kind: kind 1 gives "00001".
    return QString(4 + kind - 1, QChar('0')) + QChar('1');
}

QString weeeFlags(int srTipo)
{
    // Same pattern, with the '1' at index 6 + srTipo: srTipo 1 gives "00000001".
    return QString(7 + srTipo - 1, QChar('0')) + QChar('1');
}

void operationLists(PrintFixture &f)
{
    QString error;
    // Loads every list the module grids draw from, among them lists 11 and 12 for the DR recovery
    // and disposal columns.
    ASSERT_TRUE(fx::loadShippedCodici(f.db.connection(), {1, 2, 4, 5, 6, 11, 12, 21, 22}, &error))
        << error.toStdString();
}

} // namespace

TEST(PrintModuli, RtPagesByCodePrivatePersonsFirstNumberedAcrossCodes)
{
    PrintFixture f;
    operationLists(f);
    const QString path =
        print(f,
              vehicle(fx::ROT, {module(fx::RT, "160118", italian("B1", "SECONDO")),
                                module(fx::RT, "160117", italian("A2", "PRIMO").qty("qtaMod", 12.5, fx::T)),
                                module(fx::RT, "160117", Fields().set("Privati", -1).qty("qtaMod", 0, fx::Kg))}),
              vehicleFlags(fx::ROT));
    // One card page, then one RT-VEIC page per module.
    ASSERT_EQ(pdfread::footers(path), QStringList({"ROT", "RT-VEIC", "RT-VEIC", "RT-VEIC"}));
    // The card page counts modules, zero-padded to five digits.
    EXPECT_TRUE(flat(path, 1).contains("n° Moduli RT-VEIC 00003"));
    const QString first = flat(path, 2);
    for (const char *phrase : {"COMUNICAZIONE VEICOLI FUORI USO", "Modulo RT-VEIC - Rifiuto da veicoli ricevuto da terzi",
                               "Riferimento scheda ROT", "n° progressivo Modulo RT-VEIC 00001 Codice rifiuto 160117",
                               "Origine del rifiuto Privati: [X]", "Impresa o Ente che ha conferito il rifiuto",
                               "Cod. fiscale Nome o rag. sociale",
                               "Sede unità locale di provenienza del rifiuto (se di provenienza nazionale):",
                               "Provincia Comune Via N. Civico C.A.P.",
                               "Nel caso in cui il rifiuto sia di provenienza non nazionale indicare:",
                               "Paese estero (di provenienza) Codice Regolamento (CE) 1013/2006",
                               "Quantità ricevuta nell'anno: Kg RT-VEIC"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(phrase))) << phrase << "\n" << first.toStdString();
    // Within code 160117 the private-origin module (Privati -1) prints first as 00001, then PRIMO
    // as 00002. The numbers continue into the next code: 160118 is 00003.
    const QString second = flat(path, 3);
    EXPECT_TRUE(second.contains("00002 Codice rifiuto 160117"));
    // Only the private module's box is crossed.
    EXPECT_TRUE(second.contains("Privati: [ ]"));
    EXPECT_TRUE(second.contains("Cod. fiscale A2 Nome o rag. sociale PRIMO Sede"));
    EXPECT_TRUE(second.contains("Provincia TORINO Comune TORINO Via N. Civico VIA ROMA 5 C.A.P. 10121"));
    EXPECT_TRUE(second.contains("12,500 t"));
    EXPECT_TRUE(flat(path, 4).contains("00003 Codice rifiuto 160118"));

    // A received quantity prints at x 2 on baseline 9.5 and the card kind at 15.5, 23.5.
    const QList<Word> words = pdfread::pageWords(path, 3);
    expectAt(words, "12,500", 2, 9.5);
    expectAt(words, "00002", 6.5, 23.0);
    expectAt(words, "160117", 15.5, 23.0);
    expectAt(words, "ROT", 15.5, 23.5);
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 3);
    EXPECT_TRUE(hasBox(g, 1.5, 22.2, 18, 0.4));
    EXPECT_TRUE(hasBox(g, 1.5, 9.3, 18, 1.1));
    EXPECT_TRUE(hasBox(g, 1.5, 11.3, 18, 9));
}

TEST(PrintModuli, DrQuantitiesStandInTheRowsOfTheirCodesSlots)
{
    PrintFixture f;
    operationLists(f);
    // A recovery code numbered past 13 has no slot.
    ASSERT_TRUE(f.db.connection().execute(
        "INSERT INTO Codici (codType, codNumb, codAlfa, codDesc) VALUES (11, 14, 'R14', 'fuori griglia')"));
    // One DR module with destination rows placed into the R and D grid, plus a second DR module
    // with no rows.
    const QString path = print(
        f,
        vehicle(fx::AUT,
                {module(fx::DR, "160117", italian("DEST1", "DESTINO").qty("qtaMod", 300),
                        {fx::operationRow(1, "R3", 100), fx::operationRow(1, "R13", 50, fx::T),
                         fx::operationRow(2, "D15", 150),
                         // Mismatched position: placed by its code's slot.
                         fx::operationRow(2, "R4", 4),
                         // No slot: not drawn.
                         fx::operationRow(1, "R99", 99), fx::operationRow(1, "R14", 14)}),
                 module(fx::DR, "160103")}),
        vehicleFlags(fx::AUT));
    // The AUT card takes two pages, then each DR module takes its own page.
    ASSERT_EQ(pdfread::footers(path), QStringList({"AUT", "AUT", "DR-VEIC", "DR-VEIC"}));
    const QString text = flat(path, 3);
    for (const char *phrase : {"Modulo DR-VEIC - Rifiuto destinato a terzi",
                               "n° progressivo Modulo DR-VEIC 00001 Codice rifiuto 160117",
                               "Destinazione del rifiuto Soggetto destinatario del rifiuto:",
                               "Sede dell'unità locale di destinazione (se di destinazione nazionale):",
                               "Quantità totale conferita nell'anno: 300,000 Kg",
                               "Quantità conferita nell'anno, ripartita per destinazione del rifiuto",
                               "Recupero Smaltimento"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
    // R99 and the inserted R14 have no slot in the 13-row recovery grid, so neither their code nor
    // their quantity appears.
    for (const char *absent : {"99,000", "14,000", "R14", "R99"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(absent))) << absent;

    const QList<Word> words = pdfread::pageWords(path, 3);
    // Grid row n lies at 12 - 0.5n. R3 is at 10.5, R13 at 5.5 and D15 at 4.5. Recovery amounts end
    // at 7.0 and disposal amounts at 15.5.
    expectAt(words, "R3", 2, 10.5);
    expectEndsAt(words, "100,000", 7.0, 10.5);
    // Each grid line also carries the D code of the same number from the right-hand column.
    EXPECT_EQ(lineText(words, 10.5), "R3 100,000 Kg D3");
    expectEndsAt(words, "50,000", 7.0, 5.5);
    EXPECT_EQ(lineText(words, 5.5), "R13 50,000 t D13");
    expectEndsAt(words, "150,000", 15.5, 4.5);
    EXPECT_EQ(lineText(words, 4.5), "D15 150,000 Kg");
    // R4 is given under position 2 but still lands on R4's line at 10.0, in the recovery column.
    EXPECT_EQ(lineText(words, 10.0), "R4 4,000 Kg D4");
    expectAt(words, "D1", 10.5, 11.5);
    expectAt(words, "00001", 6.5, 23.5);
    expectAt(words, "AUT", 15.5, 24.0);
    expectAt(words, "160117", 15, 23.5);
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 3);
    EXPECT_TRUE(hasBox(g, 1.5, 4, 18, 10.7));
    EXPECT_TRUE(hasBox(g, 1.5, 14.7, 18, 8.3));
    // A module without destination rows: its page with the empty grid.
    const QString empty = flat(path, 4);
    // The row-less module is printed second as 00002 and still shows its empty grid and grid box.
    EXPECT_TRUE(empty.contains("00002 Codice rifiuto 160103"));
    EXPECT_TRUE(empty.contains("R1 D1"));
    // It shows no quantity at all, not even a total.
    EXPECT_FALSE(empty.contains(",000"));
    EXPECT_TRUE(hasBox(pdfread::pageGraphics(readFileBytes(path), 4), 1.5, 4, 18, 10.7));
}

TEST(PrintModuli, TeVeicSevenTransportersAPageAndANewPageForEveryCode)
{
    PrintFixture f;
    operationLists(f);
    // Nine transporters for 160117, then one "ALTRO 01" for 160103 and a second 160103 transporter
    // with that same name.
    QList<fx::Module> list = transporters(9, "160117");
    list << transporters(1, "160103", "ALTRO");
    // Equal names in order of entry.
    list << module(fx::TE, "160103", Fields().set("codFisc", "SECONDO").set("ragSoc", "ALTRO 01"));
    // 11 TE modules give three pages: one for 160103, then seven and two for 160117. The
    // progressive number counts pages, while the card counts modules (00011).
    const QString path = print(f, vehicle(fx::FRA, list), vehicleFlags(fx::FRA));
    ASSERT_EQ(pdfread::footers(path), QStringList({"FRA", "TE-VEIC", "TE-VEIC", "TE-VEIC"}));
    EXPECT_TRUE(flat(path, 1).contains("n° Moduli TE-VEIC 00011"));
    const QString first = flat(path, 2);
    EXPECT_TRUE(first.contains(
        "Modulo TE-VEIC - Elenco dei trasportatori cui è stato affidato il rifiuto Riferimento scheda FRA"));
    EXPECT_TRUE(first.contains("n° progressivo Modulo TE-VEIC 00001 Codice rifiuto 160103"));
    EXPECT_TRUE(first.contains("Elenco vettori utilizzati"));
    // With equal names, the transporter entered first (T001) prints first.
    EXPECT_TRUE(first.indexOf("T001") < first.indexOf("SECONDO")) << first.toStdString();
    EXPECT_TRUE(flat(path, 3).contains("00002 Codice rifiuto 160117"));
    EXPECT_TRUE(flat(path, 4).contains("00003 Codice rifiuto 160117"));
    EXPECT_TRUE(flat(path, 4).contains("VETTORE 08"));
    EXPECT_TRUE(flat(path, 4).contains("VETTORE 09"));

    // On the full page 3 the seven entries sit 2.0 apart: the first label at 22.0 and the seventh
    // at 10.0. Each quantity line is 1.5 below its label, so the seventh is at 8.5, ending at x 9.
    const QList<Word> words = pdfread::pageWords(path, 3);
    const Word *first7 = pdfread::findWord(words, "Trasportatore:");
    ASSERT_TRUE(first7);
    EXPECT_NEAR(first7->baseline, 22.0, 0.1);
    EXPECT_EQ(countWords(words, "Trasportatore:"), 7);
    EXPECT_EQ(lineText(words, 10.0), "Trasportatore:");
    EXPECT_EQ(lineText(words, 8.5), "Quantità trasportata 7,000 Kg");
    expectEndsAt(words, "7,000", 9, 8.5);
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 3);
    // One box per transporter, each 2 high: the first starts at 20.3 and the seventh at 8.3.
    EXPECT_TRUE(hasBox(g, 1.5, 20.3, 18, 2));
    EXPECT_TRUE(hasBox(g, 1.5, 8.3, 18, 2));
    EXPECT_TRUE(hasBox(g, 1.5, 22.3, 18, 0.4));
}

TEST(PrintModuli, MgVeicModulesInCodeOrderWithBoundCodes)
{
    PrintFixture f;
    operationLists(f);
    const QString path = print(f,
                               vehicle(fx::AUT, {module(fx::MG, "16'117", Fields().qty("qtaMod", 2, fx::T),
                                                        {fx::operationRow(1, "R4", 1, fx::T)}),
                                                 module(fx::MG, "160103", Fields().qty("qtaMod", 1, fx::T))}),
                               vehicleFlags(fx::AUT));
    // The code 16'117 is numbered 00001 ahead of 160103.
    ASSERT_EQ(pdfread::footers(path), QStringList({"AUT", "AUT", "MG-VEIC", "MG-VEIC"}));
    // "'" sorts before the digits.
    EXPECT_TRUE(flat(path, 3).contains("n° progressivo Modulo MG-VEIC 00001 Codice rifiuto 16'117"));
    EXPECT_TRUE(flat(path, 3).contains("Riferimento scheda AUT"));
    EXPECT_TRUE(flat(path, 3).contains("2,000 t"));
    EXPECT_TRUE(flat(path, 4).contains("n° progressivo Modulo MG-VEIC 00002 Codice rifiuto 160103"));
}

// The WEEE modules: the vehicle pages with their own texts.
TEST(PrintModuli, RaeeModulesCarryTheirCategoryAndNumberFromOneInEach)
{
    PrintFixture f;
    operationLists(f);
    fx::Declaration d;
    // Two TRA cards, categories 3 then 1, each with a named and a private RT module. A CR card of
    // category 2 carries one DR and one TE module.
    for (int category : {3, 1}) {
        d.raee << fx::RaeeCard{fx::TRA, category, {}, {},
                               {module(fx::RT, "200123", italian("R1", "ORIGINE").qty("qtaMod", 1, fx::T)),
                                module(fx::RT, "200121", Fields().set("Privati", -1))}};
    }
    d.raee << fx::RaeeCard{fx::CR, 2, {}, {},
                           {module(fx::DR, "200123", italian("DEST1", "DESTINO").qty("qtaMod", 50),
                                   {fx::operationRow(2, "D15", 5)}),
                            module(fx::TE, "200123", Fields().set("codFisc", "T1").set("ragSoc", "VETTORE"))}};
    // The flags set positions 7 and 8, so both WEEE card types print.
    const QString path = print(f, d, "000000011");
    // The category-1 card prints first. Each TRA card takes two pages, followed by its RT pages,
    // and numbering restarts at 00001 on each card.
    ASSERT_EQ(pdfread::footers(path), QStringList({"TRA-RAEE", "TRA-RAEE", "RT-RAEE", "RT-RAEE", "TRA-RAEE",
                                                   "TRA-RAEE", "RT-RAEE", "RT-RAEE", "CR-RAEE", "DR-RAEE",
                                                   "TE-RAEE"}));
    // Pages 3 and 7 are the first RT page of each TRA card, and on each the private module for
    // 200121 comes first.
    for (int page : {3, 7}) {
        const QString text = flat(path, page);
        EXPECT_TRUE(text.contains("COMUNICAZIONE RAEE D.Lgs. 151/2005 Modulo RT-RAEE - Rifiuti da apparecchiature "
                                  "elettriche ed elettroniche ricevuti da terzi"))
            << text.toStdString();
        EXPECT_TRUE(text.contains("n° progressivo Modulo RT-RAEE 00001 Codice rifiuto 200121"));
        EXPECT_TRUE(text.contains("Privati: [X]"));
        EXPECT_TRUE(flat(path, page + 1).contains("n° progressivo Modulo RT-RAEE 00002 Codice rifiuto 200123"));
    }
    EXPECT_TRUE(flat(path, 3).contains(QStringLiteral("Categoria RAEE 1")));
    EXPECT_TRUE(flat(path, 7).contains(QStringLiteral("Categoria RAEE 3")));
    // On the RT-RAEE page the category sits at 15.5, 23.5 and the quantity at 2, 9.5, as on
    // RT-VEIC.
    const QList<Word> rt = pdfread::pageWords(path, 4);
    expectAt(rt, "1", 15.5, 23.5);
    expectAt(rt, "1,000", 2, 9.5);
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 4);
    EXPECT_TRUE(hasBox(g, 1.5, 22.0, 18, 0.4));
    EXPECT_TRUE(hasBox(g, 1.5, 9.2, 18, 1.3));

    const QString dr = flat(path, 10);
    for (const char *phrase : {"COMUNICAZIONE RAEE (D.Lgs. 151/2005)",
                               "Modulo DR-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche conferiti a terzi",
                               "Categoria RAEE 2", "n° progressivo Modulo DR-RAEE 00001 Codice rifiuto 200123",
                               "Sede impianto di destinazione (se di destinazione nazionale):"})
        EXPECT_TRUE(dr.contains(QString::fromUtf8(phrase))) << phrase << "\n" << dr.toStdString();
    expectEndsAt(pdfread::pageWords(path, 10), "5,000", 15.5, 4.5);
    const QString te = flat(path, 11);
    EXPECT_TRUE(te.contains(
        "Modulo TE-RAEE - Rifiuti da apparecchiature elettriche ed elettroniche trasportati a terzi"));
    EXPECT_TRUE(te.contains("n° progressivo Modulo TE-RAEE 00001"));
    // The TE-RAEE page carries neither the list heading nor a quantity line.
    EXPECT_FALSE(te.contains("Elenco vettori utilizzati"));
    EXPECT_FALSE(te.contains("Quantità"));
}

TEST(PrintModuli, TeRaeeTenTransportersAPage)
{
    PrintFixture f;
    operationLists(f);
    // Eleven transporters for 160211 and three for 160212: ten fit a page, so pages 3 and 4 hold
    // 160211 and page 5 holds 160212.
    QList<fx::Module> list = transporters(11, "160211");
    list << transporters(3, "160212", "ALTRO");
    const QString path = print(f, weee(fx::TRA, 5, list), weeeFlags(fx::TRA));
    ASSERT_EQ(pdfread::footers(path), QStringList({"TRA-RAEE", "TRA-RAEE", "TE-RAEE", "TE-RAEE", "TE-RAEE"}));
    EXPECT_TRUE(flat(path, 3).contains("00001 Codice rifiuto 160211"));
    EXPECT_TRUE(flat(path, 4).contains("00002 Codice rifiuto 160211"));
    EXPECT_TRUE(flat(path, 5).contains("00003 Codice rifiuto 160212"));
    const QList<Word> words = pdfread::pageWords(path, 3);
    // WEEE entries sit 1.5 apart: the first at 22.0 and the tenth at 22.0 - 9 × 1.5 = 8.5.
    EXPECT_EQ(countWords(words, "Trasportatore:"), 10);
    EXPECT_EQ(lineText(words, 22.0), "Trasportatore:");
    EXPECT_EQ(lineText(words, 8.5), "Trasportatore:");
    // Under each label come the tax code, then the name, each 0.5 lower; no quantity line is
    // shown.
    EXPECT_EQ(lineText(words, 8.0), "Cod. Fiscale T010");
    EXPECT_EQ(lineText(words, 7.5), "Nome o rag. sociale VETTORE 10");
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 3);
    // Boxes are 1.5 high: the first starts at 20.8 and the tenth at 7.3.
    EXPECT_TRUE(hasBox(g, 1.5, 20.8, 18, 1.5));
    EXPECT_TRUE(hasBox(g, 1.5, 7.3, 18, 1.5));
    EXPECT_EQ(countWords(pdfread::pageWords(path, 4), "Trasportatore:"), 1);
}

// A card with no modules prints only its own pages: two for AUT, one for ROT and one for CR-RAEE.
TEST(PrintModuli, CardsWithoutModulesAddNoPage)
{
    const struct
    {
        fx::Declaration d;
        QString flags;
        QStringList footers;
    } cases[] = {
        {vehicle(fx::AUT, {}), vehicleFlags(fx::AUT), {"AUT", "AUT"}},
        {vehicle(fx::ROT, {}), vehicleFlags(fx::ROT), {"ROT"}},
        {weee(fx::CR, 1, {}), weeeFlags(fx::CR), {"CR-RAEE"}},
    };
    for (const auto &c : cases) {
        PrintFixture f;
        operationLists(f);
        EXPECT_EQ(pdfread::footers(print(f, c.d, c.flags)), c.footers);
    }
}

namespace {

// A DR-VEIC page drawn from its layout table: the shipped lists 11 and 12, R5 with
// 1,500 t and D10 with 2,000 Kg; no counterparty fields.
RefPage referenceDrVeic()
{
    // Expected DR-VEIC page for ROT, module 00001 and code 191202, with the grid filled only for
    // R5 and D10.
    RefPage page;
    addHeader(page);
    addBand(page, 25.1f, 0.5f, 12, "COMUNICAZIONE VEICOLI FUORI USO");
    addBand(page, 24.6f, 0.4f, 8, "Modulo DR-VEIC - Rifiuto destinato a terzi");
    // Labels default to size 8; the grid codes pass 10.
    const auto label = [&](float x, float y, const char *font, int align, const QString &text, float size = 8) {
        page.texts << RefText{x, y, font, size, align, text};
    };
    // Values always use Fnt0 at size 10.
    const auto value = [&](float x, float y, int align, const QString &text) {
        page.texts << RefText{x, y, "Fnt0", 10, align, text};
    };
    label(12.5f, 24.0f, "Fnt1", 0, "Riferimento scheda");
    value(15.5f, 24.0f, 0, "ROT");
    label(1.6f, 23.5f, "Fnt1", 0, "n° progressivo Modulo DR-VEIC");
    value(6.5f, 23.5f, 0, "00001");
    label(12.5f, 23.5f, "Fnt1", 0, "Codice rifiuto");
    value(15, 23.5f, 0, "191202");
    addBand(page, 23, 0.4f, 8, "Destinazione del rifiuto");
    label(1.6f, 22.5f, "Fnt2", 0, "Soggetto destinatario del rifiuto:");
    label(1.6f, 22.0f, "Fnt1", 0, "Cod. fiscale");
    label(1.6f, 21.5f, "Fnt1", 0, "Nome o rag. sociale");
    label(1.6f, 20.5f, "Fnt2", 0, "Sede dell'unità locale di destinazione (se di destinazione nazionale):");
    label(1.6f, 20.0f, "Fnt1", 0, "Provincia");
    label(1.6f, 19.5f, "Fnt1", 0, "Comune");
    label(1.6f, 19.0f, "Fnt1", 0, "Via");
    label(16, 19.0f, "Fnt1", 0, "N. Civico");
    label(1.6f, 18.0f, "Fnt1", 0, "C.A.P.");
    label(1.8f, 16.6f, "Fnt2", 0, "Nel caso in cui il rifiuto abbia destinazione non nazionale indicare:");
    label(2.2f, 16.0f, "Fnt2", 0, "Paese estero (di destinazione)");
    label(2.2f, 15.4f, "Fnt1", 0, "Codice Regolamento (CE) 1013/2006");
    page.boxes << RefBox{1.5f, 14.7f, 18, 8.3f};
    label(1.6f, 14.2f, "Fnt1", 0, "Quantità totale conferita nell'anno:");
    value(2, 13.9f, 0, "3,500 Kg");
    label(10.5f, 13.0f, "Fnt2", 2, "Quantità conferita nell'anno, ripartita per destinazione del rifiuto");
    label(10.5f, 12.5f, "Fnt1", 2, "Destinazione del rifiuto");
    label(2, 12.0f, "Fnt1", 0, "Recupero");
    label(10.5f, 12.0f, "Fnt1", 0, "Smaltimento");
    // Recovery codes R1-R13 at x 2 and disposal codes D1-D15 at x 10.5; row i sits at 12 - 0.5i.
    for (int i = 1; i <= 13; ++i)
        label(2, 12 - 0.5f * float(i), "Fnt1", 0, QStringLiteral("R%1").arg(i), 10);
    for (int i = 1; i <= 15; ++i)
        label(10.5f, 12 - 0.5f * float(i), "Fnt1", 0, QStringLiteral("D%1").arg(i), 10);
    // R5 falls at 12 - 2.5 = 9.5 and D10 at 12 - 5 = 7.0. Amounts are right-aligned to 7.0 and
    // 15.5, each followed by its unit 0.5 to the right.
    value(7.0f, 9.5f, 1, "1,500");
    value(7.5f, 9.5f, 0, " t");
    value(15.5f, 7.0f, 1, "2,000");
    value(16.0f, 7.0f, 0, " Kg");
    // Grid box from 4 to 14.7; the destination box above it runs from 14.7 to 23.
    page.boxes << RefBox{1.5f, 4, 18, 10.7f};
    page.texts << RefText{10.5f, 1.5f, "Fnt3", 12, 2, "DR-VEIC"};
    return page;
}

} // namespace

TEST(PrintModuli, DrVeicPageLooksLikeTheLayoutTable)
{
    PrintFixture f;
    operationLists(f);
    // A total of 3.5 and D10 2 with no unit print in Kg; R5 is given in t.
    const QString path = print(f,
                               vehicle(fx::ROT, {module(fx::DR, "191202", Fields().qty("qtaMod", 3.5),
                                                        {fx::operationRow(1, "R5", 1.5, fx::T),
                                                         fx::operationRow(2, "D10", 2)})}),
                               vehicleFlags(fx::ROT));
    // The ROT card page plus one DR-VEIC page, whose image must match the reference.
    ASSERT_EQ(pdfread::pageCount(path), 2);
    const QString reference = f.dir.file("reference.pdf");
    ASSERT_TRUE(drawReference(reference, {referenceDrVeic()}));
    EXPECT_TRUE(pdfread::samePageImage(path, 2, reference, 1));
}
