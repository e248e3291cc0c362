/*
 * Tests drive a toolbar-style button on a form loaded from XML, using the mouse, the keyboard and
 * property writes. They check its look through edgeStyle, pressOffset and captionColor, and count
 * the Click signal. ToolbarForm builds every form from one template with a fixed ForeOver colour,
 * so the constant `over` is the caption colour the button shows while the pointer is over it.
 * Hover tests move the real cursor without sending an event, so the button must notice the
 * departure on its own, and those checks poll with EXPECT_SOON. The last test checks that
 * zebButton raises MouseIn once per entry and MouseOut when the pointer leaves.
 */
#include "FormFixture.h"

#include "controls/form/FormDefinition.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebModule/zebModule.h"
#include "support/Wait.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QSignalSpy>

namespace {

// Opens a form with one tbButton named tbb at index 0 and keeps it in b. openWith returns false if
// the form fails to load or the control is not found.
struct ToolbarForm : TestForm
{
    tbButton *b = nullptr;
    bool openWith(const QByteArray &properties)
    {
        // The caller's properties are spliced into the control element after ForeOver, so a test
        // can add Flat, Caption and similar properties. At 15 units per pixel, Width 1500 and
        // Height 450 give the 100 by 30 pixels that PlacesWithoutBorderWidth computes with.
        const QByteArray xml = R"(<form><property name="Width">6000</property><property name="Height">3000</property>
            <control kind="tbButton" name="tbb" index="0"><property name="Left">150</property><property name="Top">150</property>
              <property name="Width">1500</property><property name="Height">450</property>
              <property name="ForeOver">0x00FF0000</property>)" + properties + R"(</control></form>)";
        if (!open(xml))
            return false;
        b = host.control<tbButton>("tbb", 0);
        return b != nullptr;
    }
};

// Same value as the ForeOver in the template; comparing captionColor with it tells the over look
// from the normal one.
const OleColor over(0x00FF0000);

} // namespace

// A left press sinks the edge and shifts the content by one pixel. Dragging out restores the
// raised look, and dragging back in sinks it again. Only a release inside raises Click.
TEST(tbButton, PressLeaveReturnAndRelease)
{
    ToolbarForm f;
    ASSERT_TRUE(f.openWith(""));
    QSignalSpy clicks(f.b, &tbButton::Click);
    // outside is 20 pixels above the button's top edge, so it is off the button at any width.
    const QPoint inside(5, 5), outside(5, -20);
    EXPECT_EQ(f.b->edgeStyle(), BDR_RAISEDINNER);
    QTest::mousePress(f.b, Qt::LeftButton, {}, inside);
    EXPECT_EQ(f.b->edgeStyle(), BDR_SUNKENOUTER);
    EXPECT_EQ(f.b->pressOffset(), 1);
    EXPECT_EQ(f.b->captionColor(), over);
    QTest::mouseMove(f.b, outside);
    EXPECT_EQ(f.b->edgeStyle(), BDR_RAISEDINNER);
    EXPECT_EQ(f.b->pressOffset(), 0);
    EXPECT_EQ(f.b->captionColor(), SysColor::ButtonText);
    QTest::mouseMove(f.b, inside);
    EXPECT_EQ(f.b->edgeStyle(), BDR_SUNKENOUTER);
    QTest::mouseRelease(f.b, Qt::LeftButton, {}, inside);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(f.b->edgeStyle(), BDR_RAISEDINNER);
    EXPECT_EQ(f.b->pressOffset(), 0);
    EXPECT_EQ(f.b->captionColor(), over); // stays until the pointer is found outside

    // Second round, released outside: no new Click, and the normal caption colour returns at once.
    QTest::mousePress(f.b, Qt::LeftButton, {}, inside);
    QTest::mouseMove(f.b, outside);
    QTest::mouseRelease(f.b, Qt::LeftButton, {}, outside);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(f.b->edgeStyle(), BDR_RAISEDINNER);
    EXPECT_EQ(f.b->captionColor(), SysColor::ButtonText);
}

// A flat button has no edge at rest. A press dragged off and released outside leaves it flat and
// raises no Click.
TEST(tbButton, FlatButtonReleasedOutsideLosesItsEdge)
{
    ToolbarForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="Flat">True</property>)"));
    QSignalSpy clicks(f.b, &tbButton::Click);
    EXPECT_EQ(f.b->edgeStyle(), 0);
    QTest::mousePress(f.b, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(f.b, QPoint(-30, 5));
    QTest::mouseRelease(f.b, Qt::LeftButton, {}, QPoint(-30, 5));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(f.b->edgeStyle(), 0);
    EXPECT_EQ(f.b->captionColor(), SysColor::ButtonText);
}

// The right button neither sinks the edge nor clicks. Moves while it is held still switch the
// caption between the over and normal colours as the pointer enters and leaves.
TEST(tbButton, RightButtonOnlySwitchesTheCaptionColour)
{
    ToolbarForm f;
    ASSERT_TRUE(f.openWith(""));
    QSignalSpy clicks(f.b, &tbButton::Click);
    QTest::mousePress(f.b, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(f.b->edgeStyle(), BDR_RAISEDINNER);
    QTest::mouseMove(f.b, QPoint(6, 6));
    EXPECT_EQ(f.b->captionColor(), over);
    QTest::mouseMove(f.b, QPoint(-30, 6));
    EXPECT_EQ(f.b->captionColor(), SysColor::ButtonText);
    QTest::mouseRelease(f.b, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_EQ(f.b->pressOffset(), 0);
}

// Space, Return and Alt+C, the access key from the &C caption (written &amp; in XML), all leave
// Click unraised, even with the focus on the button.
TEST(tbButton, KeysClickNothing)
{
    ToolbarForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="Caption">&amp;Cerca</property>)"));
    QSignalSpy clicks(f.b, &tbButton::Click);
    f.b->setFocus();
    QTest::keyClick(f.b, Qt::Key_Space);
    QTest::keyClick(f.b, Qt::Key_Return);
    QTest::keyClick(f.b, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 0);
}

TEST(tbButton, UnderlineShowsOnlyWithoutAnEdge)
{
    ToolbarForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="BackColor">0x00FFFFFF</property><property name="Underline">True</property>
        <property name="UnderlineColor">0x000000FF</property>)"));
    // Bottom pixel row, where the raised edge is drawn when not flat and the underline is drawn
    // when flat.
    const int bottom = f.b->height() - 1;
    QImage img = f.b->grab().toImage();
    EXPECT_NE(img.pixelColor(20, bottom), QColor(Qt::red)); // not flat: edge, no underline
    f.b->setFlat(true);
    img = f.b->grab().toImage();
    EXPECT_EQ(img.pixelColor(20, bottom), QColor(Qt::red));
    // The top row stays the white BackColor; the underline is drawn only at the bottom.
    EXPECT_EQ(img.pixelColor(20, 0), QColor(Qt::white));
}

// A move with no button held gives the over look and starts tracking. Moving the real cursor away,
// with no event sent, must be detected by the button itself, so the tracking ends and the look
// resets only after polling.
TEST(tbButton, HoverShowsTheOverLookUntilThePointerLeaves)
{
    ToolbarForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="Flat">True</property>)"));
    QCursor::setPos(f.b->mapToGlobal(QPoint(5, 5)));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), f.b->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(f.b, &move);
    EXPECT_EQ(f.b->edgeStyle(), BDR_RAISEDINNER);
    EXPECT_EQ(f.b->captionColor(), over);
    EXPECT_TRUE(f.b->tracking());
    QCursor::setPos(f.window->mapToGlobal(QPoint(300, 150)));
    EXPECT_SOON((f.b->edgeStyle()) == (0));
    EXPECT_EQ(f.b->captionColor(), SysColor::ButtonText);
    EXPECT_FALSE(f.b->tracking());

    // Writing Flat while over shows or drops the edge at once.
    QApplication::sendEvent(f.b, &move);
    f.b->setFlat(false);
    EXPECT_EQ(f.b->edgeStyle(), BDR_RAISEDINNER);
    f.b->setFlat(true);
    EXPECT_EQ(f.b->edgeStyle(), 0);
}

// Picture placement ignores any border width. With Spacing 4, the default position puts the
// 16-pixel picture 4 pixels from the left and centres it vertically at (30 - 16) / 2 = 7.
// PicPosition 2 moves it to the right, at 100 - 16 - 4 = 80.
TEST(tbButton, PlacesWithoutBorderWidth)
{
    ToolbarForm f;
    ASSERT_TRUE(f.openWith(R"(<property name="Caption">Cerca</property><property name="Spacing">4</property>)"));
    QPixmap pix(16, 16);
    pix.fill(Qt::blue);
    f.b->setPicture(Picture::fromPixmap(pix));
    EXPECT_EQ(f.b->pictureAt(), QPoint(4, (30 - 16) / 2));
    f.b->setPicPosition(2);
    EXPECT_EQ(f.b->pictureAt(), QPoint(100 - 16 - 4, 7));
}

// Loads every stored property, then compares the host's saved XML with FormDefinition reading and
// rewriting the same source. The two texts must match exactly, so properties must be saved in the
// same order and format.
TEST(tbButton, EveryStoredPropertyIsReadAndWrittenInOrder)
{
    const QByteArray xml = R"(<form name="Prova">
  <control kind="tbButton" name="tbb" index="3">
    <property name="BackColor">0x00FFFFFF</property>
    <property name="Caption">Seleziona</property>
    <property name="Enabled">False</property>
    <property name="Flat">True</property>
    <property name="Font"><font name="Tahoma" size="10" bold="False" italic="True" underline="False" strikethrough="False"/></property>
    <property name="ForeColor">0x000000C0</property>
    <property name="ForeOver">0x00000080</property>
    <property name="MousePointer">11</property>
    <property name="PicPosition">5</property>
    <property name="Spacing">2</property>
    <property name="Underline">True</property>
    <property name="UnderlineColor">0x00808080</property>
  </control>
</form>
)";
    TestForm f;
    ASSERT_TRUE(f.host.loadXml(xml)) << f.host.error().toStdString();
    auto *b = f.host.control<tbButton>("tbb", 3);
    // Flat set from the definition leaves no edge, and Enabled False disables the widget itself.
    EXPECT_TRUE(b->Flat());
    EXPECT_EQ(b->edgeStyle(), 0);
    EXPECT_FALSE(b->isEnabled());
    FormDefinition original;
    ASSERT_TRUE(original.read(xml));
    EXPECT_EQ(QString::fromUtf8(f.host.saveXml()), QString::fromUtf8(original.write()));
}

// Two identical move events raise MouseIn only once. With FlatOver, the Over look has a raised
// edge. After the cursor leaves, MouseOut fires once and the look returns to Normal with no edge.
TEST(zebButton, HoverRaisesMouseInOnceAndMouseOutWhenThePointerLeaves)
{
    TestForm f;
    ASSERT_TRUE(f.open(R"(<form><property name="Width">6000</property><property name="Height">3000</property>
        <control kind="zebButton" name="zbb" index="0"><property name="Width">1500</property>
        <property name="Height">450</property><property name="FlatOver">True</property></control></form>)"));
    auto *b = f.host.control<zebButton>("zbb", 0);
    QSignalSpy in(b, &zebButton::MouseIn), out(b, &zebButton::MouseOut);
    QCursor::setPos(b->mapToGlobal(QPoint(5, 5)));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &move);
    QApplication::sendEvent(b, &move);
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(b->look(), zebButton::Over);
    EXPECT_EQ(b->lookEdge(), BDR_RAISEDINNER);
    QCursor::setPos(f.window->mapToGlobal(QPoint(300, 150)));
    EXPECT_SOON((out.count()) == (1));
    EXPECT_SOON(b->look() == zebButton::Normal);
    EXPECT_SOON(b->lookEdge() == 0);
}
