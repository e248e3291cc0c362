// The declaration builder and the workload generator that the data tests and the
// benchmarks fill their databases with.

#include "support/DeclarationBuilder.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"
#include "support/Workload.h"

#include "platform/db/Connection.h"
#include "platform/text/Currency.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder holding a database file named Quv2013.mdb. c() hands
// that database's connection to the builder, and value() reads one value back through the same
// database object.
class DeclarationBuilder : public ::testing::Test
{
protected:
    TempDir dir;
    // Members are built in declaration order, so dir must stay above db: the database path is
    // taken from the folder.
    testdb::CurrentDb db{dir.file("Quv2013.mdb")};
    db::Connection &c() { return db.connection(); }
    QVariant value(const QString &sql, const QVariantList &params = {}) { return db.scalar(sql, params); }
};

TEST_F(DeclarationBuilder, WritesEveryTableWithTheNamedFieldsOnly)
{
    fx::Declaration d;
    // REA is named with a null value, so its column is written as null. Fields never named, such
    // as qtaProd checked below, are left null too.
    d.fields.set("ragSoc", "ALFA").set("REA", QVariant());
    d.rif = {{"010101", fx::Fields().qty("qtaTerzi", 1.5, fx::T),
              {{fx::RT, fx::Fields().qty("qtaMod", 1500)},
               {fx::MG, fx::Fields(), {fx::operationRow(1, "R0", 2), fx::operationRow(2, "D1", 3, fx::T)}}}}};
    d.intCards = {{"150101", fx::Fields().qty("intQta", 10, 0), {{fx::UD, fx::Fields().qty("qtaMod", 4)}}}};
    d.vfu = {{fx::FRA, fx::Fields().qty("qtaGiac", 7), {fx::wasteRow(1, "160104", 5)},
              {{fx::DR, fx::Fields{{"rifCod", "160104"}}, {fx::operationRow(1, "R1", 5)}}}}};
    d.raee = {{fx::CR, 4, fx::Fields().qty("srQta", 2), {fx::wasteRow(3, "200123", 6)},
               {{fx::MG, fx::Fields{{"rifCod", "200123"}}, {fx::operationRow(2, "D15", 1)}}}}};
    fx::Written w;
    QString error;
    ASSERT_TRUE(fx::addDeclaration(c(), d, &w, &error)) << error.toStdString();

    // codFisc and comIstat are never set on d, so these values come from the builder's own
    // defaults for the registry row.
    EXPECT_EQ(value("SELECT ragSoc || '/' || codFisc || '/' || comIstat FROM SezAnag WHERE saID = ?", {w.saID}),
              QVariant("ALFA/01234567890/272"));
    EXPECT_FALSE(value("SELECT REA FROM SezAnag").isValid());
    // Quantities are stored as ten-thousandths with their unit; unnamed fields stay null.
    EXPECT_EQ(value("SELECT qtaTerzi || '/' || umiTerzi || '/' || ifnull(qtaProd, 'null') FROM SezRif "
                    "WHERE rifID = ? AND saID = ? AND rifCod = '010101'",
                    {w.rifIDs.value(0), w.saID}),
              QVariant("15000/2/null"));
    // RT is stored as tipoMod 1 and MG as 4. 1500 kg becomes 15000000. The MG module was given
    // empty fields, so its qtaMod stays null and shows as '-'.
    EXPECT_EQ(value("SELECT group_concat(tipoMod || ':' || ifnull(qtaMod, '-'), ',') FROM ModRif"), QVariant("1:15000000,4:-"));
    // Each operation row reads position, code, quantity and unit. operationRow(1, "R0", 2) gives
    // 1, R0, 20000, 1, and the row given in tonnes gets unit 2. modRifIDs index 1 is the MG
    // module, the second one written.
    EXPECT_EQ(value("SELECT group_concat(Posizione || Codice || qta || Umi, ',') FROM RecRif WHERE mrID = ?",
                    {w.modRifIDs.value(1)}),
              QVariant("1R0200001,2D1300002"));
    // A unit of 0 leaves intUmi null, while 10 is still scaled to 100000.
    EXPECT_EQ(value("SELECT intQta || '/' || ifnull(intUmi, 'null') FROM SezInt"), QVariant("100000/null"));
    // UD is stored as tipoMod 2. With no unit given, qtaMod 4 is written as 40000 with unit 1.
    EXPECT_EQ(value("SELECT tipoMod || '/' || qtaMod || '/' || umiMod FROM ModInt WHERE intID = ?", {w.intIDs.value(0)}),
              QVariant("2/40000/1"));
    EXPECT_EQ(value("SELECT vfuTipo || '/' || qtaGiac FROM SezVfu"), QVariant("3/70000"));
    // The result concatenates position 1, code 160104 and 5 scaled to 50000.
    EXPECT_EQ(value("SELECT Posizione || rifCod || qta FROM RecVfu WHERE vfuID = ?", {w.vfuIDs.value(0)}),
              QVariant("116010450000"));
    EXPECT_EQ(value("SELECT Codice FROM RecModVfu WHERE mvID = ?", {w.modVfuIDs.value(0)}), QVariant("R1"));
    // CR is stored as srTipo 2, followed by category 4, 2 scaled to 20000 and unit 1.
    EXPECT_EQ(value("SELECT srTipo || '/' || srRAEE || '/' || srQta || '/' || srumi FROM SezRaee"),
              QVariant("2/4/20000/1"));
    EXPECT_EQ(value("SELECT Posizione || rifCod FROM RecRaee WHERE srID = ?", {w.srIDs.value(0)}), QVariant("3200123"));
    EXPECT_EQ(value("SELECT Codice FROM RecModRaee WHERE msrID = ?", {w.modRaeeIDs.value(0)}), QVariant("D15"));
}

// The registry row would be written before the card, yet none is left. Refusing one row undoes the
// whole declaration, and the error text names the table that refused it.
TEST_F(DeclarationBuilder, RefusedRowLeavesNothingWritten)
{
    fx::Declaration d;
    d.rif = {{"0101011"}};  // seven characters: refused by the column's check
    QString error;
    EXPECT_FALSE(fx::addDeclaration(c(), d, nullptr, &error));
    EXPECT_TRUE(error.contains("SezRif")) << error.toStdString();
    EXPECT_EQ(db.count("SezAnag"), 0);
}

// The pairs follow no single rule (qta goes with Umi, srQta with srumi), so each pair is listed.
TEST_F(DeclarationBuilder, UnitFieldsPairWithTheirQuantities)
{
    const QList<std::pair<QString, QString>> cases = {
        {"qtaProd", "umiProd"}, {"qtaMod", "umiMod"}, {"qta191", "umi191"},
        {"qta", "Umi"},         {"intQta", "intUmi"}, {"srQta", "srumi"},
    };
    for (const auto &[quantity, unit] : cases)
        EXPECT_EQ(fx::unitField(quantity), unit) << quantity.toStdString();
}

// Only the asked lists 1 and 4 are replaced. List 1 ends with 14 rows and its R0 at codNumb 0.
// List 2 keeps its 4 sample rows. Each six-character code of list 4 is also present in Rifiuti.
TEST_F(DeclarationBuilder, ShippedCodeListsReplaceTheSampleListsAndBringTheirWasteCodes)
{
    QString error;
    ASSERT_TRUE(fx::loadShippedCodici(c(), {1, 4}, &error)) << error.toStdString();
    EXPECT_EQ(value("SELECT codAlfa FROM Codici WHERE codType = 1 AND codNumb = 0"), QVariant("R0"));
    EXPECT_EQ(value("SELECT count(*) FROM Codici WHERE codType = 1").toInt(), 14);
    // List 2 was not asked: the sample rows stay.
    EXPECT_EQ(value("SELECT count(*) FROM Codici WHERE codType = 2").toInt(), 4);
    EXPECT_GT(value("SELECT count(*) FROM Codici WHERE codType = 4").toInt(), 0);
    // Every waste code of list 4 is now a Rifiuti row.
    EXPECT_EQ(value("SELECT count(*) FROM Codici WHERE codType = 4 AND length(codAlfa) = 6 "
                    "AND codAlfa NOT IN (SELECT rifCod FROM Rifiuti)").toInt(),
              0);
    EXPECT_EQ(value("SELECT count(*) FROM Codici WHERE codType = 21").toInt(), 0);
}

// Seven declarations are spread over three chambers. Per declaration the counts show 5 RIF cards,
// each with 19 modules and 6 RecRif rows, and 2 INT cards of 7 modules each. They also show 8
// RecVfu rows, 6 RecRaee rows and 3 operation rows in vehicle modules of tipoMod 2. Each
// declaration has its own codFisc.
TEST_F(DeclarationBuilder, WorkloadSpreadsDeclarationsOverChambers)
{
    QString error;
    ASSERT_TRUE(fx::generateWorkload(c(), 7, 3, &error)) << error.toStdString();
    EXPECT_EQ(db.count("SezAnag"), 7);
    EXPECT_EQ(value("SELECT count(DISTINCT c.comCCIAA) FROM SezAnag s INNER JOIN Comuni c "
                    "ON c.prvIstat = s.prvIstat AND c.comIstat = s.comIstat").toInt(),
              3);
    EXPECT_EQ(db.count("SezRif"), 35);
    EXPECT_EQ(db.count("ModRif"), 7 * 5 * 19);
    EXPECT_EQ(db.count("SezInt"), 7 * 2);
    EXPECT_EQ(db.count("ModInt"), 7 * 2 * 7);
    EXPECT_EQ(db.count("RecRif"), 7 * 5 * 6);
    EXPECT_EQ(db.count("RecVfu"), 7 * 8);
    EXPECT_EQ(db.count("RecRaee"), 7 * 6);
    EXPECT_EQ(value("SELECT count(*) FROM RecModVfu r INNER JOIN ModVfu m ON m.mvID = r.mvID WHERE m.tipoMod = 2")
                  .toInt(),
              7 * 3);
    EXPECT_EQ(value("SELECT count(DISTINCT codFisc) FROM SezAnag").toInt(), 7);
}

// Asking for 50 chambers fails, sets an error text and writes no declaration at all.
TEST_F(DeclarationBuilder, WorkloadRefusesMoreChambersThanTheReferenceHolds)
{
    QString error;
    EXPECT_FALSE(fx::generateWorkload(c(), 2, 50, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(db.count("SezAnag"), 0);
}

} // namespace
