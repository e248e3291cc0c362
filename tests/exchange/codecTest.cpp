// The field encodings of the submission file, both ways, under a process locale
// whose decimal separator is a point.
#include "exchange/FieldCodec.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>

using namespace fieldcodec;

namespace {

QVariant cur(double v)
{
    return QVariant::fromValue(Currency::fromDouble(v));
}

// The Qt default locale is saved, then replaced with US English, and the C numeric locale is set
// to "C", so any decimal text uses a point. The assertion stops the test if that did not take
// effect.
struct PointLocale : ::testing::Test
{
    QLocale saved;
    void SetUp() override
    {
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        std::setlocale(LC_NUMERIC, "C");
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral("."));
    }
    void TearDown() override { QLocale::setDefault(saved); }
};

} // namespace

TEST_F(PointLocale, TextFieldsKeepTheirWidthInBytes)
{
    struct Case { QVariant value; int n; QByteArray want; };
    // Widths count bytes, not characters: each character becomes one byte of a single-byte code
    // page, a character outside it becomes "?", and the field is padded with blanks or cut.
    const Case cases[] = {
        {QStringLiteral("ROSSI"), 5, "ROSSI"},                 // exactly the width
        {QStringLiteral("ROSSI MARIO"), 5, "ROSSI"},           // a longer one loses its tail
        {QStringLiteral("AB"), 5, "AB   "},
        {QVariant(), 4, "    "},                                // missing: blanks
        {QStringLiteral("a;b"), 4, "a;b "},                     // ";" stays as it is
        {QStringLiteral("città"), 6, "citt\xE0 "},              // one byte per character
        {QStringLiteral("€’"), 3, "\x80\x92 "},
        {QString::fromUcs4(U"x\U0001F600y"), 4, "x?y "},        // outside the BMP: one "?"
        {QString::fromUcs4(U"x\U0001F600y"), 2, "x?"},          // ... also where the field ends
        {QVariant(QString()), 3, "   "},
        {QStringLiteral("\u2028x"), 3, " x "},                  // a line separator too
        {QStringLiteral("ĀB"), 3, "?B "},                       // outside the code page
        {QStringLiteral("a\r\nb\tc"), 6, "a  b c"},             // control characters become blanks
        {QVariant(123456789LL), 9, "123456789"},                // numbers as plain decimal text
        {QVariant(1234567), 9, "1234567  "},
        {QVariant(12.5), 5, "12.5 "},
    };
    for (const Case &c : cases) {
        // The three entry points must agree: the one that returns a new array, the one that
        // appends to a line, and the UTF-8 one.
        EXPECT_EQ(encodeText(c.value, c.n), c.want) << c.value.toString().toStdString();
        // Appended after the bytes of the line before it.
        QByteArray line("AA;");
        encodeText(line, c.value, c.n);
        EXPECT_EQ(line, "AA;" + c.want) << c.value.toString().toStdString();
        // A text as the database holds it, in UTF-8.
        if (c.value.typeId() == QMetaType::QString) {
            // The field is first filled with 'x', so any byte the UTF-8 writer leaves unwritten
            // would show up in the comparison.
            QByteArray field(c.n, 'x');
            encodeUtf8Text(field.data(), c.value.toString().toUtf8(), c.n);
            EXPECT_EQ(field, c.want) << c.value.toString().toStdString();
        }
    }
}

// The bytes of a text given in UTF-8 are those of the text it decodes to, for bytes
// that are no UTF-8 too: every sequence of one and two bytes, and three and four bytes
// from a set that crosses each boundary of the encoding, each in a field that cuts it.
TEST_F(PointLocale, TextFromUtf8BytesIsTheDecodedTextsEncoding)
{
    const QByteArray edges("\x00\x1f\x20\x41\x7f\x80\x81\x8f\x90\x9f\xa0\xbb\xbf\xc0\xc1\xc2\xdf\xe0\xed"
                           "\xef\xf0\xf4\xf5\xff", 24);
    // Inputs are the empty array, three fixed sequences, every one- and two-byte sequence,
    // three-byte sequences starting with any byte followed by two from edges, and four-byte
    // sequences for first bytes from 0xf0 up. That makes 256 × (1 + 256 + 576) + 16 × 13824 + 4 =
    // 434436 inputs.
    QList<QByteArray> inputs{QByteArray(), "\xef\xbb\xbf" "AB", "A\xef\xbb\xbf", "\xc3\xa0\xe2\x82\xac\xc2\x85"};
    const auto bytes = [](std::initializer_list<char> list) { return QByteArray(list.begin(), qsizetype(list.size())); };
    for (int a = 0; a < 256; ++a) {
        inputs << QByteArray(1, char(a));
        for (int b = 0; b < 256; ++b)
            inputs << bytes({char(a), char(b)});
        for (char b : edges)
            for (char c : edges) {
                inputs << bytes({char(a), b, c});
                if (a >= 0xf0)
                    for (char d : edges)
                        inputs << bytes({char(a), b, c, d});
            }
    }
    int wrong = 0;
    for (const QByteArray &utf8 : std::as_const(inputs)) {
        // Widths of 1, 2 and 5 cut multi-byte sequences at different places.
        for (int n : {1, 2, 5}) {
            QByteArray field(n, 'x');
            encodeUtf8Text(field.data(), utf8, n);
            // The expected bytes come from decoding the input with QString::fromUtf8 and encoding
            // the resulting text.
            const QByteArray want = encodeText(QString::fromUtf8(utf8), n);
            // Every mismatch is counted, but only the first five are printed, so a broken writer
            // does not flood the output.
            if (field != want && ++wrong <= 5)
                ADD_FAILURE() << utf8.toHex(' ').toStdString() << " in " << n << ": " << field.toHex(' ').toStdString()
                              << " instead of " << want.toHex(' ').toStdString();
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PointLocale, NumbersDatesFlagsQuantitiesAndUnits)
{
    struct Case { const char *what; std::function<bool(QByteArray &)> encode; QByteArray want; bool ok; };
    // On failure the encoder still writes the full width, as zeros, and returns false. Quantities
    // have seven integer digits, a comma and three decimals; raw 15 stands for 0.0015 and rounds
    // half away from zero to 0,002.
    const Case cases[] = {
        {"N5 42", [](QByteArray &o) { return encodeNumber(o, 42, 5); }, "00042", true},
        {"N5 unsigned", [](QByteArray &o) { return encodeNumber(o, QVariant(42u), 5); }, "00042", true},
        {"N5 missing", [](QByteArray &o) { return encodeNumber(o, QVariant(), 5); }, "00000", true},
        {"N9 largest", [](QByteArray &o) { return encodeNumber(o, 999999999, 9); }, "999999999", true},
        {"N9 too many digits", [](QByteArray &o) { return encodeNumber(o, 1000000000LL, 9); }, "000000000", false},
        {"N3 negative", [](QByteArray &o) { return encodeNumber(o, -1, 3); }, "000", false},
        {"N2 not a number", [](QByteArray &o) { return encodeNumber(o, "x1", 2); }, "00", false},
        {"Q 1234.5", [](QByteArray &o) { return encodeQuantity(o, cur(1234.5)); }, "0001234,500", true},
        {"Q missing", [](QByteArray &o) { return encodeQuantity(o, QVariant()); }, "0000000,000", true},
        {"Q rounds half away", [](QByteArray &o) { return encodeQuantity(o, QVariant::fromValue(Currency::fromRaw(15))); }, "0000000,002", true},
        {"Q largest", [](QByteArray &o) { return encodeQuantity(o, cur(9999999.999)); }, "9999999,999", true},
        {"Q rounds to ten million", [](QByteArray &o) { return encodeQuantity(o, QVariant::fromValue(Currency::fromRaw(99999999995LL))); }, "0000000,000", false},
        {"Q negative", [](QByteArray &o) { return encodeQuantity(o, cur(-0.5)); }, "0000000,000", false},
        {"F true", [](QByteArray &o) { encodeFlag(o, true); return true; }, "1", true},
        {"F -1", [](QByteArray &o) { encodeFlag(o, -1); return true; }, "1", true},
        {"F missing", [](QByteArray &o) { encodeFlag(o, QVariant()); return true; }, "0", true},
        {"D date", [](QByteArray &o) { encodeDate(o, QDate(2013, 2, 8)); return true; }, "20130208", true},
        {"D missing", [](QByteArray &o) { encodeDate(o, QVariant()); return true; }, "        ", true},
        {"U kg", [](QByteArray &o) { encodeUnit(o, Currency::fromInt(1), 1); return true; }, "1", true},
        {"U t", [](QByteArray &o) { encodeUnit(o, Currency::fromInt(1), 2); return true; }, "2", true},
        {"U of a zero quantity", [](QByteArray &o) { encodeUnit(o, Currency(), 2); return true; }, "0", true},
        {"U negative", [](QByteArray &o) { encodeUnit(o, Currency::fromInt(1), QVariant(qlonglong(-2))); return true; }, "-", true},
        {"U missing", [](QByteArray &o) { encodeUnit(o, Currency::fromInt(3), QVariant()); return true; }, "0", true},
    };
    for (const Case &c : cases) {
        QByteArray out;
        EXPECT_EQ(c.encode(out), c.ok) << c.what;
        EXPECT_EQ(out, c.want) << c.what;
    }
}

TEST_F(PointLocale, ReadingFieldsBack)
{
    struct NumberCase { QByteArray in; qint64 want; };
    // Blanks around a number are trimmed and a sign is accepted; any other byte, or a blank inside
    // the number, makes the result 0.
    for (const NumberCase &c : {NumberCase{"00042", 42}, {"  7  ", 7}, {"12a", 0}, {"-5", -5},
                                {"+3", 3}, {"     ", 0}, {"1 2", 0}, {"-", 0}})
        EXPECT_EQ(decodeNumber(c.in), c.want) << c.in.constData();

    struct QuantityCase { QByteArray in; qint64 raw; };
    // Raw values are in ten-thousandths: "0001234,500" gives 12345000, and "7" with no comma gives
    // 70000. A fifth decimal rounds half away from zero, so "0,00005" gives raw 1. A point or a
    // second comma makes the result 0.
    for (const QuantityCase &c : {QuantityCase{"0001234,500", 12345000}, {"1234.5", 0},
                                  {"-2,25", -22500}, {"12,", 0}, {"1,2,3", 0}, {"abc", 0},
                                  {"0,00005", 1}, {"-0,00005", -1}, {"0,00004", 0}, {"   ", 0},
                                  {"7", 70000}})
        EXPECT_EQ(decodeQuantity(c.in).raw(), c.raw) << c.in.constData();

    struct DateCase { QByteArray in; QDate want; };
    // An out-of-range month or day carries over: for "20122532", month 25 is January 2014 and day
    // 32 of that month is 1 February.
    for (const DateCase &c : {DateCase{"20130208", QDate(2013, 2, 8)},
                              {"20120230", QDate(2012, 3, 1)},  // carries into March
                              {"20121301", QDate(2013, 1, 1)},  // month 13: January of the next year
                              {"20122532", QDate(2014, 2, 1)},
                              {"        ", QDate()}, {"00000000", QDate()},
                              {"2012030", QDate()}, {"2012O301", QDate()},
                              // Beyond 9999 after the carry-over: missing, not an error.
                              {"99999999", QDate()}, {"99991301", QDate()},
                              {"99991232", QDate()},
                              // A month or day of 00 is no date.
                              {"20120300", QDate()}, {"20120001", QDate()}})
        EXPECT_EQ(decodeDate(c.in), c.want) << c.in.constData();

    // Text is trimmed at both ends, and an all-blank field reads as a null string.
    EXPECT_EQ(decodeText("  ROSSI  "), QStringLiteral("ROSSI"));
    EXPECT_EQ(decodeText("citt\xE0 \x80\x92"), QStringLiteral("città €’"));
    EXPECT_EQ(decodeText("a;b "), QStringLiteral("a;b"));
    EXPECT_EQ(decodeText("      "), QString());

    // Both a 1 and a 7 read as a set flag; a 0, a blank or a letter reads as unset.
    for (const QByteArray &in : {QByteArray("1"), QByteArray("7")})
        EXPECT_TRUE(decodeFlag(in)) << in.constData();
    for (const QByteArray &in : {QByteArray("0"), QByteArray(" "), QByteArray("x")})
        EXPECT_FALSE(decodeFlag(in)) << in.constData();
    EXPECT_EQ(decodeUnit("2"), 2);
    EXPECT_EQ(decodeUnit("1"), 1);
    // A unit of 0 reads as 1.
    EXPECT_EQ(decodeUnit("0"), 1);
}

TEST_F(PointLocale, WrittenValuesReadBackAsTheyWere)
{
    QByteArray out;
    // A quantity, a date, a missing date and a text with a semicolon must each read back as the
    // value that was written.
    encodeQuantity(out, cur(1234.5));
    EXPECT_EQ(decodeQuantity(out).raw(), Currency::fromDouble(1234.5).raw());
    out.clear();
    encodeDate(out, QDate(2012, 12, 31));
    EXPECT_EQ(decodeDate(out), QDate(2012, 12, 31));
    out.clear();
    encodeDate(out, QVariant());
    EXPECT_FALSE(decodeDate(out).isValid());
    EXPECT_EQ(decodeText(encodeText(QStringLiteral("a;b"), 10)), QStringLiteral("a;b"));
}
