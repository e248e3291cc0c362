/*
 * Tests the print helpers in PrintMod. Some check the formatting of numbers, units, dates, ISTAT
 * codes and padded counters. Others check lookups in index lists and in quantity tables, where a
 * mark column can flag a row as already used. The drawing helpers write to the global writer
 * prnPdf: OpenPage creates it with the print fonts and one open page, and words() closes the
 * document, checks it with qpdf and reads back each word with its position.
 */
#include "print/PrintData.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "platform/text/Currency.h"
#include "support/PdfTools.h"
#include "support/TempDir.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace PrintMod;

namespace {

// A writer with the print fonts and one open page, on a file of its own folder.
struct OpenPage
{
    TempDir dir;
    QString path = dir.file(QStringLiteral("page.pdf"));

    OpenPage()
    {
        // The drawing helpers write through the global prnPdf; the page owns it for the test, and
        // the destructor resets it so no writer outlives the test.
        prnPdf = std::make_unique<clsPDFCreator>();
        prnPdf->setScaleMode(3);
        QString name = path;
        EXPECT_TRUE(prnPdf->InitPDFFile(name));
        prnPdf->LoadFont(Fnt0, QStringLiteral("Courier New"), 1);
        prnPdf->LoadFont(Fnt1, QStringLiteral("Times New Roman"), 0);
        prnPdf->BeginPage();
    }
    ~OpenPage() { prnPdf.reset(); }

    // Ends the page and the document; the words of the page.
    QList<pdfread::Word> words()
    {
        // The page and the file must be closed before the file can be read; prnPdf is reset here
        // so the destructor finds nothing left.
        prnPdf->EndPage();
        EXPECT_TRUE(prnPdf->ClosePDFFile());
        prnPdf.reset();
        EXPECT_TRUE(qpdfAccepts(path));
        return pdfread::pageWords(path, 1);
    }
};

// Code 160104 appears at positions 101 and 102, so a lookup must match both the code and the
// position.
QuantityTable sampleTable()
{
    // code, position, quantity, unit, mark
    return {{"160104", "101", "1.000,000", " Kg", "0"},
            {"160106", "101", "2,500", " t", "0"},
            {"160104", "102", "3,000", " Kg", "0"},
            {"160107", "201", "4,000", " Kg", "0"}};
}

} // namespace

TEST(PrintHelpers, FormatoNumeroGroupsWithThreeDecimalsAndLeavesNothingForZero)
{
    const struct { QVariant value; QString expected; } cases[] = {
        {1234.5, "1.234,500"},
        {QVariant::fromValue(Currency::fromRaw(12345000)), "1.234,500"},
        {QVariant::fromValue(Currency::fromRaw(-5000)), "-0,500"},
        {1234567, "1.234.567,000"},
        {QStringLiteral("1234,5"), "1.234,500"},
        {0, ""},
        {QVariant::fromValue(Currency()), ""},
        {QVariant(), ""},
        {QStringLiteral("abc"), ""},
        {QStringLiteral(""), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatoNumero(c.value), c.expected) << c.value.toString().toStdString();
}

TEST(PrintHelpers, UnitaMisuraKnowsKilogramsAndTonnesOnly)
{
    const struct { QVariant value; QString expected; } cases[] = {
        {1, " Kg"}, {2, " t"}, {3, ""}, {0, ""}, {QVariant(), ""}, {QStringLiteral("x"), ""}, {2.0, " t"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(unitaMisura(c.value), c.expected) << c.value.toString().toStdString();
}

TEST(PrintHelpers, CercaIndiceNeverFindsIndexZero)
{
    // Index 0 is never checked: 7 at index 0 gives -1, and the search returns the first match from
    // index 1 on.
    EXPECT_EQ(cercaIndice({7, 1, 2}, 7), -1);
    EXPECT_EQ(cercaIndice({0, 7, 7}, 7), 1);
    EXPECT_EQ(cercaIndice({0, 1, 7}, 7), 2);
    EXPECT_EQ(cercaIndice({}, 7), -1);
}

TEST(PrintHelpers, PatternsOfDatesCodesAndProgressiveNumbers)
{
    const QDate d(2012, 3, 5);
    EXPECT_EQ(formatoData(d, "dd / mm / yyyy"), "05 / 03 / 2012");
    EXPECT_EQ(formatoData(d, "ddmmyy"), "050312");
    EXPECT_EQ(formatoData(d, QString()), "05/03/2012");
    EXPECT_EQ(formatoData(QVariant(), "ddmmyy"), "");
    // A stored text that is no valid date.
    EXPECT_EQ(formatoData(QStringLiteral("2012-13-45"), "dd / mm / yyyy"), "");

    const struct { QVariant value; QString expected; } istat[] = {
        {QStringLiteral("011100"), "01.11.00"},
        {QStringLiteral("0111"), "01.11.  "},
        {QStringLiteral("38"), "38.  .  "},
        {QStringLiteral(""), "  .  .  "},
        {QVariant(), ""},
    };
    for (const auto &c : istat)
        EXPECT_EQ(formatoIstat(c.value), c.expected) << c.value.toString().toStdString();

    EXPECT_EQ(formatoCifre(7, 4), "0007");
    EXPECT_EQ(formatoCifre(12, 5), "00012");
    EXPECT_EQ(formatoCifre(QVariant(), 4), "");
}

TEST(PrintHelpers, CercaCodiceMarksOnlyWithAMarkColumn)
{
    QuantityTable table = sampleTable();
    // With mark column 0 the row is found but left unmarked; with column 4 the found row's mark
    // becomes "-1".
    EXPECT_EQ(cercaCodice(table, "160104", 102, 0), 2);
    EXPECT_EQ(table[2][4], "0");
    EXPECT_EQ(cercaCodice(table, "160104", 102, 4), 2);
    EXPECT_EQ(table[2][4], "-1");
    EXPECT_EQ(cercaCodice(table, "160104", 101, 4), 0);
    EXPECT_EQ(cercaCodice(table, "160104", 999, 4), -1);
    EXPECT_EQ(cercaCodice(table, "999999", 101, 4), -1);
}

TEST(PrintHelpers, ScriviValoreComputesTheRowYAndHandsItBack)
{
    OpenPage page;
    prnY = 22.3f;
    float y = 5;
    // The row's y is prnY minus row times the step: 22.3 - 3 × 0.5 = 20.8. With row 0 the caller's
    // y of 5 is kept.
    scriviValore(QStringLiteral("riga3"), y, 2, Fnt0, 10, 3, 0.5f);
    EXPECT_FLOAT_EQ(y, 20.8f);
    float y0 = 5;
    scriviValore(QStringLiteral("riga0"), y0, 2, Fnt0, 10, 0, 0.5f);
    EXPECT_FLOAT_EQ(y0, 5);
    // A label moves the caller's x to its left end when right-aligned.
    float x = 10;
    float yl = 12;
    // The final 1 aligns the label to the right; x then comes back as the label's left end, so
    // `destra` ends at 10 and starts at the new x.
    scriviEtichetta(QStringLiteral("destra"), yl, x, Fnt0, 10, 0, 0, 1);
    EXPECT_LT(x, 10.f);
    // Null prints nothing and breaks nothing.
    scriviValore(QVariant(), 4.f, 2, Fnt0, 10);

    const auto words = page.words();
    const auto *riga3 = pdfread::findWord(words, "riga3");
    const auto *riga0 = pdfread::findWord(words, "riga0");
    const auto *destra = pdfread::findWord(words, "destra");
    ASSERT_TRUE(riga3 && riga0 && destra);
    EXPECT_NEAR(riga3->baseline, 20.8, 0.1);
    EXPECT_NEAR(riga3->left, 2, 0.05);
    EXPECT_NEAR(riga0->baseline, 5, 0.1);
    EXPECT_NEAR(destra->right, 10, 0.05);
    EXPECT_NEAR(destra->left, x, 0.05);
}

TEST(PrintHelpers, StampaCodiciPosizionePrintsEachRowOnce)
{
    OpenPage page;
    prnY = 20;
    QuantityTable table = sampleTable();
    // Marking row 1 in advance makes the printer skip it even though it matches position 101.
    ASSERT_EQ(cercaCodice(table, "160106", 101, MarkColumn), 1); // printed elsewhere
    int row = 1;
    // Only row 0 is printed for position 101, and `row` advances from 1 to 2. The second call
    // finds every matching row marked and prints nothing.
    stampaCodiciPosizione(table, 101, row, MarkColumn, 0.45f, 8, 16.5f, 17, 10);
    EXPECT_EQ(row, 2);
    stampaCodiciPosizione(table, 101, row, MarkColumn, 0.45f, 8, 16.5f, 17, 10);
    EXPECT_EQ(row, 2) << "a second call prints nothing";
    stampaCodiciPosizione(table, 102, row, MarkColumn, 0.45f, 8, 16.5f, 17, 10);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(table[3][4], "0") << "a later position is left alone";

    const auto words = page.words();
    QStringList codes;
    for (const auto &w : words)
        if (w.text.startsWith("16"))
            codes << w.text;
    EXPECT_EQ(codes, QStringList({"160104", "160104"}));
    const auto *first = pdfread::findWord(words, "1.000,000");
    ASSERT_TRUE(first);
    // The quantity sits at 20 - 0.45 and ends at 16.5, the code is centred on 8, and the unit
    // starts after 17.
    EXPECT_NEAR(first->baseline, 20 - 0.45, 0.1);
    EXPECT_NEAR(first->right, 16.5, 0.05);
    const auto *code = pdfread::findWord(words, "160104");
    ASSERT_TRUE(code);
    EXPECT_NEAR((code->left + code->right) / 2, 8, 0.05);
    const auto *kg = pdfread::findWord(words, "Kg");
    ASSERT_TRUE(kg);
    EXPECT_GT(kg->left, 17);
}
