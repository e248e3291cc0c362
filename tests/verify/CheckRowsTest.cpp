// The queries a run keeps prepared: each use reads its own key's rows from the first.

#include "platform/db/Connection.h"
#include "verify/CheckContext.h"
#include "verify/VerificaReport.h"

#include <gtest/gtest.h>

namespace {

// Table t holds three rows for key 1 and two for key 2, so each test can tell which key's rows a
// kept query returns, in order of v.
class KeptStatements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(cnn.openInMemory());
        ASSERT_TRUE(cnn.execute("CREATE TABLE t (k INTEGER, v INTEGER)"));
        for (const auto &[k, v] : {std::pair{1, 10}, {1, 11}, {1, 12}, {2, 20}, {2, 21}})
            ASSERT_TRUE(cnn.execute("INSERT INTO t VALUES (?, ?)", {k, v}));
    }

    // The values from the current row to the last.
    static QList<qint64> rest(CheckRows &rows)
    {
        QList<qint64> values;
        for (; !rows.eof(); rows.moveNext())
            values << rows.integer(0, -1);
        return values;
    }

    db::Connection cnn;
    VerificaReport report;
    // Declared after cnn, so the kept statements and the context are built on a connection that
    // already exists; the table is made later, in SetUp.
    CheckStatements kept{cnn};
    const CheckContext ctx{cnn, report, nullptr, &kept};
    const QString sql = QStringLiteral("SELECT v FROM t WHERE (k = ?) ORDER BY v");
};

// The first reader stops after one row and goes out of scope. Each later open must start at the
// first row of its own key, not carry on from where the previous reader stopped.
TEST_F(KeptStatements, AQueryLeftPartReadServesTheNextKeyFromItsFirstRow)
{
    {
        CheckRows first = ctx.open(sql, 1);
        EXPECT_EQ(first.integer(0, -1), 10);
    }
    CheckRows second = ctx.open(sql, 2);
    EXPECT_EQ(rest(second), (QList<qint64>{20, 21}));
    CheckRows third = ctx.open(sql, 1);
    EXPECT_EQ(rest(third), (QList<qint64>{10, 11, 12}));
}

// The outer reader has moved to 11 when the inner one opens, and it must still go on from there.
TEST_F(KeptStatements, TheSameQueryOpenedWhileItsRowsAreReadGetsRowsOfItsOwn)
{
    CheckRows outer = ctx.open(sql, 1);
    outer.moveNext();
    CheckRows inner = ctx.open(sql, 2);
    EXPECT_EQ(rest(inner), (QList<qint64>{20, 21}));
    EXPECT_EQ(rest(outer), (QList<qint64>{11, 12}));
}

} // namespace
