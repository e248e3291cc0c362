// The merge of a module form's waste-code list.

#include "platform/text/Currency.h"
#include "vfu/ModuleList.h"

#include <gtest/gtest.h>

namespace {

using namespace modulelist;

// Wraps an amount as a Currency QVariant, the form the third field of a module row takes in these
// cases.
QVariant money(double v)
{
    return QVariant::fromValue(Currency::fromDouble(v));
}

// Prints each entry as "code description picture" and joins them with " | ". A null description
// prints empty, hence the double space in "160117  20".
QString show(const QList<Entry> &entries)
{
    QStringList out;
    for (const Entry &e : entries)
        out << QStringLiteral("%1 %2 %3").arg(e.code, e.description).arg(e.picture);
    return out.join(QLatin1String(" | "));
}

TEST(ModuleList, MergeGivesOneEntryPerCodeInCodeOrderWithTheRulesPictures)
{
    // a gives codes with descriptions, and b gives codes with an amount as the third field.
    const QList<Row> a = {{"160103", "pneumatici", {}},
                          {"160104", "veicoli", {}},
                          {"160106", "veicoli bonificati", {}},
                          {"160117", QVariant(), {}}};
    const QList<Row> b = {{"160102", "altro", QVariant()},
                          {"160104", "veicoli", QVariant()},
                          {"160106", "veicoli bonificati", money(0)},
                          {"160117", "ferrosi", money(12.5)},
                          {"200101", QVariant(), QVariant()}};
    struct Case { Comunicazione c; const char *expected; };
    const Case cases[] = {
        {Comunicazione::Veicoli,
         "160102 altro 21 | 160103 pneumatici 0 | 160104 veicoli 21 | 160106 veicoli bonificati 20 | 160117  20 | 200101  21"},
        {Comunicazione::Raee,
         "160102 altro 21 | 160103 pneumatici 0 | 160104 veicoli 21 | 160106 veicoli bonificati 21 | 160117  20 | 200101  21"},
    };
    // The two rules differ only on 160106, whose amount is zero: Veicoli gives 20 and Raee gives
    // 21. For both, a code only in a gets 0, a null amount gets 21 and 12.5 gets 20.
    for (const Case &c : cases)
        EXPECT_EQ(show(merge(a, b, c.c)), c.expected);
}

TEST(ModuleList, MergeSkipsNullCodesAndRepeatedCodes)
{
    struct Case { QList<Row> a, b; const char *expected; };
    // The cases show several rules. The first row per code wins, so "160104 a" survives its
    // repeat. A null code is dropped from either list. A code only in b gets 21 and b's first
    // description.
    const Case cases[] = {
        {{}, {}, ""},
        {{{QVariant(), "senza codice", {}}, {"160104", "veicoli", {}}}, {}, "160104 veicoli 0"},
        {{}, {{QVariant(), "x", money(1)}, {"160104", "v", money(1)}}, "160104 v 21"},
        {{{"160104", "a", {}}, {"160104", "b", {}}}, {{"160104", "a", money(1)}}, "160104 a 20"},
        {{{"160106", "a", {}}}, {{"160104", "b", {}}, {"160104", "c", {}}}, "160104 b 21 | 160106 a 0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(show(merge(c.a, c.b, Comunicazione::Veicoli)), c.expected);
}

TEST(ModuleList, ReceivedListAppendsCodesWithModulesOnlyAtTheEnd)
{
    const QList<Row> ricevuti = {{"160104", "veicoli", {}}, {"160106", "bonificati", {}}, {"160122", QVariant(), {}}};
    const QList<Row> conModuli = {{"160101", 2, {}}, {"160106", 1, {}}, {"200101", 3, {}}, {QVariant(), 1, {}}};
    const QString missing = RifiutoNonTrovato;
    // Received codes keep their order, with 0, or 20 when the code has a module (160106). Codes
    // found only in conModuli follow in code order with RifiutoNonTrovato and 21, and the null
    // code is dropped.
    EXPECT_EQ(show(mergeRicevuti(ricevuti, conModuli)),
              "160104 veicoli 0 | 160106 bonificati 20 | 160122  0 | 160101 " + missing + " 21 | 200101 " + missing
                  + " 21");
    EXPECT_EQ(show(mergeRicevuti({}, {})), "");
}

} // namespace
