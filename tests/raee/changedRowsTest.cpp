// The waste rows of a vehicle card (ROT) and of a WEEE card (TRA), written by another
// program while the card is open, then saved from the card's grid.

#include "RaeeFixture.h"

#include "support/TempDir.h"

#include <tuple>

namespace {

struct Case
{
    const char *name;
    const char *other;      // the other program's SQL on RecVfu, after the card loaded
    const char *code;       // the produced row the user types into
    const char *typed;
    const char *shown;      // the cell afterwards
    bool refused;
    QStringList after;      // the card's rows: code, qta (raw), Umi
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Stored: 191202 2 Kg and 191203 3 Kg, produced.
const Case Cases[] = {
    {"ItsQuantityChanged", "UPDATE RecVfu SET qta = 40000 WHERE rifCod = '191202'", "191202", "7", "7,000", true,
     {"191202 40000 1", "191203 30000 1"}},
    {"ItsUnitChanged", "UPDATE RecVfu SET Umi = 2 WHERE rifCod = '191202'", "191202", "7", "7,000", true,
     {"191202 20000 2", "191203 30000 1"}},
    {"ItsRowDeleted", "DELETE FROM RecVfu WHERE rifCod = '191202'", "191202", "7", "7,000", true, {"191203 30000 1"}},
    {"EmptiedAfterItsQuantityChanged", "UPDATE RecVfu SET qta = 40000 WHERE rifCod = '191202'", "191202", "0",
     "0,000", true, {"191202 40000 1", "191203 30000 1"}},
    {"ARowCameWhereTheNewOneGoes",
     "INSERT INTO RecVfu (vfuID, Posizione, rifCod, qta, Umi) SELECT vfuID, Posizione, '191204', 70000, 1 "
     "FROM RecVfu WHERE rifCod = '191202'",
     "191204", "5", "5,000", true, {"191202 20000 1", "191203 30000 1", "191204 70000 1"}},
    // Rows the user leaves are no conflict and are not written.
    {"AnotherRowChanged", "UPDATE RecVfu SET qta = 90000 WHERE rifCod = '191203'", "191202", "5", "5,000", false,
     {"191202 50000 1", "191203 90000 1"}},
    {"AnotherRowDeleted", "DELETE FROM RecVfu WHERE rifCod = '191203'", "191202", "5", "5,000", false,
     {"191202 50000 1"}},
    {"ARowCameWhereTheGridShowsNothing",
     "INSERT INTO RecVfu (vfuID, Posizione, rifCod, qta, Umi) SELECT vfuID, Posizione, '191204', 70000, 1 "
     "FROM RecVfu WHERE rifCod = '191202'",
     "191202", "5", "5,000", false, {"191202 50000 1", "191203 30000 1", "191204 70000 1"}},
    {"ARowCameThatTheGridDoesNotShow",
     "INSERT INTO RecVfu (vfuID, Posizione, rifCod, qta, Umi) SELECT vfuID, Posizione, '160104', 70000, 1 "
     "FROM RecVfu WHERE rifCod = '191202'",
     "191202", "5", "5,000", false, {"160104 70000 1", "191202 50000 1", "191203 30000 1"}},
};

// Each case on the vehicle card and on the WEEE card.
struct ChangedRowsTest : RaeeFixture, testing::WithParamInterface<std::tuple<bool, Case>>
{
    TabbedCard *card = nullptr;
    zebGrid *produced = nullptr;

    void SetUp() override
    {
        raee = std::get<0>(GetParam());
        RaeeFixture::SetUp();
    }
    QString table(QString sql) const { return tables(sql.replace("RecVfu", raee ? "RecRaee" : "RecVfu")); }
    void open()
    {
        fx::Declaration d;
        d.vfu = {{fx::ROT, {}, {fx::wasteRow(2, "191202", 2), fx::wasteRow(2, "191203", 3)}, {}}};
        declaration(comeScritta(d));
        if (raee) {
            RaeeCard *c = openRaee(FormId::TRA);
            card = c;
            produced = c ? c->zbg(1) : nullptr;
        } else {
            VfuCard *c = openCard(FormId::ROT);
            card = c;
            produced = c ? c->zbg(1) : nullptr;
        }
    }
    void typeQty(const char *code, const QString &text)
    {
        const int row = VfuFixture::rowOf(produced, code);
        ASSERT_GT(row, 0) << code;
        if (raee)
            RaeeFixture::typeQty(static_cast<RaeeCard *>(card), 1, row, text);
        else
            VfuFixture::typeCell(static_cast<VfuCard *>(card), 1, row, 3, text);
    }
    QStringList stored()
    {
        QStringList out;
        db::Recordset rs;
        rs.open(dbClass->quvCnn, table("SELECT rifCod, CAST(qta AS INTEGER), Umi FROM RecVfu ORDER BY rifCod"));
        for (; rs.isOpen() && !rs.eof(); rs.moveNext())
            out << QStringLiteral("%1 %2 %3").arg(rs.value(0).toString(), rs.value(1).toString(), rs.value(2).toString());
        return out;
    }
};

INSTANTIATE_TEST_SUITE_P(, ChangedRowsTest, testing::Combine(testing::Bool(), testing::ValuesIn(Cases)),
                         [](const testing::TestParamInfo<std::tuple<bool, Case>> &i) {
                             return std::string(std::get<0>(i.param) ? "Raee_" : "Veicoli_") + std::get<1>(i.param).name;
                         });

} // namespace

// A row the save would write over or delete must be as the card loaded it: else every
// save is refused, the other program's values kept in the file and the user's in the
// grid. Otherwise the user's own saves follow one another.
TEST_P(ChangedRowsTest, ARowAnotherProgramChangedIsNeverWrittenOver)
{
    const Case &c = std::get<1>(GetParam());
    open();
    ASSERT_TRUE(card);
    ASSERT_TRUE(writeAsAnotherProgram(db.path(), table(c.other)));
    typeQty(c.code, c.typed);
    if (c.refused) {
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            script.clear();
            script.expect(1);
            click(card->zbb(0));
            ASSERT_EQ(script.shown().size(), 1);
            EXPECT_TRUE(script.shown()[0].text.contains(db::rowChangedError(table("RecVfu")).description))
                << script.shown()[0].text.toStdString();
            EXPECT_EQ(stored(), c.after);
            EXPECT_EQ(cell(produced, VfuFixture::rowOf(produced, c.code), 3), c.shown);
            EXPECT_TRUE(card->zbb(0)->Enabled());
        }
        return;
    }
    click(card->zbb(0));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(stored(), c.after);
    typeQty(c.code, "6");
    click(card->zbb(0));
    EXPECT_TRUE(script.shown().isEmpty());
    QStringList again = c.after;
    again.replaceInStrings("191202 50000", "191202 60000");
    EXPECT_EQ(stored(), again);
}
