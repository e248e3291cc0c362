/*
 * Tests the PDF pages printed for a declaration (stampaDichiarazione) and for the list of
 * declarations (stampaElenco) by reading the files back. The checks cover page text, word
 * positions, drawn boxes, footers and page counts, plus a rendered comparison against a reference
 * page drawn directly with clsPDFCreator. Each test builds a fresh PrintFixture, writes rows into
 * its database, prints, and takes the single opened document's path. The declaration flags string
 * selects the pages: "1" gives SA1, "01" gives SA-AUT and "11" gives both, as the footer checks
 * show. Word positions are compared in cm, while drawn boxes are compared in points through
 * PtPerCm.
 */
#include "PrintFixture.h"

#include "platform/db/Connection.h"
#include "print/PrintMod.h"
#include "support/DeclarationBuilder.h"

#include <QDate>
#include <QFile>
#include <QRectF>

using namespace PrintMod;
using pdfread::findWord;
using pdfread::Word;

namespace {

// Points per cm: 72 points per inch over 2.54 cm per inch, about 28.35. hasBox and the
// phone-number offset use it to convert layout centimetres to PDF points.
constexpr double PtPerCm = 72 / 2.54;

// A declaration with every SA1 and SA-AUT field filled.
QVariantMap fullDeclaration()
{
    // The baseline row for most tests. The tests expect ISTAT pair 1/272 to print as TORINO and
    // 4/78 as CUNEO, attIstat "011100" to print as "01.11.00", and saAnnulla -1 to print the "X"
    // mark.
    return {{"codFisc", "RSSMRA80A01L219X"},
            {"ragSoc", "FONDERIE ACME SPA"},
            {"REA", 123456},
            {"prvIstat", 1},
            {"comIstat", 272},
            {"via", "VIA GARIBALDI"},
            {"civico", "12B"},
            {"cap", "10121"},
            {"prefTel", "011"},
            {"telefono", "5551234"},
            {"attIstat", "011100"},
            {"Addetti", 0},
            {"Mesi", 12},
            {"slPrvIstat", 4},
            {"slComIstat", 78},
            {"slVia", "CORSO NIZZA"},
            {"slCivico", "7"},
            {"slCap", "12100"},
            {"slPrefTel", "0171"},
            {"slTelefono", "998877"},
            {"saCognome", "BIANCHI"},
            {"saNome", "LUCIA"},
            {"saDataComp", QDate(2013, 3, 15)},
            {"saAnnulla", -1},
            {"saDataPrec", QDate(2013, 1, 10)},
            {"vfuAut208", QDate(2012, 3, 5)},
            {"vfuAut216", QDate(2011, 6, 30)},
            {"raeeAut208", QDate(2010, 1, 2)},
            {"raeeAut216", QDate(2009, 12, 31)},
            {"emasData", QDate(2012, 3, 5)},
            {"emasNumb", 4711},
            {"iso14000", QDate(2008, 11, 20)}};
}

// Returns a copy of `row` with each key of `changes` added or overwritten. A null QVariant is
// inserted, not removed, so the field stays present but null.
QVariantMap with(QVariantMap row, const QVariantMap &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// Prints the sections of `flags` of a declaration made of `row`; the document shown.
QString printDeclaration(PrintFixture &f, const QVariantMap &row, const QString &flags)
{
    // Each row key is copied into the declaration's field set, including null values, so the
    // printer sees the same gaps the test row has.
    fx::Declaration declaration;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        declaration.fields.set(it.key(), it.value());
    fx::Written written;
    QString error;
    // EXPECT rather than ASSERT: a failed write is reported with its error text, but the helper
    // still goes on to print.
    EXPECT_TRUE(fx::addDeclaration(f.db.connection(), declaration, &written, &error)) << error.toStdString();
    const qint64 saID = written.saID;
    EXPECT_TRUE(f.open());
    // The id written back by the insert is narrowed to int for the print call.
    stampaDichiarazione(int(saID), row.value("codFisc").toString(), flags);
    // Exactly one document must have been opened, and it must be valid; value(0) below yields an
    // empty path if none was opened.
    EXPECT_EQ(f.openedValid, QList<bool>{true});
    return f.opened.value(0);
}

// The text of a page with runs of blanks made single, for phrases.
QString flatText(const QString &path, int page)
{
    // simplified() trims the ends and collapses every whitespace run to one blank. Separately
    // drawn label and value then match as "Provincia TORINO".
    return pdfread::pageText(path, page).simplified();
}

// Tolerances are 0.05 cm across and 0.1 cm down. The ASSERT on a missing word only returns from
// this helper, so the calling test carries on with its remaining checks.
void expectAt(const QList<Word> &words, const QString &text, double left, double baseline)
{
    const Word *w = findWord(words, text);
    ASSERT_TRUE(w) << text.toStdString();
    EXPECT_NEAR(w->left, left, 0.05) << text.toStdString();
    EXPECT_NEAR(w->baseline, baseline, 0.1) << text.toStdString();
}

// Converts the cm arguments to points and accepts the first box within 0.01 pt on x, y, width and
// height. It does not check the box count; tests compare g.boxes.size() separately.
bool hasBox(const pdfread::Graphics &g, double x, double y, double width, double height)
{
    const QRectF want(x * PtPerCm, y * PtPerCm, width * PtPerCm, height * PtPerCm);
    for (const QRectF &r : g.boxes)
        if (qAbs(r.x() - want.x()) < 0.01 && qAbs(r.y() - want.y()) < 0.01 && qAbs(r.width() - want.width()) < 0.01
            && qAbs(r.height() - want.height()) < 0.01)
            return true;
    return false;
}

} // namespace

// With flag "1" only the SA1 page is printed, so there is a single footer.
TEST(PrintSA1, EveryLabelAndValueIsPrinted)
{
    PrintFixture f;
    const QString path = printDeclaration(f, fullDeclaration(), "1");
    EXPECT_EQ(pdfread::footers(path), QStringList{"SA1"});
    const QString text = flatText(path, 1);
    for (const char *phrase :
         {"La scheda può essere utilizzata esclusivamente ad uso interno dal dichiarante",
          "Questa sezione deve essere presentata esclusivamente via telematica", "CODICE FISCALE",
          "RSSMRA80A01L219X", "SEZIONE ANAGRAFICA", "Scheda SA 1 - Anagrafica",
          "annulla e sostituisce la precedente presentata in data", "10/01/2013", "Nome o", "FONDERIE ACME SPA",
          "rag. sociale", "SEDE UNITA' LOCALE a cui si riferisce la dichiarazione",
          "Numero Iscrizione Repertorio Notizie Economiche ed Amministrative (REA) 123456", "Provincia TORINO",
          "Comune TORINO", "N. Civico", "VIA GARIBALDI", "12B", "C.A.P. 10121", "Prefisso e N. telefonico",
          "011 5551234", "Codice ISTAT attività prevalente nell'unità locale 01.11.00",
          "Totale addetti unità locale 0", "Mesi di attività nell'anno 12", "SEDE LEGALE", "Provincia CUNEO",
          "Comune CUNEO", "CORSO NIZZA", "C.A.P. 12100", "0171 998877", "LEGALE RAPPRESENTANTE O SUO DELEGATO",
          "Cognome BIANCHI", "Nome LUCIA", "Firma ..................................................................",
          "Data 15 / 03 / 2013"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();
    // Only the SA-AUT header carries the year; this guards against the SA1 header picking it up.
    EXPECT_FALSE(text.contains("ANNO")) << "the SA1 header has no year";
}

TEST(PrintSA1, ValuesStandWhereTheLayoutPutsThem)
{
    PrintFixture f;
    // prefTel is set to null so the phone line shows how blanks stand in for a missing prefix.
    const QString path = printDeclaration(f, with(fullDeclaration(), {{"prefTel", QVariant()}}), "1");
    const QList<Word> words = pdfread::pageWords(path, 1);
    expectAt(words, "FONDERIE", 3.2, 22.9);
    expectAt(words, "123456", 16.5, 21.5);
    expectAt(words, "01.11.00", 14, 18.8);
    expectAt(words, "15", 4, 12.0);
    // The cancellation mark is drawn because saAnnulla is -1.
    expectAt(words, "X", 1.5, 24);
    // The standard font has no widths: the right-aligned date starts at its x.
    expectAt(words, "10/01/2013", 16, 24);
    // A null prefix leaves the three Courier blanks (10 pt, 120 %) before the number.
    expectAt(words, "5551234", 14 + 3 * 0.6 * 10 * 1.2 / PtPerCm, 19.3);
    expectAt(words, "BIANCHI", 4, 13.6);
    expectAt(words, "CUNEO", 4, 16.4);
    // The footer is centred: the middle of its left and right edges must fall at 10.5 cm.
    const Word *footer = findWord(words, "SA1");
    ASSERT_TRUE(footer);
    EXPECT_NEAR((footer->left + footer->right) / 2, 10.5, 0.05);
    EXPECT_NEAR(footer->baseline, 1.5, 0.1);

    // Six boxes exactly, the same six the reference table in drawReferenceSA1 draws.
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 1);
    EXPECT_TRUE(hasBox(g, 1.5, 22.5, 18, 1));
    EXPECT_TRUE(hasBox(g, 1.5, 17.5, 18, 5));
    EXPECT_TRUE(hasBox(g, 1.5, 14.6, 18, 2.7));
    EXPECT_TRUE(hasBox(g, 1.5, 11.7, 18, 2.7));
    EXPECT_TRUE(hasBox(g, 1.5, 25.1, 18, 0.5));
    EXPECT_TRUE(hasBox(g, 1.5, 24.6, 18, 0.4));
    EXPECT_EQ(g.boxes.size(), 6);
}

TEST(PrintSA1, MissingAndOddValues)
{
    // 17 characters of prefix plus 43 'Z' make a name of exactly 60 characters.
    const QString name60 = QString("NOME LUNGHISSIMO ") + QString(43, QChar('Z'));
    // Each case lists changes to the full row, phrases that must appear in the flattened text, and
    // phrases that must not.
    const struct {
        const char *what;
        QVariantMap changes;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {"not cancelling", {{"saAnnulla", 0}}, {"annulla e sostituisce", "10/01/2013"}, {"X"}},
        {"no earlier date", {{"saAnnulla", 0}, {"saDataPrec", QVariant()}}, {"annulla e sostituisce"}, {"/2013 "}},
        {"REA 0", {{"REA", 0}}, {"(REA)"}, {"(REA) 0"}},
        {"REA null", {{"REA", QVariant()}}, {"(REA)"}, {"123456"}},
        {"short activity code", {{"attIstat", "0111"}}, {"01.11."}, {"01.11.00"}},
        {"brackets and backslash", {{"ragSoc", "A (B) C\\D"}}, {"A (B) C\\D"}, {}},
        {"outside the code page", {{"ragSoc", QString::fromUtf8("ДИТТА € SRL")}}, {"????? € SRL"}, {}},
        {"sixty characters", {{"ragSoc", name60}}, {name60}, {}},
        {"null dates", {{"saDataComp", QVariant()}, {"saDataPrec", QVariant()}}, {"Data"}, {"2013"}},
        {"a date that is no date", {{"saDataComp", "2013-02-30"}}, {"Data"}, {"30"}},
    };
    for (const auto &c : cases) {
        PrintFixture f;
        const QString path = printDeclaration(f, with(fullDeclaration(), c.changes), "1");
        const QString text = flatText(path, 1);
        for (const QString &s : c.present)
            EXPECT_TRUE(text.contains(s)) << c.what << ": " << s.toStdString() << "\n" << text.toStdString();
        for (const QString &s : c.absent) {
            // "X" is looked up as a whole word because the letter also ends the fiscal code and
            // occurs inside other texts.
            if (s == "X") {
                EXPECT_FALSE(findWord(pdfread::pageWords(path, 1), "X")) << c.what;
            } else {
                EXPECT_FALSE(text.contains(s)) << c.what << ": " << s.toStdString();
            }
        }
    }
}

// Mended: a missing municipality or province used to drop the whole page.
TEST(PrintSA1, ANameMissingFromTheReferenceTablesPrintsEmpty)
{
    // Each case points the page at a code missing from the reference tables. The name it would
    // have produced must be absent, while the rest of the page still prints.
    const struct { const char *what; QVariantMap changes; QString absent; } cases[] = {
        {"legal seat municipality 1/999", {{"slPrvIstat", 1}, {"slComIstat", 999}}, "CUNEO"},
        {"local unit province 77", {{"prvIstat", 77}}, "TORINO"},
    };
    for (const auto &c : cases) {
        PrintFixture f;
        // Flags "11" print both pages, so the check also covers the SA-AUT page still following a
        // page with missing names.
        const QString path = printDeclaration(f, with(fullDeclaration(), c.changes), "11");
        EXPECT_EQ(pdfread::footers(path), QStringList({"SA1", "SA-AUT"})) << c.what;
        EXPECT_FALSE(flatText(path, 1).contains(c.absent)) << c.what;
        EXPECT_TRUE(flatText(path, 1).contains("FONDERIE ACME SPA")) << c.what;
    }
}

TEST(PrintSaAut, DatesInTheirPatternsAndTheHeaderWithTheYear)
{
    PrintFixture f;
    // Flag "01" prints only the SA-AUT page.
    const QString path = printDeclaration(f, fullDeclaration(), "01");
    EXPECT_EQ(pdfread::footers(path), QStringList{"SA-AUT"});
    const QString text = flatText(path, 1);
    // Authorisation dates use the spaced "dd / MM / yyyy" form. The EMAS date is compact "ddMMyy"
    // (2012-03-05 gives "050312"), and the ISO date gives "201108" for 2008-11-20.
    for (const char *phrase :
         {"Scheda SA-AUT - Autorizzazioni", "Gestione veicoli fuori uso",
          "AUTORIZZAZIONE ART. 208, 209, 211, 213 del Data rilascio 05 / 03 / 2012",
          "AUTORIZZAZIONE ART. 216 del Data rilascio 30 / 06 / 2011",
          "D.Lgs. 152/2006, così come modificato dal D.Lgs. 205/2010", "Gestione rifiuti elettrici ed elettronici",
          "Data rilascio 02 / 01 / 2010", "Data rilascio 31 / 12 / 2009", "Certificazioni",
          "Certificazione EMAS Data 050312 N° registrazione 4711", "Certificazione Iso 14000 Data 201108"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase << "\n" << text.toStdString();

    const QList<Word> words = pdfread::pageWords(path, 1);
    // Made while the writer's scaling was 0: both start at 18.
    expectAt(words, "ANNO", 18, 26.5);
    expectAt(words, "2012", 18, 26);
    expectAt(words, "CODICE", 1.5, 26.5);
    expectAt(words, "RSSMRA80A01L219X", 1.5, 26);
    expectAt(words, "050312", 6.8, 17.5);
    expectAt(words, "4711", 14.5, 17.5);

    // Eight boxes in all; four of them are checked by position.
    const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 1);
    EXPECT_TRUE(hasBox(g, 1.5, 22.1, 18, 2));
    EXPECT_TRUE(hasBox(g, 1.5, 19.0, 18, 2));
    EXPECT_TRUE(hasBox(g, 1.5, 16.7, 18, 1.2));
    EXPECT_TRUE(hasBox(g, 1.5, 24.1, 18, 0.4));
    EXPECT_EQ(g.boxes.size(), 8);
}

TEST(PrintSaAut, NoAuthorisationGivesTheFullPageWithoutValues)
{
    PrintFixture f;
    QVariantMap row = fullDeclaration();
    // Every authorisation and certification field is nulled, so only labels and boxes remain.
    for (const char *field : {"vfuAut208", "vfuAut216", "raeeAut208", "raeeAut216", "emasData", "emasNumb", "iso14000"})
        row.insert(field, QVariant());
    const QString path = printDeclaration(f, row, "01");
    const QString text = flatText(path, 1);
    // All four "Data rilascio" labels still print even with no dates.
    EXPECT_EQ(text.count("Data rilascio"), 4);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Certificazione EMAS Data N° registrazione Certificazione Iso 14000 Data")))
        << text.toStdString();
    // No " / " at all: a null date prints none of its separators.
    EXPECT_FALSE(text.contains(" / "));
    // The box count matches the full page: the frame does not depend on the values.
    EXPECT_EQ(pdfread::pageGraphics(readFileBytes(path), 1).boxes.size(), 8);
}

namespace {

// Adds `count` declarations named "DITTA 01".. in Torino.
void addNamed(PrintFixture &f, int count, const QVariantMap &extra = {})
{
    for (int i = 1; i <= count; ++i)
        f.db.addDeclaration(with(extra, {{"ragSoc", QStringLiteral("DITTA %1").arg(i, 2, 10, QChar('0'))},
                                         {"codFisc", QStringLiteral("CF%1").arg(i)}}));
}

// cciaa 0 lists every declaration with no "CCIAA:" header; any other value limits the list to that
// chamber's provinces and names it on each page.
QString printList(PrintFixture &f, int cciaa)
{
    EXPECT_TRUE(f.open());
    stampaElenco(cciaa);
    EXPECT_EQ(f.openedValid, QList<bool>{true});
    return f.opened.value(0);
}

} // namespace

TEST(PrintList, FifteenDeclarationsAPage)
{
    // 15 rows fit one page and the 16th starts a second one.
    for (int count : {15, 16}) {
        PrintFixture f;
        addNamed(f, count);
        const QString path = printList(f, 0);
        ASSERT_EQ(pdfread::pageCount(path), count == 15 ? 1 : 2);
        const QString first = flatText(path, 1);
        EXPECT_TRUE(first.contains("Pagina 1 ELENCO DELLE DICHIARAZIONI QUV (LEGGE N. 70/94)")) << first.toStdString();
        EXPECT_TRUE(first.contains("DITTA 15")) << first.toStdString();
        EXPECT_FALSE(first.contains("DITTA 16"));
        EXPECT_FALSE(first.contains("CCIAA:"));
        if (count == 16) {
            const QString second = flatText(path, 2);
            EXPECT_TRUE(second.contains("DITTA 16"));
            EXPECT_FALSE(second.contains("DITTA 15"));
            const QList<Word> words = pdfread::pageWords(path, 2);
            // The page number is right-aligned at 19 cm, and the first row of a page again starts
            // at baseline 23.0.
            const Word *pageNo = findWord(words, "2");
            ASSERT_TRUE(pageNo);
            EXPECT_NEAR(pageNo->right, 19, 0.05);
            EXPECT_NEAR(pageNo->baseline, 25.5, 0.1);
            expectAt(words, "DITTA", 0.5, 23.0);
        } else {
            const pdfread::Graphics g = pdfread::pageGraphics(readFileBytes(path), 1);
            // One box per row, 1.5 cm apart: the first at 22.3, so the fifteenth at 22.3 − 14 ×
            // 1.5 = 1.3.
            ASSERT_EQ(g.boxes.size(), 15);
            EXPECT_TRUE(hasBox(g, 0.4, 22.3, 20.2, 1.2));
            EXPECT_TRUE(hasBox(g, 0.4, 1.3, 20.2, 1.2)) << "the fifteenth box from 1.3 to 2.5";
        }
    }
}

TEST(PrintList, NoDeclarationGivesOneEmptyPage)
{
    PrintFixture f;
    const QString path = printList(f, 0);
    EXPECT_EQ(pdfread::pageCount(path), 1);
    // An empty list still gives one page, and that page has no text at all, not even the heading.
    EXPECT_TRUE(flatText(path, 1).isEmpty());
}

TEST(PrintList, SortedByNameWithoutRegardToCaseWithTheExportState)
{
    PrintFixture f;
    // Rows without prvIstat or via print TORINO TO and VIA ROMA, so those values come from the
    // fixture's defaults. ExpID 3 prints "Esportata" and a missing ExpID prints "Non Esportata".
    f.db.addDeclaration({{"ragSoc", "beta srl"}, {"codFisc", "B1"}, {"ExpID", 3}});
    f.db.addDeclaration({{"ragSoc", "ALFA SPA"}, {"codFisc", "A1"}, {"via", "VIA PO"}});
    f.db.addDeclaration({{"ragSoc", "Gamma"}, {"codFisc", "G1"}, {"prvIstat", 4}, {"comIstat", 78}});
    f.db.addDeclaration({{"ragSoc", "ALFA SPA"}, {"codFisc", "A2"}});
    const QString path = printList(f, 0);
    const QString text = flatText(path, 1);
    const qsizetype a1 = text.indexOf("ALFA SPA TORINO TO A1");
    const qsizetype a2 = text.indexOf("ALFA SPA TORINO TO A2");
    const qsizetype b = text.indexOf("beta srl TORINO TO B1");
    const qsizetype g = text.indexOf("Gamma CUNEO CN G1");
    // Case-insensitive order puts "beta" between "ALFA" and "Gamma". The two equal names appear as
    // A1 then A2.
    EXPECT_TRUE(a1 >= 0 && a1 < a2 && a2 < b && b < g) << text.toStdString();
    EXPECT_TRUE(text.contains("B1 VIA ROMA Esportata")) << text.toStdString();
    EXPECT_TRUE(text.contains("A1 VIA PO Non Esportata")) << text.toStdString();
}

TEST(PrintList, AChamberListsItsProvincesWithItsNameOnEveryPage)
{
    PrintFixture f;
    // Sixteen rows fall under chamber 90: fourteen in province 90 and two in 104. Sorted, they run
    // DITTA 01, 01, 02, 02, then 03 to 13, which fills page 1 with 15 rows and leaves DITTA 14 for
    // page 2.
    addNamed(f, 14, {{"prvIstat", 90}, {"comIstat", 1}});
    addNamed(f, 2, {{"prvIstat", 104}, {"comIstat", 17}});
    // Province 91 and the default Turin province lie outside chamber 90, so these two rows must
    // not appear on either page.
    f.db.addDeclaration({{"ragSoc", "NUORESE"}, {"prvIstat", 91}});
    f.db.addDeclaration({{"ragSoc", "TORINESE"}});
    const QString path = printList(f, 90);
    ASSERT_EQ(pdfread::pageCount(path), 2);
    for (int page = 1; page <= 2; ++page) {
        const QString text = flatText(path, page);
        EXPECT_TRUE(text.startsWith("CCIAA: SASSARI Pagina")) << text.toStdString();
        EXPECT_FALSE(text.contains("NUORESE"));
        EXPECT_FALSE(text.contains("TORINESE"));
    }
    EXPECT_TRUE(flatText(path, 1).contains("DITTA 02 OLBIA-TEMPIO OT CF2"));
    EXPECT_TRUE(flatText(path, 2).contains("DITTA 14 SASSARI SS CF14"));
}

// Mended: the list of all declarations used to drop those of an unknown province.
TEST(PrintList, AllDeclarationsIncludeThoseOfAnUnknownProvince)
{
    PrintFixture f;
    f.db.addDeclaration({{"ragSoc", "SCONOSCIUTA"}, {"codFisc", "S1"}, {"prvIstat", 77}});
    f.db.addDeclaration({{"ragSoc", "TORINESE"}, {"codFisc", "T1"}});
    const QString path = printList(f, 0);
    const QString text = flatText(path, 1);
    // The unknown province prints no name and no code, so the name runs straight into the fiscal
    // code.
    EXPECT_TRUE(text.contains("SCONOSCIUTA S1")) << text.toStdString();
    EXPECT_TRUE(text.contains("TORINESE TORINO TO T1"));
}

// Mended: a long province name printed over the province code.
TEST(PrintList, ATextLongerThanItsRoomEndsInDotsBeforeTheNextColumn)
{
    PrintFixture f;
    // A province with a long name is added directly to the reference table so the province column
    // overflows.
    ASSERT_TRUE(f.db.connection().execute("INSERT INTO Province (prvIstat, prvDesc, prvSigla, prvCCIAA) "
                                          "VALUES (108, 'MONZA E DELLA BRIANZA', 'MB', 108)"));
    const QString name = QStringLiteral("INDUSTRIE MECCANICHE E FONDERIE RIUNITE DELLA BRIANZA ORIENTALE");
    // left(60) caps the name at 60 characters, which is still wider than the name column.
    f.db.addDeclaration({{"ragSoc", name.left(60)}, {"codFisc", "M1"}, {"prvIstat", 108}});
    const QString path = printList(f, 0);
    QList<Word> line;
    // Only the first row's words are kept, the ones on baseline 23.0.
    for (const Word &w : pdfread::pageWords(path, 1))
        if (qAbs(w.baseline - 23.0) < 0.1)
            line << w;
    expectAt(line, "MB", 16.3, 23.0);
    expectAt(line, "MONZA", 12, 23.0);
    int shortened = 0;
    for (const Word &w : line) {
        // Name up to 12, province up to 16.3.
        const double room = w.left < 11.9 ? 12 : w.left < 16.2 ? 16.3 : 21;
        EXPECT_LT(w.right, room - 0.05) << w.text.toStdString();
        shortened += w.text.endsWith("...");
    }
    // Both the name and the province name are cut, so exactly two words end in "...".
    EXPECT_EQ(shortened, 2) << flatText(path, 1).toStdString();
    EXPECT_TRUE(flatText(path, 1).contains("INDUSTRIE MECCANICHE")) << flatText(path, 1).toStdString();
}

TEST(PrintList, AChamberListLeavesOutAnUnknownProvince)
{
    PrintFixture f;
    f.db.addDeclaration({{"ragSoc", "SCONOSCIUTA"}, {"prvIstat", 77}});
    f.db.addDeclaration({{"ragSoc", "TORINESE"}});
    // Unlike the list of all declarations, a chamber list drops rows whose province is unknown.
    const QString path = printList(f, 1);
    const QString text = flatText(path, 1);
    EXPECT_TRUE(text.contains("TORINESE"));
    EXPECT_FALSE(text.contains("SCONOSCIUTA"));
}

namespace {

// One text of a reference page: (x, y) in cm, font, size, alignment, text.
struct RefText
{
    float x, y;
    const char *font;
    float size;
    int align;
    const char *text;
};

// The SA1 page of fullDeclaration() drawn straight from the layout table.
void drawReferenceSA1(clsPDFCreator &pdf)
{
    // Values match fullDeclaration() as printed, including the three blanks between phone prefix
    // and number and the dotted signature line.
    static const RefText texts[] = {
        {10.5f, 28, "Fnt1", 10, 2, "La scheda può essere utilizzata esclusivamente ad uso interno dal dichiarante"},
        {10.5f, 27.5f, "Fnt1", 10, 2, "Questa sezione deve essere presentata esclusivamente via telematica"},
        {1.5f, 26.5f, "Fnt3", 12, 0, "CODICE FISCALE"},
        {1.5f, 26, "Fnt4", 12, 0, "RSSMRA80A01L219X"},
        {10.5f, 25.2f, "Fnt2", 14, 2, "SEZIONE ANAGRAFICA"},
        {10.5f, 24.7f, "Fnt2", 10, 2, "Scheda SA 1 - Anagrafica"},
        {1.5f, 24, "Fnt4", 11, 0, "X"},
        {2.5f, 24, "Fnt1", 8, 0, "annulla e sostituisce la precedente presentata in data"},
        {16, 24, "Fnt4", 11, 1, "10/01/2013"},
        {1.6f, 23.1f, "Fnt1", 8, 0, "Nome o"},
        {3.2f, 22.9f, "Fnt0", 10, 0, "FONDERIE ACME SPA"},
        {1.6f, 22.7f, "Fnt1", 8, 0, "rag. sociale"},
        {1.6f, 22.0f, "Fnt1", 8, 0, "SEDE UNITA' LOCALE a cui si riferisce la dichiarazione"},
        {1.6f, 21.5f, "Fnt1", 8, 0, "Numero Iscrizione Repertorio Notizie Economiche ed Amministrative (REA)"},
        {16.5f, 21.5f, "Fnt0", 10, 0, "123456"},
        {1.6f, 21.0f, "Fnt1", 8, 0, "Provincia"},
        {4, 21.0f, "Fnt0", 10, 0, "TORINO"},
        {1.6f, 20.6f, "Fnt1", 8, 0, "Comune"},
        {4, 20.6f, "Fnt0", 10, 0, "TORINO"},
        {1.6f, 20.2f, "Fnt1", 8, 0, "Via"},
        {16, 20.2f, "Fnt1", 8, 0, "N. Civico"},
        {1.6f, 19.8f, "Fnt0", 10, 0, "VIA GARIBALDI"},
        {16, 19.8f, "Fnt0", 10, 0, "12B"},
        {1.6f, 19.3f, "Fnt1", 8, 0, "C.A.P."},
        {3, 19.3f, "Fnt0", 10, 0, "10121"},
        {8, 19.3f, "Fnt1", 8, 0, "Prefisso e N. telefonico"},
        {14, 19.3f, "Fnt0", 10, 0, "011   5551234"},
        {1.6f, 18.8f, "Fnt1", 8, 0, "Codice ISTAT attività prevalente nell'unità locale"},
        {14, 18.8f, "Fnt0", 10, 0, "01.11.00"},
        {1.6f, 18.3f, "Fnt1", 8, 0, "Totale addetti unità locale"},
        {8, 18.3f, "Fnt0", 10, 0, "0"},
        {1.6f, 17.8f, "Fnt1", 8, 0, "Mesi di attività nell'anno"},
        {8, 17.8f, "Fnt0", 10, 0, "12"},
        {1.6f, 16.9f, "Fnt1", 8, 0, "SEDE LEGALE"},
        {1.6f, 16.4f, "Fnt1", 8, 0, "Provincia"},
        {4, 16.4f, "Fnt0", 10, 0, "CUNEO"},
        {1.6f, 16.0f, "Fnt1", 8, 0, "Comune"},
        {4, 16.0f, "Fnt0", 10, 0, "CUNEO"},
        {1.6f, 15.6f, "Fnt1", 8, 0, "Via"},
        {16, 15.6f, "Fnt1", 8, 0, "N. Civico"},
        {1.6f, 15.2f, "Fnt0", 10, 0, "CORSO NIZZA"},
        {16, 15.2f, "Fnt0", 10, 0, "7"},
        {1.6f, 14.8f, "Fnt1", 8, 0, "C.A.P."},
        {3, 14.8f, "Fnt0", 10, 0, "12100"},
        {8, 14.8f, "Fnt1", 8, 0, "Prefisso e N. telefonico"},
        {14, 14.8f, "Fnt0", 10, 0, "0171   998877"},
        {1.6f, 14.1f, "Fnt1", 8, 0, "LEGALE RAPPRESENTANTE O SUO DELEGATO"},
        {1.6f, 13.6f, "Fnt1", 8, 0, "Cognome"},
        {4, 13.6f, "Fnt0", 10, 0, "BIANCHI"},
        {1.6f, 13.1f, "Fnt1", 8, 0, "Nome"},
        {4, 13.1f, "Fnt0", 10, 0, "LUCIA"},
        {1.6f, 12.5f, "Fnt1", 8, 0, "Firma"},
        {4.5f, 12.5f, "Fnt3", 8, 0,
         ".................................................................."},
        {1.6f, 12.0f, "Fnt1", 8, 0, "Data"},
        {4, 12.0f, "Fnt0", 10, 0, "15 / 03 / 2013"},
        {10.5f, 1.5f, "Fnt3", 12, 2, "SA1"},
    };
    // x, y, width, height
    static const float boxes[][4] = {{1.5f, 25.1f, 18, 0.5f}, {1.5f, 24.6f, 18, 0.4f}, {1.5f, 22.5f, 18, 1},
                                     {1.5f, 17.5f, 18, 5},    {1.5f, 14.6f, 18, 2.7f}, {1.5f, 11.7f, 18, 2.7f}};
    // Scaling 120 is set after BeginPage and before any text, giving the 1.2 factor in the phone
    // offset.
    pdf.BeginPage();
    pdf.SetTextHorizontalScaling(120);
    for (const RefText &t : texts)
        pdf.DrawText(t.x, t.y, QString::fromUtf8(t.text), QString::fromLatin1(t.font), t.size, t.align);
    for (const auto &b : boxes)
        pdf.Rectangle(b[0], b[1], b[2], b[3], 1);
    pdf.EndPage();
}

} // namespace

TEST(PrintSA1, PageLooksLikeTheLayoutTable)
{
    PrintFixture f;
    const QString path = printDeclaration(f, fullDeclaration(), "1");

    const QString reference = f.dir.file("reference.pdf");
    clsPDFCreator pdf;
    // The reference writer uses the same scale mode and the same five font slots as the printer,
    // so text positions match. Fnt4 is a standard font, which is why the right-aligned date starts
    // at its x.
    pdf.setScaleMode(3);
    QString name = reference;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.LoadFont("Fnt0", "Courier New", 1);
    pdf.LoadFont("Fnt1", "Times New Roman", 0);
    pdf.LoadFont("Fnt2", "Times New Roman", 1);
    pdf.LoadFont("Fnt3", "Courier New", 0);
    pdf.LoadFontStandard("Fnt4", "Courier New", 1);
    drawReferenceSA1(pdf);
    ASSERT_TRUE(pdf.ClosePDFFile());
    // The printed page and the reference are compared as rendered images, so any drift in fonts,
    // scaling or positions fails.
    EXPECT_TRUE(pdfread::samePageImage(path, 1, reference, 1));
}

TEST(PrintList, AFullPageLooksLikeTheLayoutTable)
{
    PrintFixture f;
    // Fifteen rows with ExpID 2 exactly fill one page; each prints "Esportata" under its name.
    addNamed(f, 15, {{"via", "VIA PO"}, {"ExpID", 2}});
    // Chamber 1 gives the "CCIAA: TORINO" header drawn below.
    const QString path = printList(f, 1);

    const QString reference = f.dir.file("reference.pdf");
    clsPDFCreator pdf;
    pdf.setScaleMode(3);
    QString name = reference;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.LoadFont("Fnt0", "Courier New", 1);
    pdf.LoadFont("Fnt1", "Times New Roman", 0);
    pdf.LoadFont("Fnt2", "Times New Roman", 1);
    pdf.LoadFont("Fnt3", "Courier New", 0);
    pdf.LoadFontStandard("Fnt4", "Courier New", 1);
    pdf.BeginPage();
    pdf.SetTextHorizontalScaling(120);
    pdf.DrawText(1.5f, 25.5f, "CCIAA: TORINO", "Fnt1", 8);
    pdf.DrawText(19, 25.5f, "Pagina 1", "Fnt1", 8, 1);
    pdf.DrawText(10.5f, 25, "ELENCO DELLE DICHIARAZIONI", "Fnt2", 12, 2);
    pdf.DrawText(10.5f, 24.5f, "QUV", "Fnt1", 10, 2);
    pdf.DrawText(10.5f, 24, "(LEGGE N. 70/94)", "Fnt1", 10, 2);
    for (int i = 0; i < 15; ++i) {
        // Row i has its name at 23 − 1.5·i and its street 0.5 cm lower. Its box runs from y − 0.7
        // for 1.2 cm, so the last row (i = 14, y = 2) boxes 1.3 to 2.5.
        const float y = 23 - 1.5f * float(i);
        pdf.DrawText(0.5f, y, QStringLiteral("DITTA %1").arg(i + 1, 2, 10, QChar('0')), "Fnt2", 8);
        pdf.DrawText(12, y, "TORINO", "Fnt2", 8);
        pdf.DrawText(16.3f, y, "TO", "Fnt2", 8);
        // The fiscal code is right-aligned at 20.5 cm, inside the 21 cm limit of the truncation
        // test.
        pdf.DrawText(20.5f, y, QStringLiteral("CF%1").arg(i + 1), "Fnt2", 8, 1);
        pdf.DrawText(0.5f, y - 0.5f, "VIA PO", "Fnt1", 8);
        pdf.DrawText(12, y - 0.5f, "Esportata", "Fnt1", 8);
        pdf.Rectangle(0.4f, y - 0.7f, 20.2f, 1.2f, 1);
    }
    pdf.EndPage();
    ASSERT_TRUE(pdf.ClosePDFFile());
    EXPECT_TRUE(pdfread::samePageImage(path, 1, reference, 1));
}
