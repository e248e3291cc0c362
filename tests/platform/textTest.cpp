/*
 * Tests the text helpers that must give the same results on any machine: Currency's fixed-point
 * amounts, Italian number and date formats, Italian file-error texts, and code page 1252. Currency
 * is checked through its raw value, which holds ten-thousandths (12345000 is 1.234,5000). Wherever
 * digits are dropped, it rounds half away from zero. The Italian format uses "." between thousands
 * and "," for decimals whatever QLocale's default is. The one test that changes the default sets
 * it back to the C locale at the end.
 */
#include "platform/text/Cp1252.h"
#include "platform/text/Currency.h"
#include "platform/text/FileErrorText.h"
#include "platform/text/ItalianFormat.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(Currency, FormatsInItalianWithRoundingHalfAwayFromZero)
{
    struct Case { int64_t raw; int decimals; const char *text; };
    // raw is in ten-thousandths. Fewer than four decimals drop digits and round, while four
    // decimals print the value as stored (10000 at four is 1,0000).
    const Case cases[] = {
        {12345000, 3, "1.234,500"},
        {-5000, 3, "-0,500"},
        {0, 3, "0,000"},
        {12345, 0, "1"},             // 1,2345 -> 1
        {15000, 0, "2"},             // 1,5 -> 2
        {-15000, 0, "-2"},           // -1,5 -> -2
        {25, 3, "0,003"},            // 0,0025 -> 0,003
        {-25, 3, "-0,003"},
        {-4, 3, "0,000"},            // rounds to zero: no minus sign
        {12345678901234, 2, "1.234.567.890,12"},
        {9999995, 2, "1.000,00"},    // carry into the thousands
        {10000, 4, "1,0000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Currency::fromRaw(c.raw).toItalian(c.decimals).toStdString(), c.text)
            << c.raw << " @" << c.decimals;
    // Passing false as the third argument leaves out the thousands points.
    EXPECT_EQ(Currency::fromRaw(12345000).toItalian(3, false), QStringLiteral("1234,500"));
}

TEST(Currency, ParsesTheDisplayFormBack)
{
    struct Case { const char *text; bool ok; int64_t raw; };
    // Parsing rounds to the same ten-thousandths. "1,23456" is 1,2346, so raw 12346. Blanks around
    // the number are ignored, and a bare sign or a second comma is refused.
    const Case cases[] = {
        {"1.234,500", true, 12345000},
        {"1234,5", true, 12345000},
        {"-0,500", true, -5000},
        {"0", true, 0},
        {"  12 ", true, 120000},
        {",5", true, 5000},
        {"1,23456", true, 12346},    // fifth decimal rounds
        {"", false, 0},
        {"abc", false, 0},
        {"1,2,3", false, 0},
        {"-", false, 0},
    };
    for (const Case &c : cases) {
        const auto v = Currency::parseItalian(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) {
            EXPECT_EQ(v->raw(), c.raw) << c.text;
        }
    }
}

TEST(Currency, SumsAndComparesExactly)
{
    Currency sum;
    // Each fromDouble(0.1) rounds to exactly 1000 ten-thousandths before adding, so ten of them
    // make exactly 1. A sum of doubles would drift.
    for (int i = 0; i < 10; ++i)
        sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromInt(1));
    // -0.0001 is raw -1 and stays below zero instead of rounding to it.
    EXPECT_LT(Currency::fromDouble(-0.0001), Currency());
    EXPECT_EQ(Currency::fromDouble(2.00005).raw(), 20001); // half away from zero
    EXPECT_EQ(Currency::fromDouble(-2.00005).raw(), -20001);
    EXPECT_EQ((Currency::fromInt(3) * 1000).raw(), 30000000);
    // Division rounds half away from zero too: 15 / 10 is 1,5, giving 2, and -15 / 10 gives -2.
    EXPECT_EQ(Currency::fromRaw(15).dividedBy(10).raw(), 2);
    EXPECT_EQ(Currency::fromRaw(-15).dividedBy(10).raw(), -2);
}

TEST(ItalianFormat, NumbersIgnoreTheMachineLocale)
{
    // With this default, QLocale would print 1,234.5. The Italian helpers must ignore it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(italian::formatNumber(1234.5, 3), QStringLiteral("1.234,500"));
    EXPECT_EQ(italian::formatNumber(-0.5, 3), QStringLiteral("-0,500"));
    // 0.125 is exactly halfway in binary, so this is a true tie, and it rounds away from zero to
    // 0,13, as Currency does.
    EXPECT_EQ(italian::formatNumber(0.125, 2), QStringLiteral("0,13"));
    EXPECT_EQ(italian::formatNumber(-0.125, 2), QStringLiteral("-0,13"));
    EXPECT_EQ(italian::formatNumber(2.5, 0), QStringLiteral("3"));
    EXPECT_EQ(italian::formatNumber(1234567.0, 0, false), QStringLiteral("1234567"));
    EXPECT_EQ(italian::formatInteger(-1234567), QStringLiteral("-1.234.567"));
    QLocale::setDefault(QLocale::c());
}

TEST(ItalianFormat, ParsesNumbersAsTyped)
{
    struct Case { const char *text; bool ok; double value; };
    // The cases show "." read both ways: "1.234" as 1234 and "1234.5" as 1234.5.
    const Case cases[] = {
        {"1.234,500", true, 1234.5},
        {"1234,5", true, 1234.5},
        {"1234.5", true, 1234.5},   // "." typed as decimal mark
        {"1.234", true, 1234},      // thousands point
        {"-0,5", true, -0.5},
        {"12a", false, 0},
        {"", false, 0},
    };
    for (const Case &c : cases) {
        const auto v = italian::parseNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (v && c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(ItalianFormat, DatesBothWays)
{
    // An invalid date formats as an empty string.
    EXPECT_EQ(italian::formatDate(QDate(2012, 2, 8)), QStringLiteral("08/02/2012"));
    EXPECT_EQ(italian::formatDate(QDate()), QString());
    EXPECT_EQ(italian::parseDate(QStringLiteral("08/02/2013")), QDate(2013, 2, 8));
    // Leading zeros are optional, but the year must have four digits: "08/02/13" and ISO
    // "2013-02-08" are refused.
    EXPECT_EQ(italian::parseDate(QStringLiteral("8/2/2013")), QDate(2013, 2, 8));
    EXPECT_FALSE(italian::parseDate(QStringLiteral("31/02/2013")).isValid());
    EXPECT_FALSE(italian::parseDate(QStringLiteral("2013-02-08")).isValid());
    EXPECT_FALSE(italian::parseDate(QStringLiteral("08/02/13")).isValid());
    EXPECT_FALSE(italian::parseDate(QStringLiteral("")).isValid());
}

// Reasons the print tests cannot bring about (they run with any rights), and a
// relative name shown whole.
TEST(FileErrorText, TheReasonInItalianAfterTheWholePath)
{
    // A relative name must appear made absolute against the current folder.
    const QString whole = QDir::current().absoluteFilePath(QStringLiteral("doc.pdf"));
    // The step picks the verb (creare, scrivere, aprire, salvare). A known errno adds its reason
    // after a colon, 0 adds none, and an errno with no text of its own shows its number. For
    // Replace, the reason goes in brackets inside the text about the temporary file.
    const struct
    {
        italian::FileStep step;
        int err;
        QString text;
    } cases[] = {
        {italian::FileStep::Create, EACCES, "Impossibile creare il file \"/out/doc.pdf\": accesso negato."},
        {italian::FileStep::Create, EROFS, "Impossibile creare il file \"/out/doc.pdf\": il disco è di sola lettura."},
        {italian::FileStep::Write, EDQUOT, "Impossibile scrivere il file \"/out/doc.pdf\": disco pieno."},
        {italian::FileStep::Write, EIO,
         "Impossibile scrivere il file \"/out/doc.pdf\": errore di lettura o scrittura del disco."},
        {italian::FileStep::Write, 0, "Impossibile scrivere il file \"/out/doc.pdf\"."},
        {italian::FileStep::Write, EXDEV, QString("Impossibile scrivere il file \"/out/doc.pdf\": errore di sistema n. %1.").arg(EXDEV)},
        {italian::FileStep::Open, ENOENT, "Impossibile aprire il file \"/out/doc.pdf\": il file non esiste."},
        {italian::FileStep::Open, EACCES, "Impossibile aprire il file \"/out/doc.pdf\": accesso negato."},
        {italian::FileStep::Replace, ENOSPC,
         "Impossibile salvare il file \"/out/doc.pdf\": nella sua cartella non si può creare il file temporaneo per il "
         "salvataggio (disco pieno). Il file resta com'è."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(italian::fileErrorDescription(c.step, c.err, QStringLiteral("/out/doc.pdf")), c.text) << c.err;
    EXPECT_EQ(italian::fileErrorDescription(italian::FileStep::Create, ENOENT, QStringLiteral("doc.pdf")),
              QStringLiteral("Impossibile creare il file \"%1\": la cartella non esiste.").arg(whole));
}

TEST(Cp1252, TheHighControlRangeMapsBothWays)
{
    // These are the code points expected for bytes 0x80 to 0x9F, in byte order. Each must also
    // encode back to its single byte.
    const char16_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int b = 0x80; b <= 0x9F; ++b) {
        const QByteArray byte(1, char(b));
        const QString decoded = cp1252::decode(byte);
        ASSERT_EQ(decoded.size(), 1);
        EXPECT_EQ(decoded[0].unicode(), expected[b - 0x80]) << std::hex << b;
        EXPECT_EQ(cp1252::encode(decoded), byte) << std::hex << b;
    }
}

TEST(Cp1252, LatinOneIsItselfAndOutsideCharactersBecomeQuestionMarks)
{
    // Outside 0x80 to 0x9F, every byte decodes to the code point of the same value.
    for (int b = 0; b < 256; ++b) {
        if (b >= 0x80 && b <= 0x9F)
            continue;
        EXPECT_EQ(cp1252::decode(QByteArray(1, char(b)))[0].unicode(), b);
    }
    // The accented vowels encode to their Latin-1 bytes and the euro sign to 0x80 from the high
    // range.
    EXPECT_EQ(cp1252::encode(QStringLiteral("àèìòù €")), QByteArray("\xE0\xE8\xEC\xF2\xF9 \x80"));
    // U+0100 has no byte in this code page, so it becomes "?".
    EXPECT_EQ(cp1252::encode(QStringLiteral("a\u0100b")), QByteArray("a?b"));
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y")); // one character, one "?"
}

} // namespace
