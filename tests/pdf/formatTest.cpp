#include "pdf/PdfFormat.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace pdfformat;

namespace {

TEST(FormatNum, WritesSingleValuesRoundedToThreeDecimals)
{
    struct Case { float value; const char *text; };
    const Case cases[] = {
        {595.2f, "595.2"},         // not 595.200 nor the double 595.2000122
        {120.0f, "120"},
        {842.0f, "842"},
        {0.0f, "0"},
        {56.69291f, "56.693"},
        {-0.5f, "-0.5"},
        {0.0004f, "0"},
        {-0.0004f, "0"},          // no "-0"
        {12345.678f, "12345.68"},  // seven significant digits
        {293.3178f, "293.318"},
        {42.519685f, "42.52"},
        {28.346457f, "28.346"},
        {0.0625f, "0.062"},        // a tie goes to the even digit
        {0.1875f, "0.188"},
        {-2.0625f, "-2.062"},
        {0.9996f, "1"},            // carry into the whole part
        {-999.9996f, "-1000"},
        {1e10f, "10000000000"},
        {-4.371139e-8f, "0"},
        {0.50196078f, "0.502"},
        // Just above or below a half: the exact value decides, not its 7-digit text.
        {2.00250006f, "2.003"},
        {39.968502f, "39.969"},
        {293.318512f, "293.319"},
        {293.31799f, "293.318"},   // 293.318 in the exact value, a tie in no digit
        {-2.00250006f, "-2.003"},
        {99999.9996f, "100000"},    // step 1 carries, step 2 has nothing to cut
        {123456.789f, "123456.8"},  // 123456.7890625 -> 123456.789 -> seven digits
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatNum(c.value, 3), QByteArray(c.text)) << c.value;
    EXPECT_EQ(FormatNum(1.23456f, 1), QByteArray("1.2"));
    EXPECT_EQ(FormatNum(2.5f, 0), QByteArray("2"));
    EXPECT_EQ(FormatNum(3.5f, 0), QByteArray("4"));
}

TEST(FormatNum, CentimetreCoordinatesInPointsMatchTheirExactValue)
{
    // Every coordinate of an A4 page in steps of 0.01 cm, converted to points as the
    // writer does; the reference is the C library's correctly rounded "%.3f".
    for (int hundredths = 0; hundredths <= 2970; ++hundredths) {
        const float cm = float(hundredths) / 100.0f;
        const float points = float(double(cm) * 72 / 2.54);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.3f", double(points));
        QByteArray expected(buf);
        while (expected.endsWith('0'))
            expected.chop(1);
        if (expected.endsWith('.'))
            expected.chop(1);
        EXPECT_EQ(FormatNum(points, 3), expected) << cm << " cm";
    }
}

TEST(EscapePDFString, EscapesBackslashAndParenthesesOnly)
{
    EXPECT_EQ(EscapePDFString("a\\b (x)"), QByteArray("a\\\\b \\(x\\)"));
    EXPECT_EQ(EscapePDFString("(senza titolo)"), QByteArray("\\(senza titolo\\)"));
    EXPECT_EQ(EscapePDFString("riga\r\nè\t%"), QByteArray("riga\r\nè\t%"));
}

TEST(ASCII85Encode, EncodesGroupsAndTheLastPartialGroup)
{
    struct Case { QByteArray in; const char *out; };
    const Case cases[] = {
        {QByteArray(4, '\0'), "z~>"},
        {QByteArray(1, '\0'), "!!~>"},
        {QByteArray(8, '\0'), "zz~>"},
        {QByteArray(), "~>"},
        {QByteArray(5, '\0'), "z!!~>"},
        {QByteArray(3, '\0'), "!!!!~>"},  // a partial group never becomes "z"
        {QByteArray("Man "), "9jqo^~>"},
        {QByteArray("sure."), "F*2M7/c~>"},
        {QByteArray(4, '\xff'), "s8W-!~>"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ASCII85Encode(c.in), QByteArray(c.out)) << c.in.toHex().toStdString();
}

} // namespace
