/*
 * Checks readOperationRows and rewriteOperationRows against a temporary database. The tests read a
 * module's operation rows and then write the grid's rows over them inside a transaction that
 * commits only when the rewrite succeeds. The fixture makes one declaration with a SezRif row and
 * two ModRif modules: `mrID`, which is under test, and `other`, whose rows must stay as they are.
 * A save compares with the list that the read or the save before it returned, so the tests pass
 * one save's `written` as the next save's `loaded`. A stale list must give RowChangedError and
 * leave the table unchanged.
 */
#include "rif/OperationRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/ErrorInfo.h"
#include "support/DeclarationBuilder.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// A stored or expected row: Posizione, Codice, qta, Umi.
struct Row
{
    // Posizione and Codice are QVariant so that a stored row can have a null position or code,
    // which the tests expect the rewrite to keep.
    QVariant pos;
    QVariant code;
    double qta;
    int umi;
};
// A grid row as literals. A quantity of 0 means the user left the row empty.
struct Grid
{
    int pos;
    const char *code;
    double qta;
    int umi;
};
// An expected row: `from` the index of the stored row whose rrID it keeps, -1 for a new row.
struct Expected
{
    int from;
    Row row;
};

// RecRif rows belong to a module through mrID, and the tests order and identify them by rrID.
const OperationTable RecRif{"RecRif", "mrID", "rrID"};

struct OperationRowsTest : ::testing::Test
{
    TempDir dir;
    testdb::CurrentDb db{dir.file("Quv2013.mdb")};
    qint64 mrID = 0, other = 0;

    void SetUp() override
    {
        ASSERT_TRUE(db.isValid());
        // The chain is declaration, then SezRif, then two ModRif modules. Every RecRif row needs
        // one of the modules as its parent.
        const qint64 rifID = db.insert("SezRif", {{"saID", db.addDeclaration()}, {"rifCod", "010101"}});
        mrID = db.insert("ModRif", {{"rifID", rifID}, {"tipoMod", 4}});
        other = db.insert("ModRif", {{"rifID", rifID}, {"tipoMod", 4}});
    }
    qint64 add(qint64 module, const Row &r)
    {
        // qta goes in through fx::currency, so the raw column holds ten thousand times the value:
        // 9 reads back as 90000 through the CAST in rows().
        return db.insert("RecRif", {{"mrID", module}, {"Posizione", r.pos}, {"Codice", r.code},
                                    {"qta", fx::currency(r.qta)}, {"Umi", r.umi}});
    }
    // The rows of `id` as a card would load them now, then rewritten from `grid` in a
    // transaction that commits only when the rewrite goes through.
    bool rewrite(const OperationTable &table, qint64 id, const QList<OperationRow> &grid, ErrorInfo &error)
    {
        // Only `loaded` matters here, as the base the rewrite compares with. `written` is dropped
        // because these callers make no second save.
        QList<StoredOperationRow> loaded, written;
        return readOperationRows(db.connection(), table, id, loaded, error)
            && rewriteInTransaction(table, id, grid, loaded, written, error);
    }
    bool rewriteInTransaction(const OperationTable &table, qint64 id, const QList<OperationRow> &grid,
                              const QList<StoredOperationRow> &loaded, QList<StoredOperationRow> &written,
                              ErrorInfo &error)
    {
        db::Transaction transaction(db.connection());
        // Because of the short-circuit, commit is reached only when rewriteOperationRows succeeds.
        return rewriteOperationRows(db.connection(), table, id, grid, loaded, written, error) && transaction.commit();
    }
    // The module's rows in rrID order as rrID, Posizione, Codice, raw qta, Umi.
    QList<QVariantList> rows(qint64 module)
    {
        QList<QVariantList> out;
        // Each column of each row is fetched with its own scalar query at OFFSET i in rrID order.
        // qta is cast to an integer, so the expected values are in raw units.
        const qint64 n = db.scalar("SELECT COUNT(*) FROM RecRif WHERE mrID = ?", {module}).toLongLong();
        for (qint64 i = 0; i < n; ++i) {
            QVariantList row;
            for (const char *c : {"rrID", "Posizione", "Codice", "CAST(qta AS INTEGER)", "Umi"})
                row << db.scalar(QStringLiteral("SELECT %1 FROM RecRif WHERE mrID = ? ORDER BY rrID LIMIT 1 OFFSET ?")
                                     .arg(QLatin1String(c)),
                                 {module, i});
            out << row;
        }
        return out;
    }
};

TEST_F(OperationRowsTest, StoredRowsAreReusedInOrderAndRowsNoGridShowsStay)
{
    // The positions and codes the grids show, all with quantity 0. Each case's grid entries
    // overwrite the sample entry of the same Posizione and code.
    const QList<Grid> sample = {{1, "R1", 0, 1}, {1, "R13", 0, 1}, {2, "D1", 0, 1}, {2, "D5", 0, 1},
                                {3, "D1", 0, 1}, {3, "D5", 0, 1}};
    // In the first case R1 drops to 0 and R13 gets 5, so R1's stored row (index 0) is rewritten as
    // R13 and keeps its rrID. D5 stays on the row at index 1.
    const struct
    {
        const char *name;
        QList<Row> stored;
        QList<Grid> grid;  // rows with a quantity; the sample's other rows stay 0
        QList<Expected> expected;
    } cases[] = {
        {"one quantity 2 to 0 and another 0 to 5: same rows, overwritten in order",
         {{1, "R1", 2, 2}, {2, "D5", 1, 1}},
         {{1, "R13", 5, 2}, {2, "D5", 1, 1}},
         {{0, {1, "R13", 5, 2}}, {1, {2, "D5", 1, 1}}}},
        {"every quantity 0 deletes the rows the grids show",
         {{1, "R1", 2, 2}, {3, "D1", 1, 1}},
         {},
         {}},
        {"a first quantity adds a row",
         {},
         {{2, "D1", 0.5, 1}},
         {{-1, {2, "D1", 0.5, 1}}}},
        {"one D code at Posizione 2 and 3 gives two rows",
         {{2, "D1", 1, 1}},
         {{2, "D1", 1, 1}, {3, "D1", 2, 2}},
         {{0, {2, "D1", 1, 1}}, {-1, {3, "D1", 2, 2}}}},
        {"rows no grid shows stay: another Posizione, a code off the lists, no code",
         {{4, "D1", 7, 1}, {2, "D99", 3, 1}, {2, QVariant(), 1, 1}, {QVariant(), "R1", 1, 1}, {2, "D1", 4, 2}},
         {},
         {{0, {4, "D1", 7, 1}}, {1, {2, "D99", 3, 1}}, {2, {2, QVariant(), 1, 1}}, {3, {QVariant(), "R1", 1, 1}}}},
        {"of two rows of one Posizione and code one is left",
         {{2, "D1", 1, 1}, {2, "D1", 2, 1}},
         {{2, "D1", 3, 2}},
         {{0, {2, "D1", 3, 2}}}},
        {"a grid row without a code is not written",
         {},
         {{2, "", 6, 1}},
         {}},
        {"a null unit goes in as 0",
         {},
         {{1, "R1", 1.25, 0}},
         {{-1, {1, "R1", 1.25, 0}}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The table is emptied for each case. The other module's row is added first, so its rrID
        // is below any row the case stores.
        db.connection().execute("DELETE FROM RecRif");
        const qint64 untouched = add(other, {2, "D1", 9, 1});
        QList<qint64> ids;
        for (const Row &r : c.stored)
            ids << add(mrID, r);
        QList<OperationRow> grid;
        // For example, in "one D code at Posizione 2 and 3" the entry {3, "D1", 2, 2} replaces the
        // sample's {3, "D1", 0, 1} and keeps its place in the grid.
        for (const Grid &g : sample + c.grid) {
            // A row given a quantity replaces the sample's row of its Posizione and code.
            auto it = std::find_if(grid.begin(), grid.end(), [&](const OperationRow &o) {
                return o.posizione == g.pos && o.codice == QLatin1String(g.code);
            });
            OperationRow row{g.pos, QString::fromLatin1(g.code), Currency::fromDouble(g.qta), g.umi};
            if (it != grid.end())
                *it = row;
            else
                grid << row;
        }
        ErrorInfo error;
        ASSERT_TRUE(rewrite(RecRif, mrID, grid, error))
            << error.description.toStdString();
        const QList<QVariantList> got = rows(mrID);
        ASSERT_EQ(got.size(), c.expected.size());
        // A new row must get an rrID above every row stored before the rewrite, meaning the last
        // stored one or, when none was stored, the other module's row.
        const qint64 lastStored = ids.isEmpty() ? untouched : ids.last();
        for (int i = 0; i < got.size(); ++i) {
            const Expected &e = c.expected.at(i);
            if (e.from >= 0) {
                EXPECT_EQ(got.at(i).at(0).toLongLong(), ids.at(e.from)) << i;
            } else {
                EXPECT_GT(got.at(i).at(0).toLongLong(), lastStored) << i;
            }
            // Quantities are compared raw: 0.5 is expected as 5000 and 1.25 as 12500.
            EXPECT_EQ(got.at(i).mid(1), (QVariantList{e.row.pos, e.row.code, qint64(e.row.qta * 10000), e.row.umi}))
                << i;
        }
        // Whatever the case does, the other module still holds its single row at 9, which is 90000
        // raw.
        EXPECT_EQ(rows(other), (QList<QVariantList>{{untouched, 2, "D1", 90000, 1}}));
    }
}

TEST_F(OperationRowsTest, ARefusedWriteReportsTheDatabaseReason)
{
    // The trigger aborts every insert into RecRif with its message. No rows are stored, so the R1
    // row of quantity 1 has to be inserted, which makes the rewrite fail.
    ASSERT_TRUE(db.connection().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON RecRif BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    ErrorInfo error;
    EXPECT_FALSE(rewrite(RecRif, mrID, {{1, "R1", Currency::fromDouble(1), 1}}, error));
    EXPECT_TRUE(error.description.contains("rifiutato")) << error.description.toStdString();
}

// A card loads R1 2 and D1 3; another program writes; the card saves its grids with
// the user's rows. A row the save would write over or delete must be as loaded, as
// stored; rows the user left are neither written nor a conflict.
TEST_F(OperationRowsTest, ARowAnotherProgramChangedSinceTheLoadIsNeverWrittenOver)
{
    // R13 is shown at 0 and so is never stored (see the qta > 0 check below). A user's row for it
    // is therefore an insert.
    const QList<Grid> loaded = {{1, "R1", 2, 1}, {1, "R13", 0, 1}, {2, "D1", 3, 1}};
    // Another program's row of the module: `code` 7 Kg in grid `pos`.
    const auto ComeSince = [](int pos, const char *code) {
        // The insert copies mrID from the R1 row, so it adds a row only while R1 is stored. 70000
        // is a quantity of 7.
        return QStringLiteral("INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) SELECT mrID, %1, '%2', 70000, 1 "
                              "FROM RecRif WHERE Codice = 'R1'")
            .arg(pos)
            .arg(QLatin1String(code));
    };
    const struct
    {
        const char *name;
        QString other;      // the other program's SQL, after the load
        QList<Grid> user;   // grid rows the user changed
        bool refused;
        QStringList after;  // Posizione, Codice, qta, Umi of the module's rows
    } cases[] = {
        {"the row the user changed, its quantity changed since", "UPDATE RecRif SET qta = 40000 WHERE Codice = 'R1'",
         {{1, "R1", 5, 1}}, true, {"1 R1 40000 1", "2 D1 30000 1"}},
        {"the row the user changed, its unit changed since", "UPDATE RecRif SET Umi = 2 WHERE Codice = 'R1'",
         {{1, "R1", 5, 1}}, true, {"1 R1 20000 2", "2 D1 30000 1"}},
        {"the row the user changed, the case of its code changed since",
         "UPDATE RecRif SET Codice = 'r1' WHERE Codice = 'R1'", {{1, "R1", 5, 1}}, true,
         {"1 r1 20000 1", "2 D1 30000 1"}},
        {"the row the user changed, deleted since", "DELETE FROM RecRif WHERE Codice = 'R1'", {{1, "R1", 5, 1}}, true,
         {"2 D1 30000 1"}},
        {"the row the user emptied, changed since", "UPDATE RecRif SET Umi = 2 WHERE Codice = 'D1'",
         {{2, "D1", 0, 1}}, true, {"1 R1 20000 1", "2 D1 30000 2"}},
        {"a row come since where the user's new row goes",
         "INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) SELECT mrID, 1, 'R13', 70000, 1 FROM RecRif "
         "WHERE Codice = 'R1'",
         {{1, "R13", 5, 1}}, true, {"1 R1 20000 1", "1 R13 70000 1", "2 D1 30000 1"}},
        {"a row the user left, changed since", "UPDATE RecRif SET qta = 90000 WHERE Codice = 'D1'",
         {{1, "R1", 5, 1}}, false, {"1 R1 50000 1", "2 D1 90000 1"}},
        {"a row the user left, deleted since", "DELETE FROM RecRif WHERE Codice = 'D1'", {{1, "R1", 5, 1}}, false,
         {"1 R1 50000 1"}},
        {"the user's value already there", "UPDATE RecRif SET qta = 50000 WHERE Codice = 'R1'", {{1, "R1", 5, 1}},
         false, {"1 R1 50000 1", "2 D1 30000 1"}},
        {"a row come since where the grid shows nothing", ComeSince(1, "R13"), {{1, "R1", 5, 1}}, false,
         {"1 R1 50000 1", "1 R13 70000 1", "2 D1 30000 1"}},
        {"a row come since where the grid shows nothing, the user's rows left", ComeSince(1, "R13"), {}, false,
         {"1 R1 20000 1", "1 R13 70000 1", "2 D1 30000 1"}},
        {"a row come since beside a row of its code the user left", ComeSince(2, "D1"), {{1, "R1", 5, 1}}, false,
         {"1 R1 50000 1", "2 D1 30000 1", "2 D1 70000 1"}},
        {"a row come since beside a row of its code the user changed", ComeSince(2, "D1"), {{2, "D1", 4, 1}}, true,
         {"1 R1 20000 1", "2 D1 30000 1", "2 D1 70000 1"}},
        {"a row come since beside a row of its code the user emptied", ComeSince(2, "D1"), {{2, "D1", 0, 1}}, true,
         {"1 R1 20000 1", "2 D1 30000 1", "2 D1 70000 1"}},
        {"a row come since that no grid shows", ComeSince(1, "R99"), {{1, "R1", 5, 1}}, false,
         {"1 R1 50000 1", "1 R99 70000 1", "2 D1 30000 1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db.connection().execute("DELETE FROM RecRif");
        QList<OperationRow> grid;
        for (const Grid &g : loaded) {
            // Only rows with a quantity are stored, but every loaded row goes into the grid.
            if (g.qta > 0)
                add(mrID, {g.pos, g.code, g.qta, g.umi});
            grid << OperationRow{g.pos, QString::fromLatin1(g.code), Currency::fromDouble(g.qta), g.umi};
        }
        // The user's changes replace the grid rows of the same Posizione and code.
        for (const Grid &g : c.user)
            for (OperationRow &r : grid)
                if (r.posizione == g.pos && r.codice == QLatin1String(g.code))
                    r = {g.pos, QString::fromLatin1(g.code), Currency::fromDouble(g.qta), g.umi};
        ErrorInfo error;
        QList<StoredOperationRow> read, written;
        // The read comes before the other program's write, so `read` holds the rows as the card
        // loaded them.
        ASSERT_TRUE(readOperationRows(db.connection(), RecRif, mrID, read, error));
        ASSERT_TRUE(writeAsAnotherProgram(db.path(), c.other));

        // A refused save must leave every row exactly as the other program left it, which `after`
        // checks below.
        EXPECT_EQ(rewriteInTransaction(RecRif, mrID, grid, read, written, error), !c.refused);
        if (c.refused) {
            EXPECT_EQ(error.number, db::RowChangedError);
            EXPECT_EQ(error.description, db::rowChangedError("RecRif").description);
        }
        const auto after = [&] {
            QStringList out;
            for (const QVariantList &r : rows(mrID))
                out << QStringLiteral("%1 %2 %3 %4").arg(r[1].toString(), r[2].toString(), r[3].toString(),
                                                          r[4].toString());
            // The rows are sorted as strings, so the comparison does not depend on rrID order.
            out.sort();
            return out;
        };
        EXPECT_EQ(after(), c.after);
        if (c.refused)
            continue;
        // The next save, from what this one wrote, goes through as well.
        for (OperationRow &r : grid)
            if (r.codice == QLatin1String("R1"))
                r.qta = Currency::fromDouble(6);
        QList<StoredOperationRow> again;
        EXPECT_TRUE(rewriteInTransaction(RecRif, mrID, grid, written, again, error))
            << error.description.toStdString();
        QStringList expected = c.after;
        for (QString &row : expected)
            if (row.startsWith(QLatin1String("1 R1 ")))
                row = QStringLiteral("1 R1 60000 1");
        EXPECT_EQ(after(), expected);
    }
}

// Each save compares with the rows as the save before it left them: the caller's own
// writes are no conflict once it takes them, and rows as first loaded then are.
TEST_F(OperationRowsTest, WhatASaveWroteIsWhatTheNextSaveComparesWith)
{
    add(mrID, {1, "R1", 2, 1});
    add(mrID, {2, "D1", 3, 1});
    // R13 has unit 2 in every grid, so a new R13 row can be told apart by its Umi.
    const auto grid = [](double r1, double r13, double d1) {
        return QList<OperationRow>{{1, "R1", Currency::fromDouble(r1), 1}, {1, "R13", Currency::fromDouble(r13), 2},
                                   {2, "D1", Currency::fromDouble(d1), 1}};
    };
    ErrorInfo error;
    QList<StoredOperationRow> first, second, third;
    ASSERT_TRUE(readOperationRows(db.connection(), RecRif, mrID, first, error));
    // The first save changes R1 to 5, adds R13 at 6 and leaves D1 at 3. The second changes R1 to 7
    // and R13 to 8, and deletes D1 because its quantity is 0.
    ASSERT_TRUE(rewriteInTransaction(RecRif, mrID, grid(5, 6, 3), first, second, error))
        << error.description.toStdString();
    ASSERT_TRUE(rewriteInTransaction(RecRif, mrID, grid(7, 8, 0), second, third, error))
        << error.description.toStdString();
    const QList<QVariantList> saved = rows(mrID);
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[0].mid(1), (QVariantList{1, "R1", 70000, 1}));
    EXPECT_EQ(saved[1].mid(1), (QVariantList{1, "R13", 80000, 2}));
    QList<StoredOperationRow> ignored;
    // The base `first` is two saves old: R1 is stored as 7, not 2, so the save is refused and the
    // rows stay as `saved`.
    EXPECT_FALSE(rewriteInTransaction(RecRif, mrID, grid(9, 8, 0), first, ignored, error));
    EXPECT_EQ(error.number, db::RowChangedError);
    EXPECT_EQ(rows(mrID), saved);
}

// The vehicle and WEEE modules keep their rows in tables of their own, under their own keys.
TEST_F(OperationRowsTest, EveryOperationTableIsRewrittenTheSameWay)
{
    const qint64 saID = db.addDeclaration();
    // The vehicle and WEEE modules each hang off their own section of one new declaration, with
    // tipoMod 4 like the RIF module.
    const qint64 mvID = db.insert("ModVfu", {{"vfuID", db.insert("SezVfu", {{"saID", saID}})}, {"tipoMod", 4}});
    const qint64 msrID = db.insert("ModRaee", {{"srID", db.insert("SezRaee", {{"saID", saID}})}, {"tipoMod", 4}});
    const struct
    {
        OperationTable table;
        const char *key;
        qint64 id;
    } cases[] = {{tableSet(Comunicazione::Rifiuti).operazioni, "rrID", mrID},
                 {tableSet(Comunicazione::Veicoli).operazioni, "rmvID", mvID},
                 {tableSet(Comunicazione::Raee).operazioni, "rmrID", msrID}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table.table.toStdString());
        const auto insert = [&](int pos, const char *code, double qta) {
            return db.insert(c.table.table, {{c.table.parentKey, c.id}, {"Posizione", pos}, {"Codice", code},
                                             {"qta", fx::currency(qta)}, {"Umi", 1}});
        };
        // Only the R1 and D99 rrIDs are kept, because the expected result names just those two
        // rows.
        const qint64 reused = insert(1, "R1", 2);
        const qint64 kept = insert(2, "D99", 3);
        insert(2, "D1", 4);
        ErrorInfo error;
        // R1 and D1 get a default Currency(), and neither appears in the result. R1's row is
        // rewritten as R13 at 5 with unit 2, D1's row is deleted, and D99, which no grid shows,
        // stays.
        ASSERT_TRUE(rewrite(c.table, c.id,
                            {{1, "R1", Currency(), 1}, {1, "R13", Currency::fromDouble(5), 2}, {2, "D1", Currency(), 1}},
                            error))
            << error.description.toStdString();
        // Joins the module's rows in key order as "key Posizione Codice raw-qta Umi", separated by
        // "; ".
        const QString sql = QStringLiteral("SELECT group_concat(%1 || ' ' || Posizione || ' ' || Codice || ' ' || "
                                           "CAST(qta AS INTEGER) || ' ' || Umi, '; ') FROM (SELECT * FROM %2 "
                                           "WHERE %3 = ? ORDER BY %1)")
                                .arg(QLatin1String(c.key), c.table.table, c.table.parentKey);
        EXPECT_EQ(db.scalar(sql, {c.id}).toString(),
                  QStringLiteral("%1 1 R13 50000 2; %2 2 D99 30000 1").arg(reused).arg(kept));
    }
}

} // namespace
