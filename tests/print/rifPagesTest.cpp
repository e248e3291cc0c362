/*
 * Prints RIF cards, their modules and INT cards through PrintFixture, then checks the page order,
 * footers, flattened text, word positions in centimetres and drawn boxes. Helpers build modules
 * and counterparties. firm sets codFisc, ragSoc and Privati 0; italian and foreign add address or
 * country fields on top of it; transporters makes numbered TE modules. Quantities are expected in
 * Italian format with three decimals, so 1234.5 prints as "1.234,500". The last test compares the
 * printed RIF page with the page that referenceRifPage builds.
 */
#include "PageChecks.h"

#include "print/PagePrinters.h"

using namespace pagecheck;
using fx::Fields;
using pdfread::Word;

namespace {

// Builds a module of the given kind, with no fields or rows by default.
fx::Module module(int tipoMod, const Fields &fields = {}, const QList<Fields> &rows = {})
{
    return fx::Module{tipoMod, fields, rows};
}

// A counterparty as the module forms write it (Privati 0).
Fields firm(const QString &codFisc, const QString &ragSoc)
{
    return Fields().set("codFisc", codFisc).set("ragSoc", ragSoc).set("Privati", 0);
}

// The RT and DR tests expect prvIstat 1 with comIstat 272 to print as TORINO for both Provincia
// and Comune. nazID 0 leaves the foreign block with labels only.
Fields italian(const QString &codFisc, const QString &ragSoc)
{
    return firm(codFisc, ragSoc)
        .set("prvIstat", 1)
        .set("comIstat", 272)
        .set("via", "VIA ROMA")
        .set("civico", "5")
        .set("cap", "10121")
        .set("nazID", 0);
}

// Zero province and comune with nazID 1, which the tests expect as FRANCIA. B1010 is expected as
// the regulation code.
Fields foreign(const QString &codFisc, const QString &ragSoc)
{
    return firm(codFisc, ragSoc).set("prvIstat", 0).set("comIstat", 0).set("nazID", 1).set("regCE", "B1010");
}

// The zero padding lets tests rebuild each code from its number: i = 21 gives "TRASP021" and
// "VETTORE 21".
QList<fx::Module> transporters(int count)
{
    QList<fx::Module> list;
    for (int i = 1; i <= count; ++i)
        list << module(fx::TE, firm(QStringLiteral("TRASP%1").arg(i, 3, 10, QChar('0')),
                                    QStringLiteral("VETTORE %1").arg(i)));
    return list;
}

} // namespace

TEST(PrintRif, CardsAndModulesInTheirOrderFollowedByTheIntCards)
{
    PrintFixture f;
    fx::Declaration d;
    fx::RifCard first{"170405", {}, {}};
    // The cards are listed out of code order: 170405, 010101, 170405.
    fx::RifCard full{"010101", {}, {}};
    // The modules are listed as RE, DR, MG, TE, RT, RT, DR. The footers expect them grouped by
    // kind as RT, TE, MG, DR, RE, with the MG module on two pages marked 1/2 and 2/2.
    full.modules = {module(fx::RE, Fields().set("Privati", 1)),
                    module(fx::DR, italian("DEST1", "DESTINO UNO")),
                    module(fx::MG, Fields().qty("qtaMod", 1, fx::T),
                           {fx::operationRow(1, "R13", 5), fx::operationRow(2, "D15", 2),
                            fx::operationRow(3, "D1", 1)}),
                    module(fx::TE, firm("TRASP1", "VETTORE")),
                    module(fx::RT, italian("ORIG1", "ORIGINE UNO")),
                    module(fx::RT, Fields().set("Privati", -1)),
                    module(fx::DR, foreign("DEST2", "DESTINO DUE"))};
    fx::RifCard second{"170405", {}, {module(fx::RT, italian("ORIG2", "ORIGINE DUE"))}};
    d.rif = {first, full, second};
    // The INT card and its UO and UD module pages follow all RIF pages.
    fx::RifCard card{"200301", {}, {module(fx::UO, Fields().set("codFisc", "UO1")), module(fx::UD, Fields().set("codFisc", "UD1"))}};
    d.intCards = {card};

    const QString path = print(f, d, "0011");
    EXPECT_EQ(pdfread::footers(path),
              (QStringList{"RIF", "RT-SP", "RT-SP", "TE-SP", "MG-SP 1/2", "MG-SP 2/2", "DR-SP", "DR-SP", "RE-SP",
                           "RIF", "RIF", "RT-SP", "INT", "UO", "UD"}));
    // Codes in order, equal codes in key order.
    EXPECT_TRUE(flat(path, 1).contains("n° progressivo Scheda RIF 0001 Codice rifiuto 010101"));
    EXPECT_TRUE(flat(path, 10).contains("0002 Codice rifiuto 170405"));
    EXPECT_TRUE(flat(path, 11).contains("0003 Codice rifiuto 170405"));
    EXPECT_TRUE(flat(path, 12).contains("ORIGINE DUE"));
    // Module pages carry their card's number.
    for (int page : {2, 3, 4, 5, 6, 7, 8, 9})
        EXPECT_TRUE(flat(path, page).contains("n° progressivo Scheda RIF 0001")) << page;
}

TEST(PrintRif, CardPageLabelsValuesAndCounts)
{
    PrintFixture f;
    fx::Declaration d;
    // Quantities picked for formatting edges: thousands separators (1234.5 and 1000000), zero with
    // a unit, the fraction 0.001, and unit 0 for qtaFuori and qtaTras.
    fx::RifCard card{"010101",
                     Fields()
                         .qty("qtaProd", 1234.5, fx::T)
                         .qty("qtaTerzi", 0, fx::Kg)
                         .qty("qtaFuori", 7, 0)
                         .set("umiFuori", 0)
                         .qty("qtaTras", 3, 0)
                         .qty("qtaCons", 2.25, fx::Kg)
                         .qty("qtaGiac", 1, fx::T)
                         .qty("qtaRec", 1000000, fx::T)
                         .qty("qtaSmalt", 0.001, fx::Kg),
                     {}};
    // 23 TE modules, two RT, one DR and one RE, so the counts on the page read 23, 2, 1 and 1.
    card.modules = transporters(23);
    card.modules << module(fx::RT, italian("A", "A")) << module(fx::RT, italian("B", "B"))
                 << module(fx::DR, italian("C", "C")) << module(fx::RE, Fields().set("Privati", 2));
    d.rif = {card};
    const QString path = print(f, d, "001");

    const QString text = flat(path, 1);
    for (const char *phrase :
         {"SEZIONE RIFIUTI SPECIALE", "Scheda RIF - Rifiuti Speciali", "n° progressivo Scheda RIF 0001",
          "Codice rifiuto 010101", "ORIGINE DEL RIFIUTO", "RIFIUTO PRODOTTO nell'UNITA' LOCALE",
          "Quantità 1.234,500 t", "RIFIUTO RICEVUTO", "DA TERZI Quantità Kg", "Riportare il numero di RT-SP",
          "compilati ed allegati alla presente scheda n° Moduli RT 2", "RIFIUTO PRODOTTO FUORI DALL'UNITA' LOCALE",
          "Quantità 7,000 t", "Riportare il numero di RE-SP", "n° Moduli RE 1", "TRASPORTO DEL RIFIUTO",
          "RIFIUTO TRASPORTATO DAL DICHIARANTE", "Quantità 3,000 t",
          "VETTORI CUI E' STATO AFFIDATO IL TRASPORTO DEI RIFIUTI", "Riportare il numero di TE-SP",
          "n° Moduli TE 23", "DESTINAZIONE DEL RIFIUTO", "RIFIUTO CONSEGNATO A TERZI PER OPERAZIONI DI",
          "RECUPERO O SMALTIMENTO", "Quantità 2,250 Kg", "Riportare il numero di DR-SP", "n° Moduli DR 1",
          "RIFIUTO IN GIACENZA PRESSO IL PRODUTTORE", "quantità al 31/12 1,000 t",
          "OPERAZIONI DI RECUPERO O SMALTIMENTO", "Quantità complessiva di rifiuto avviato a recupero",
          "Quantità 1.000.000,000 t", "Quantità complessiva di rifiuto avviato a smaltimento", "Quantità 0,001 Kg",
          "RIF"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();

    const QList<Word> words = pdfread::pageWords(path, 1);
    // The produced quantity is right-aligned at 12, and its unit is left-aligned at 12.5.
    expectEndsAt(words, "1.234,500", 12, 21.6);
    expectAt(words, "t", 12.5, 21.6);
    // Quantity 0 with unit 1: the unit alone, without a leading blank.
    const QList<Word> received = onLine(words, 20.3);
    // Four words on 20.3: "DA", "TERZI", "Quantità" and the unit, with no number.
    ASSERT_EQ(received.size(), 4) << "DA TERZI Quantità Kg";
    EXPECT_EQ(received.last().text, "Kg");
    EXPECT_NEAR(received.last().left, 12.5, 0.05);
    // Units 0 and null give "t".
    ASSERT_FALSE(onLine(words, 18.0).isEmpty());
    EXPECT_EQ(onLine(words, 18.0).last().text, "t");
    EXPECT_NEAR(onLine(words, 18.0).last().left, 12.5, 0.05);
    EXPECT_EQ(onLine(words, 15.3).last().text, "t");
    // Counts right-aligned at 12.
    expectEndsAt(words, "23", 12, 13.8);
    // The card number sits at x 6 on 24.0, and the waste code at x 15 on 23.5.
    expectAt(words, "0001", 6, 24.0);
    expectAt(words, "010101", 15, 23.5);

    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 1);
    // Six bands and seven boxes, each as {x, y, width, height} with y the lower edge. The total of
    // 13 checked next means no other box is drawn.
    static const float boxes[][4] = {
        // bands
        {1.5f, 25.1f, 18, 0.5f}, {1.5f, 24.6f, 18, 0.4f}, {1.5f, 22.6f, 18, 0.4f}, {1.5f, 16.3f, 18, 0.4f},
        {1.5f, 13.1f, 18, 0.4f}, {1.5f, 8.8f, 18, 0.4f},
        // boxes
        {1.5f, 21.4f, 18, 1.2f}, {1.5f, 19.1f, 18, 2.2f}, {1.5f, 16.8f, 18, 2.2f}, {1.5f, 13.6f, 18, 2.7f},
        {1.5f, 10.4f, 18, 2.7f}, {1.5f, 9.3f, 18, 1.1f}, {1.5f, 6.6f, 18, 2.2f}};
    for (const auto &b : boxes)
        EXPECT_TRUE(hasBox(g, b[0], b[1], b[2], b[3])) << b[1];
    EXPECT_EQ(g.boxes.size(), 13);
}

TEST(PrintRif, ACardWithoutModulesCountsZeroAndAQuantityOfZeroKeepsItsUnit)
{
    PrintFixture f;
    fx::Declaration d;
    // A zero produced quantity in Kg keeps its unit, and a null umiGiac falls back to "t" on the
    // stock row at 9.6.
    d.rif = {{"010101", Fields().qty("qtaProd", 0, fx::Kg).set("umiGiac", QVariant()), {}}};
    const QString path = print(f, d, "001");
    EXPECT_EQ(pdfread::footers(path), QStringList{"RIF"});
    const QString text = flat(path, 1);
    // With no modules, each of the four counts prints as 0.
    for (const char *kind : {"RT", "RE", "TE", "DR"})
        EXPECT_TRUE(text.contains(QStringLiteral("n° Moduli %1 0").arg(kind))) << kind;
    const QList<Word> words = pdfread::pageWords(path, 1);
    EXPECT_EQ(onLine(words, 21.6).last().text, "Kg");
    EXPECT_EQ(onLine(words, 9.6).last().text, "t");
}

TEST(PrintRif, ADeclarationWithoutCardsPrintsNoPage)
{
    PrintFixture f;
    fx::Declaration d;
    // Writes the empty declaration and calls the print entry point directly instead of through
    // print. The script answers the expected message box with IdOk.
    const fx::Written w = write(f, d);
    f.ui.script.expect(ui::IdOk);
    PrintMod::stampaDichiarazione(int(w.saID), "01234567890", "0011");
    // Exactly one message, the no-data notice, with no file opened and no document produced.
    ASSERT_EQ(f.ui.script.shown().size(), 1);
    EXPECT_EQ(f.ui.script.shown()[0].text, "Nessun dato da stampare per le sezioni selezionate!");
    EXPECT_TRUE(f.opened.isEmpty());
    EXPECT_TRUE(f.documents().isEmpty());
}

TEST(PrintRif, ReceivedModulesPrivatePersonsFirstThenInKeyOrder)
{
    PrintFixture f;
    fx::Declaration d;
    fx::RifCard card{"010101", {}, {}};
    // The RT modules are given as Italian, foreign, then private, but the pages expect the private
    // one first as 00001, then IT0001, then FR0001. The foreign name holds quotes, parentheses and
    // a backslash, which PDF string literals must escape, and it must come back unchanged.
    card.modules = {module(fx::RT, italian("IT0001", "ITALIANA SRL").qty("qtaMod", 1500, fx::T)),
                    module(fx::RT, foreign("FR0001", "SOCIETE \"L'AUTRE\" (SA) \\ X").qty("qtaMod", 0, fx::Kg)),
                    module(fx::RT, Fields().set("Privati", -1).qty("qtaMod", 12, fx::Kg))};
    d.rif = {card};
    const QString path = print(f, d, "001");
    EXPECT_EQ(pdfread::footers(path), (QStringList{"RIF", "RT-SP", "RT-SP", "RT-SP"}));

    const QString privati = flat(path, 2);
    EXPECT_TRUE(privati.contains("n° progressivo Modulo RT-SP 00001")) << privati.toStdString();
    EXPECT_TRUE(privati.contains("Privati: [X]"));
    EXPECT_TRUE(privati.contains("Cod. fiscale Nome o rag. sociale"));
    for (const char *phrase :
         {"SEZIONE RIFIUTI SPECIALI", "Modulo RT-SP - Rifiuti Speciali trasportati da terzi",
          "n° progressivo Scheda RIF 0001", "Codice rifiuto 010101", "Origine del rifiuto", "Imprese o Enti",
          "Sede unità locale di provenienza del rifiuto (se di provenienza nazionale):", "N. Civico", "C.A.P.",
          "Nel caso in cui il rifiuto sia di provenienza non nazionale indicare:", "Paese estero (di provenienza)",
          "Codice Regolamento (CE) 1013/2006", "Quantità ricevuta nell'anno: 12,000 Kg"})
        EXPECT_TRUE(privati.contains(QString::fromUtf8(phrase))) << phrase;

    const QString italiana = flat(path, 3);
    EXPECT_TRUE(italiana.contains("00002"));
    EXPECT_TRUE(italiana.contains("Privati: [ ]"));
    EXPECT_TRUE(italiana.contains("Cod. fiscale IT0001 Nome o rag. sociale ITALIANA SRL"));
    // The Italian address prints on the labels' lines, while the foreign block keeps its labels
    // with no values.
    EXPECT_TRUE(italiana.contains("Provincia TORINO Comune TORINO Via N. Civico VIA ROMA 5 C.A.P. 10121"));
    EXPECT_TRUE(italiana.contains("Paese estero (di provenienza) Codice Regolamento")) << "empty foreign block";
    const QList<Word> words = pdfread::pageWords(path, 3);
    // 1.500,000 starts at x 2 on 10.0, and the unit follows its right edge.
    expectAt(words, "1.500,000", 2, 10.0);
    // Quantity and unit in one text: the unit one blank after the quantity.
    const Word *quantity = pdfread::findWord(words, "1.500,000");
    ASSERT_TRUE(quantity);
    expectAt(words, "t", quantity->right + Blank10, 10.0);
    expectAt(words, "TORINO", 4.5, 17.5);
    expectAt(words, "VIA", 1.6, 16.0);
    expectAt(words, "5", 16, 16.0);

    const QString estera = flat(path, 4);
    EXPECT_TRUE(estera.contains("Privati: [ ]"));
    EXPECT_TRUE(estera.contains("SOCIETE \"L'AUTRE\" (SA) \\ X"));
    // The foreign module shows the address labels with no values.
    EXPECT_TRUE(estera.contains("Provincia Comune Via N. Civico C.A.P.")) << estera.toStdString();
    EXPECT_TRUE(estera.contains("Paese estero (di provenienza) FRANCIA Codice Regolamento (CE) 1013/2006 B1010"));
    // Quantity 0, unit 1: " Kg" alone at x 2.
    const QList<Word> foreignWords = pdfread::pageWords(path, 4);
    expectAt(foreignWords, "Kg", 2 + Blank10, 10.0);
    expectAt(foreignWords, "FRANCIA", 8, 13.3);
    expectAt(foreignWords, "B1010", 8, 12.7);

    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 2);
    // Each box is a QRectF of x, lower-edge y, width and height on the RT page.
    for (const auto &b : {QRectF(1.5, 22.0, 18, 0.4), QRectF(1.5, 20.7, 18, 1.0), QRectF(1.5, 11.7, 18, 9.0),
                          QRectF(1.5, 9.7, 18, 1.3)})
        EXPECT_TRUE(hasBox(g, b.x(), b.y(), b.width(), b.height())) << b.y();
}

TEST(PrintRif, DeliveredModulesWithTheirDestinationQuantities)
{
    PrintFixture f;
    fx::Declaration d;
    // Only the third card has modules, two DR. Its DR-SP pages therefore come after the third RIF
    // page and carry Scheda RIF 0003.
    fx::RifCard zero{"010101", {}, {}};
    fx::RifCard one{"020101", {}, {}};
    fx::RifCard three{"030101", {}, {}};
    // The Italian destination has zero Kg activity quantities, while the foreign one has nonzero
    // quantities, the last of them in Kg.
    three.modules = {module(fx::DR, italian("DEST1", "IMPIANTO ITALIA")
                                        .qty("qtaMod", 2, fx::T)
                                        .qty("qtaSmalt", 0, fx::Kg)
                                        .qty("qtaDep", 0, fx::Kg)
                                        .qty("qta191", 0, fx::Kg)),
                     module(fx::DR, foreign("DEST2", "IMPIANTO ESTERO")
                                        .qty("qtaMod", 3, fx::T)
                                        .qty("qtaSmalt", 1, fx::T)
                                        .qty("qtaDep", 1.5, fx::T)
                                        .qty("qta191", 0.5, fx::Kg))};
    d.rif = {zero, one, three};
    const QString path = print(f, d, "001");
    EXPECT_EQ(pdfread::footers(path), (QStringList{"RIF", "RIF", "RIF", "DR-SP", "DR-SP"}));

    const QString italy = flat(path, 4);
    for (const char *phrase :
         {"COMUNICAZIONE RIFIUTI SPECIALI", "Modulo DR-SP - Rifiuti Speciali trasportati da terzi",
          "n° progressivo Scheda RIF 0003", "n° progressivo Modulo DR-SP 00001", "Codice rifiuto 030101",
          "Destinazione del rifiuto", "Soggetto destinatario del rifiuto:", "Cod. fiscale DEST1",
          "Nome o rag. sociale IMPIANTO ITALIA", "Sede impianto di destinazione (se di destinazione nazionale):",
          "Provincia TORINO", "Quantità conferita nell'anno 2,000 t",
          "Nel caso in cui il rifiuto abbia destinazione non nazionale indicare:", "Paese estero (di destinazione)",
          "Indicare l'attività svolta a destinazione", "Quantità a smaltimento Kg",
          "Quantità a recupero di materia Kg", "Quantità a recupero di energia Kg"})
        EXPECT_TRUE(italy.contains(QString::fromUtf8(phrase))) << phrase << "\n" << italy.toStdString();
    const QList<Word> words = pdfread::pageWords(path, 4);
    // The three activity lines at 12.5, 12.0 and 11.5 each end with "Kg" alone, one blank after
    // 11.
    for (double y : {12.5, 12.0, 11.5}) {
        const QList<Word> line = onLine(words, y);
        ASSERT_FALSE(line.isEmpty()) << y;
        EXPECT_EQ(line.last().text, "Kg") << y;
        EXPECT_NEAR(line.last().left, 11 + Blank10, 0.05) << y;
    }
    // The conferred quantity starts at x 2, and its unit starts one blank after 6.
    expectAt(words, "2,000", 2, 16.0);
    expectAt(words, "t", 6 + Blank10, 16.0);

    const QString abroad = flat(path, 5);
    EXPECT_TRUE(abroad.contains("0003")) << abroad.toStdString();
    EXPECT_TRUE(abroad.contains("n° progressivo Modulo DR-SP 00002"));
    EXPECT_TRUE(abroad.contains("Paese estero (di destinazione) FRANCIA"));
    EXPECT_TRUE(abroad.contains("Quantità a smaltimento 1,000 t"));
    EXPECT_TRUE(abroad.contains("Quantità a recupero di materia 1,500 t"));
    EXPECT_TRUE(abroad.contains("Quantità a recupero di energia 0,500 Kg"));
    const QList<Word> abroadWords = pdfread::pageWords(path, 5);
    // 1,500 starts at x 8 on the "recupero di materia" line.
    expectAt(abroadWords, "1,500", 8, 12.0);

    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 4);
    EXPECT_TRUE(hasBox(g, 1.5, 15.8, 18, 6.4));
    EXPECT_TRUE(hasBox(g, 1.5, 11.2, 18, 4.0));
}

TEST(PrintRif, ProducedOutsideModulesMarkTheirActivity)
{
    PrintFixture f;
    fx::Declaration d;
    fx::RifCard card{"010101", {}, {}};
    // Privati: 1, 2, 3, then values that mark nothing.
    const QList<QVariant> activities = {1, 2, 3, 0, 7, QVariant()};
    // Six RE modules at CUNEO (prvIstat 4, comIstat 78) of 0.75 t each, one for each Privati
    // value.
    for (const QVariant &a : activities)
        card.modules << module(fx::RE, Fields()
                                           .set("Privati", a)
                                           .set("prvIstat", 4)
                                           .set("comIstat", 78)
                                           .qty("qtaMod", 0.75, fx::T));
    d.rif = {card};
    const QString path = print(f, d, "001");
    // One RIF page and six RE-SP pages, one per module.
    ASSERT_EQ(pdfread::pageCount(path), 7);

    const QString text = flat(path, 2);
    for (const char *phrase :
         {"COMUNICAZIONE RIFIUTI SPECIALI", "Modulo RE-SP - Rifiuti Speciali prodotti fuori dall'unità locale",
          "n° progressivo Modulo RE-SP 00001", "Area di provenienza del rifiuto", "Provincia CUNEO", "Comune CUNEO",
          "Attività che ha originato il rifiuto", "demolizioni, costruzioni, scavi", "attività di bonifica",
          "manutenzioni", "Quantità prodotta fuori dell'unità locale 0,750 t", "RE-SP"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();

    // The page of one RE module and where its single X should be. The module number on that page
    // is page - 1.
    struct Case
    {
        int page;
        double x, y; // the mark; x 0 none
    };
    // Values 1 and 2 mark at x 2.5 on 18.5 and 18.0, and 3 marks at 12.5 on 18.5. Values 0, 7 and
    // null leave no X.
    for (const Case &c : {Case{2, 2.5, 18.5}, Case{3, 2.5, 18.0}, Case{4, 12.5, 18.5}, Case{5, 0, 0},
                          Case{6, 0, 0}, Case{7, 0, 0}}) {
        const QList<Word> words = pdfread::pageWords(path, c.page);
        EXPECT_TRUE(flat(path, c.page).contains(QStringLiteral("Modulo RE-SP 0000%1").arg(c.page - 1)));
        if (c.x == 0) {
            EXPECT_EQ(countWords(words, "X"), 0) << c.page;
        } else {
            EXPECT_EQ(countWords(words, "X"), 1) << c.page;
            expectAt(words, "X", c.x, c.y);
        }
        // On every page, 0,750 ends at 13 on 16.5.
        expectEndsAt(words, "0,750", 13, 16.5);
    }
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 2);
    EXPECT_TRUE(hasBox(g, 1.5, 20.2, 18, 1.3));
    EXPECT_TRUE(hasBox(g, 1.5, 16.3, 18, 3.2));
}

TEST(PrintRif, TransportersTenAPage)
{
    struct Case
    {
        int transporters;
        QList<int> blocks; // transporters on each TE-SP page
    };
    // Ten transporters per page: 11 gives 10 + 1, and 23 gives 10 + 10 + 3.
    for (const Case &c : {Case{1, {1}}, Case{10, {10}}, Case{11, {10, 1}}, Case{23, {10, 10, 3}}}) {
        SCOPED_TRACE(c.transporters);
        PrintFixture f;
        fx::Declaration d;
        // A second card with one transporter checks that module numbering restarts after the first
        // card.
        d.rif = {{"010101", {}, transporters(c.transporters)}, {"020101", {}, transporters(1)}};
        const QString path = print(f, d, "001");
        QStringList expected{"RIF"};
        for (int i = 0; i < c.blocks.size(); ++i)
            expected << "TE-SP";
        expected << "RIF" << "TE-SP";
        ASSERT_EQ(pdfread::footers(path), expected);
        EXPECT_TRUE(flat(path, 1).contains(QStringLiteral("n° Moduli TE %1").arg(c.transporters)));

        // first is the number of the page's first transporter, for example 1, 11 and 21 for 23
        // transporters.
        int first = 1;
        for (int p = 0; p < c.blocks.size(); ++p) {
            const int page = 2 + p;
            const QString text = flat(path, page);
            EXPECT_TRUE(text.contains(QStringLiteral("n° progressivo Modulo TE-SP 0000%1").arg(p + 1)));
            EXPECT_TRUE(text.contains("Modulo TE-SP - Rifiuti Speciali trasportati da terzi"));
            EXPECT_TRUE(text.contains("Elenco vettori utilizzati"));
            const QList<Word> words = pdfread::pageWords(path, page);
            EXPECT_EQ(countWords(words, "Trasportatore:"), c.blocks[p]);
            // The page's first transporter at the top position.
            expectAt(words, QStringLiteral("TRASP%1").arg(first, 3, 10, QChar('0')), 4.5, 21.1);
            expectAt(words, "VETTORE", 4.5, 20.6);
            const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), page);
            // Each transporter block is a 1.5-high box stacked down from 20.4. The total adds
            // three other boxes on every TE-SP page.
            for (int k = 0; k < c.blocks[p]; ++k)
                EXPECT_TRUE(hasBox(g, 1.5, 20.4 - 1.5 * k, 18, 1.5)) << k;
            EXPECT_EQ(g.boxes.size(), 3 + c.blocks[p]);
            first += c.blocks[p];
        }
        // The next card starts again at 00001.
        EXPECT_TRUE(flat(path, int(expected.size())).contains("n° progressivo Modulo TE-SP 00001"));
    }
}

TEST(PrintRif, HundredsOfTransportersPageOn)
{
    PrintFixture f;
    fx::Declaration d;
    d.rif = {{"010101", {}, transporters(305)}};
    const QString path = print(f, d, "001");
    // 305 transporters give 30 full pages plus one page of 5, after the single RIF page.
    ASSERT_EQ(pdfread::pageCount(path), 1 + 31);
    EXPECT_TRUE(flat(path, 32).contains("n° progressivo Modulo TE-SP 00031"));
    EXPECT_EQ(countWords(pdfread::pageWords(path, 32), "Trasportatore:"), 5);
    EXPECT_TRUE(flat(path, 1).contains("n° Moduli TE 305"));
}

namespace {

// The RIF page of RifPageLooksLikeTheLayoutTable drawn from the layout table.
RefPage referenceRifPage()
{
    // Uses the same bands, boxes and positions that CardPageLabelsValuesAndCounts checks on the
    // printed page. Alignment 0 is left at x and 1 is right-aligned at x.
    RefPage page;
    addHeader(page);
    addBand(page, 25.1f, 0.5f, 14, "SEZIONE RIFIUTI SPECIALE");
    addBand(page, 24.6f, 0.4f, 10, "Scheda RIF - Rifiuti Speciali");
    addBand(page, 22.6f, 0.4f, 10, "ORIGINE DEL RIFIUTO");
    addBand(page, 16.3f, 0.4f, 10, "TRASPORTO DEL RIFIUTO");
    addBand(page, 13.1f, 0.4f, 10, "DESTINAZIONE DEL RIFIUTO");
    addBand(page, 8.8f, 0.4f, 10, "OPERAZIONI DI RECUPERO O SMALTIMENTO");
    const auto label = [&](float x, float y, float size, const char *text) {
        page.texts << RefText{x, y, "Fnt1", size, 0, QString::fromUtf8(text)};
    };
    const auto value = [&](float x, float y, int align, const QString &text) {
        page.texts << RefText{x, y, "Fnt0", 10, align, text};
    };
    label(1.6f, 24.0f, 8, "n° progressivo Scheda RIF");
    value(6, 24.0f, 0, "0001");
    label(12.5f, 23.5f, 8, "Codice rifiuto");
    value(15, 23.5f, 0, "010101");
    label(1.6f, 22.1f, 8, "RIFIUTO PRODOTTO nell'UNITA' LOCALE");
    label(1.6f, 20.8f, 8, "RIFIUTO RICEVUTO");
    label(1.6f, 20.3f, 7, "DA TERZI");
    label(1.6f, 19.8f, 7, "Riportare il numero di RT-SP");
    label(1.6f, 18.5f, 8, "RIFIUTO PRODOTTO FUORI DALL'UNITA' LOCALE");
    label(1.6f, 17.5f, 7, "Riportare il numero di RE-SP");
    label(1.6f, 15.8f, 8, "RIFIUTO TRASPORTATO DAL DICHIARANTE");
    label(1.6f, 14.8f, 8, "VETTORI CUI E' STATO AFFIDATO IL TRASPORTO DEI RIFIUTI");
    label(1.6f, 14.3f, 7, "Riportare il numero di TE-SP");
    label(1.6f, 12.6f, 8, "RIFIUTO CONSEGNATO A TERZI PER OPERAZIONI DI");
    label(1.6f, 12.1f, 8, "RECUPERO O SMALTIMENTO");
    label(1.6f, 11.1f, 7, "Riportare il numero di DR-SP");
    label(1.6f, 10.1f, 8, "RIFIUTO IN GIACENZA PRESSO IL PRODUTTORE");
    label(2.5f, 9.6f, 8, "quantità al 31/12");
    label(1.6f, 8.3f, 8, "Quantità complessiva di rifiuto avviato a recupero");
    label(1.6f, 7.3f, 8, "Quantità complessiva di rifiuto avviato a smaltimento");
    // Quantity rows: y, value
    const struct
    {
        float y;
        const char *qta;
    } quantities[] = {{21.6f, "1.234,500"}, {20.3f, "10,000"}, {18.0f, "1,000"}, {15.3f, "2,000"},
                      {11.6f, "3,000"},     {7.8f, "4,000"},   {6.8f, "5,000"}};
    for (const auto &q : quantities) {
        label(7, q.y, 7, "Quantità");
        value(12, q.y, 1, QString::fromLatin1(q.qta));
        value(12.5f, q.y, 0, "t");
    }
    // The stock quantity at 9.6, in Kg.
    value(12, 9.6f, 1, "6,000");
    value(12.5f, 9.6f, 0, "Kg");
    const struct
    {
        float y;
        const char *label, *count;
    } counts[] = {{19.3f, "n° Moduli RT", "0"}, {17.0f, "n° Moduli RE", "0"}, {13.8f, "n° Moduli TE", "0"},
                  {10.6f, "n° Moduli DR", "0"}};
    for (const auto &c : counts) {
        label(1.6f, c.y, 7, "compilati ed allegati alla presente scheda");
        label(9, c.y, 7, c.label);
        value(12, c.y, 1, QString::fromLatin1(c.count));
    }
    // The footer text "RIF", centred on 10.5 at 1.5.
    page.texts << RefText{10.5f, 1.5f, "Fnt3", 12, 2, "RIF"};
    page.boxes << RefBox{1.5f, 21.4f, 18, 1.2f} << RefBox{1.5f, 19.1f, 18, 2.2f} << RefBox{1.5f, 16.8f, 18, 2.2f}
               << RefBox{1.5f, 13.6f, 18, 2.7f} << RefBox{1.5f, 10.4f, 18, 2.7f} << RefBox{1.5f, 9.3f, 18, 1.1f}
               << RefBox{1.5f, 6.6f, 18, 2.2f};
    return page;
}

} // namespace

TEST(PrintRif, RifPageLooksLikeTheLayoutTable)
{
    PrintFixture f;
    fx::Declaration d;
    // Values 1234.5, 10, 1, 2, 3, 4 and 5 t, and 6 Kg for stock, give exactly the quantity texts
    // that referenceRifPage expects.
    d.rif = {{"010101",
              Fields()
                  .qty("qtaProd", 1234.5, fx::T)
                  .qty("qtaTerzi", 10, fx::T)
                  .qty("qtaFuori", 1, fx::T)
                  .qty("qtaTras", 2, fx::T)
                  .qty("qtaCons", 3, fx::T)
                  .qty("qtaGiac", 6, fx::Kg)
                  .qty("qtaRec", 4, fx::T)
                  .qty("qtaSmalt", 5, fx::T),
              {}}};
    const QString path = print(f, d, "001");
    const QString reference = f.dir.file("reference.pdf");
    ASSERT_TRUE(drawReference(reference, {referenceRifPage()}));
    EXPECT_TRUE(pdfread::samePageImage(path, 1, reference, 1));
}
