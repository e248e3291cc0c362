// Special-waste records: RIF cards with their RT, DR, TE, RE and MG modules; INT cards.
#include "ExportFixture.h"

namespace {

// Each test starts from one declaration made in SetUp and builds cards under it; `rif` holds the
// last card inserted, so module() attaches to it until a test sets `rif` back to an earlier card.
struct RifRecords : ExportFixture
{
    // Id of the declaration SetUp makes; every card and INT row below is stored under it.
    qint64 sa = 0;
    // Id of the most recent SezRif row; card() sets it and module() reads it.
    qint64 rif = 0;
    // What every declaration line carries after its two-letter type: year 2012, the tax code
    // padded to 16, and the declaration key built from `sa` and the fixture's `now`.
    QByteArray prefix;

    void SetUp() override
    {
        ExportFixture::SetUp();
        // The declaration has to exist first, because the key in the prefix is built from its id.
        sa = db->addDeclaration();
        prefix = ";2012;" + QByteArray("01234567890").leftJustified(16) + ';' +
                 ExpClass::chiaveDichiarazione(sa, now).toLatin1() + ';';
    }
    // Stores one RIF card for the declaration and makes it the current card for module().
    qint64 card(const char *code = "160104", const QVariantMap &more = {})
    {
        QVariantMap row{{"saID", sa}, {"rifCod", code}};
        // insert() replaces an existing key, so `more` can also override saID or rifCod.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return rif = db->insert("SezRif", row);
    }
    // In the expected lines tipo 1 writes an RT line, 2 a DR line, 3 a TE line, 5 an RE line (BC)
    // and 4 the MG lines (BD, BE).
    qint64 module(int tipo, const QVariantMap &more = {})
    {
        QVariantMap row{{"rifID", rif}, {"tipoMod", tipo}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            row.insert(it.key(), it.value());
        return db->insert("ModRif", row);
    }
    // In the MG cases the position picks the part of the module: 1 recovery, 2 disposal, 3 article
    // 191.
    void op(qint64 mr, int pos, const char *code, double qta, int umi = 2)
    {
        db->insert("RecRif", {{"mrID", mr}, {"Posizione", pos}, {"Codice", code}, {"qta", cur(qta)}, {"Umi", umi}});
    }
    // The expected start of a card line: type, the shared prefix, the card's number in 4 digits
    // and its code in 6; callers then append the line's own fields.
    Line line(const char *type, int card = 1, const char *code = "160104")
    {
        Line l(type, prefix);
        l.n(card, 4).t(code, 6);
        return l;
    }
};

} // namespace

TEST_F(RifRecords, ACardWithoutModulesIsItsBaLineWithZeroCounts)
{
    // A unit without its quantity (qtaTerzi missing) is written 0, whatever came before.
    card("160104", {{"qtaProd", cur(1234.5)}, {"umiProd", 1}, {"umiTerzi", 2}, {"qtaGiac", cur(2)},
                    {"umiGiac", 2}, {"qtaSmalt", cur(0)}, {"umiSmalt", 2}});
    // types() leaves out the header, so lines[1] is AA, lines[2] AB and lines[3] the card's BA.
    const QList<QByteArray> lines = exportLines({sa});
    ASSERT_EQ(types(lines), (QList<QByteArray>{"AA", "AB", "BA"}));
    // Only production (1234.5, unit 1) and stock (2, unit 2) carry values; the five-digit numbers
    // between the pairs are the module counts, all 0 because the card has no modules.
    EXPECT_EQ(lines[3].toStdString(),
              line("BA").qu(1234.5, 1).qu(0, 0).n(0, 5).qu(0, 0).n(0, 5).qu(0, 0).n(0, 5)
                  .qu(0, 0).n(0, 5).qu(2, 2).qu(0, 0).qu(0, 0).str());
    // The AB line counts the declaration's RIF cards from column 41: one card gives 000001.
    EXPECT_EQ(lines[2].mid(41, 7), "000001;");
}

TEST_F(RifRecords, ModulesComeRtPrivateFirstThenDrThenTeThenRe)
{
    card();
    module(3, {{"codFisc", "TRASP"}, {"ragSoc", "TRASPORTI"}});
    module(1, {{"codFisc", "01111111111"}, {"ragSoc", "RT DITTA"}, {"prvIstat", 1}, {"comIstat", 272},
               {"qtaMod", cur(10)}, {"umiMod", 2}, {"Privati", 0}});
    module(2, {{"codFisc", "02222222222"}, {"ragSoc", "ESTERA"}, {"prvIstat", 0}, {"comIstat", 0},
               {"nazID", 1}, {"regCE", "B1010"}, {"qtaMod", cur(3)}, {"umiMod", 1},
               {"qtaSmalt", cur(1)}, {"umiSmalt", 1}, {"qtaDep", cur(1.5)}, {"umiDep", 1},
               {"qta191", cur(0.5)}, {"umi191", 1}});
    // Privati -1 makes this RT module the private one: it is written first as RT number 1, so the
    // firm RT stored earlier becomes number 2.
    module(1, {{"Privati", -1}, {"qtaMod", cur(4)}, {"umiMod", 1}});
    // An RE module goes to a BC line after all the BB lines, not into the BB sequence.
    module(5, {{"prvIstat", 4}, {"comIstat", 78}, {"Privati", 2}, {"qtaMod", cur(7)}, {"umiMod", 2}});

    const QList<QByteArray> lines = exportLines({sa});
    ASSERT_EQ(types(lines), (QList<QByteArray>{"AA", "AB", "BA", "BB", "BB", "BB", "BB", "BC"}));
    // The private line has an empty tax code (16) and an empty name (60).
    auto blank = [](Line &l) -> Line & { return l.t("", 16).t("", 60); };
    Line privati = line("BB");
    privati.t("RT", 2).n(1, 5);
    // No province or municipality, quantity 4 with unit 1, the private flag set, and three zero
    // pairs where only a DR line carries disposal quantities.
    blank(privati).n(0, 3).n(0, 3).t("", 30).t("", 6).t("", 5).qu(4, 1).t("", 20).t("", 6)
        .f(true).zeroPairs(3);
    EXPECT_EQ(lines[4].toStdString(), privati.str());
    EXPECT_EQ(lines[5].toStdString(),
              line("BB").t("RT", 2).n(2, 5).t("01111111111", 16).t("RT DITTA", 60).n(1, 3).n(272, 3)
                  .t("", 30).t("", 6).t("", 5).qu(10, 2).t("", 20).t("", 6).f(false).zeroPairs(3).str());
    // nazID 1 is written as the country name FRANCIA, and the three trailing pairs are the
    // module's qtaSmalt, qtaDep and qta191 with their units.
    EXPECT_EQ(lines[6].toStdString(),
              line("BB").t("DR", 2).n(1, 5).t("02222222222", 16).t("ESTERA", 60).n(0, 3).n(0, 3)
                  .t("", 30).t("", 6).t("", 5).qu(3, 1).t("FRANCIA", 20).t("B1010", 6).f(false)
                  .qu(1, 1).qu(1.5, 1).qu(0.5, 1).str());
    // The TE line is numbered within its own type, so the first TE is 00001.
    EXPECT_EQ(lines[7].mid(53, 9), "TE;00001;");
    // RE number 1: province 4, municipality 78, Privati 2 written as one digit, then 7 with unit
    // 2.
    EXPECT_EQ(lines[8].toStdString(), line("BC").n(1, 5).n(4, 3).n(78, 3).n(2, 1).qu(7, 2).str());
    // RT 2, RE 1, TE 1, DR 1 in the card line.
    EXPECT_EQ(lines[3].mid(81, 6), "00002;");
    EXPECT_EQ(lines[3].mid(101, 6), "00001;");
    EXPECT_EQ(lines[3].mid(121, 6), "00001;");
    EXPECT_EQ(lines[3].mid(141, 6), "00001;");
}

TEST_F(RifRecords, TheMgModuleGivesItsDisposalArticle191AndRecoveryLines)
{
    // Builds an expected BD line: the art. 191 flag, a one-digit class code, the landfill quantity
    // with no unit, then 12 operation slots each written with unit 2. In the cases D2 fills slot
    // 1, D9 slot 7, D10 slot 8 and D15 slot 12.
    auto disposal = [](Line l, bool art191, int code, double landfill, QList<std::pair<int, double>> cells) {
        // The cases show the class code only beside a quantity: class 1 gives 6, 2 gives 7 and 3
        // gives 8, while a class with no quantity gives 0.
        l.f(art191).n(code, 1).q(landfill);
        for (int k = 1; k <= 12; ++k) {
            double v = 0;
            for (const auto &s : cells)
                if (s.first == k)
                    v = s.second;
            l.qu(v, 2);
        }
        return l;
    };
    // Builds an expected BE line: 14 recovery slots from 0 (R0 in slot 0, R13 in slot 13), then
    // the year-end stock with no unit.
    auto recovery = [](Line l, QList<std::pair<int, double>> cells, double stock) {
        for (int n = 0; n < 14; ++n) {
            double v = 0;
            for (const auto &s : cells)
                if (s.first == n)
                    v = s.second;
            l.qu(v, 2);
        }
        return l.q(stock);
    };

    // One MG module: its fields, its operations as (position, code, quantity), and the lines
    // expected after BA.
    struct Case
    {
        const char *what;
        QVariantMap mg;
        QList<std::tuple<int, const char *, double>> ops;
        QList<std::string> want; // whole lines after the BA line
    };
    // An MG module with no quantity and no operation writes no line; each part with a quantity or
    // an operation writes its own line.
    const QList<Case> cases = {
        {"nothing in it", {{"qtaMod", cur(0)}, {"discDep", 2}}, {}, {}},
        {"landfill 5 t class 2 and D10 1.5 t", {{"qtaDep", cur(5)}, {"umiDep", 2}, {"discDep", 2}},
         {{2, "D10", 1.5}},
         {disposal(line("BD"), false, 7, 5, {{8, 1.5}}).str()}},
        {"article 191 operations only", {{"disc191", 3}}, {{3, "D15", 2}, {3, "D2", 1}},
         {disposal(line("BD"), true, 0, 0, {{12, 2}, {1, 1}}).str()}},
        {"stock at 31/12 only", {{"qtaMod", cur(8.25)}, {"umiMod", 2}}, {},
         {recovery(line("BE"), {}, 8.25).str()}},
        {"operations with a class but no landfill quantity", {{"discDep", 1}}, {{2, "D9", 4}},
         {disposal(line("BD"), false, 0, 0, {{7, 4}}).str()}},
        {"landfill of 500 kg written in tonnes", {{"qtaDep", cur(500)}, {"umiDep", 1}, {"discDep", 3}},
         {}, {disposal(line("BD"), false, 8, 0.5, {}).str()}},
        {"a missing unit counts as tonnes", {{"qta191", cur(2)}, {"disc191", 1}}, {},
         {disposal(line("BD"), true, 6, 2, {}).str()}},
        {"all three parts", {{"qtaDep", cur(1)}, {"discDep", 1}, {"qta191", cur(2)}, {"disc191", 2},
                             {"qtaMod", cur(3)}},
         {{1, "R0", 0.5}, {1, "R13", 0.25}},
         {disposal(line("BD"), false, 6, 1, {}).str(), disposal(line("BD"), true, 7, 2, {}).str(),
          recovery(line("BE"), {{0, 0.5}, {13, 0.25}}, 3).str()}},
        // A code with no slot counts in its part's total and is written nowhere.
        {"an operation code with no slot", {}, {{1, "R14", 6}},
         {recovery(line("BE"), {}, 0).str()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from no cards, so its card is number 1 and no earlier module is
        // written.
        db->connection().execute("DELETE FROM SezRif");
        card();
        const qint64 mr = module(4, c.mg);
        for (const auto &[pos, code, qta] : c.ops)
            op(mr, pos, code, qta);
        // A new writer for each export, given the fixture's fixed clock so the key in the prefix
        // still matches.
        exp = std::make_unique<ExpClass>(db->connection(), 2012);
        exp->setClock([this] { return now; });
        const QList<QByteArray> lines = exportLines({sa});
        // Header, AA, AB and BA come before the module's lines.
        ASSERT_EQ(lines.size(), 4 + c.want.size());
        for (int i = 0; i < c.want.size(); ++i)
            EXPECT_EQ(lines[4 + i].toStdString(), c.want[i]) << i;
    }
}

TEST_F(RifRecords, IntCardsFollowTheRifCardsWithTheirUoAndUdModules)
{
    card("160104");
    // Only the first INT card has a quantity, and all three modules below belong to it.
    const qint64 in = db->insert("SezInt", {{"saID", sa}, {"rifCod", "010101"}, {"intQta", cur(9)}, {"intUmi", 2}});
    db->insert("SezInt", {{"saID", sa}, {"rifCod", "010304"}});
    db->insert("ModInt", {{"intID", in}, {"tipoMod", 2}, {"codFisc", "03333333333"}, {"ragSoc", "DEST"},
                          {"prvIstat", 1}, {"comIstat", 3}, {"via", "VIA PO"}, {"civico", "2"},
                          {"cap", "10011"}, {"nazID", 2}, {"qtaMod", cur(4)}, {"umiMod", 2}});
    // A UO module with only a tax code; it is still written, numbered UO 00001.
    db->insert("ModInt", {{"intID", in}, {"tipoMod", 1}, {"codFisc", "04444444444"}});
    db->insert("ModInt", {{"intID", in}, {"tipoMod", 2}});
    const QList<QByteArray> lines = exportLines({sa});
    // The INT cards' DA lines follow the RIF card's BA, each followed by its own DB lines.
    ASSERT_EQ(types(lines), (QList<QByteArray>{"AA", "AB", "BA", "DA", "DB", "DB", "DB", "DA"}));
    // Quantity 9 with unit 2, then the counts of its modules: one UO, two UD.
    EXPECT_EQ(lines[4].toStdString(), line("DA", 1, "010101").qu(9, 2).n(1, 5).n(2, 5).str());
    EXPECT_EQ(lines[5].mid(53, 9), "UO;00001;");
    // nazID 2 is written as the country name GERMANIA.
    EXPECT_EQ(lines[6].toStdString(),
              line("DB", 1, "010101").t("UD", 2).n(1, 5).t("03333333333", 16).t("DEST", 60).n(1, 3)
                  .n(3, 3).t("VIA PO", 30).t("2", 6).t("GERMANIA", 20).qu(4, 2).str());
    EXPECT_EQ(lines[7].mid(53, 9), "UD;00002;");
    // The second INT card is number 2 and has no quantity or modules: 0 with unit 0, both counts
    // 0.
    EXPECT_EQ(lines[8].toStdString(), line("DA", 2, "010304").qu(0, 0).n(0, 5).n(0, 5).str());
    // The AB line counts one RIF card and two INT cards.
    EXPECT_EQ(lines[2].mid(41, 14), "000001;000002;");
}

// The cards in code order, each with its own modules only: the first card stored
// has the higher code, the card between has no modules. RE modules keep the order
// they were stored in.
TEST_F(RifRecords, EachCardTakesItsOwnModules)
{
    // Kept so `rif` can be pointed back at this card after the other two are stored.
    const qint64 second = card("170101");
    module(1, {{"ragSoc", "SECONDA RT"}, {"Privati", 0}});
    module(5, {{"prvIstat", 2}, {"Privati", 2}, {"qtaMod", cur(2)}, {"umiMod", 2}});
    op(module(4, {{"qtaMod", cur(2)}, {"umiMod", 2}}), 1, "R1", 0.2);
    card("160105");
    card("160104");
    module(5, {{"prvIstat", 1}, {"qtaMod", cur(1)}, {"umiMod", 2}});
    module(3, {{"ragSoc", "PRIMA TE"}});
    op(module(4, {{"qtaMod", cur(1)}, {"umiMod", 2}}), 1, "R1", 0.1);
    // The modules below join card 170101 although they are stored after the other cards' modules.
    rif = second;
    module(2, {{"ragSoc", "SECONDA DR"}});
    module(5, {{"prvIstat", 3}, {"Privati", 1}});

    const QList<QByteArray> lines = exportLines({sa});
    // BA lines come in code order, numbered 1 to 3; card 160105 has no modules and gives only its
    // BA.
    ASSERT_EQ(types(lines), (QList<QByteArray>{"AA", "AB", "BA", "BB", "BC", "BE", "BA", "BA", "BB", "BB",
                                                "BC", "BC", "BE"}));
    // Expected BE line with R1 in slot 1, every other slot 0, and the stock last.
    auto recovery = [this](int card, const char *code, double r1, double stock) {
        Line l = line("BE", card, code);
        l.qu(0, 0).qu(r1, 2);
        for (int n = 2; n < 14; ++n)
            l.qu(0, 0);
        return l.q(stock).str();
    };
    EXPECT_EQ(lines[3].mid(41, 11), "0001;160104");
    // Reads the card number, code, module type and number, then the trimmed name from column 79.
    EXPECT_EQ(lines[4].mid(41, 21).toStdString() + lines[4].mid(79, 60).trimmed().toStdString(),
              "0001;160104;TE;00001;PRIMA TE");
    EXPECT_EQ(lines[5].toStdString(), line("BC", 1, "160104").n(1, 5).n(1, 3).n(0, 3).n(0, 1).qu(1, 2).str());
    EXPECT_EQ(lines[6].toStdString(), recovery(1, "160104", 0.1, 1));
    EXPECT_EQ(lines[7].mid(41, 11), "0002;160105");
    EXPECT_EQ(lines[8].mid(41, 11), "0003;170101");
    EXPECT_EQ(lines[9].mid(41, 21).toStdString() + lines[9].mid(79, 60).trimmed().toStdString(),
              "0003;170101;RT;00001;SECONDA RT");
    EXPECT_EQ(lines[10].mid(41, 21).toStdString() + lines[10].mid(79, 60).trimmed().toStdString(),
              "0003;170101;DR;00001;SECONDA DR");
    EXPECT_EQ(lines[11].toStdString(), line("BC", 3, "170101").n(1, 5).n(2, 3).n(0, 3).n(2, 1).qu(2, 2).str());
    // The second RE of card 3 is number 2, and without a quantity it is written 0 with unit 0.
    EXPECT_EQ(lines[12].toStdString(), line("BC", 3, "170101").n(2, 5).n(3, 3).n(0, 3).n(1, 1).qu(0, 0).str());
    EXPECT_EQ(lines[13].toStdString(), recovery(3, "170101", 0.2, 2));
}
