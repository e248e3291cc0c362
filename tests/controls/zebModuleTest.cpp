#include "controls/zebModule/zebModule.h"

#include <gtest/gtest.h>

TEST(zebModule, TwipsPerPixelRoundsToNearestEven)
{
    struct Case { double dpi; int twips; };
    const Case cases[] = {
        {96, 15}, {120, 12}, {72, 20}, {144, 10},
        {192, 8},  // 7.5 -> 8
        {320, 4},  // 4.5 -> 4
        {64, 22},  // 22.5 -> 22
        {100, 14}, // 14.4
    };
    for (const Case &c : cases)
        EXPECT_EQ(twipsPerPixelFor(c.dpi), c.twips) << c.dpi;
}

TEST(zebModule, MetricsAreMeasuredOnce)
{
    initMetrics();
    EXPECT_EQ(twipsPerPixelX, 15); // the offscreen screen has 96 dpi
    EXPECT_EQ(twipsPerPixelY, 15);
    EXPECT_GT(scrollBarWidth, 0);
    EXPECT_EQ(scrollBarWidth % 15, 0);
    twipsPerPixelY = 99;
    initMetrics();
    EXPECT_EQ(twipsPerPixelY, 99);
    twipsPerPixelY = 15;
}

TEST(zebModule, AccessKeyOfACaption)
{
    struct Case { const char *caption; const char *key; };
    const Case cases[] = {
        {"", ""}, {"Schede", ""}, {"&Schede", "S"}, {"Sal&va", "v"}, {"Salva&", ""},
        {"&&", ""}, {"&&x", "x"}, {"ab&&c", "c"}, {"a && b", " "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getAccessKey(QString::fromUtf8(c.caption)), QString::fromUtf8(c.key)) << c.caption;
}

TEST(zebModule, BorderOfEachAppearance)
{
    struct Case { int appearance; int side; int bottom; int edge; };
    const Case cases[] = {
        {0, 1, 3, 0}, {1, 2, 4, 0}, {2, 3, 5, EDGE_RAISED}, {3, 2, 4, BDR_RAISEDINNER},
        {4, 2, 4, BDR_RAISEDOUTER}, {5, 3, 5, EDGE_SUNKEN}, {6, 2, 4, BDR_SUNKENOUTER},
        {7, 2, 4, BDR_SUNKENINNER}, {8, 3, 5, EDGE_BUMP}, {9, 3, 5, EDGE_ETCHED},
        {10, 1, 5, EDGE_BUMP}, {11, 1, 5, EDGE_ETCHED},
    };
    for (const Case &c : cases) {
        BorderMargins m{7, 7, 7, 7};
        EXPECT_EQ(getBorder(c.appearance, m), c.edge) << c.appearance;
        EXPECT_EQ(m.left, c.side) << c.appearance;
        EXPECT_EQ(m.top, c.side) << c.appearance;
        EXPECT_EQ(m.right, c.side) << c.appearance;
        EXPECT_EQ(m.bottom, c.bottom) << c.appearance;
    }
    EXPECT_EQ(EDGE_RAISED, 5);
    EXPECT_EQ(EDGE_SUNKEN, 10);
    EXPECT_EQ(EDGE_BUMP, 9);
    EXPECT_EQ(EDGE_ETCHED, 6);
}

TEST(zebModule, UnknownAppearanceCopiesLeftAndKeepsBottom)
{
    for (int appearance : {12, -1}) {
        BorderMargins m{4, 9, 8, 6};
        EXPECT_EQ(getBorder(appearance, m), 0);
        EXPECT_EQ(m.left, 4);
        EXPECT_EQ(m.top, 4);
        EXPECT_EQ(m.right, 4);
        EXPECT_EQ(m.bottom, 6);
    }
}
