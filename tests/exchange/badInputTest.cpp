// Values the layout cannot carry: the declaration is left out with its reason, the
// others are written and the file stays sound.
#include "ExportFixture.h"
#include "SubmissionCheck.h"

using BadInput = ExportFixture;

TEST_F(BadInput, ADeclarationWithAValueThatDoesNotFitIsLeftOutAndNamed)
{
    // what labels the case in the trace, spoil adds the unfit rows to the given declaration, and
    // type, field and value are what the refusal must name.
    struct Case
    {
        const char *what;
        std::function<void(testdb::CurrentDb &, qint64)> spoil;
        const char *type, *field, *value;
    };
    const QList<Case> cases = {
        {"REA of ten digits", [](testdb::CurrentDb &d, qint64 sa) {
             d.connection().execute("UPDATE SezAnag SET REA = 1000000000 WHERE saID = ?", {sa});
         }, "AA", "REA", "1000000000"},
        {"ten million tonnes", [](testdb::CurrentDb &d, qint64 sa) {
             d.insert("SezRif", {{"saID", sa}, {"rifCod", "160104"}, {"qtaProd", cur(10000000)}, {"umiProd", 2}});
         }, "BA", "qtaProd", "10000000"},
        {"a quantity that rounds to ten million", [](testdb::CurrentDb &d, qint64 sa) {
             // The raw value is below ten million, but rounding it to three decimals gives
             // 10000000,000, which needs eight integer digits. The refusal reports the stored
             // value unrounded.
             d.insert("SezInt", {{"saID", sa}, {"rifCod", "160104"},
                                 {"intQta", QVariant::fromValue(Currency::fromRaw(99999999995LL))}});
         }, "DA", "intQta", "9999999.9995"},
        {"a negative quantity", [](testdb::CurrentDb &d, qint64 sa) {
             const qint64 rif = d.insert("SezRif", {{"saID", sa}, {"rifCod", "160104"}});
             // The section row itself is fine; the refusal comes from the negative quantity of its
             // module, which is written as a BB line.
             d.insert("ModRif", {{"rifID", rif}, {"tipoMod", 1}, {"qtaMod", cur(-1)}, {"umiMod", 2}});
         }, "BB", "qtaMod", "-1"},
        {"an operation of ten million tonnes", [](testdb::CurrentDb &d, qint64 sa) {
             const qint64 rif = d.insert("SezRif", {{"saID", sa}, {"rifCod", "160104"}});
             const qint64 m = d.insert("ModRif", {{"rifID", rif}, {"tipoMod", 4}});
             d.insert("RecRif", {{"mrID", m}, {"Posizione", 1}, {"Codice", "R1"}, {"qta", cur(10000000)}, {"Umi", 2}});
         }, "BE", "qtaR1", "10000000"},
        {"a destination R14", [](testdb::CurrentDb &d, qint64 sa) {
             const qint64 sr = d.insert("SezRaee", {{"saID", sa}, {"srTipo", 1}, {"srRAEE", 1}});
             const qint64 m = d.insert("ModRaee", {{"srID", sr}, {"tipoMod", 2}, {"rifCod", "200121"}});
             d.insert("RecModRaee", {{"msrID", m}, {"Posizione", 1}, {"Codice", "R14"}, {"qta", cur(1)}});
         }, "RD", "Codice", "R14"},
        {"a destination that is no letter and number", [](testdb::CurrentDb &d, qint64 sa) {
             const qint64 v = d.insert("SezVfu", {{"saID", sa}, {"vfuTipo", 2}});
             const qint64 m = d.insert("ModVfu", {{"vfuID", v}, {"tipoMod", 2}, {"rifCod", "160104"}});
             d.insert("RecModVfu", {{"mvID", m}, {"Posizione", 2}, {"Codice", "DX"}, {"qta", cur(1)}});
         }, "VF", "Codice", "DX"},
        {"a WEEE category of three digits", [](testdb::CurrentDb &d, qint64 sa) {
             d.insert("SezRaee", {{"saID", sa}, {"srTipo", 2}, {"srRAEE", 100}});
         }, "RA", "srRAEE", "100"},
        {"a vehicle card of no type", [](testdb::CurrentDb &d, qint64 sa) {
             d.insert("SezVfu", {{"saID", sa}, {"vfuTipo", 7}});
         }, "VC", "vfuTipo", "7"},
    };
    // Each case clears every declaration first, so the export holds only this case's three.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db->connection().execute("DELETE FROM SezAnag");
        const qint64 before = db->addDeclaration({{"codFisc", "11111111111"}});
        // The first declaration has one valid SezRif row, so it writes a BA line; the last has
        // none.
        db->insert("SezRif", {{"saID", before}, {"rifCod", "010101"}, {"qtaProd", cur(1)}, {"umiProd", 2}});
        const qint64 bad = db->addDeclaration({{"codFisc", "22222222222"}});
        c.spoil(*db, bad);
        const qint64 after = db->addDeclaration({{"codFisc", "33333333333"}});

        // Each case gets a new writer, so nothing from the previous case's export carries over.
        exp = std::make_unique<ExpClass>(db->connection(), 2012);
        exp->setClock([this] { return now; });
        ASSERT_TRUE(exp->startExport(path()));
        EXPECT_EQ(exp->addDichiarazione(before), ExpClass::Outcome::Written);
        EXPECT_EQ(exp->addDichiarazione(bad), ExpClass::Outcome::Refused);
        const ExpClass::Refusal r = exp->refusal();
        EXPECT_EQ(r.saID, bad);
        EXPECT_EQ(r.codFisc, QStringLiteral("22222222222"));
        EXPECT_EQ(r.recordType, QLatin1String(c.type));
        EXPECT_EQ(r.field, QLatin1String(c.field));
        EXPECT_EQ(r.value, QLatin1String(c.value));
        // Writing goes on after a refusal, and the next declaration is accepted as usual.
        EXPECT_EQ(exp->addDichiarazione(after), ExpClass::Outcome::Written);
        ASSERT_TRUE(exp->endExport(false));

        const QByteArray bytes = readFileBytes(path());
        EXPECT_EQ(checkSubmissionFile(bytes), QStringList());
        const QList<QByteArray> lines = splitLines(bytes);
        // The refused declaration left no line at all: the first declaration gives AA AB BA, the
        // last gives AA AB, and its fiscal code appears nowhere in the file.
        EXPECT_EQ(types(lines), (QList<QByteArray>{"AA", "AB", "BA", "AA", "AB"}));
        EXPECT_FALSE(bytes.contains("22222222222"));
    }
}

TEST_F(BadInput, ControlCharactersInTextBecomeBlanksAndTheLineHoldsItsLength)
{
    // The carriage return, line feed and tab each become one blank, so the 18-character text stays
    // 18 bytes: "RIGA UNO  RIGA DUE". The semicolon inside the text is kept as it is.
    const qint64 sa = db->addDeclaration({{"ragSoc", "RIGA UNO\r\nRIGA\tDUE"}, {"via", "VIA; ROMA"}});
    const QList<QByteArray> lines = exportLines({sa});
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].size(), 338);
    EXPECT_EQ(lines[1].mid(64, 18), "RIGA UNO  RIGA DUE");
    // The nine-character street is padded to its field width, and the line keeps its full length
    // of 338 bytes.
    EXPECT_EQ(lines[1].mid(133, 10), "VIA; ROMA ");
    EXPECT_EQ(checkSubmissionFile(readFileBytes(path())), QStringList());
}

TEST_F(BadInput, MgQuantitiesStoredInKilogramsAreWrittenInTonnes)
{
    const qint64 sa = db->addDeclaration();
    for (const char *table : {"rif", "raee", "vfu"}) {
        SCOPED_TRACE(table);
        // The three quantities are stored with unit 1 and are expected on the file as 0,500, 0,250
        // and 1,500.
        const QVariantMap mg{{"tipoMod", 4}, {"qtaDep", cur(500)}, {"umiDep", 1}, {"discDep", 2},
                             {"qta191", cur(250)}, {"umi191", 1}, {"disc191", 1},
                             {"qtaMod", cur(1500)}, {"umiMod", 1}};
        // All three section tables are cleared, so each pass exports only the module of its own
        // table.
        db->connection().execute("DELETE FROM SezRif");
        db->connection().execute("DELETE FROM SezRaee");
        db->connection().execute("DELETE FROM SezVfu");
        QVariantMap row = mg;
        if (QByteArray(table) == "rif") {
            row["rifID"] = db->insert("SezRif", {{"saID", sa}, {"rifCod", "160104"}});
            db->insert("ModRif", row);
        } else if (QByteArray(table) == "raee") {
            row["srID"] = db->insert("SezRaee", {{"saID", sa}, {"srTipo", 1}, {"srRAEE", 1}});
            // The RAEE and VFU module rows carry their own rifCod, while the rif module row does
            // not.
            row["rifCod"] = "200121";
            db->insert("ModRaee", row);
        } else {
            row["vfuID"] = db->insert("SezVfu", {{"saID", sa}, {"vfuTipo", 1}});
            row["rifCod"] = "160104";
            db->insert("ModVfu", row);
        }
        // A new writer for each pass, over the same declaration.
        exp = std::make_unique<ExpClass>(db->connection(), 2012);
        exp->setClock([this] { return now; });
        const QList<QByteArray> lines = exportLines({sa});
        const int skip = QByteArray(table) == "rif" ? 4 : 5; // header, AA, AB, card (and its RB/VD)
        // The module must come out as exactly three lines after the skipped ones.
        ASSERT_EQ(lines.size(), skip + 3);
        const int block = QByteArray(table) == "rif" ? 53 : QByteArray(table) == "raee" ? 61 : 58;
        EXPECT_EQ(lines[skip].mid(block, 16), "0;7;0000000,500;");
        EXPECT_EQ(lines[skip + 1].mid(block, 16), "1;6;0000000,250;");
        // The third line's quantity lies 196 bytes past the block that the first two lines are
        // checked at.
        EXPECT_EQ(lines[skip + 2].mid(block + 196, 11), "0000001,500");
    }
}
