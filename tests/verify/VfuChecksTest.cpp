// The vehicle checks: AUT, ROT and FRA cards against their waste rows and modules.

#include "ChecksFixture.h"

namespace {

using fx::Declaration;
using fx::Fields;
using fx::Module;
using fx::VfuCard;
using fx::operationRow;
using fx::wasteRow;
using fx::RT, fx::DR, fx::TE, fx::MG, fx::T, fx::AUT, fx::ROT, fx::FRA;

// Each `+` adds one piece of the expected message in the order the check writes them. Some
// constants end with an empty piece and some do not, so that trailing piece is part of the
// expected text and must be kept.
const Lines ReceivedRt = Lines() + "la quantità ricevuta da terzi dev'essere uguale"
    + "alla somma delle quantità indicate nei moduli RT-VEIC.";
const Lines No160104 = Lines() + "Per il CER 160104 la quantità ricevuta è ZERO." + "";
const Lines Split1980 = Lines() + "la quantità specificata è diversa dalla somma delle quantità"
    + "indicate nei campi: precedente al 1980 e successivo al 1980." + "";
const Lines DrModule = Lines() + "la quantità conferita nell'anno dev'essere uguale alla somma"
    + "delle quantità conferite ripartite per destinazione del rifiuto.";
const Lines DeliveredZero = Lines() + "la quantità del rifiuto consegnato a terzi della scheda è ZERO,"
    + "mentre la somma delle quantità di tutti i CER  riportati" + "nei moduli DR-VEIC allegati alla stessa è diversa da ZERO.";
const Lines DeliveredDiffers = Lines() + "la quantità del rifiuto consegnato a terzi della scheda,"
    + "dev'essere uguale alla somma delle quantità" + "di tutti moduli DR-VEIC allegati alla stessa.";
// Builds the disposal, material and energy messages, which share their middle two pieces. They
// differ only in the first piece, naming the activity, and the fourth, naming the range of
// operation codes counted.
Lines splitLines(const char *first, const char *fourth)
{
    return Lines() + first + "RIEPILOGO ATTIVITA' per la gestione è diversa dalla somma delle quantità"
        + "di tutti i CER riportati nei moduli DR-VEIC allegati alla scheda," + fourth;
}
const Lines DisposalSplit = splitLines("la quantità a smaltimento svolta presso terzi indicata in",
                                       "indicate come avviate a smaltimento (da D1 a D15).");
const Lines MaterialSplit = splitLines("la quantità a recupero di materia svolta presso terzi indicata in",
                                       "indicate come avviate alle operazioni di recupero (da R2 a R13).");
const Lines EnergySplit = splitLines("la quantità a recupero di energia svolta presso terzi indicata in",
                                     "indicate come avviate alle operazioni di recupero R1.");
const Lines NoOriginDr = Lines() + "la quantità in origine (ricevuto + prodotto) è ZERO"
    + "mentre la quantità conferita è DIVERSA DA ZERO." + "";
const Lines NoOriginTe = Lines() + "la quantità in origine (ricevuto + prodotto) è ZERO"
    + "mentre la quantità trasportata è DIVERSA DA ZERO." + "";
const Lines NoOriginMg = Lines() + "la quantità in origine (ricevuto + prodotto) è ZERO"
    + "mentre la somma delle attività di recupero o smaltimento" + "svolte nell'unità locale è DIVERSA DA ZERO." + "";
const Lines AllZero = Lines() + "La somma delle quantità in origine, destinazione e riepilogo attività"
    + "e dei moduli MG-VEIC è ZERO." + "";
const Lines OriginZero = Lines() + "La somma delle quantità in origine (ricevuto + prodotto) è ZERO,"
    + "mentre la somma delle quantità in destinazione e riepilogo"
    + "attività svolta in proprio/presso terzi è DIVERSA DA ZERO." + "";
const Lines ActivityZero = Lines() + "La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,"
    + "mentre la somma delle quantità in destinazione e riepilogo" + "attività svolta in proprio/presso terzi è ZERO." + "";
const Lines SummaryZero = Lines() + "La somma delle quantità in riepilogo attività" + "e dei moduli MG-VEIC è ZERO." + "";

// Location used by the messages that concern a ROT card as a whole rather than one of its waste
// codes.
const char *const Rot = "Scheda ROT";

// Location of a message about one waste code of a card. For example, code("ROT", "160106") gives
// "Scheda ROT codice rifiuto: 160106". Both arguments go into one `arg` call, so a `%` inside the
// waste code cannot be taken for a placeholder.
QString code(const char *card, const char *waste)
{
    return QStringLiteral("Scheda %1 codice rifiuto: %2").arg(QLatin1String(card), QLatin1String(waste));
}

// The clean ROT card with changes.
VfuCard rot(const Fields &fields, QList<Fields> rows = {}, QList<Module> modules = {})
{
    // Starts from the clean ROT card so each case only states what it changes; `insert` overwrites
    // any field of the same name.
    VfuCard c = cleanRot();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        c.fields.insert(it.key(), it.value());
    // Rows and modules are appended after the clean card's own, not put in their place, so the
    // clean card's data takes part in every check too.
    c.rows += rows;
    c.modules += modules;
    return c;
}

// The module's quantity goes in `qtaMod` with its unit (kilograms unless given), and its waste
// code goes in `rifCod`. `rows` become the module's operation rows.
Module mod(int tipo, const char *waste, double q, QList<Fields> rows = {}, int unit = fx::Kg)
{
    return {tipo, qty("qtaMod", q, unit).set("rifCod", waste), std::move(rows)};
}

class VfuChecks : public ChecksFixture
{
};

TEST_F(VfuChecks, CardsAgainstRowsAndModules)
{
    // Each case gives a name, the declaration to check, the expected lines in order, and the level
    // the run must end at. The level is 0 where nothing is expected, 1 where only `W` lines are
    // expected, and 2 as soon as an `E` line is. The unit cases rest on conversion before
    // comparing: 1 t received equals RT modules of 600 + 400 kg. The 96 and 94 cases fix the
    // tolerance: against 100 received, a difference of 4 passes and a difference of 6 fails. In
    // the destinations case, the row with no `Posizione` still counts as R1 energy, making 10 + 10
    // energy, 10 material and 10 disposal.
    runTable({
        {"the clean card", withVfu({cleanRot()}), {}, 0},
        {"an empty card: the zero error and the summary warning", withVfu({{ROT}}), E(Rot, AllZero) + W(Rot, SummaryZero), 2},
        {"an empty AUT card: the 160104 warning first", withVfu({{AUT}}),
         W("Scheda AUT", No160104) + E("Scheda AUT", AllZero) + W("Scheda AUT", SummaryZero), 2},
        {"a kind outside the list is FRA", withVfu({{7}}), E("Scheda FRA", AllZero) + W("Scheda FRA", SummaryZero), 2},
        {"cards in kind order, whatever order they were typed in", withVfu({{7}, {ROT}}),
         E(Rot, AllZero) + W(Rot, SummaryZero) + E("Scheda FRA", AllZero) + W("Scheda FRA", SummaryZero), 2},
        {"units: 1 t received against RT modules of 1000 kg",
         withVfu({{ROT, qty("qtaProprio", 5), {wasteRow(1, "160106", 1, T)}, {mod(RT, "160106", 600), mod(RT, "160106", 400)}}}),
         {}, 0},
        {"received 100 against RT 96 passes", withVfu({{ROT, qty("qtaProprio", 5), {wasteRow(1, "160106", 100)}, {mod(RT, "160106", 96)}}}),
         {}, 0},
        {"received 100 against RT 94 fails",
         withVfu({{ROT, qty("qtaProprio", 5), {wasteRow(1, "160106", 100)}, {mod(RT, "160106", 94)}}}),
         E(code("ROT", "160106"), ReceivedRt, "Ricevuta da terzi: 100 Kg - Somma RT-VEIC: 94 Kg"), 2},
        {"a code in RT modules only, then a code received only, in table order",
         withVfu({rot({}, {wasteRow(1, "160117", 50)}, {mod(RT, "160107", 5)})}),
         E(code("ROT", "160117"), ReceivedRt, "Ricevuta da terzi: 50 Kg - Somma RT-VEIC: 0 Kg")
             + E(code("ROT", "160107"), ReceivedRt, "Ricevuta da terzi: 0 Kg - Somma RT-VEIC: 5 Kg"),
         2},
        {"received codes in byte order, whatever order the rows were typed in",
         withVfu({rot({}, {wasteRow(1, "b60001", 10), wasteRow(1, "B60001", 20), wasteRow(2, "160107", 5),
                           wasteRow(1, "160106", 30)})}),
         E(code("ROT", "160106"), ReceivedRt, "Ricevuta da terzi: 30 Kg - Somma RT-VEIC: 0 Kg")
             + E(code("ROT", "B60001"), ReceivedRt, "Ricevuta da terzi: 20 Kg - Somma RT-VEIC: 0 Kg")
             + E(code("ROT", "b60001"), ReceivedRt, "Ricevuta da terzi: 10 Kg - Somma RT-VEIC: 0 Kg"),
         2},
        {"AUT without 160104 and a 1980 split of 10 t",
         withVfu({{AUT, qty("qtaProprio", 100).qty("qtaPre80", 10, T), {wasteRow(1, "160106", 100)}, {mod(RT, "160106", 100)}}}),
         W("Scheda AUT", No160104) + E("Scheda AUT codice rifiuto: 160104", Split1980), 2},
        {"AUT: 160104 received and split agree",
         withVfu({{AUT, qty("qtaProprio", 100).qty("qtaPre80", 60).qty("qtaPost80", 0.04, T),
                   {wasteRow(1, "160104", 100)}, {mod(RT, "160104", 100)}}}),
         {}, 0},
        {"a DR module without destination rows", withVfu({rot(qty("qtaTerzi", 50), {}, {mod(DR, "160106", 50)})}),
         W(code("ROT", "160106") + " modulo DR-VEIC n. 1", DrModule, "q.ta conferita: 50 Kg - Somma q.ta: 0 Kg"), 1},
        {"DR modules numbered across the card's codes",
         withVfu({rot(qty("qtaTerzi", 40), {wasteRow(2, "160107", 10)},
                      {mod(DR, "160107", 10), mod(DR, "160106", 10), mod(DR, "160107", 10), mod(DR, "160106", 10)})}),
         W(code("ROT", "160106") + " modulo DR-VEIC n. 1", DrModule, "q.ta conferita: 10 Kg - Somma q.ta: 0 Kg")
             + W(code("ROT", "160106") + " modulo DR-VEIC n. 2", DrModule, "q.ta conferita: 10 Kg - Somma q.ta: 0 Kg")
             + W(code("ROT", "160107") + " modulo DR-VEIC n. 3", DrModule, "q.ta conferita: 10 Kg - Somma q.ta: 0 Kg")
             + W(code("ROT", "160107") + " modulo DR-VEIC n. 4", DrModule, "q.ta conferita: 10 Kg - Somma q.ta: 0 Kg"),
         1},
        {"destinations: R1 energy, other codes material, other positions disposal",
         withVfu({rot(qty("qtaTerzi", 40).qty("qtaRecEner", 10).qty("qtaRecMat", 10).qty("qtaSmalt", 20), {},
                      {mod(DR, "160106", 40,
                           {operationRow(1, "R1", 10), operationRow(1, "R4", 10), operationRow(2, "D1", 10),
                            Fields{{"Codice", "R1"}}.qty("qta", 10)})})}),
         {}, 0},
        {"destinations disagreeing with the card's split",
         withVfu({rot(qty("qtaTerzi", 30).qty("qtaRecEner", 10).qty("qtaRecMat", 10).qty("qtaSmalt", 10), {},
                      {mod(DR, "160106", 30, {operationRow(1, "R4", 10), operationRow(1, "R5", 10), operationRow(3, "D1", 10)})})}),
         W(Rot, MaterialSplit, "Q.ta a recupero materia: 10 Kg - Somma DR-VEIC: 20 Kg")
             + W(Rot, EnergySplit, "Q.ta a recupero energia: 10 Kg - Somma DR-VEIC: 0 Kg"),
         1},
        {"disposal by third parties without DR destinations", withVfu({rot(qty("qtaSmalt", 1, T))}),
         W(Rot, DisposalSplit, "Quantità a smaltimento: 1 t - Somma DR-VEIC: 0 t"), 1},
        {"delivered 0 with DR modules above 0",
         withVfu({rot(qty("qtaSmalt", 50), {}, {mod(DR, "160106", 50, {operationRow(2, "D1", 50)})})}),
         W(Rot, DeliveredZero, "Quantità consegnata: 0 Kg - Somma DR-VEIC: 50 Kg"), 1},
        {"delivered differing from the DR modules",
         withVfu({rot(qty("qtaTerzi", 100).qty("qtaSmalt", 50), {}, {mod(DR, "160106", 50, {operationRow(2, "D1", 50)})})}),
         W(Rot, DeliveredDiffers, "Quantità consegnata: 100 Kg - Somma DR-VEIC: 50 Kg"), 1},
        {"DR and TE modules of a code the card does not hold: DR first",
         withVfu({rot({}, {}, {mod(TE, "160122", 5), mod(DR, "160122", 0)})}),
         W(code("ROT", "160122"), NoOriginDr) + W(code("ROT", "160122"), NoOriginTe), 1},
        {"MG operations on a code the card does not hold",
         withVfu({rot({}, {}, {mod(MG, "160122", 0, {operationRow(1, "R4", 10)})})}), W(code("ROT", "160122"), NoOriginMg), 1},
        {"nothing received or produced but an activity", withVfu({{ROT, qty("qtaProprio", 100)}}), W(Rot, OriginZero), 1},
        {"rows but no delivery or activity, only stock",
         withVfu({{ROT, qty("qtaGiac", 100), {wasteRow(2, "160106", 100)}}}), W(Rot, ActivityZero), 1},
        {"FRA activity only in own disposal and own recovery, scrap and Proler in no check",
         withVfu({{FRA, qty("qtaProprio", 50).qty("qtaPost80", 50).qty("qtaPre80", 999).qty("qta104", 999),
                   {wasteRow(2, "160106", 100)}}}),
         {}, 0},
        {"AUT: the 1980 split is no activity",
         withVfu({{AUT, qty("qtaPre80", 60).qty("qtaPost80", 40), {wasteRow(1, "160104", 100)}, {mod(RT, "160104", 100)}}}),
         W("Scheda AUT", ActivityZero) + W("Scheda AUT", SummaryZero), 1},
        {"an MG stock alone keeps the card from being empty",
         withVfu({{ROT, {}, {}, {{MG, qty("qtaMod", 1, T).qty("qtaDep", 0).set("rifCod", "160106")}}}}), {}, 0},
    });
}

// Modules whose code the card does not hold: a code's origin is the raw sum of the
// card's rows of exactly that code, whatever their position and unit.
TEST_F(VfuChecks, ModulesOfCodesWithoutOrigin)
{
    // Module whose `rifCod` is a null QVariant. Next to `mod(DR, "", 0)`, it shows that a missing
    // code and an empty code both produce a message at the location "Scheda ROT codice rifiuto: ",
    // with nothing after the colon.
    const auto noCode = [](int tipo) { return Module{tipo, qty("qtaMod", 0).set("rifCod", QVariant())}; };
    // Codes are expected in byte order: digits before uppercase before lowercase, so 160122,
    // B60002, b60001. In the units case, 1 t and -1 kg are added as raw numbers to 0, so the code
    // still counts as having no origin. In the last case, the MG operations of 160126 sum to 10 +
    // -10 = 0, so no warning is given. 160124 sums to 10 with no rows, so it warns. 160123 has a
    // produced row, so it is silent. The DR line for 160125 comes before the MG line.
    runTable({
        {"codes in byte order, DR before TE within a code, one of those differing in case alone, the first",
         withVfu({rot({}, {}, {mod(DR, "b60001", 0), mod(TE, "160122", 5), mod(DR, "B60001", 0), mod(DR, "B60002", 0),
                               mod(DR, "160122", 0)})}),
         W(code("ROT", "160122"), NoOriginDr) + W(code("ROT", "160122"), NoOriginTe) + W(code("ROT", "B60002"), NoOriginDr)
             + W(code("ROT", "b60001"), NoOriginDr),
         1},
        {"a code held in produced rows only has an origin",
         withVfu({rot({}, {wasteRow(2, "160122", 5)}, {mod(DR, "160122", 0), mod(TE, "160122", 0)})}), {}, 0},
        {"units are not looked at: 1 t and -1 kg make no origin",
         withVfu({rot({}, {wasteRow(2, "160122", 1, T), wasteRow(2, "160122", -1)}, {mod(DR, "160122", 0)})}),
         W(code("ROT", "160122"), NoOriginDr), 1},
        {"a module without a code and one with an empty code, beside a row without a code",
         withVfu({rot({}, {Fields{{"Posizione", 2}}.qty("qta", 5)}, {noCode(DR), mod(DR, "", 0)})}),
         W(code("ROT", ""), NoOriginDr) + W(code("ROT", ""), NoOriginDr), 1},
        {"MG operations of a code summed over its modules, after the DR and TE warnings",
         withVfu({rot({}, {wasteRow(2, "160123", 5)},
                      {mod(MG, "160126", 0, {operationRow(1, "R4", 10)}), mod(MG, "160126", 0, {operationRow(2, "D1", -10)}),
                       mod(MG, "160124", 0, {operationRow(1, "R4", 5)}), mod(MG, "160124", 0, {operationRow(1, "R5", 5)}),
                       mod(MG, "160123", 0, {operationRow(1, "R4", 10)}), mod(DR, "160125", 0)})}),
         W(code("ROT", "160125"), NoOriginDr) + W(code("ROT", "160124"), NoOriginMg), 1},
    });
}

TEST_F(VfuChecks, EveryReceivedCodeIsCheckedHoweverMany)
{
    // The card is given an activity of its own so that only the received-quantity check can speak.
    VfuCard card{ROT, qty("qtaProprio", 100)};
    // Builds 150 distinct codes, each received at 10 kg with an RT module of 10 kg. This covers
    // more codes than a small fixed buffer would.
    for (int i = 0; i < 150; ++i) {
        // The number is padded to four digits with zeros, so i = 7 gives "160007" and i = 149
        // gives "160149". The codes therefore sort in loop order.
        const QString waste = QStringLiteral("16%1").arg(i, 4, 10, QLatin1Char('0'));
        card.rows << wasteRow(1, waste, 10);
        // Only the last code's module differs, at 20 kg against 10 received. The single expected
        // message proves that the last of the 150 codes is still reached.
        card.modules << Module{RT, qty("qtaMod", i == 149 ? 20 : 10).set("rifCod", waste)};
    }
    // Starts below any level the check can report, so the final assertion shows that `check` set
    // it.
    int level = -1;
    const Lines got = check(withVfu({card}), level);
    // The lines are joined into one string so that a failing comparison prints the whole text side
    // by side.
    EXPECT_EQ(got.join(u'\n').toStdString(),
              E(code("ROT", "160149"), ReceivedRt, "Ricevuta da terzi: 10 Kg - Somma RT-VEIC: 20 Kg").join(u'\n').toStdString());
    EXPECT_EQ(level, 2);
}

TEST_F(VfuChecks, WithoutCardsNothingIsWrittenAndTheFlagStays)
{
    // A declaration with default contents and no vehicle or WEEE cards. `w` receives the IDs it
    // was written under.
    Declaration d;
    fx::Written w;
    ASSERT_TRUE(fx::addDeclaration(db.connection(), d, &w));
    VerificaReport report;
    // The report is reset and given the declaration's `saID` before the checks run, as it would be
    // when a real verification begins.
    report.reset();
    report.beginDeclaration({.saID = w.saID});
    const CheckContext ctx{db.connection(), report};
    // With no cards, both checks return false and add nothing.
    EXPECT_FALSE(controllaVfu(ctx));
    EXPECT_FALSE(controllaRaee(ctx));
    // With neither check writing anything, the report keeps its personal-data-only flag, stays
    // closed, and remains at level 0.
    EXPECT_TRUE(report.soloAnagrafica());
    EXPECT_FALSE(report.isOpen());
    EXPECT_EQ(report.level(), 0);
}

} // namespace
