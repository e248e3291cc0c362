/*
 * Exercises the helpers shared by the controls. These are the twips-per-pixel rounding, the
 * one-time measuring of screen metrics into the globals twipsPerPixelX, twipsPerPixelY and
 * scrollBarWidth, the access key taken from an ampersand caption, and the margins and edge code
 * chosen for each appearance. It also covers the embossed drawing of a disabled picture in both
 * the navigator's buttons and a zebButton, and the halving search fittedFont makes for a stretch
 * that fits. Most checks are tables of inputs with their expected outputs; the picture test opens
 * a form and compares the grabbed pixels with the picture's own alpha.
 */
#include "FormFixture.h"

#include "controls/hNav/hNav.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebModule/zebModule.h"

#include <QFont>
#include <QPainter>

#include <gtest/gtest.h>

// Twips per pixel is 1440 / dpi rounded, with exact halves going to the even neighbour: 192 dpi
// gives 7.5, which becomes 8; 320 gives 4.5, which becomes 4; and 64 gives 22.5, which becomes 22.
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
    // initMetrics fills the three globals; scrollBarWidth is held in twips, hence a multiple of
    // 15.
    initMetrics();
    EXPECT_EQ(twipsPerPixelX, 15); // the offscreen screen has 96 dpi
    EXPECT_EQ(twipsPerPixelY, 15);
    EXPECT_GT(scrollBarWidth, 0);
    EXPECT_EQ(scrollBarWidth % 15, 0);
    twipsPerPixelY = 99;
    // A second call measures nothing again: the 99 written into twipsPerPixelY survives it.
    initMetrics();
    EXPECT_EQ(twipsPerPixelY, 99);
    // Restoring 15 keeps the written value from reaching later tests that read the global.
    twipsPerPixelY = 15;
}

TEST(zebModule, AccessKeyOfACaption)
{
    // The key is the character after the first ampersand not directly followed by another. A
    // doubled ampersand is passed over, so "&&x" and "ab&&c" give the letter after the pair and "a
    // && b" gives the blank. An ampersand at the very end gives no key.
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
    // Each row gives appearance, the left, top and right margin, the bottom margin and the edge
    // code. For 0 to 9 the bottom is two more than the sides; 10 and 11 take 1 on the sides and 5
    // at the bottom; 0 and 1 return no edge.
    const Case cases[] = {
        {0, 1, 3, 0}, {1, 2, 4, 0}, {2, 3, 5, EDGE_RAISED}, {3, 2, 4, BDR_RAISEDINNER},
        {4, 2, 4, BDR_RAISEDOUTER}, {5, 3, 5, EDGE_SUNKEN}, {6, 2, 4, BDR_SUNKENOUTER},
        {7, 2, 4, BDR_SUNKENINNER}, {8, 3, 5, EDGE_BUMP}, {9, 3, 5, EDGE_ETCHED},
        {10, 1, 5, EDGE_BUMP}, {11, 1, 5, EDGE_ETCHED},
    };
    for (const Case &c : cases) {
        // Every margin starts at 7, a value no row expects, so a margin the call fails to write
        // shows up.
        BorderMargins m{7, 7, 7, 7};
        EXPECT_EQ(getBorder(c.appearance, m), c.edge) << c.appearance;
        EXPECT_EQ(m.left, c.side) << c.appearance;
        EXPECT_EQ(m.top, c.side) << c.appearance;
        EXPECT_EQ(m.right, c.side) << c.appearance;
        EXPECT_EQ(m.bottom, c.bottom) << c.appearance;
    }
    // The edge constants are also held to these numeric values.
    EXPECT_EQ(EDGE_RAISED, 5);
    EXPECT_EQ(EDGE_SUNKEN, 10);
    EXPECT_EQ(EDGE_BUMP, 9);
    EXPECT_EQ(EDGE_ETCHED, 6);
}

TEST(zebModule, UnknownAppearanceCopiesLeftAndKeepsBottom)
{
    // For an appearance outside 0 to 11 the call returns 0, copies left into top and right and
    // leaves bottom as it was.
    for (int appearance : {12, -1}) {
        BorderMargins m{4, 9, 8, 6};
        EXPECT_EQ(getBorder(appearance, m), 0);
        EXPECT_EQ(m.left, 4);
        EXPECT_EQ(m.top, 4);
        EXPECT_EQ(m.right, 4);
        EXPECT_EQ(m.bottom, 6);
    }
}

// A disabled picture: its shape in the shadow grey, with a copy in the highlight one
// pixel down and right; for the navigator's black arrows and a button's picture.
TEST(zebModule, DisabledPicturesAreEmbossed)
{
    TestForm f;
    ASSERT_TRUE(f.open(R"(<form><property name="Width">6000</property><property name="Height">3000</property>
        <control kind="hNav" name="nav"><property name="Width">5000</property><property name="Height">375</property></control>
        <control kind="zebButton" name="zbb"><property name="Top">600</property><property name="Width">1500</property>
          <property name="Height">450</property></control></form>)"));
    hNav *nav = f.host.control<hNav>("nav");
    zebButton *button = f.host.control<zebButton>("zbb");
    // A 16-pixel transparent picture with an opaque 8-pixel square at (3, 3): 64 fully opaque
    // pixels, each edge bordered by fully transparent ones.
    QPixmap square(16, 16);
    square.fill(Qt::transparent);
    QPainter(&square).fillRect(3, 3, 8, 8, QColor(200, 0, 0));
    button->setPicture(Picture::fromPixmap(square));
    button->setEnabled(false);
    const struct
    {
        const char *name;
        PictureButton *button;
        QPoint at;
    } cases[] = {{"navigator", nav->tbn(0), nav->tbn(0)->pictureAt()}, {"button", button, button->pictureAt()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.button->isEnabled());
        const QImage shape = c.button->picture().pixmap.toImage();
        const QImage shot = c.button->grab().toImage();
        const QColor shadow = c.button->palette().color(QPalette::Dark);
        const QColor highlight = c.button->palette().color(QPalette::Light);
        ASSERT_LT(shadow.lightness(), highlight.lightness());
        // Outside the picture alpha reads as 0, so the loops can look one pixel past each edge and
        // at (x - 1, y - 1) from the first row and column.
        auto alpha = [&shape](int x, int y) { return shape.valid(x, y) ? qAlpha(shape.pixel(x, y)) : 0; };
        int shadowPixels = 0, highlightPixels = 0;
        // The bounds are inclusive, so the row and column just past the picture are checked too;
        // the highlight copy of its last row and column lands there.
        for (int y = 0; y <= shape.height(); ++y) {
            for (int x = 0; x <= shape.width(); ++x) {
                const QColor drawn = shot.pixelColor(c.at + QPoint(x, y));
                // No channel of any pixel may be darker than the shadow grey, so a picture drawn
                // in its own black or red fails here.
                EXPECT_TRUE(drawn.red() >= shadow.red() && drawn.green() >= shadow.green()
                            && drawn.blue() >= shadow.blue())
                    << x << "," << y << " " << drawn.name().toStdString();
                // An opaque pixel must come out as shadow, and a transparent one whose up-left
                // neighbour is opaque must come out as highlight. Partly transparent pixels are
                // held only to the check above.
                if (alpha(x, y) == 255) {
                    EXPECT_EQ(drawn, shadow) << x << "," << y;
                    ++shadowPixels;
                } else if (alpha(x, y) == 0 && alpha(x - 1, y - 1) == 255) {
                    EXPECT_EQ(drawn, highlight) << x << "," << y;
                    ++highlightPixels;
                }
            }
        }
        EXPECT_GT(shadowPixels, 20);
        EXPECT_GT(highlightPixels, 5);
    }
}

// A caption too wide for its box takes the widest stretch that fits, found by halving:
// a caption of thousands of characters is laid out a few times, not fifty.
TEST(zebModule, FittedFontHalvesItsWayToTheWidestStretchThatFits)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.25);
    for (int widest = 40; widest <= 100; ++widest) {
        int measures = 0;
        // The predicate counts each measurement and says a font fits when its stretch is at most
        // widest, reading AnyStretch as 100.
        const QFont fitted = fittedFont(font, [&](const QFont &f) {
            ++measures;
            return (f.stretch() == QFont::AnyStretch ? 100 : f.stretch()) <= widest;
        });
        // Halving between 50 and 100 settles each of the 61 limits in at most seven measurements.
        EXPECT_LE(measures, 7) << widest;
        if (widest == 100)
            EXPECT_EQ(fitted, font);
        else
            EXPECT_EQ(fitted.stretch(), qMax(widest, 50)) << widest;
    }
}
