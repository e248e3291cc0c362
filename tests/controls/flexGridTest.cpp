#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebModule/zebModule.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

int twipsX(int px) { return px * (twipsPerPixelX > 0 ? twipsPerPixelX : 15); }
int twipsY(int px) { return px * (twipsPerPixelY > 0 ? twipsPerPixelY : 15); }

const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

// A shown display grid 140 pixels wide: columns of 20, 60, 100 and 100 pixels, three
// data rows; fixed cells red, the others white, no highlight.
struct ShownGrid
{
    FlexGrid g;

    ShownGrid()
    {
        g.setCols(4);
        g.setRows(4);
        const int widths[] = {20, 60, 100, 100};
        for (int c = 0; c < 4; ++c)
            g.setColWidth(c, twipsX(widths[c]));
        g.setBackColorFixed(OleColor(0x0000FFu));
        g.setBackColor(OleColor(0xFFFFFFu));
        g.setHighLight(0);
        g.setFocusRect(0);
        g.resize(140, 160);
        g.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&g));
    }

    // Colour on the screen at viewport point (x, y).
    QColor at(int x, int y)
    {
        const QImage image = g.grab().toImage();
        return image.pixelColor(g.viewport()->mapTo(&g, QPoint(x, y)));
    }

    // Middle of table row `row` on the viewport.
    int middleOf(int row) const { return g.rowViewportPosition(row) + g.rowHeight(row) / 2; }
};

} // namespace

TEST(flexGrid, FixedColumnsStayAtTheLeftWhileTheOthersScroll)
{
    ShownGrid s;
    FlexGrid &g = s.g;
    g.setFixedCols(2);
    const int y = s.middleOf(1);
    QScrollBar *bar = g.horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 80); // both fixed columns would scroll out of view
    const int lastColumnAt = g.columnViewportPosition(3);
    bar->setValue(bar->maximum());
    EXPECT_EQ(g.columnViewportPosition(3), lastColumnAt - bar->maximum());
    EXPECT_EQ(s.at(5, y), kRed);  // selector column at x = 0
    EXPECT_EQ(s.at(50, y), kRed); // the column made fixed beside it
    EXPECT_EQ(s.at(85, y), kWhite);
    EXPECT_TRUE(g.frozenView()->isVisible());
    EXPECT_EQ(g.frozenView()->geometry().left(), g.viewport()->geometry().left());

    // A scrollable column brought into view lands beside the fixed ones, not under them.
    g.scrollTo(g.model()->index(0, 2));
    EXPECT_EQ(g.columnViewportPosition(2), 80);

    g.setFixedCols(1);
    bar->setValue(bar->maximum());
    EXPECT_EQ(s.at(5, y), kRed);
    EXPECT_EQ(s.at(50, y), kWhite); // grid column 1 scrolls again
    g.setColWidth(0, 0);            // selector column hidden: nothing stays frozen
    EXPECT_FALSE(g.frozenView()->isVisible());
}

TEST(flexGrid, GridLinesTakeTheirStyleWidthAndColour)
{
    ShownGrid s;
    FlexGrid &g = s.g;
    g.setGridColor(OleColor(0xFF0000u));      // blue
    g.setGridColorFixed(OleColor(0x00FF00u)); // green
    const QColor blue(0, 0, 255);
    const QColor green(0, 255, 0);
    const int y = s.middleOf(1);
    const int right1 = g.columnViewportPosition(1) + g.columnWidth(1) - 1;
    const int right0 = g.columnViewportPosition(0) + g.columnWidth(0) - 1;

    g.setGridLineWidth(3);
    EXPECT_EQ(s.at(right1, y), blue);
    EXPECT_EQ(s.at(right1 - 2, y), blue);
    EXPECT_EQ(s.at(right1 - 3, y), kWhite);
    const int bottom = g.rowViewportPosition(1) + g.rowHeight(1) - 1;
    EXPECT_EQ(s.at(40, bottom - 2), blue);
    EXPECT_EQ(s.at(40, bottom - 3), kWhite);
    g.setGridLines(0);
    EXPECT_EQ(s.at(right1, y), kWhite);

    // Fixed cells: inset by default, then flat in their own colour and width.
    EXPECT_NE(s.at(right0, y), green);
    EXPECT_NE(s.at(right0, y), kRed); // the shaded edge
    g.setGridLinesFixed(1);
    g.setGridLineWidthFixed(2);
    EXPECT_EQ(s.at(right0, y), green);
    EXPECT_EQ(s.at(right0 - 1, y), green);
    EXPECT_EQ(s.at(right0 - 2, y), kRed);
    g.setGridLinesFixed(0);
    EXPECT_EQ(s.at(right0, y), kRed);
}

TEST(flexGrid, RowBordersDraggedInTheFixedColumnResizeByRowSizingMode)
{
    struct Case
    {
        int allowResizing;
        int sizingMode;
        bool firstGrows;
        bool othersGrow;
    };
    const Case cases[] = {{2, 0, true, false}, {3, 1, true, true}, {1, 0, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "AllowUserResizing " << c.allowResizing << ", RowSizingMode "
                                        << c.sizingMode);
        ShownGrid s;
        FlexGrid &g = s.g;
        g.setAllowUserResizing(c.allowResizing);
        g.setRowSizingMode(c.sizingMode);
        const int before = g.RowHeight(1);
        QWidget *fixed = g.frozenView()->viewport();
        const int border = g.rowViewportPosition(0) + g.rowHeight(0) - 1;
        QTest::mousePress(fixed, Qt::LeftButton, {}, QPoint(10, border));
        QTest::mouseMove(fixed, QPoint(10, border + 10));
        QTest::mouseRelease(fixed, Qt::LeftButton, {}, QPoint(10, border + 10));
        EXPECT_EQ(g.RowHeight(1) > before, c.firstGrows);
        EXPECT_EQ(g.RowHeight(2) > before, c.othersGrow);
        EXPECT_EQ(g.RowHeight(3) > before, c.othersGrow);
        if (c.firstGrows) {
            EXPECT_EQ(g.RowHeight(1), before + twipsY(10));
        }
        // The fixed columns follow the rows' heights.
        EXPECT_EQ(g.frozenView()->rowHeight(0), g.rowHeight(0));
        EXPECT_EQ(g.frozenView()->rowHeight(2), g.rowHeight(2));
    }
}
