/*
 * Builds the benchmark declarations from fixed card templates and writes them. chambers picks one
 * municipality per chamber of commerce, workloadDeclaration assembles declaration `index` from
 * rifCard, intCard, autCard and traCard (or the printedCards set), and generateWorkload spreads
 * declarations over the chambers round-robin and writes them in one transaction. Findings come
 * only from the `wrong` and `warning` flags, which workloadDeclaration sets from the index.
 */
#include "support/Workload.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDate>

namespace fx {

namespace {

// Waste codes of the five RIF cards.
const char *const rifCodes[] = {"010101", "010304", "020104", "150101", "170405"};

// A RIF card whose figures agree with its modules:
// origin 1000 produced + 50 outside + 200 received = destination 300 delivered
// + 350 stock + 200 recovery + 300 disposal + 100 MG stock.
RifCard rifCard(const QString &code, bool wrong)
{
    // With `wrong`, 300 received instead of 200 makes the origin side 1350 against the
    // destination's 1250, and the RT modules still add up to 50 + 100 + 50 = 200.
    RifCard card;
    card.rifCod = code;
    card.fields.qty("qtaProd", 1000).qty("qtaTerzi", wrong ? 300 : 200).qty("qtaFuori", 50).qty("qtaCons", 300)
        .qty("qtaGiac", 350).qty("qtaRec", 200).qty("qtaSmalt", 300);
    const auto firm = [](const QString &codFisc, int prv, int com) {
        return Fields{{"codFisc", codFisc}, {"ragSoc", "DITTA " + codFisc}, {"prvIstat", prv}, {"comIstat", com},
                      {"via", "VIA ROMA"}, {"civico", "1"}, {"cap", "10121"}, {"nazID", 0}};
    };
    // The two DR modules give 150 + 150 = 300, the card's qtaCons, and the TE module carries the
    // same 300. The extra transporters get 11-digit codes such as 44444440001 for i = 1.
    card.modules = {
        {RT, Fields().set("Privati", -1).qty("qtaMod", 50)},
        {RT, firm("11111111111", 1, 272).set("Privati", 0).qty("qtaMod", 100)},
        {RT, firm("FR222222222", 0, 0).set("Privati", 0).set("nazID", 1).set("regCE", "B1010").qty("qtaMod", 50)},
        {DR, firm("33333333333", 1, 272).qty("qtaMod", 150)},
        {DR, firm("FR123456789", 0, 0).set("nazID", 1).set("regCE", "B1010").qty("qtaMod", 150)
                 .qty("qtaSmalt", 50).qty("qtaDep", 50).qty("qta191", 50)},
        {TE, firm("44444444444", 1, 272).qty("qtaMod", 300)},
        {RE, firm("55555555555", 1, 272).set("Privati", 1).qty("qtaMod", 50)},
        {MG, Fields().qty("qtaMod", 50).qty("qtaDep", 0).qty("qta191", 0),
         {operationRow(1, "R0", 50), operationRow(1, "R1", 100), operationRow(1, "R13", 100),
          operationRow(2, "D1", 100), operationRow(2, "D15", 100), operationRow(3, "D1", 100)}},
    };
    // Eleven more transporters: two TE-SP pages.
    for (int i = 1; i <= 11; ++i)
        card.modules << Module{TE, Fields{{"codFisc", QStringLiteral("4444444%1").arg(i, 4, 10, QLatin1Char('0'))},
                                          {"ragSoc", QStringLiteral("VETTORE %1").arg(i)}}};
    return card;
}

RifCard intCard(bool wrong)
{
    // Quantities are in tonnes: five UO units of 2 t match intQta 10, as do two UD units of 5 t;
    // with `wrong` the second UD unit is 3 t, so destination is 8 t against 10. Tax codes append n
    // to ten digits, e.g. 66666666661.
    RifCard card;
    card.rifCod = "150101";
    card.fields.qty("intQta", 10, T);
    const auto unit = [](const char *codFisc, const char *ragSoc, int n, double qta) {
        return Fields{{"codFisc", QString::fromLatin1(codFisc) + QString::number(n)},
                      {"ragSoc", QString::fromLatin1(ragSoc)}, {"prvIstat", 1}, {"comIstat", 272}}
            .qty("qtaMod", qta, T);
    };
    // Five units of origin of 2 t, two of destination of 5 t.
    for (int n = 1; n <= 5; ++n)
        card.modules << Module{UO, unit("6666666666", "ORIGINE", n, 2)};
    card.modules << Module{UD, unit("7777777777", "DESTINO", 1, 5)}
                 << Module{UD, unit("7777777777", "DESTINO", 2, wrong ? 3 : 5)};
    return card;
}

// An AUT card: 1000 kg of 160104 received, seven produced codes; a DR module of
// 300 kg to R1, R4 and D1, matched by the card's delivered quantity and its split
// by destination.
VfuCard autCard(bool warning)
{
    // The DR operation rows give R1 100 + R4 100 + D1 100 = 300, the module's qtaMod; with
    // `warning` R4 drops to 50, so the rows total 250 against 300.
    VfuCard card;
    card.vfuTipo = AUT;
    card.fields.qty("qtaTerzi", 300).qty("qtaProprio", 200).qty("qtaSmalt", 100).qty("qtaRecMat", 100)
        .qty("qtaRecEner", 100).qty("qtaPre80", 600).qty("qtaPost80", 400).qty("qtaGiac", 100).qty("qta104", 50);
    card.rows = {wasteRow(1, "160104", 1000), wasteRow(2, "160103", 100), wasteRow(2, "160107", 20),
                 wasteRow(2, "160113", 10),   wasteRow(2, "160117", 300), wasteRow(2, "160118", 50),
                 wasteRow(2, "160601", 40),   wasteRow(2, "160801", 5)};
    const Fields firm{{"codFisc", "88888888888"}, {"ragSoc", "DEMOLIZIONI"}, {"prvIstat", 1}, {"comIstat", 272}};
    card.modules = {
        {RT, Fields(firm).set("rifCod", "160104").set("Privati", 0).qty("qtaMod", 1000)},
        {DR, Fields(firm).set("rifCod", "160117").qty("qtaMod", 300),
         {operationRow(1, "R1", 100), operationRow(1, "R4", warning ? 50 : 100), operationRow(2, "D1", 100)}},
        {TE, Fields(firm).set("rifCod", "160117").qty("qtaMod", 300)},
        {MG, Fields().set("rifCod", "160103").qty("qtaMod", 10), {operationRow(1, "R4", 90)}},
    };
    return card;
}

// A TRA card of category 1: 500 kg of 200123 received in two rows, four produced
// codes; a DR module of 300 kg with three destinations.
RaeeCard traCard()
{
    // Rows of kinds 1 and 2 of code 200123 give 300 + 200 = 500, the RT module's quantity; the DR
    // rows R4 100 + R5 100 + D1 100 match its 300, which is also srQta.
    RaeeCard card;
    card.srTipo = TRA;
    card.srRAEE = 1;
    card.fields.qty("srQta", 300).qty("qtaGiac", 100);
    card.rows = {wasteRow(1, "200123", 300), wasteRow(2, "200123", 200), wasteRow(3, "160211", 150),
                 wasteRow(3, "160213", 100), wasteRow(3, "160215", 50),  wasteRow(3, "160216", 20)};
    const Fields firm{{"codFisc", "99999999999"}, {"ragSoc", "TRATTAMENTO"}, {"prvIstat", 1}, {"comIstat", 272}};
    card.modules = {
        {RT, Fields(firm).set("rifCod", "200123").set("Privati", 0).qty("qtaMod", 500)},
        {DR, Fields(firm).set("rifCod", "160211").qty("qtaMod", 300),
         {operationRow(1, "R4", 100), operationRow(1, "R5", 100), operationRow(2, "D1", 100)}},
        {TE, Fields(firm).set("rifCod", "160211").qty("qtaMod", 300)},
        {MG, Fields().set("rifCod", "160213").qty("qtaMod", 10), {operationRow(1, "R4", 90)}},
    };
    return card;
}

// A vehicle card of kind `kind` with every module kind: `received` and `produced`
// waste codes of its list.
VfuCard printedVfuCard(int kind, const QString &received, const QString &produced, const QString &other)
{
    // The two RT modules, 400 from private persons and 600 from a firm, add up to the 1000 of the
    // received row. Nine transporters of 30 kg each follow, with codes such as 99999990001.
    VfuCard card;
    card.vfuTipo = kind;
    card.fields.qty("qtaTerzi", 300).qty("qtaProprio", 200).qty("qtaSmalt", 100).qty("qtaRecMat", 100)
        .qty("qtaRecEner", 100).qty("qtaPre80", 600).qty("qtaPost80", 400).qty("qtaGiac", 100).qty("qta104", 50);
    card.rows = {wasteRow(1, received, 1000), wasteRow(2, produced, 300), wasteRow(2, other, 40)};
    const Fields firm{{"codFisc", "88888888888"}, {"ragSoc", "DEMOLIZIONI"}, {"prvIstat", 1}, {"comIstat", 272},
                      {"via", "VIA ROMA"}, {"civico", "1"}, {"cap", "10121"}, {"nazID", 0}};
    card.modules = {
        {RT, Fields().set("rifCod", received).set("Privati", -1).qty("qtaMod", 400), {}},
        {RT, Fields(firm).set("rifCod", received).set("Privati", 0).qty("qtaMod", 600), {}},
        {DR, Fields(firm).set("rifCod", produced).qty("qtaMod", 300),
         {operationRow(1, "R4", 100), operationRow(1, "R13", 100), operationRow(2, "D15", 100)}},
        {MG, Fields().set("rifCod", produced).qty("qtaMod", 10, T), {operationRow(1, "R4", 90)}},
        {MG, Fields().set("rifCod", other).qty("qtaMod", 5, T), {operationRow(2, "D15", 35)}},
    };
    for (int i = 1; i <= 9; ++i)
        card.modules << Module{TE, Fields{{"codFisc", QStringLiteral("9999999%1").arg(i, 4, 10, QLatin1Char('0'))},
                                          {"ragSoc", QStringLiteral("VETTORE %1").arg(i)},
                                          {"rifCod", produced}}
                                       .qty("qtaMod", 30),
                                   {}};
    return card;
}

// A WEEE card of type `type` and category `category` with every module kind it takes.
RaeeCard printedRaeeCard(int type, int category)
{
    // Only TRA cards get the two kind-3 rows and an RT module of 300 for 200123, matching its
    // received row; CR cards have no RT module. The DR rows give R4 200 + D1 100 = 300 in both.
    RaeeCard card;
    card.srTipo = type;
    card.srRAEE = category;
    card.fields.qty("srQta", 300).qty("qtaGiac", 100);
    card.rows = {wasteRow(1, "200123", 300), wasteRow(2, "160211", 200)};
    if (type == TRA)
        card.rows << wasteRow(3, "160601", 150) << wasteRow(3, "191212", 50);
    const Fields firm{{"codFisc", "99999999999"}, {"ragSoc", "TRATTAMENTO"}, {"prvIstat", 1}, {"comIstat", 272},
                      {"via", "VIA ROMA"}, {"civico", "1"}, {"cap", "10121"}, {"nazID", 0}};
    if (type == TRA)
        card.modules << Module{RT, Fields(firm).set("rifCod", "200123").set("Privati", 0).qty("qtaMod", 300), {}};
    card.modules << Module{DR, Fields(firm).set("rifCod", "160211").qty("qtaMod", 300),
                           {operationRow(1, "R4", 200), operationRow(2, "D1", 100)}}
                 << Module{TE, Fields(firm).set("rifCod", "160211"), {}}
                 << Module{MG, Fields().set("rifCod", "200123").qty("qtaMod", 10, T), {operationRow(1, "R4", 90)}};
    return card;
}

} // namespace

void printedCards(Declaration &d)
{
    // Replaces the vehicle cards with three printed ones and the WEEE cards with six, in the order
    // TRA 1, 4, 7 then CR 1, 4, 7.
    d.vfu = {printedVfuCard(AUT, "160104", "160117", "160601"), printedVfuCard(ROT, "160117", "191202", "191212"),
             printedVfuCard(FRA, "160106", "191004", "191212")};
    d.raee.clear();
    for (int type : {TRA, CR})
        for (int category : {1, 4, 7})
            d.raee << printedRaeeCard(type, category);
}

QList<Chamber> chambers(db::Connection &connection, int count)
{
    // Each chamber's place packs province and municipality as prvIstat * 1000 + comIstat, so min
    // picks the lowest province and then its lowest municipality; 1272 splits back into province
    // 1, municipality 272. The split holds only while comIstat stays below 1000. A query that
    // fails to open yields an empty list.
    QList<Chamber> list;
    db::Recordset rs;
    if (!rs.open(connection,
                 QStringLiteral("SELECT comCCIAA AS code, min(prvIstat * 1000 + comIstat) AS place FROM Comuni "
                                "WHERE comCCIAA IS NOT NULL AND prvIstat IN (SELECT prvIstat FROM Province) "
                                "GROUP BY comCCIAA ORDER BY comCCIAA LIMIT ?"),
                 {count}))
        return list;
    for (; !rs.eof(); rs.moveNext()) {
        const int place = rs.value("place").toInt();
        list << Chamber{rs.value("code").toInt(), place / 1000, place % 1000};
    }
    return list;
}

Declaration workloadDeclaration(int index, const Chamber &chamber, bool everyCard)
{
    // One index in three carries findings, and index % 9 chooses which: 0 breaks the third RIF
    // card (code 020104), 3 the AUT card's DR rows, 6 the first INT card. Index 12 gives kind 3,
    // index 18 kind 0.
    const bool findings = index % 3 == 0;
    const int kind = index % 9;
    Declaration d;
    // Zero-padded to 11 digits and distinct per index: index 5 gives 10000000005.
    const QString codFisc = QStringLiteral("%1").arg(10000000000LL + index, 11, 10, QLatin1Char('0'));
    d.fields = Fields{{"codFisc", codFisc},
                      {"ragSoc", QStringLiteral("DITTA %1 SRL").arg(index + 1)},
                      {"REA", 100000 + index},
                      {"prvIstat", chamber.prvIstat},
                      {"comIstat", chamber.comIstat},
                      {"via", "VIA ROMA"},
                      {"civico", QString::number(index % 200 + 1)},
                      {"attIstat", "381100"},
                      {"Addetti", 10},
                      {"Mesi", 12},
                      {"vfuAut208", QDate(2010, 5, 3)},
                      {"raeeAut208", QDate(2011, 6, 7)}};
    for (int i = 0; i < 5; ++i)
        d.rif << rifCard(QString::fromLatin1(rifCodes[i]), findings && kind == 0 && i == 2);
    d.intCards << intCard(findings && kind == 6) << intCard(false);
    d.vfu << autCard(findings && kind == 3);
    d.raee << traCard();
    // Runs after the AUT and TRA cards are added, so those cards are dropped in favour of the
    // printed set.
    if (everyCard)
        printedCards(d);
    return d;
}

// The isEmpty test also refuses a chamber count of 0, which keeps i % list.size() from dividing by
// zero.
bool generateWorkload(db::Connection &connection, int declarations, int chamberCount, QString *error, bool everyCard)
{
    const QList<Chamber> list = chambers(connection, chamberCount);
    if (list.size() < chamberCount || list.isEmpty()) {
        if (error)
            *error = QStringLiteral("the reference tables hold %1 chambers, %2 asked").arg(list.size()).arg(chamberCount);
        return false;
    }
    // Every declaration is written under this one transaction, which is committed only after the
    // last; a refused declaration returns at once with the error that writeDeclaration gives.
    db::Transaction transaction(connection);
    for (int i = 0; i < declarations; ++i) {
        if (!writeDeclaration(connection, workloadDeclaration(i, list.at(i % list.size()), everyCard), nullptr, error))
            return false;
    }
    // A failed commit reports the connection's last error.
    if (!transaction.commit()) {
        if (error)
            *error = connection.lastError().description;
        return false;
    }
    return true;
}

} // namespace fx
