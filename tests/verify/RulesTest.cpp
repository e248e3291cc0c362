// The comparison rules every check rests on: kilograms, the 5% rule, the
// compared-values line, and the level an entry leaves.

#include "support/TempDir.h"
#include "verify/Kg.h"
#include "verify/VerificaReport.h"

#include "platform/text/Currency.h"

#include <gtest/gtest.h>

namespace {

// Wraps a double as a Currency inside a QVariant, the form in which inKg receives its quantity.
QVariant q(double value)
{
    return QVariant::fromValue(Currency::fromDouble(value));
}

// Shorthand for a Kg built from a double. The raw value counts ten-thousandths of a kilogram, so
// 2.5 kg is raw 25000.
Kg kg(double value)
{
    return Kg::fromDouble(value);
}

// The largest quantity the import stores, in ten-thousandths.
constexpr qint64 MaxStored = 99'999'999'999LL * 10000;

// Unit 1 keeps the quantity as kilograms. Unit 2, a null unit or any other unit multiplies by
// 1000. A null quantity gives 0. Example: 2.5 is raw 25000, and with unit 2 it becomes 25000000.
// The last case needs Kg::Raw to hold the stored maximum times 1000.
TEST(Rules, InKgConvertsByUnit)
{
    struct Case
    {
        QVariant quantity, unit;
        Kg::Raw expected;
    };
    const Case cases[] = {
        {QVariant(), 1, 0},
        {q(2.5), 1, 25000},
        {q(2.5), 2, 25000000},
        {q(2.5), QVariant(), 25000000},
        {q(2.5), 7, 25000000},  // any other unit counts tonnes
        {q(-3), 1, -30000},
        {QVariant::fromValue(Currency::fromRaw(MaxStored)), 2, Kg::Raw(MaxStored) * 1000},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(inKg(c.quantity, c.unit).raw() == c.expected)
            << c.quantity.toString().toStdString() << " unit " << c.unit.toString().toStdString();
}

// Out of tolerance means the difference is more than 5% of the first value. 100 against 105 is
// exactly 5% and passes, but 105.001 fails. 95 against 100 fails, since 5% of 95 is 4.75. A zero
// base fails on any nonzero difference.
TEST(Rules, FuoriTolleranzaTakesThePercentageOfTheFirstValue)
{
    struct Case
    {
        Kg a, b;
        bool expected;
    };
    // Beyond 64 bits: the stored maximum in tonnes, summed over many modules.
    const Kg huge = Kg::fromRaw(Kg::Raw(MaxStored) * 1000 * 40);
    // Dividing by 100 before multiplying keeps each step in range. 96% is 4% off and inside the
    // rule; 94% is 6% off and outside it.
    const Kg hugeWithin = Kg::fromRaw(huge.raw() / 100 * 96);
    const Kg hugeBeyond = Kg::fromRaw(huge.raw() / 100 * 94);
    const Case cases[] = {
        {kg(0), kg(0), false},
        {kg(0), kg(0.001), true},
        {kg(100), kg(105), false},
        {kg(100), kg(105.001), true},
        {kg(100), kg(95), false},
        {kg(95), kg(100), true},
        {kg(-100), kg(50), false},  // a negative base: the quotient is never above 5
        // 100 * |a - b| overflows 64 bits here; the answer must still be right.
        {Kg::fromRaw(Kg::Raw(MaxStored) * 1000), Kg::fromRaw(Kg::Raw(MaxStored) * 1000 / 100 * 94), true},
        {Kg::fromRaw(Kg::Raw(MaxStored) * 1000), Kg::fromRaw(Kg::Raw(MaxStored) * 1000 / 100 * 96), false},
        {huge, hugeWithin, false},
        {huge, hugeBeyond, true},
        {huge, kg(0), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fuoriTolleranza(c.a, c.b), c.expected) << c.a.format().toStdString() << " / " << c.b.format().toStdString();
}

// When every value, the third included, is a whole number of tonnes, the line shows all of them in
// t. Otherwise it shows all of them in Kg, with dots grouping thousands and a comma before three
// decimals. Decimals appear only for a value with a fraction, and digits past the third place are
// dropped, as 1234567.0004 shows.
TEST(Rules, ComparedValuesUseOneUnitForTheLine)
{
    struct Case
    {
        Kg a, b;
        std::optional<Kg> c;
        const char *expected;
    };
    const Case cases[] = {
        {kg(2000), kg(3000), {}, "A: 2 t - B: 3 t"},
        {kg(2000), kg(2500), {}, "A: 2.000 Kg - B: 2.500 Kg"},
        {kg(0), kg(1000), {}, "A: 0 t - B: 1 t"},
        {kg(1500.25), kg(1500), {}, "A: 1.500,250 Kg - B: 1.500 Kg"},
        {kg(10), kg(0), {}, "A: 10 Kg - B: 0 Kg"},
        {kg(10000), kg(10000), kg(0), "A: 10 t - B: 10 t - C: 0 t"},
        {kg(10000), kg(10000), kg(500), "A: 10.000 Kg - B: 10.000 Kg - C: 500 Kg"},
        {kg(2000), kg(3000), kg(0.5), "A: 2.000 Kg - B: 3.000 Kg - C: 0,500 Kg"},
        {kg(-1000), kg(1000), {}, "A: -1 t - B: 1 t"},
        {kg(-2.5), kg(1234567.0004), {}, "A: -2,500 Kg - B: 1.234.567 Kg"},
        {Kg::fromRaw(Kg::Raw(MaxStored) * 1000), kg(0), {}, "A: 99.999.999.999 t - B: 0 t"},
    };
    for (const Case &c : cases) {
        // The third value is passed, labelled C, only when the case has one.
        const auto third = c.c ? std::optional(std::make_pair(QStringLiteral("C"), *c.c)) : std::nullopt;
        EXPECT_EQ(confrontoText("A", c.a, "B", c.b, third), QString::fromUtf8(c.expected));
    }
}

// The level is 0 with no entries, 1 with warnings only, and 2 once any error appears, whatever the
// order.
TEST(Rules, LevelIsTheWorstEntry)
{
    TempDir dir;
    // The report folder is set on the class, so it is cleared at the end to keep it from carrying
    // into later tests.
    VerificaReport::setFolder(dir.path());
    struct Case
    {
        const char *entries;  // E error, W warning
        int level;
    };
    const Case cases[] = {{"", 0}, {"W", 1}, {"WW", 1}, {"E", 2}, {"EW", 2}, {"WE", 2}};
    for (const Case &c : cases) {
        VerificaReport report;
        // Each case starts from a reset report with one declaration opened before its entries are
        // recorded.
        report.reset();
        report.beginDeclaration({.saID = 1, .CodFisc = "01234567890", .RagSoc = "DITTA"});
        for (const char *e = c.entries; *e; ++e) {
            if (*e == 'E')
                report.segnalaErrore("x");
            else
                report.segnalaAvviso("x");
        }
        EXPECT_EQ(report.level(), c.level) << c.entries;
        // The report is closed before the next case builds its own.
        report.close();
    }
    VerificaReport::setFolder(QString());
}

} // namespace
