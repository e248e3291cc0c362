// The special-waste checks: RIF cards against their modules, INT cards against
// their UO and UD modules. Texts as the report must show them.

#include "ChecksFixture.h"

namespace {

using fx::Declaration;
using fx::Fields;
using fx::Module;
using fx::RifCard;
using fx::operationRow;
using fx::RT, fx::DR, fx::TE, fx::MG, fx::RE, fx::UO, fx::UD, fx::T;

// Row0 to Row9 and row10() hold the texts of the card rules as the report shows them, one string
// per line. A trailing empty string is a blank line.
const Lines Row0 = Lines() + "Dev'essere indicata almeno una tra le attività di origine del rifiuto,"
    + "trasporto, destinazione, operazioni di recupero o smaltimento" + "oppure compilare un modulo MG." + "";
const Lines Row1 = Lines() + "Dev 'essere indicata l'attività di produzione."
    + "La sola giacenza non può rientrare nei limiti definiti per il deposito"
    + "temporaneo e l’attività svolta si configura come deposito preliminare (D15)"
    + "o messa in riserva (R13), attività rispettivamente di smaltimento e di recupero,"
    + "effettuabili solo previa apposita autorizzazione o comunicazione." + "";
const Lines Row2 = Lines() + "la quantità ricevuta da terzi dev'essere uguale"
    + "alla somma delle quantità indicate nei moduli RT-SP.";
const Lines Row3 = Lines() + "la quantità conferita a terzi per operazioni di recupero o smaltimento,"
    + "dev'essere uguale alla somma delle quantità indicate nei moduli DR-SP.";
const Lines Row4 = Lines() + "la quantità prodotta fuori dall'unità locale dev'essere"
    + "uguale alla somma delle quantità indicate nei moduli RE-SP.";
const Lines Row5 = Lines() + "la quantità trasportata è DIVERSA DA ZERO e la quantità consegnata a terzi è ZERO." + "";
const Lines Row6 = Lines() + "la quantità complessiva di rifiuto avviata a recupero nell'unità locale,"
    + "dev'essere minore o uguale alla somma delle operazioni di recupero" + "da R1 a R13 indicate nel modulo MG-SP.";
const Lines Row7 = Lines() + "la quantità complessiva di rifiuto avviata a recupero nell'unità locale è ZERO,"
    + "mentre la somma delle operazioni di recupero da R1 a R13 indicate nel modulo MG-SP" + "è DIVERSA DA ZERO.";
const Lines Row8 = Lines() + "la quantità complessiva di rifiuto avviata a smaltimento nell'unità locale,"
    + "dev'essere minore o uguale alla somma delle operazioni di smaltimento" + "da D1 a D15 indicate nel modulo MG-SP.";
const Lines Row9 = Lines() + "la quantità complessiva di rifiuto avviata a smaltimento nell'unità locale è ZERO,"
    + "mentre la somma delle operazioni di smaltimento da D1 a D15 indicate nel modulo MG-SP" + "è DIVERSA DA ZERO.";
// sign is "<" or ">", telling whether the origin is below or above the destination.
Lines row10(const char *sign)
{
    return Lines() + (QStringLiteral("la quantità in origine è ") + sign + " della quantità in destinazione/gestione.")
        + "Origine = rifiuto prodotto nell'unità locale + ricevuto da terzi + prodotto fuori dall'unità locale."
        + "Destinazione/gestione = Rifiuto consegnato a terzi + giacenza presso il produttore + qta avviata a recupero"
        + "  + qta avviata a smaltimento + preparazione per riutilizzo + giacenza al 31/12 modulo MG-SP." + "";
}
const Lines ForeignDr = Lines() + "la quantità conferita all'estero nell'anno dev'essere uguale alla somma"
    + "delle quantità a smaltimento, a recupero di energia e recupero di materia.";
const Lines IntLines = Lines() + "la quantità complessivamente intermediata deve essere uguale"
    + "alla somma delle quantità riportate nei moduli UO e" + "alla somma delle quantità riportate nei moduli UD.";

const char *const Card = "Scheda RIF codice: 010101";

// Builds a RIF card on code 010101 with the given fields and modules.
RifCard card(const Fields &fields, QList<Module> modules = {})
{
    return {"010101", fields, std::move(modules)};
}

Module mod(int tipo, double q, int unit = fx::Kg)
{
    return {tipo, qty("qtaMod", q, unit)};
}

// A card that balances: 100 produced, 100 delivered against a DR module of 100.
Fields balanced()
{
    // This returns only the fields. Callers add the DR module of 100 themselves.
    return qty("qtaProd", 100).qty("qtaCons", 100);
}

class RifChecks : public ChecksFixture
{
};

// Each row gives the case name, the declaration, the expected lines and the expected level. The
// level is 2 in the rows that expect E blocks and 1 in those that expect only W blocks.
TEST_F(RifChecks, RowsFireAloneAndInOrder)
{
    // Received 100 kg against RT 106 kg, 6 apart, fires, while 104 kg, 4 apart, passes the 5%
    // margin. Row 3 prints 1 t as 1.000 Kg. Row 6 is one-sided: recovery 100 fires against MG 90
    // but not against 96 or 120. Row 8 adds the MG module's qtaDep of 0.5 t to a D1 row of 500 kg,
    // making 1 t against 2 t. Row 9 counts qta191 as disposal.
    runTable({
        {"no card at all", {}, E("La dichiarazione contiene solo la sezione anagrafica.",
                                 Lines() + "Dev'essere almeno valorizzata una scheda delle sezioni rifiuto"
                                     + "o intermediazione o V.F.U. o R.A.E.E." + ""),
         2},
        {"a balanced card", withRif({card(balanced(), {mod(DR, 100)})}), {}, 0},
        {"row 0: nothing declared, modules with quantities do not count",
         withRif({card({}, {mod(RT, 10), mod(DR, 5), mod(RE, 3), mod(TE, 7)})}), E(Card, Row0), 2},
        {"row 1 and row 10 <: only a stock of 500 kg", withRif({card(qty("qtaGiac", 500))}),
         W(Card, Row1) + W(Card, row10("<")), 1},
        {"row 2: received 100 kg against RT of 106 kg",
         withRif({card(balanced().qty("qtaTerzi", 100).qty("qtaProd", 0), {mod(DR, 100), mod(RT, 106)})}),
         E(Card, Row2, "Ricevuta da terzi: 100 Kg - Somma RT-SP: 106 Kg"), 2},
        {"row 2 within 5%: received 100 kg against RT of 104 kg",
         withRif({card(balanced().qty("qtaTerzi", 100).qty("qtaProd", 0), {mod(DR, 100), mod(RT, 104)})}), {}, 0},
        {"row 2: received 0 against RT of 10 kg", withRif({card(balanced(), {mod(DR, 100), mod(RT, 10)})}),
         E(Card, Row2, "Ricevuta da terzi: 0 Kg - Somma RT-SP: 10 Kg"), 2},
        {"row 3: delivered 1 t against DR of 900 kg", withRif({card(qty("qtaProd", 1, T).qty("qtaCons", 1, T), {mod(DR, 900)})}),
         E(Card, Row3, "Recupero / smaltimento: 1.000 Kg - Somma DR-SP: 900 Kg"), 2},
        {"row 4 and row 10 >: only produced outside",
         withRif({card(qty("qtaFuori", 50))}),
         E(Card, Row4, "Prodotta fuori: 50 Kg - Somma RE-SP: 0 Kg") + W(Card, row10(">")), 2},
        {"row 5: transported without delivery", withRif({card(qty("qtaProd", 100).qty("qtaTras", 100).qty("qtaGiac", 100))}),
         W(Card, Row5), 1},
        {"row 6: recovery 100 kg against MG recovery of 90 kg",
         withRif({card(qty("qtaProd", 100).qty("qtaRec", 100), {{MG, {}, {operationRow(1, "R1", 90)}}})}),
         E(Card, Row6, "Recupero: 100 Kg - Somma MG-SP: 90 Kg"), 2},
        {"row 6 never fires when the card is the smaller: recovery 100 against 120",
         withRif({card(qty("qtaProd", 100).qty("qtaRec", 100), {{MG, {}, {operationRow(1, "R1", 120)}}})}), {}, 0},
        {"row 6 within 5%: recovery 100 against 96",
         withRif({card(qty("qtaProd", 100).qty("qtaRec", 100), {{MG, {}, {operationRow(1, "R13", 96)}}})}), {}, 0},
        {"row 7 and row 10: only MG recovery rows on an empty card",
         withRif({card({}, {{MG, {}, {operationRow(1, "R1", 100)}}})}),
         E(Card, Row7, "Recupero: 0 Kg - Somma MG-SP: 100 Kg"), 2},
        {"row 8: disposal 2 t against MG disposal of 1 t",
         withRif({card(qty("qtaProd", 2, T).qty("qtaSmalt", 2, T),
                       {{MG, qty("qtaDep", 0.5, T), {operationRow(2, "D1", 500)}}})}),
         E(Card, Row8, "Smaltimento: 2 t - Somma MG-SP: 1 t"), 2},
        {"row 9: disposal 0 against an article 191 quantity",
         withRif({card(qty("qtaProd", 100).qty("qtaGiac", 100), {{MG, qty("qta191", 100)}})}),
         E(Card, Row9, "Smaltimento: 0 Kg - Somma MG-SP: 100 Kg"), 2},
        {"row 10 >: produced 100, delivered 50",
         withRif({card(qty("qtaProd", 100).qty("qtaCons", 50), {mod(DR, 50)})}), W(Card, row10(">")), 1},
    });
}

// R0 rows give a stock rather than recovery. An R0 row of 100 plus qtaMod 200 balances qtaProd
// 300. Of the R0 rows 100, 70 and 40 across two modules, only the last, 40, counts against qtaProd
// 40. Rows lacking a position or a code are still classed, so the two rows of 100 balance qtaRec
// 100 and qtaSmalt 100.
TEST_F(RifChecks, ModuleTotals)
{
    // A DR module with prvIstat 0 is checked as foreign: its qtaMod is compared with qtaSmalt +
    // qtaDep + qta191. 100 against 30 + 30 + 30 = 90 fires, while 100 against a qtaDep of 0.1 t
    // passes. A DR module without prvIstat is not checked this way. Its number n. 3 counts every
    // DR module of the card, and its finding comes before the card's own.
    runTable({
        {"MG stock: an R0 row of 100 and a stock of 200 count as 300, neither as recovery",
         withRif({card(qty("qtaProd", 300), {{MG, qty("qtaMod", 200), {operationRow(1, "R0", 100)}}})}), {}, 0},
        {"of several R0 rows the last one counts, across the card's MG modules and within one",
         withRif({card(qty("qtaProd", 40), {{MG, {}, {operationRow(1, "R0", 100)}},
                                            {MG, {}, {operationRow(1, "R0", 70), operationRow(1, "R0", 40)}}})}),
         {}, 0},
        {"R0 is no recovery: recovery 100 against R0 100 only",
         withRif({card(qty("qtaProd", 100).qty("qtaRec", 100), {{MG, {}, {operationRow(1, "R0", 100)}}})}),
         E(Card, Row6, "Recupero: 100 Kg - Somma MG-SP: 0 Kg") + W(Card, row10("<")), 2},
        {"operation rows without position or code: any other position is disposal, any other code recovery",
         withRif({card(qty("qtaProd", 200).qty("qtaRec", 100).qty("qtaSmalt", 100),
                       {{MG, {}, {Fields{{"Codice", "R4"}}.qty("qta", 100), Fields{{"Posizione", 1}}.qty("qta", 100)}}})}),
         {}, 0},
        {"foreign DR module numbered among all DR modules of the card",
         withRif({card(qty("qtaProd", 300).qty("qtaCons", 300),
                       {mod(DR, 100), Module{DR, qty("qtaMod", 100).set("prvIstat", 1)},
                        Module{DR, qty("qtaMod", 100).set("prvIstat", 0).qty("qtaSmalt", 30).qty("qtaDep", 30).qty("qta191", 30)}})}),
         E("Scheda RIF codice: 010101 modulo DR-SP n. 3", ForeignDr,
           "Conferita: 100 Kg - Qta a smaltimento + Rec. energia + Rec. materia: 90 Kg"),
         2},
        {"a foreign DR split within 5% and a missing province: no finding",
         withRif({card(qty("qtaProd", 200).qty("qtaCons", 200),
                       {Module{DR, qty("qtaMod", 100).set("prvIstat", 0).qty("qtaDep", 0.1, T)}, mod(DR, 100)})}),
         {}, 0},
        {"tipoMod outside the list and TE modules count nowhere",
         withRif({card(balanced(), {mod(DR, 100), mod(TE, 500), mod(9, 500), Module{0, qty("qtaMod", 500)}})}),
         {}, 0},
        {"a foreign DR module reported before the card's own findings",
         withRif({card(qty("qtaProd", 100), {Module{DR, qty("qtaMod", 100).set("prvIstat", 0)}})}),
         E("Scheda RIF codice: 010101 modulo DR-SP n. 1", ForeignDr,
           "Conferita: 100 Kg - Qta a smaltimento + Rec. energia + Rec. materia: 0 Kg")
             + E(Card, Row3, "Recupero / smaltimento: 0 Kg - Somma DR-SP: 100 Kg") + W(Card, row10(">")),
         2},
    });
}

// intQta is compared with both the UO sum and the UD sum, and one error lists all three. A UD sum
// of 50 plus 44 from kind 7 makes 94, short of 100 beyond the 5% margin. A unit of 0 reads as
// tonnes, so intQta 1 equals UO and UD of 1000 kg. Amounts print in the card's unit, so the 10 t
// card shows UD as 0 t.
TEST_F(RifChecks, IntCardAgainstBothSums)
{
    const auto intDecl = [](Fields card, QList<Module> modules) {
        Declaration d;
        d.intCards = {{"150101", std::move(card), std::move(modules)}};
        return d;
    };
    const char *const text = "Scheda INT codice: 150101";
    runTable({
        {"10 t against UO and UD of 10 t", intDecl(qty("intQta", 10, T), {mod(UO, 10, T), mod(UD, 10000)}), {}, 0},
        {"10 t with UO of 10 t and no UD module", intDecl(qty("intQta", 10, T), {mod(UO, 10, T)}),
         E(text, IntLines, "q.ta commerc.: 10 t - Somma UO: 10 t - Somma UD: 0 t"), 2},
        {"UD missing the 5% by little, any other kind is UD",
         intDecl(qty("intQta", 100), {mod(UO, 100), mod(UD, 50), mod(7, 44)}),
         E(text, IntLines, "q.ta commerc.: 100 Kg - Somma UO: 100 Kg - Somma UD: 94 Kg"), 2},
        {"a missing unit counts tonnes", intDecl(qty("intQta", 1, 0), {mod(UO, 1000), mod(UD, 1000)}), {}, 0},
    });
    // Cards in code byte order, whatever order they were typed in.
    Declaration d;
    // Byte order puts digits before upper case and upper case before lower case: '1', 'B', 'b'.
    d.intCards = {{"b50101", qty("intQta", 10), {}}, {"B50101", qty("intQta", 20), {}}, {"150101", qty("intQta", 30), {}}};
    int level = -1;
    const Lines got = check(d, level);
    EXPECT_EQ(got.join(u'\n').toStdString(),
              (E("Scheda INT codice: 150101", IntLines, "q.ta commerc.: 30 Kg - Somma UO: 0 Kg - Somma UD: 0 Kg")
               + E("Scheda INT codice: B50101", IntLines, "q.ta commerc.: 20 Kg - Somma UO: 0 Kg - Somma UD: 0 Kg")
               + E("Scheda INT codice: b50101", IntLines, "q.ta commerc.: 10 Kg - Somma UO: 0 Kg - Somma UD: 0 Kg"))
                  .join(u'\n')
                  .toStdString());
}

TEST_F(RifChecks, HugeStoredValuesSumWithoutOverflow)
{
    // 99,999,999,999 t on the card and in each of 40 RT modules of 1/40 of it: the
    // card in kilograms alone is near the 64-bit limit of ten-thousandths, the sums
    // and the 5% rule go beyond it.
    const qint64 max = 99'999'999'999LL * 10000;
    QList<Module> modules;
    for (int i = 0; i < 40; ++i)
        modules << Module{RT, Fields().qtyRaw("qtaMod", max, T)};
    Declaration d = withRif({card(Fields().qtyRaw("qtaTerzi", max, T).qtyRaw("qtaCons", max, T), modules)});
    // A DR module equal to qtaCons keeps row 3 quiet, so row 2 is the only finding.
    d.rif[0].modules << Module{DR, Fields().qtyRaw("qtaMod", max, T)};
    int level = -1;
    const Lines got = check(d, level);
    EXPECT_EQ(got.join(u'\n').toStdString(),
              E(Card, Row2, "Ricevuta da terzi: 99.999.999.999 t - Somma RT-SP: 3.999.999.999.960 t").join(u'\n')
                  .toStdString());
    EXPECT_EQ(level, 2);
}

// Each card holds only a stock, so each yields two findings under the same heading. Keeping each W
// line without Dev only once leaves one heading per card, in the order 010101, A00001, a00001.
TEST_F(RifChecks, CardsAreCheckedInCodeOrderWithCaseKept)
{
    Declaration d = withRif({{"a00001", qty("qtaGiac", 5)}, {"A00001", qty("qtaGiac", 5)}, {"010101", qty("qtaGiac", 5)}});
    int level = -1;
    const Lines got = check(d, level);
    QStringList texts;
    for (const QString &l : got)
        if (l.startsWith(u'W') && l.contains("Dev") == false && !texts.contains(l))
            texts << l;
    EXPECT_EQ(texts, QStringList({"W Scheda RIF codice: 010101", "W Scheda RIF codice: A00001", "W Scheda RIF codice: a00001"}));
}

} // namespace
