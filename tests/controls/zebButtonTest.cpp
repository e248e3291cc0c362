/*
 * Tests zebButton first through the pure layout helpers and then on a live form.
 * placeButtonContent and buttonFrame are checked against fixed numbers. A three-button form
 * (ButtonForm) then exercises caption measuring, mouse and key clicks, Toggle state, arrow-key
 * focus moves, style changes, focus drawing and a full property round trip. Each form test opens
 * its own fixture, so the tests share no state. The focused middle button is the one under test,
 * and its two neighbours exist only as focus targets.
 */
#include "FormFixture.h"

#include "controls/form/FormDefinition.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebModule/zebModule.h"
#include "support/Wait.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QSignalSpy>

namespace {

// A red 16 x 16 pixmap, matching the 16 x 16 picture size the layout tests assume.
QPixmap square16()
{
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return p;
}

// One button (and two neighbours for the arrow keys) on an active form.
struct ButtonForm : TestForm
{
    zebButton *b = nullptr;
    // Builds a 6000 x 3000 form with three buttons stacked at Top 150, 750 and 1350 and splices
    // the caller's property XML into button 1 only. It returns false if the form fails to open and
    // also if that button cannot take the focus, since the key tests depend on it.
    bool openWith(const QByteArray &properties)
    {
        const QByteArray xml = R"(<form><property name="Width">6000</property><property name="Height">3000</property>
            <control kind="zebButton" name="zbb" index="0"><property name="Top">150</property>
              <property name="Width">1500</property><property name="Height">450</property></control>
            <control kind="zebButton" name="zbb" index="1"><property name="Top">750</property>
              <property name="Width">1500</property><property name="Height">450</property>
              <property name="TabIndex">1</property>)" + properties + R"(</control>
            <control kind="zebButton" name="zbb" index="2"><property name="Top">1350</property>
              <property name="Width">1500</property><property name="Height">450</property>
              <property name="TabIndex">2</property></control></form>)";
        if (!open(xml))
            return false;
        // Index 1 sits between TabIndex 0 and 2, so the arrow tests have a button on each side of
        // it.
        b = host.control<zebButton>("zbb", 1);
        b->setFocus();
        return b->hasFocus();
    }
};

} // namespace

TEST(ButtonLayout, PictureAndCaptionByPicPosition)
{
    // Each case traces one PicPosition with border 1 and Spacing 5. For 0 the picture sits 1 + 5 =
    // 6 from the left and (30 - 16) / 2 = 7 down, and the caption is centred in the space to its
    // right: 22 + (78 - 40) / 2 = 41. For 4, picture and caption form one group 16 + 5 + 40 = 61
    // wide, centred at (100 - 61) / 2 = 19, so the caption starts at 19 + 21 = 40. Positions 5 and
    // 6 push that group against the left or right edge instead.
    struct Case { int picPosition; QPoint pic; QPoint caption; };
    // 100 x 30 button, 16 x 16 picture, 40 x 13 caption, Spacing 5, border 1.
    const Case cases[] = {
        {0, {6, 7}, {41, 8}},   // caption centred in (22, 0, 100, 30)
        {1, {42, 6}, {30, 20}}, // caption centred in (0, 22, 100, 30)
        {2, {78, 7}, {19, 8}},  // caption centred in (0, 0, 78, 30)
        {3, {42, 8}, {30, -2}}, // caption centred in (0, 0, 100, 8)
        {4, {19, 7}, {40, 8}},
        {5, {6, 7}, {27, 8}},
        {6, {78, 7}, {33, 8}},
    };
    for (const Case &c : cases) {
        ButtonPlacement p;
        // Half-pixel offsets are truncated toward zero. For example, PicPosition 3 centres the
        // 13-high caption in 8 rows: (8 - 13) / 2 = -2.
        ASSERT_TRUE(placeButtonContent(100, 30, {16, 16}, {40, 13}, 1, 5, c.picPosition, p));
        EXPECT_EQ(QPoint(p.picLeft, p.picTop), c.pic) << c.picPosition;
        EXPECT_EQ(QPoint(p.captionLeft, p.captionTop), c.caption) << c.picPosition;
    }
}

TEST(ButtonLayout, LoneContentIsCentredAndBadPositionsMoveNothing)
{
    for (int pos = 0; pos <= 7; ++pos) {
        ButtonPlacement p;
        // With a zero caption size, every position, including 7, succeeds and centres the picture
        // alone at (100 - 16) / 2 = 42, (30 - 16) / 2 = 7.
        ASSERT_TRUE(placeButtonContent(100, 30, {16, 16}, {0, 0}, 1, 5, pos, p));
        EXPECT_EQ(QPoint(p.picLeft, p.picTop), QPoint(42, 7)) << pos;
        ASSERT_TRUE(placeButtonContent(100, 30, {0, 0}, {40, 13}, 1, 5, pos, p));
        EXPECT_EQ(QPoint(p.captionLeft, p.captionTop), QPoint(30, 8)) << pos;
    }
    // Prefilled with 1, 2, 3 and 4 so the check below can see that a failing call leaves the
    // placement untouched.
    ButtonPlacement p{1, 2, 3, 4};
    // Both an out-of-range PicPosition with two pieces of content and a call with nothing to place
    // return false.
    EXPECT_FALSE(placeButtonContent(100, 30, {16, 16}, {40, 13}, 1, 5, 7, p));
    EXPECT_FALSE(placeButtonContent(100, 30, {0, 0}, {0, 0}, 1, 5, 0, p));
    EXPECT_EQ(QPoint(p.picLeft, p.captionTop), QPoint(1, 4));
    // Content larger than the button comes out negative.
    ASSERT_TRUE(placeButtonContent(10, 10, {16, 16}, {0, 0}, 1, 5, 0, p));
    // (10 - 16) / 2 = -3 in both directions; the result is not clamped to the button.
    EXPECT_EQ(QPoint(p.picLeft, p.picTop), QPoint(-3, -3));
}

TEST(ButtonLayout, FocusFrameAndRectangle)
{
    // Focused with border 1: the edge is inset by the border width, and the dotted focus rectangle
    // is inset by 4 on every side.
    const ButtonFrame focused = buttonFrame(100, 30, true, true, 1);
    EXPECT_TRUE(focused.frame);
    EXPECT_EQ(focused.edge.topLeft(), QPoint(1, 1));
    EXPECT_EQ(focused.edge.bottomRight(), QPoint(98, 28));        // (W - 1, H - 1) exclusive
    EXPECT_EQ(focused.focus.topLeft(), QPoint(4, 4));
    EXPECT_EQ(focused.focus.bottomRight(), QPoint(100 - 5, 30 - 5)); // (W - 4, H - 4) exclusive
    // Unfocused: no frame is drawn, and the edge covers the whole 100 x 30 widget. The focus
    // rectangle's top left stays at (4, 4) even with border 2.
    const ButtonFrame plain = buttonFrame(100, 30, true, false, 2);
    EXPECT_FALSE(plain.frame);
    EXPECT_EQ(plain.edge, QRect(0, 0, 100, 30));
    EXPECT_EQ(plain.focus.topLeft(), QPoint(4, 4));
}

// The 1500 x 450 button is expected to lay out as 100 x 30 pixels, which is why the expected
// placement below is computed for those sizes with the caption measured in the Verdana 12 bold
// font loaded from the XML.
TEST(zebButton, CaptionIsMeasuredWithTheRealFont)
{
    ButtonForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="Caption">&amp;Salva</property><property name="PicPosition">4</property>
        <property name="Font"><font name="Verdana" size="12" bold="True" italic="False" underline="False" strikethrough="False"/></property>)"));
    f.b->setPicture(Picture::fromPixmap(square16()));
    FontSpec spec;
    spec.name = QStringLiteral("Verdana");
    spec.size = 12;
    spec.bold = true;
    // TextShowMnemonic hides the "&", so the measured size must equal that of the plain "Salva".
    const QSize text = QFontMetrics(spec.toQFont()).size(Qt::TextShowMnemonic, QStringLiteral("&Salva"));
    EXPECT_EQ(text, QFontMetrics(spec.toQFont()).size(0, QStringLiteral("Salva"))); // "&" takes no room
    EXPECT_EQ(f.b->captionAt().size(), text);
    ButtonPlacement expected;
    // PicPosition 4 centres picture and caption as one group, and the button's own positions must
    // match this helper's output exactly.
    placeButtonContent(100, 30, {16, 16}, text, 1, 5, 4, expected);
    EXPECT_EQ(f.b->pictureAt(), QPoint(expected.picLeft, expected.picTop));
    EXPECT_EQ(f.b->captionAt().topLeft(), QPoint(expected.captionLeft, expected.captionTop));

    // The down look draws both one border width further right and down.
    QTest::mousePress(f.b, Qt::LeftButton);
    // Pressing switches the look to Down, which shifts the content by the border width 1 and draws
    // a sunken outer edge; the release restores the normal look.
    EXPECT_EQ(f.b->look(), zebButton::Down);
    EXPECT_EQ(f.b->pictureAt(), QPoint(expected.picLeft + 1, expected.picTop + 1));
    EXPECT_EQ(f.b->lookEdge(), BDR_SUNKENOUTER);
    QTest::mouseRelease(f.b, Qt::LeftButton);
}

TEST(zebButton, ClickMatrix)
{
    ButtonForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="Caption">&amp;Salva</property>)"));
    // Click is counted across every way of pressing the button; only a left press released inside,
    // a Space release and the access key raise it.
    QSignalSpy clicks(f.b, &zebButton::Click);
    const QPoint inside(10, 10), outside(-20, 10);

    QTest::mouseClick(f.b, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks.count(), 1) << "released inside";

    QTest::mousePress(f.b, Qt::LeftButton, {}, inside);
    QTest::mouseMove(f.b, outside);
    // Dragging outside drops the down state, and a release there gives no Click; moving back
    // inside restores the down state, so the release then counts.
    EXPECT_FALSE(f.b->isDown());
    QTest::mouseRelease(f.b, Qt::LeftButton, {}, outside);
    EXPECT_EQ(clicks.count(), 1) << "released outside";

    QTest::mousePress(f.b, Qt::LeftButton, {}, inside);
    QTest::mouseMove(f.b, outside);
    QTest::mouseMove(f.b, inside);
    EXPECT_TRUE(f.b->isDown());
    QTest::mouseRelease(f.b, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks.count(), 2) << "left and came back";

    QTest::mousePress(f.b, Qt::RightButton, {}, inside);
    // The right button neither presses the button nor raises Click.
    EXPECT_FALSE(f.b->isDown());
    QTest::mouseRelease(f.b, Qt::RightButton, {}, inside);
    EXPECT_EQ(clicks.count(), 2) << "right button";

    QTest::keyPress(f.b, Qt::Key_Space);
    // Space shows Down on the press, but the Click comes only on the release; a second press
    // before the release adds no Click.
    EXPECT_EQ(f.b->look(), zebButton::Down);
    QTest::keyPress(f.b, Qt::Key_Space, {}, -1); // auto-repeat changes nothing
    EXPECT_EQ(clicks.count(), 2);
    QTest::keyRelease(f.b, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 3) << "Space";
    EXPECT_EQ(f.b->look(), zebButton::Normal);

    // Neither Return nor Enter raises Click on this button.
    QTest::keyClick(f.b, Qt::Key_Return);
    QTest::keyClick(f.b, Qt::Key_Enter);
    EXPECT_EQ(clicks.count(), 3) << "Enter";

    // Starts true so that a Click that never arrives fails the check below.
    bool downDuringClick = true;
    QObject::connect(f.b, &zebButton::Click, [&] { downDuringClick = f.b->look() == zebButton::Down; });
    f.host.control<zebButton>("zbb", 0)->setFocus();
    // Alt+S goes to button 0, which holds the focus; the "&S" in button 1's caption makes button 1
    // the target, so it clicks without showing Down and takes the focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 4) << "access key";
    EXPECT_FALSE(downDuringClick);
    EXPECT_EQ(QApplication::focusWidget(), f.b);

    // A disabled button ignores both the mouse and its access key, which is here sent to the
    // window itself.
    f.b->setEnabled(false);
    QTest::mouseClick(f.b, Qt::LeftButton, {}, inside);
    QTest::keyClick(f.window.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 4) << "disabled";
}

TEST(zebButton, ToggleFlipsStateBeforeClick)
{
    ButtonForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="Toggle">True</property>)"));
    QList<int> seen;
    // The handler reads State, so the recorded 1, 0, 1 show that the flip happens before Click is
    // emitted.
    QObject::connect(f.b, &zebButton::Click, [&] { seen << f.b->State(); });
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(f.b, Qt::LeftButton);
    EXPECT_EQ(seen, QList<int>({1, 0, 1}));
    EXPECT_EQ(f.b->look(), zebButton::Down); // State 1 shows down
    // After setState(5), a Space leaves State at 1.
    f.b->setState(5);
    QTest::keyClick(f.b, Qt::Key_Space);
    EXPECT_EQ(f.b->State(), 1);

    // Turning Toggle off draws State 1 as up, and later clicks no longer change State.
    f.b->setToggle(false);
    EXPECT_EQ(f.b->look(), zebButton::Normal); // State 1 without Toggle is drawn up
    QTest::mouseClick(f.b, Qt::LeftButton);
    EXPECT_EQ(f.b->State(), 1);
}

// Down and Right move the focus to zbb(2), Up and Left to zbb(0). The move is queued, so right
// after the key the focus is still on the button, and EXPECT_SOON waits for it to arrive.
TEST(zebButton, ArrowKeysQueueTabAndNeverClick)
{
    ButtonForm f;
    ASSERT_TRUE(f.openWith(""));
    QSignalSpy clicks(f.b, &zebButton::Click);
    auto *prev = f.host.control<zebButton>("zbb", 0);
    auto *next = f.host.control<zebButton>("zbb", 2);
    const struct { Qt::Key key; zebButton *to; } cases[] = {
        {Qt::Key_Down, next}, {Qt::Key_Right, next}, {Qt::Key_Up, prev}, {Qt::Key_Left, prev},
    };
    for (const auto &c : cases) {
        f.b->setFocus();
        QTest::keyClick(f.b, c.key);
        EXPECT_EQ(QApplication::focusWidget(), f.b) << "the Tab waits for the key to end";
        EXPECT_SOON((QApplication::focusWidget()) == (c.to));
    }
    // None of the arrow keys raises Click.
    EXPECT_EQ(clicks.count(), 0);
}

// Style 2 switches at once to a raised edge two pixels wide, but positions are recomputed only at
// the next layout. A one-pixel resize forces that layout, after which the picture moves from 1 + 5
// to 2 + 5.
TEST(zebButton, StyleChangesEdgesAtOncePlacementAtTheNextLayout)
{
    ButtonForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="PicPosition">0</property><property name="Caption">Ok</property>)"));
    f.b->setPicture(Picture::fromPixmap(square16()));
    EXPECT_EQ(f.b->pictureAt().x(), 1 + 5);
    f.b->setStyle(2);
    EXPECT_EQ(f.b->lookEdge(), EDGE_RAISED);
    EXPECT_EQ(f.b->borderWidth(), 2);
    EXPECT_EQ(f.b->pictureAt().x(), 1 + 5);
    f.b->resize(f.b->width() + 1, f.b->height());
    EXPECT_EQ(f.b->pictureAt().x(), 2 + 5);
    // FlatOver overrides the Style 2 edge, and lookEdge drops to 0.
    f.b->setFlatOver(true);
    EXPECT_EQ(f.b->lookEdge(), 0);
}

// With BorderFocus and a white back colour, the focused button's corner pixel is black from the
// frame. A dotted column at x = 4 shows the focus rectangle, and x = 3 between the two stays free
// of black. Moving the focus to zbb(0) removes the frame.
TEST(zebButton, FocusedButtonDrawsItsFrame)
{
    ButtonForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="BorderFocus">True</property><property name="BackColor">0x00FFFFFF</property>)"));
    QImage img = f.b->grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));
    int dots = 0; // the dotted focus rectangle's left side, inside the edge
    for (int y = 4; y < img.height() - 4; ++y)
        dots += img.pixelColor(4, y) == QColor(Qt::black);
    EXPECT_GT(dots, 3);
    EXPECT_NE(img.pixelColor(3, 10), QColor(Qt::black));
    f.host.control<zebButton>("zbb", 0)->setFocus();
    img = f.b->grab().toImage();
    EXPECT_NE(img.pixelColor(0, 0), QColor(Qt::black));
}

// Every stored property is loaded, with the pictures taken from a resource path. saveXml must
// reproduce exactly what FormDefinition writes for the same XML, so the button writes each
// property back with the value it read and in the same order.
TEST(zebButton, EveryStoredPropertyIsReadAndWrittenInOrder)
{
    // One of the program's pictures, by its resource path.
    const QString pic = QStringLiteral(":/pictures/salva.png");
    const QByteArray xml = QStringLiteral(R"(<form name="Prova">
  <control kind="zebButton" name="zbb" index="0">
    <property name="BackColor">0x00FFFFFF</property>
    <property name="BorderFocus">True</property>
    <property name="Caption">Chiudi</property>
    <property name="Enabled">False</property>
    <property name="FlatOver">True</property>
    <property name="FocusRect">False</property>
    <property name="Font"><font name="Verdana" size="8" bold="True" italic="True" underline="True" strikethrough="True"/></property>
    <property name="ForeColor">0x000000C0</property>
    <property name="ForeDown">0x00000080</property>
    <property name="ForeOver">0x00000081</property>
    <property name="MouseIcon">%1</property>
    <property name="MousePointer">99</property>
    <property name="PicPosition">4</property>
    <property name="Picture">%1</property>
    <property name="PictureDown">%1</property>
    <property name="PictureOver">%1</property>
    <property name="Spacing">3</property>
    <property name="State">1</property>
    <property name="Style">2</property>
    <property name="Toggle">True</property>
  </control>
</form>
)").arg(pic).toUtf8();
    TestForm f;
    ASSERT_TRUE(f.host.loadXml(xml)) << f.host.error().toStdString();
    auto *b = f.host.control<zebButton>("zbb", 0);
    // The resource picture loads at 16 x 16.
    EXPECT_EQ(b->picture().pixmap.size(), QSize(16, 16));
    EXPECT_EQ(b->Style(), 2);
    EXPECT_TRUE(b->Font().strikethrough);
    FormDefinition original;
    ASSERT_TRUE(original.read(xml));
    EXPECT_EQ(QString::fromUtf8(f.host.saveXml()), QString::fromUtf8(original.write()));
}
