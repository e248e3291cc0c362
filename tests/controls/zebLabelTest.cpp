/*
 * Checks how a label places and draws its caption. The first two tests feed plain LabelLayoutInput
 * values to labelCaptionRect and compare the boxes it returns. The widget tests then check three
 * things: the edge and sides chosen for each appearance, the pixels of the painted border, and the
 * colour a disabled caption is drawn in. The last test opens a label from a form description and
 * checks that its captionRect equals labelCaptionRect fed with the metrics of the label's real
 * font.
 */
#include "FormFixture.h"

#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"

#include <QFontMetrics>
#include <QImage>

TEST(zebLabelLayout, SingleLineCaptionBox)
{
    // Each row gives alignment, position, caption width and the expected box. Alignment moves only
    // the left edge; the right edge stays at 93 whatever the caption width. With slack 89 - 40 =
    // 49, alignment 2 adds 24 to MarginX and alignment 1 adds all 49; zero or negative slack
    // leaves the left edge at 5.
    struct Case { int alignment; int position; int captionWidth; QRect box; };
    // 100 x 25 pixels, MarginX 5, MarginY 3, a 13-pixel line: the area runs from 5 to 94.
    const Case cases[] = {
        {0, 0, 40, QRect(5, 3, 89, 13)},
        {0, 1, 40, QRect(5, 5, 89, 13)},
        {0, 2, 40, QRect(5, 9, 89, 13)},
        {2, 0, 40, QRect(29, 3, 65, 13)},  // slack 49, half of it
        {1, 0, 40, QRect(54, 3, 40, 13)},
        {2, 0, 89, QRect(5, 3, 89, 13)},   // as wide as the area: stays at MarginX
        {1, 0, 200, QRect(5, 3, 89, 13)},  // wider
        {7, 0, 40, QRect(54, 3, 40, 13)},  // any other alignment moves by the whole slack
        {0, 5, 40, QRect(5, 9, 89, 13)},   // any other position is the bottom
    };
    for (const Case &c : cases) {
        LabelLayoutInput in;
        in.width = 100;
        in.height = 25;
        in.alignment = c.alignment;
        in.position = c.position;
        in.captionWidth = c.captionWidth;
        in.lineHeight = 13;
        // The streamed fields name the failing row, since every row runs inside one test.
        EXPECT_EQ(labelCaptionRect(in), c.box) << c.alignment << " " << c.position << " " << c.captionWidth;
    }
}

TEST(zebLabelLayout, MultiLineCaptionMovesDownByTheRoomLeft)
{
    // An area five 13-pixel lines high (65) and a caption that wraps to two lines.
    LabelLayoutInput in;
    in.width = 100;
    in.height = 72;
    in.multiLine = true;
    int measuredWidth = 0;
    // The callback gets the width the caption may wrap in and returns the caption's height; it
    // records that width so the test can check it is the area's 89 pixels.
    auto twoLines = [&](int w) {
        measuredWidth = w;
        return 26;
    };
    in.position = 0;
    // At position 0 the box covers the whole area, from (5, 3) to (93, 67), not only the caption's
    // two lines.
    EXPECT_EQ(labelCaptionRect(in, twoLines), QRect(QPoint(5, 3), QPoint(93, 67)));
    in.position = 1;
    EXPECT_EQ(labelCaptionRect(in, twoLines).top(), 3 + 19); // 1.5 lines, truncated
    EXPECT_EQ(measuredWidth, 89);
    in.position = 2;
    // Position 2 moves the caption down by all 39 pixels of room left, 65 - 26.
    EXPECT_EQ(labelCaptionRect(in, twoLines).top(), 3 + 39);
    // A caption as tall as the area stays at the top.
    EXPECT_EQ(labelCaptionRect(in, [](int) { return 65; }).top(), 3);
}

TEST(zebLabel, EdgeOfEachAppearance)
{
    struct Case { int appearance; int edge; int sides; };
    // Appearances 0 and 1 have no edge, 10 to 12 draw on the bottom only, and -1, which is not one
    // of the listed appearances, falls back to an etched rectangle.
    const Case cases[] = {
        {0, EdgeNone, BF_RECT}, {1, EdgeNone, BF_RECT}, {3, BDR_RAISEDINNER, BF_RECT},
        {9, EDGE_ETCHED, BF_RECT}, {10, EDGE_BUMP, BF_BOTTOM}, {11, EDGE_ETCHED, BF_BOTTOM},
        {12, EDGE_ETCHED, BF_BOTTOM}, {-1, EDGE_ETCHED, BF_RECT},
    };
    // One label serves every row, so each setAppearance has to replace both the edge and the sides
    // left by the row before.
    zebLabel label;
    for (const Case &c : cases) {
        label.setAppearance(c.appearance);
        EXPECT_EQ(label.edgeStyle(), c.edge) << c.appearance;
        EXPECT_EQ(label.edgeSides(), c.sides) << c.appearance;
    }
}

TEST(zebLabel, PaintsItsBorder)
{
    zebLabel label;
    label.setBackColor(OleColor(0x00FFFFFF));
    label.resize(40, 20);
    // Appearance 1 frames the label: the opposite corners come out black while the centre keeps
    // the white background.
    label.setAppearance(1);
    QImage img = label.grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(39, 19), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(20, 10), QColor(Qt::white));
    // An etched underline: the top row stays background, the bottom row is drawn.
    label.setAppearance(11);
    img = label.grab().toImage();
    EXPECT_EQ(img.pixelColor(20, 0), QColor(Qt::white));
    EXPECT_NE(img.pixelColor(20, 18), QColor(Qt::white)); // the inner ring of the etch
    // Appearance 0 draws no border at all, so even the corner pixel keeps the background.
    label.setAppearance(0);
    img = label.grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::white));
}

TEST(zebLabel, DisabledMultiLineCaptionTurnsGrey)
{
    TestForm f;
    // The XML escapes the caption's ampersand, so the label receives "&Schede" and takes S as its
    // access key.
    ASSERT_TRUE(f.open(R"(<form><control kind="zebLabel" name="zbl" index="0">
        <property name="Width">1500</property><property name="Height">900</property>
        <property name="Caption">&amp;Schede</property>
        <property name="ForeColor">0x000000C0</property>
        <property name="Enabled">False</property>
        <property name="MultiLine">True</property></control></form>)"));
    auto *label = f.host.control<zebLabel>("zbl", 0);
    EXPECT_EQ(label->accessKey(), QStringLiteral("S"));
    EXPECT_FALSE(label->isEnabled());
    // Disabled and multi-line, the caption is drawn in the system grey text colour instead of
    // ForeColor 0xC0.
    EXPECT_EQ(label->drawingColor(), SysColor::GrayText);
    label->setEnabled(true);
    EXPECT_EQ(label->drawingColor(), OleColor(0xC0));
    // MultiLine is cleared before the label is disabled again, so the last check sees a disabled
    // single-line caption keep its ForeColor.
    label->setMultiLine(false);
    label->setEnabled(false);
    EXPECT_EQ(label->drawingColor(), OleColor(0xC0)); // single line: drawn embossed instead
}

TEST(zebLabel, CaptionIsPlacedWithTheFontsRealMetrics)
{
    TestForm f;
    // Width 3000 and Height 600 come out as the 200 by 40 pixels given to the layout below, at 15
    // twips per pixel.
    ASSERT_TRUE(f.open(R"(<form><control kind="zebLabel" name="zbl" index="0">
        <property name="Width">3000</property><property name="Height">600</property>
        <property name="Alignment">2</property><property name="Position">2</property>
        <property name="Caption">&amp;Schede</property>
        <property name="Font"><font name="Verdana" size="14" bold="True" italic="False" underline="False" strikethrough="False"/></property>
        </control></form>)"));
    auto *label = f.host.control<zebLabel>("zbl", 0);
    FontSpec spec;
    spec.name = QStringLiteral("Verdana");
    spec.size = 14;
    spec.bold = true;
    const QFontMetrics fm(spec.toQFont());
    LabelLayoutInput in;
    in.width = 200;
    in.height = 40;
    in.alignment = 2;
    in.position = 2;
    in.captionWidth = fm.horizontalAdvance(QStringLiteral("&Schede")); // the "&" counts
    in.lineHeight = fm.height();
    // The font must be taller than the 13-pixel line used elsewhere, so a placement that ignored
    // the font's metrics would fail here.
    EXPECT_GT(in.lineHeight, 13);
    EXPECT_EQ(label->captionRect(), labelCaptionRect(in));
    // At position 2 the caption's top sits one line height plus the 3-pixel margin above the
    // bottom edge.
    EXPECT_EQ(label->captionRect().top(), 40 - fm.height() - 3);
}
