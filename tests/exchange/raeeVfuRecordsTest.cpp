// WEEE and vehicle records: cards, waste codes merged with modules, DR destinations,
// MG modules.
#include "ExportFixture.h"
#include "SubmissionCheck.h"

namespace {

// Each test starts from one declaration, sa, and the standard code lists written in SetUp. The
// helpers add cards, rows, modules and operations keyed to it, and build the expected lines on the
// shared prefix.
struct CardRecords : ExportFixture
{
    // Id of the declaration every helper attaches cards to; it stays 0 until SetUp has inserted
    // it.
    qint64 sa = 0;
    // Fields after the record type that every card line repeats: the year, the code padded to 16,
    // and the declaration key, each followed by ';'.
    QByteArray prefix;

    void SetUp() override
    {
        ExportFixture::SetUp();
        sa = db->addDeclaration();
        // Built after sa exists, since the key comes from sa and the fixture's now, the same time
        // the exporters' clocks return.
        prefix = ";2012;" + QByteArray("01234567890").leftJustified(16) + ';' +
                 ExpClass::chiaveDichiarazione(sa, now).toLatin1() + ';';
        // Standard lists: WEEE 21 and 22, vehicles 4, 5, 6.
        const QList<std::tuple<int, int, QVariant>> codici = {
            {21, 100, QVariant()}, {21, 101, "200121"}, {21, 205, "160215"}, {21, 302, "160215"},
            {21, 303, "160216"}, {22, 104, "200136"},
            {4, 101, "160104"}, {4, 102, "\""}, {4, 201, "160103"}, {4, 105, "160122"},
            {4, 217, "160122"}, {6, 204, "191004"}};
        // Each triple becomes one Codici row of (codType, codNumb, codAlfa). 160215 appears twice
        // in list 21 (205 and 302) and 160122 twice in list 4 (105 and 217), so tests can see
        // which entry the export uses.
        for (const auto &[type, numb, alfa] : codici)
            db->insert("Codici", {{"codType", type}, {"codNumb", numb}, {"codAlfa", alfa}});
    }
    // Adds a SezRaee card of type tipo and category cat to sa. Keys in more are inserted after the
    // defaults, and QVariantMap::insert replaces existing keys, so more can override srTipo or
    // srRAEE. The result is used as the card's id.
    qint64 raee(int tipo, int cat, const QVariantMap &more = {})
    {
        QVariantMap row{{"saID", sa}, {"srTipo", tipo}, {"srRAEE", cat}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return db->insert("SezRaee", row);
    }
    // Same as raee for SezVfu cards; there is no category here.
    qint64 vfu(int tipo, const QVariantMap &more = {})
    {
        QVariantMap row{{"saID", sa}, {"vfuTipo", tipo}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return db->insert("SezVfu", row);
    }
    // One code row under a card. qta goes through cur, and the defaults are 1 in unit 2; code may
    // be null or empty to test unusual codes.
    qint64 row(const char *table, const char *key, qint64 id, int pos, const QVariant &code,
               double qta = 1, int umi = 2)
    {
        return db->insert(table, {{key, id}, {"Posizione", pos}, {"rifCod", code}, {"qta", cur(qta)}, {"Umi", umi}});
    }
    // One module under a card. tipo is the module type (1 RT, 2 DR, 3 TE, 4 MG as the tests read
    // them), and more adds fields such as codFisc, Privati or qtaMod.
    qint64 mod(const char *table, const char *key, qint64 id, int tipo, const QVariant &code,
               const QVariantMap &more = {})
    {
        QVariantMap r{{key, id}, {"tipoMod", tipo}, {"rifCod", code}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            r.insert(it.key(), it.value());
        return db->insert(table, r);
    }
    // One operation under a module. It is stored in Codice as text such as "R1" or "D15", and its
    // id is not needed by any test.
    void op(const char *table, const char *key, qint64 id, int pos, const char *code, double qta, int umi = 2)
    {
        db->insert(table, {{key, id}, {"Posizione", pos}, {"Codice", code}, {"qta", cur(qta)}, {"Umi", umi}});
    }
    Line weee(const char *type, const char *tag = "TRA", int cat = 1)
    {
        Line l(type, prefix);
        // The tag is text 3 wide and the category a 2-digit number; weee("RA", "TRA", 3) starts
        // the card line of a type-1 card in category 3.
        return l.t(tag, 3).n(cat, 2);
    }
    Line vehicle(const char *type, const char *tag = "AUT")
    {
        Line l(type, prefix);
        return l.t(tag, 3);
    }
    // The lines after the one card line: type, code and the two characters at tagCol.
    static QList<QByteArray> summary(const QList<QByteArray> &lines, int codeCol, int tagCol)
    {
        QList<QByteArray> out;
        // Expected lines start after the single card line, so i starts at 4. The columns are
        // 1-based, hence the -1, and summary(lines, 49, 56) turns a row line into e.g. "RB 200121
        // DR".
        for (int i = 4; i < lines.size(); ++i)
            out << lines[i].left(2) + ' ' + lines[i].mid(codeCol - 1, 6).trimmed() + ' ' +
                       lines[i].mid(tagCol - 1, 2);
        return out;
    }
};

// Slots of a destination block: {slot, quantity, letter} with unit 2.
QByteArray destinations(QList<std::tuple<int, double, char>> cells)
{
    // Empty type and prefix, so only the block itself is built. It has 15 slots, each a quantity
    // in unit 2. Slots missing from cells get 0 and a blank letter, and a slot given twice takes
    // its last entry.
    Line l("", "");
    for (int n = 1; n <= 15; ++n) {
        double v = 0;
        char letter = ' ';
        for (const auto &[s, q, c] : cells)
            if (s == n) {
                v = q;
                letter = c;
            }
        l.qu(v, 2);
        // Only slots 1 to 13 carry a letter; 14 and 15 are quantity alone. So destinations({{15,
        // 4, ' '}}) ends with the quantity 4 and no letter.
        if (n <= 13)
            l.t(QByteArray(1, letter), 1);
    }
    return l.s;
}

} // namespace

TEST_F(CardRecords, AWeeeCardWithoutRowsOrModulesIsItsRaLineAlone)
{
    raee(1, 3, {{"srStima", -1}, {"srQta", cur(2.5)}, {"srumi", 2}, {"srUL", 0}, {"qtaGiac", cur(1)}, {"umiGiac", 1}});
    raee(2, 1);
    const QList<QByteArray> lines = exportLines({sa});
    ASSERT_EQ(types(lines), (QList<QByteArray>{"AA", "AB", "RA", "RA"}));
    // srStima -1 is the true flag, srQta 2.5 in srumi 2 is qu(2.5, 2), and srUL 0 is the false
    // flag. qtaGiac 1 in umiGiac 1 ends the line, and the n(0, 5) fields stay zero with no rows or
    // modules.
    EXPECT_EQ(lines[3].toStdString(),
              weee("RA", "TRA", 3).f(true).n(0, 5).qu(2.5, 2).n(0, 5).n(0, 5).f(false).n(0, 5).qu(1, 1).str());
    // The second card, of type 2, is tagged CRR.
    EXPECT_EQ(lines[4].mid(41, 3), "CRR");
    EXPECT_EQ(lines[2].mid(61, 6), "01;01;");
}

TEST_F(CardRecords, AWeeeCardOfAnyTypeButOneIsWrittenAsCrr)
{
    // A card with no srTipo at all, so a null type is tested along with 0 to 3.
    db->insert("SezRaee", {{"saID", sa}, {"srRAEE", 1}});
    for (int tipo : {0, 1, 2, 3})
        raee(tipo, 1);
    QList<QByteArray> tags;
    for (const QByteArray &line : exportLines({sa}))
        if (line.startsWith("RA"))
            tags << line.mid(41, 3);
    // Cards appear in insertion order (null, 0, 1, 2, 3); only type 1 gives TRA.
    EXPECT_EQ(tags, (QList<QByteArray>{"CRR", "CRR", "TRA", "CRR", "CRR"}));
}

TEST_F(CardRecords, WeeeRowsAndModulesMergeByCode)
{
    const qint64 sr = raee(1, 1);
    // Rows for 200121 and 200136 (twice); modules for 160215 (standard, lowest codNumb
    // 205: "PR"), 200136, and 999999 (not standard).
    row("RecRaee", "srID", sr, 1, "200121", 5);
    row("RecRaee", "srID", sr, 2, "200136", 2);
    row("RecRaee", "srID", sr, 1, "200136", 1);
    mod("ModRaee", "srID", sr, 1, "160215", {{"Privati", -1}});
    mod("ModRaee", "srID", sr, 3, "200136");
    mod("ModRaee", "srID", sr, 1, "200136");
    mod("ModRaee", "srID", sr, 1, "200136");
    mod("ModRaee", "srID", sr, 1, "999999");
    const QList<QByteArray> lines = exportLines({sa});
    // Codes come in order with the modules merged in. For 200136 the position-1 row (DR) comes
    // before its modules and the position-2 row (PR) after them. Within a code, type-1 modules
    // (RT) precede type 3 (TE). The module-only 999999 is in no list, so its zero line is DR.
    EXPECT_EQ(summary(lines, 49, 56),
              (QList<QByteArray>{"RB 160215 PR", "RC 160215 RT", "RB 200121 DR", "RB 200136 DR",
                                 "RC 200136 RT", "RC 200136 RT", "RC 200136 TE", "RB 200136 PR",
                                 "RB 999999 DR", "RC 999999 RT"}));
    // The zero line of a module-only code; module numbers run on across codes.
    EXPECT_EQ(lines[4].toStdString(), weee("RB").t("160215", 6).t("PR", 2).qu(0, 0).str());
    EXPECT_EQ(lines[5].mid(55, 9), "RT;00001;");
    // Privati -1 on the 160215 module is written as 1; the TE module at 202 has none and shows 0.
    EXPECT_EQ(lines[5].mid(236, 1), "1");
    EXPECT_EQ(lines[6].toStdString(), weee("RB").t("200121", 6).t("DR", 2).qu(5, 2).str());
    EXPECT_EQ(lines[8].mid(55, 9), "RT;00002;");
    EXPECT_EQ(lines[9].mid(55, 9), "RT;00003;");
    // RT numbers run 1 to 4 across all codes, while TE keeps its own count and starts at 1.
    EXPECT_EQ(lines[10].mid(55, 9), "TE;00001;");
    EXPECT_EQ(lines[10].mid(236, 1), "0");
    EXPECT_EQ(lines[13].mid(55, 9), "RT;00004;");
    // The card carries 00004 and 00001, matching the four RT modules and one TE module numbered
    // above.
    EXPECT_EQ(lines[3].mid(50, 6), "00004;");
    EXPECT_EQ(lines[3].mid(76, 6), "00001;");
}

TEST_F(CardRecords, ADrModuleTakesASecondLineForDisposalsItsRecoveriesPushedOut)
{
    struct Case
    {
        const char *what;
        QList<std::tuple<const char *, double>> ops;
        QList<QByteArray> blocks;
    };
    // An R and a D of the same number can't share a slot, so the D moves to a second line with the
    // same head. D14 and D15 have letterless slots and stay on the first line. R4 and D5 need no
    // second line.
    const QList<Case> cases = {
        {"no operations", {}, {destinations({})}},
        {"R1, D1 and D15", {{"R1", 2}, {"D1", 3}, {"D15", 4}},
         {destinations({{1, 2, 'R'}, {15, 4, ' '}}), destinations({{1, 3, 'D'}})}},
        {"R3, D3 and D14", {{"R3", 1}, {"D3", 2}, {"D14", 5}},
         {destinations({{3, 1, 'R'}, {14, 5, ' '}}), destinations({{3, 2, 'D'}})}},
        {"only D operations", {{"D1", 1}, {"D13", 2}}, {destinations({{1, 1, 'D'}, {13, 2, 'D'}})}},
        {"R and D of different numbers", {{"R4", 1}, {"D5", 2}}, {destinations({{4, 1, 'R'}, {5, 2, 'D'}})}},
    };
    for (const bool vehicles : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (vehicles ? " (vehicles)" : " (WEEE)"));
            // Cards from the previous case are removed, so each export holds one card under the
            // same sa.
            db->connection().execute("DELETE FROM SezRaee");
            db->connection().execute("DELETE FROM SezVfu");
            const qint64 card = vehicles ? vfu(1) : raee(1, 1);
            const qint64 m = vehicles ? mod("ModVfu", "vfuID", card, 2, "160104", {{"codFisc", "05555555555"}})
                                      : mod("ModRaee", "srID", card, 2, "200121", {{"codFisc", "05555555555"}});
            for (const auto &[code, qta] : c.ops)
                op(vehicles ? "RecModVfu" : "RecModRaee", vehicles ? "mvID" : "msrID", m,
                   code[0] == 'R' ? 1 : 2, code, qta);
            // A new exporter for 2012 reads this case's rows; its clock returns now, keeping the
            // declaration key the prefix was built with.
            exp = std::make_unique<ExpClass>(db->connection(), 2012);
            exp->setClock([this] { return now; });
            const QList<QByteArray> lines = exportLines({sa});
            const QList<QByteArray> dr = ofType(lines, vehicles ? "VF" : "RD");
            ASSERT_EQ(dr.size(), c.blocks.size());
            // The destination block follows a head 230 characters long for VF and 233 for RD, so
            // equal heads mean the second line repeats the module number.
            const int head = vehicles ? 230 : 233;
            for (int i = 0; i < dr.size(); ++i) {
                EXPECT_EQ(dr[i].left(head), dr[0].left(head)) << "same head, same module number";
                EXPECT_EQ(dr[i].mid(head).toStdString(), c.blocks[i].toStdString()) << i;
            }
            // Counted in the header once per line, in the card once.
            const int counter = 40 + 6 * (vehicles ? 18 : 12) - 1;
            EXPECT_EQ(lines[0].mid(counter, 5).toInt(), dr.size());
            const QByteArray cardLine = ofType(lines, vehicles ? "VC" : "RA").value(0);
            // However many lines the module takes, the card counts it as one module.
            EXPECT_EQ(cardLine.mid(vehicles ? 65 : 70, 5), "00001");
        }
    }
}

TEST_F(CardRecords, AWeeeMgModuleWritesItsPartsUnderOneNumberAndAnEmptyOneNothing)
{
    const qint64 sr = raee(1, 2);
    // An MG module of quantity 0 with no operations adds only its code's DR zero line, and it is
    // left out of the count at 273.
    mod("ModRaee", "srID", sr, 4, "200121", {{"qtaMod", cur(0)}});
    const qint64 mg = mod("ModRaee", "srID", sr, 4, "200136",
                          {{"qtaMod", cur(3)}, {"qtaDep", cur(1)}, {"discDep", 2}, {"disc191", 1}});
    op("RecModRaee", "msrID", mg, 3, "D13", 0.5);
    op("RecModRaee", "msrID", mg, 1, "R4", 0.75, 1);
    const QList<QByteArray> lines = exportLines({sa});
    EXPECT_EQ(summary(lines, 49, 56), (QList<QByteArray>{"RB 200121 DR", "RB 200136 DR", "RE 200136 00",
                                                         "RE 200136 00", "RF 200136 00"}));
    for (int i = 6; i < 9; ++i)
        EXPECT_EQ(lines[i].mid(55, 6), "00001;");
    // All three MG lines share number 00001; the first two carry the disposal part and the last
    // the recovery.
    EXPECT_EQ(lines[6].mid(61, 16), "0;7;0000001,000;");
    EXPECT_EQ(lines[7].mid(61, 16), "1;0;0000000,000;");
    // Quantities are 7 digits, a comma and 3 decimals, then the unit: D13 at 0.5 in unit 2 reads
    // "0000000,500;2;".
    EXPECT_EQ(lines[7].mid(77 + 14 * 9, 14), "0000000,500;2;");
    EXPECT_EQ(lines[8].mid(61 + 14 * 4, 14), "0000000,750;1;");
    // The module's qtaMod of 3 closes the recovery line.
    EXPECT_EQ(lines[8].mid(257, 11), "0000003,000");
    EXPECT_EQ(lines[3].mid(84, 6), "00001;"); // one MG module counted
}

TEST_F(CardRecords, VehicleCardsCarryThePairsOfTheirType)
{
    const QVariantMap q{{"qtaTerzi", cur(1)}, {"umiTerzi", 2}, {"qtaProprio", cur(2)}, {"umiProprio", 2},
                        {"qtaSmalt", cur(3)}, {"umiSmalt", 2}, {"qtaRecMat", cur(4)}, {"umiRecMat", 2},
                        {"qtaRecEner", cur(5)}, {"umiRecEner", 2}, {"qtaGiac", cur(6)}, {"umiGiac", 2},
                        {"qtaPre80", cur(7)}, {"umiPre80", 2}, {"qtaPost80", cur(8)}, {"umiPost80", 2},
                        {"qta104", cur(9)}, {"umi104", 1}};
    vfu(3, q);
    vfu(1, q);
    vfu(2, q);
    const QList<QByteArray> lines = exportLines({sa});
    // Cards of type 3, 1 and 2 appear in insertion order and are tagged AUT, ROT and FRA.
    ASSERT_EQ(types(lines), (QList<QByteArray>{"AA", "AB", "VC", "VC", "VC"}));
    auto head = [&](const char *tag) {
        Line l = vehicle("VC", tag);
        l.qu(1, 2).n(0, 5).n(0, 5).n(0, 5).n(0, 5).f(false);
        return l;
    };
    // Every type starts with qtaTerzi and zeros. AUT writes the other eight pairs in order, ROT
    // stops after qtaGiac, and FRA puts qtaProprio and qtaPost80 first and qtaPre80 and qta104
    // last.
    EXPECT_EQ(lines[3].toStdString(),
              head("AUT").zeroPairs(2).qu(2, 2).qu(3, 2).qu(4, 2).qu(5, 2).qu(6, 2).qu(7, 2).qu(8, 2)
                  .qu(9, 1).zeroPairs(2).str());
    EXPECT_EQ(lines[4].toStdString(),
              head("ROT").zeroPairs(2).qu(2, 2).qu(3, 2).qu(4, 2).qu(5, 2).qu(6, 2).zeroPairs(5).str());
    EXPECT_EQ(lines[5].toStdString(),
              head("FRA").qu(2, 2).qu(8, 2).zeroPairs(1).qu(3, 2).qu(4, 2).qu(5, 2).qu(6, 2).zeroPairs(3)
                  .qu(7, 2).qu(9, 1).str());
    EXPECT_EQ(lines[2].mid(55, 6), "1;1;1;");
}

TEST_F(CardRecords, VehicleCodesGetTheirCategoryAndModulesTheirNumbers)
{
    const qint64 v = vfu(1);
    row("RecVfu", "vfuID", v, 2, "160104", 3);
    row("RecVfu", "vfuID", v, 1, "160104", 4);
    mod("ModVfu", "vfuID", v, 1, "160104", {{"Privati", -1}});
    mod("ModVfu", "vfuID", v, 1, "160103");           // list 4 at 201: "PP"
    mod("ModVfu", "vfuID", v, 3, "160103");
    mod("ModVfu", "vfuID", v, 1, "160122");           // list 4 at 105 and 217: the highest, "PP"
    mod("ModVfu", "vfuID", v, 1, "191004");           // only in another type's list: "PP"
    mod("ModVfu", "vfuID", v, 4, "191004", {{"qtaMod", cur(2)}});
    mod("ModVfu", "vfuID", v, 9, "191004");           // no such module type: nothing
    mod("ModVfu", "vfuID", v, 1, "999998");           // not in any list: "PP"
    const QList<QByteArray> lines = exportLines({sa});
    QList<QByteArray> got;
    // Row lines (VD) put the two-letter tag before the code, so there the code is at offset 48;
    // module lines have it at 45.
    for (int i = 4; i < lines.size(); ++i)
        got << lines[i].left(2) + ' ' + lines[i].mid(lines[i].startsWith("VD") ? 48 : 45, 6);
    EXPECT_EQ(got, (QList<QByteArray>{"VD 160103", "VE 160103", "VE 160103", "VD 160104", "VE 160104",
                                      "VD 160104", "VD 160122", "VE 160122", "VD 191004", "VE 191004",
                                      "VH 191004", "VD 999998", "VE 999998"}));
    EXPECT_EQ(lines[4].toStdString(), vehicle("VD").t("PP", 2).t("160103", 6).qu(0, 0).str());
    // RT and TE each number from 1; the last field is 0 without Privati.
    EXPECT_EQ(lines[5].mid(52, 11), "RT;00001;0;");
    EXPECT_EQ(lines[6].mid(52, 11), "TE;00001;0;");
    EXPECT_EQ(lines[7].toStdString(), vehicle("VD").t("RT", 2).t("160104", 6).qu(4, 2).str());
    // The 160104 module with Privati -1 is RT number 2 and ends in 1.
    EXPECT_EQ(lines[8].mid(52, 11), "RT;00002;1;");
    EXPECT_EQ(lines[9].toStdString(), vehicle("VD").t("PP", 2).t("160104", 6).qu(3, 2).str());
    EXPECT_EQ(lines[10].mid(45, 3), "PP;");
    EXPECT_EQ(lines[12].mid(45, 3), "PP;");
    EXPECT_EQ(lines[15].mid(45, 3), "PP;");
    EXPECT_EQ(lines[14].mid(52, 6), "00001;");
    // The counts 5, 0, 1, 1 fit five type-1 modules, no type-2 module and one each of types 3 and
    // 4; the type-9 module is not counted.
    EXPECT_EQ(lines[3].mid(59, 24), "00005;00000;00001;00001;");
}

TEST_F(CardRecords, AModuleOnlyCodeInTheReceivedListIsRt)
{
    const qint64 v = vfu(1);
    mod("ModVfu", "vfuID", v, 3, "160104"); // list 4 at 101 only
    const QList<QByteArray> lines = exportLines({sa});
    ASSERT_EQ(lines.size(), 6);
    // Six lines in all, with the code's zero line ahead of its TE module line.
    EXPECT_EQ(lines[4].toStdString(), vehicle("VD").t("RT", 2).t("160104", 6).qu(0, 0).str());
}

// The walk ends each side by its own end of rows and compares codes as both
// selections are ordered (binary), so unusual codes are written once each, in
// order. A walk that stands "ZZZZZZ" for an exhausted side over selections ordered
// without regard to case skipped modules, wrote them twice or read past the end.
TEST_F(CardRecords, UnusualWasteCodesAreEachWrittenOnceInCodeOrder)
{
    // A null code and an empty one both come out as blanks, so two R lines with an empty code lead
    // the list.
    const QList<QVariant> rowCodes = {"zzzzzz", "A00001", "", "ZZZZZZ", "160104", QVariant()};
    const QList<QVariant> modCodes = {"a00001", "ZZZZZZ", "", "zzzzzz", "A00001", "200121", "ZZZZZZ"};
    // Binary order: missing, "", 160104, 200121, A00001, ZZZZZZ, a00001, zzzzzz; R a row, M a module.
    const QList<std::pair<char, const char *>> want = {
        {'R', ""}, {'R', ""}, {'M', ""}, {'R', "160104"}, {'R', "200121"}, {'M', "200121"},
        {'R', "A00001"}, {'M', "A00001"}, {'R', "ZZZZZZ"}, {'M', "ZZZZZZ"}, {'M', "ZZZZZZ"},
        {'R', "a00001"}, {'M', "a00001"}, {'R', "zzzzzz"}, {'M', "zzzzzz"}};
    QList<QByteArray> wanted;
    for (const auto &[kind, code] : want)
        wanted << QByteArray(1, kind) + ' ' + QByteArray(code).leftJustified(6);
    for (const bool vehicles : {false, true}) {
        SCOPED_TRACE(vehicles ? "vehicles" : "WEEE");
        db->connection().execute("DELETE FROM SezRaee");
        db->connection().execute("DELETE FROM SezVfu");
        const qint64 card = vehicles ? vfu(2) : raee(1, 1);
        for (const QVariant &code : rowCodes)
            row(vehicles ? "RecVfu" : "RecRaee", vehicles ? "vfuID" : "srID", card, 1, code);
        for (const QVariant &code : modCodes)
            mod(vehicles ? "ModVfu" : "ModRaee", vehicles ? "vfuID" : "srID", card, 1, code);
        exp = std::make_unique<ExpClass>(db->connection(), 2012);
        exp->setClock([this] { return now; });
        const QList<QByteArray> lines = exportLines({sa});
        QList<QByteArray> got;
        for (int i = 4; i < lines.size(); ++i) {
            const bool rowLine = lines[i].startsWith(vehicles ? "VD" : "RB");
            // Vehicle module lines hold the code at 45; the other line kinds here hold it at 48.
            const int col = vehicles && !rowLine ? 45 : 48;
            got << QByteArray(1, rowLine ? 'R' : 'M') + ' ' + lines[i].mid(col, 6);
        }
        EXPECT_EQ(got, wanted);
        // The header agrees: six rows and two zero lines, seven modules.
        EXPECT_EQ(lines[0].mid(39 + 6 * (vehicles ? 16 : 10), 5), "00008");
        EXPECT_EQ(lines[0].mid(39 + 6 * (vehicles ? 17 : 11), 5), "00007");
    }
}

TEST_F(CardRecords, DrAndMgModulesAreNumberedAcrossTheCard)
{
    for (const bool vehicles : {false, true}) {
        SCOPED_TRACE(vehicles ? "vehicles" : "WEEE");
        db->connection().execute("DELETE FROM SezRaee");
        db->connection().execute("DELETE FROM SezVfu");
        const qint64 card = vehicles ? vfu(3) : raee(2, 5);
        const char *table = vehicles ? "ModVfu" : "ModRaee";
        const char *key = vehicles ? "vfuID" : "srID";
        mod(table, key, card, 2, "160117");
        mod(table, key, card, 2, "160117");
        // An MG module with qtaMod gives a recovery line (RF or VH).
        mod(table, key, card, 4, "160117", {{"qtaMod", cur(1)}});
        // An MG module with qtaDep and discDep gives a disposal line (RE or VG).
        mod(table, key, card, 4, "160118", {{"qtaDep", cur(1)}, {"discDep", 3}});
        exp = std::make_unique<ExpClass>(db->connection(), 2012);
        exp->setClock([this] { return now; });
        const QList<QByteArray> lines = exportLines({sa});
        // Code line, DR 1, DR 2, MG 1 (recovery), code line, MG 2 (disposal).
        const int numberCol = vehicles ? 52 : 55;
        QList<QByteArray> got;
        for (int i = 4; i < lines.size(); ++i)
            got << lines[i].left(2) + ' ' + (i == 4 || i == 8 ? QByteArray() : lines[i].mid(numberCol, 5));
        const QList<QByteArray> want = vehicles
            ? QList<QByteArray>{"VD ", "VF 00001", "VF 00002", "VH 00001", "VD ", "VG 00002"}
            : QList<QByteArray>{"RB ", "RD 00001", "RD 00002", "RF 00001", "RB ", "RE 00002"};
        EXPECT_EQ(got, want);
        // The written file passes checkSubmissionFile with an empty list of complaints.
        EXPECT_EQ(checkSubmissionFile(readFileBytes(path())), QStringList());
    }
}
