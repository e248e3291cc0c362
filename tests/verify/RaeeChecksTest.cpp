// The WEEE checks: TRA and CR cards against their waste rows and modules.

#include "ChecksFixture.h"

namespace {

using fx::Fields;
using fx::Module;
using fx::RaeeCard;
using fx::operationRow;
using fx::wasteRow;
using fx::RT, fx::DR, fx::TE, fx::MG, fx::T, fx::TRA, fx::CR;

// Each constant is a report text block, one string per line. A trailing empty string is an
// expected blank line, so blocks without one run straight into the comparison line passed with the
// finding.
const Lines ReceivedRt = Lines() + "La quantità ricevuta da terzi dev'essere uguale"
    + "alla somma delle quantità indicate nei moduli RT-RAEE.";
const Lines DrModule = Lines() + "la quantità conferita nell'anno dev'essere uguale alla somma"
    + "delle quantità conferite ripartite per destinazione del rifiuto.";
const Lines Delivered = Lines() + "la quantità del rifiuto consegnato a terzi della scheda,"
    + "dev'essere uguale alla somma delle quantità" + "di tutti i moduli DR_RAEE allegati alla stessa.";
const Lines NoOriginDr = Lines() + "la somma delle quantità in origine (ricevuto + prodotto) è ZERO"
    + "mentre la quantità conferita è DIVERSA DA ZERO." + "";
const Lines NoOriginTe = Lines() + "la somma delle quantità in origine (ricevuto + prodotto) è ZERO"
    + "e sono presenti moduli TE-RAEE." + "";
const Lines NoOriginMg = Lines() + "la quantità in origine (ricevuto + prodotto) è ZERO"
    + "mentre la somma delle attività di recupero o smaltimento" + "svolte nell'unità locale è DIVERSA DA ZERO." + "";
const Lines AllZero = Lines() + "La somma delle quantità in origine, destinazione e dei moduli MG-RAEE è ZERO." + "";
const Lines OriginZero = Lines() + "La somma delle quantità in origine (ricevuto + prodotto) è ZERO,"
    + "mentre la somma delle quantità in destinazione e dei moduli" + "MG-RAEE associati è DIVERSA DA ZERO." + "";
const Lines TotalZero = Lines() + "La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,"
    + "mentre la somma delle quantità in destinazione e dei moduli MG-RAEE associati è ZERO." + "";

// This is the heading of cleanTra(), a TRA card of category 1, used for findings about the whole
// card.
const char *const Tra = "Scheda TRA-RAEE categoria: 1";

// Builds the heading of a finding about one waste code: code("200123") gives "Scheda TRA-RAEE
// categoria: 1 codice rifiuto: 200123".
QString code(const char *waste, const char *card = Tra)
{
    return QString::fromUtf8(card) + QStringLiteral(" codice rifiuto: ") + QLatin1String(waste);
}

// An RT comparison: the compared values, then one more empty line.
Lines received(const char *waste, const char *compared)
{
    return E(code(waste), ReceivedRt, compared) + "";
}

// Starts from cleanTra(). Each given field is inserted over the clean field of the same name, and
// the rows and modules are appended after the clean card's own.
RaeeCard tra(const Fields &fields, QList<Fields> rows = {}, QList<Module> modules = {})
{
    RaeeCard c = cleanTra();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        c.fields.insert(it.key(), it.value());
    c.rows += rows;
    c.modules += modules;
    return c;
}

// Builds a module of kind tipo for one waste code. The quantity is in kilograms unless unit says
// otherwise, and rows are its operation rows.
Module mod(int tipo, const char *waste, double q, QList<Fields> rows = {}, int unit = fx::Kg)
{
    return {tipo, qty("qtaMod", q, unit).set("rifCod", waste), std::move(rows)};
}

class RaeeChecks : public ChecksFixture
{
};

// Each row gives the case name, the declaration, the expected report lines and the expected level.
// Received rows of one code are summed and units converted before comparing: 60 + 40 kg in
// positions 1 and 2 balance an RT module of 0.1 t. In the ordering case b00001 balances and drops
// out. The remaining module codes follow in byte order, 200121 then B00001, and after them comes
// 200135, which has no module. DR numbering restarts for each code, and the codes again go in byte
// order, 200123 before 200135.
TEST_F(RaeeChecks, CardsAgainstRowsAndModules)
{
    runTable({
        {"the clean card", withRaee({cleanTra()}), {}, 0},
        {"an empty card: one error and nothing else", withRaee({{TRA, 1}}), E(Tra, AllZero), 2},
        {"a TE module for a code not held, then an empty card",
         withRaee({{TRA, 1, {}, {}, {mod(TE, "200123", 0)}}, {TRA, 2}}),
         W(code("200123"), NoOriginTe) + E("Scheda TRA-RAEE categoria: 2", AllZero), 2},
        {"a CR card is never compared with RT modules; its rows count in origin",
         withRaee({{CR, 3, qty("qtaGiac", 100), {wasteRow(1, "200123", 100)}, {mod(RT, "200123", 50)}}}), {}, 0},
        {"a kind outside the list is a CR card", withRaee({{5, 1}}), E("Scheda CR-RAEE categoria: 1", AllZero), 2},
        {"one code received in positions 1 and 2 against RT modules of 0.1 t",
         withRaee({{TRA, 1, qty("qtaGiac", 100), {wasteRow(1, "200123", 60), wasteRow(2, "200123", 40)},
                    {mod(RT, "200123", 0.1, {}, T)}}}),
         {}, 0},
        {"module codes first, then received codes without modules",
         withRaee({tra({}, {wasteRow(2, "200135", 20)}, {mod(RT, "200121", 30)})}),
         received("200121", "Ricevuta da terzi: 0 Kg - Somma RT-RAEE: 30 Kg")
             + received("200135", "Ricevuta da terzi: 20 Kg - Somma RT-RAEE: 0 Kg"),
         2},
        {"produced rows count in origin but are not compared",
         withRaee({tra({}, {wasteRow(3, "160216", 50)})}), {}, 0},
        {"codes differing in case are two codes",
         withRaee({tra({}, {wasteRow(1, "a00001", 10), wasteRow(1, "A00001", 10)}, {mod(RT, "A00001", 10)})}),
         received("a00001", "Ricevuta da terzi: 10 Kg - Somma RT-RAEE: 0 Kg"), 2},
        {"received rows and RT modules each in code byte order, whatever order they were typed in",
         withRaee({tra({}, {wasteRow(1, "b00001", 10), wasteRow(2, "200135", 20), wasteRow(1, "B00001", 5)},
                       {mod(RT, "b00001", 10), mod(RT, "200121", 30), mod(RT, "B00001", 3)})}),
         received("200121", "Ricevuta da terzi: 0 Kg - Somma RT-RAEE: 30 Kg")
             + received("B00001", "Ricevuta da terzi: 5 Kg - Somma RT-RAEE: 3 Kg")
             + received("200135", "Ricevuta da terzi: 20 Kg - Somma RT-RAEE: 0 Kg"),
         2},
        {"DR modules numbered from 1 within each code",
         withRaee({tra(qty("srQta", 40), {wasteRow(3, "200135", 10)},
                       {mod(DR, "200135", 10), mod(DR, "200123", 10), mod(DR, "200135", 10), mod(DR, "200123", 10)})}),
         W(code("200123") + " modulo DR-RAEE n. 1", DrModule, "q.ta conferita: 10 Kg - Somma q.ta: 0 Kg")
             + W(code("200123") + " modulo DR-RAEE n. 2", DrModule, "q.ta conferita: 10 Kg - Somma q.ta: 0 Kg")
             + W(code("200135") + " modulo DR-RAEE n. 1", DrModule, "q.ta conferita: 10 Kg - Somma q.ta: 0 Kg")
             + W(code("200135") + " modulo DR-RAEE n. 2", DrModule, "q.ta conferita: 10 Kg - Somma q.ta: 0 Kg"),
         1},
        {"destinations summed whatever the operation",
         withRaee({tra(qty("srQta", 30), {},
                       {mod(DR, "200123", 30, {operationRow(1, "R1", 10), operationRow(2, "D1", 10),
                                               Fields{{"Codice", "R4"}}.qty("qta", 10)})})}),
         {}, 0},
        {"delivered 0 with DR modules of 2 t",
         withRaee({tra({}, {}, {mod(DR, "200123", 2, {operationRow(1, "R4", 2, T)}, T)})}),
         W(Tra, Delivered, "Quantità consegnata: 0 t - Somma DR-RAEE: 2 t") + "", 1},
        {"a DR module of a code the card does not hold",
         withRaee({tra(qty("srQta", 10), {}, {mod(DR, "200121", 10, {operationRow(1, "R4", 10)})})}),
         W(code("200121"), NoOriginDr), 1},
        {"MG operations on a code the card does not hold",
         withRaee({tra({}, {}, {mod(MG, "200121", 0, {operationRow(1, "R4", 10)})})}), W(code("200121"), NoOriginMg), 1},
        {"a code produced by the card has an origin",
         withRaee({tra(qty("srQta", 10), {wasteRow(3, "200121", 5)},
                       {mod(DR, "200121", 10, {operationRow(1, "R4", 10)}), mod(TE, "200121", 10),
                        mod(MG, "200121", 0, {operationRow(1, "R4", 10)})})}),
         {}, 0},
        {"nothing received or produced but a stock", withRaee({{TRA, 1, qty("qtaGiac", 50)}}), W(Tra, OriginZero), 1},
        {"MG presence counts as 1 kg", withRaee({{TRA, 1, {}, {}, {mod(MG, "200121", 5)}}}), W(Tra, OriginZero), 1},
        {"rows and nothing else", withRaee({{TRA, 1, {}, {wasteRow(3, "160216", 10)}}}), W(Tra, TotalZero), 1},
    });
}

// Three empty cards typed as CR 1, TRA 4, TRA 2 come out as TRA 2, TRA 4, CR 1: TRA cards before
// CR cards, each kind sorted by category. Keeping only lines that start with E leaves one heading
// per card, since each empty card raises a single finding.
TEST_F(RaeeChecks, CardsInKindAndCategoryOrder)
{
    int level = -1;
    const Lines got = check(withRaee({{CR, 1}, {TRA, 4}, {TRA, 2}}), level);
    QStringList headings;
    for (const QString &l : got)
        if (l.startsWith(u'E'))
            headings << l;
    EXPECT_EQ(headings, QStringList({"E Scheda TRA-RAEE categoria: 2", "E Scheda TRA-RAEE categoria: 4",
                                     "E Scheda CR-RAEE categoria: 1"}));
}

} // namespace
