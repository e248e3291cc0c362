/*
 * Tests for FormHost, which builds a tree of controls from a form definition in XML, finds them by
 * name and index, and writes the definition back. Each test opens a definition through the
 * TestForm fixture or through a bare FormHost over a QWidget. It then checks the loaded
 * properties, the widget geometry, the focus order or the XML that is written. For saving, the
 * reference is FormDefinition reading and writing the same text. A load with an unknown kind or a
 * duplicate name fails as a whole and leaves neither controls nor child widgets behind.
 */
#include "FormFixture.h"
#include "TestControls.h"

#include "controls/TabStrip/TabStrip.h"
#include "controls/form/FormDefinition.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTabBar>

#include <functional>

namespace {

// Keys in the order the host and the controls write them, so that an unchanged
// form writes back exactly this text.
const QByteArray formXml = R"(<form name="Prova">
  <property name="Width">6000</property>
  <property name="Height">4500</property>
  <control kind="zebLabel" name="zbl" index="0">
    <property name="Width">6000</property>
    <property name="Height">1500</property>
    <property name="Align">1</property>
    <property name="Appearance">9</property>
    <property name="BackColor">0x00C0C0C0</property>
    <property name="Caption">&amp;Dati</property>
    <property name="Font"><font name="Verdana" size="9" bold="True" italic="False" underline="False" strikethrough="False"/></property>
    <control kind="EditControl" name="zbt" index="1">
      <property name="Left">150</property>
      <property name="Top">300</property>
      <property name="Width">1500</property>
      <property name="Height">300</property>
      <property name="TabIndex">2</property>
    </control>
    <control kind="zebButton" name="zbb" index="0">
      <property name="Left">1800</property>
      <property name="Top">300</property>
      <property name="Width">1200</property>
      <property name="Height">375</property>
      <property name="ToolTipText">Salva</property>
      <property name="Caption">&amp;Salva</property>
      <property name="ForeColor">0x000000C0</property>
      <property name="PicPosition">4</property>
    </control>
    <control kind="zebLabel" name="zbl" index="1">
      <property name="Left">3000</property>
      <property name="Top">300</property>
      <property name="Width">1500</property>
      <property name="Height">375</property>
    </control>
  </control>
  <control kind="EditControl" name="zbt" index="0">
    <property name="Left">150</property>
    <property name="Top">2000</property>
    <property name="Width">1500</property>
    <property name="Height">300</property>
    <property name="TabIndex">1</property>
    <property name="CausesValidation">False</property>
  </control>
  <control kind="zebButton" name="zbb" index="1"/>
  <control kind="zebLabel" name="Piede">
    <property name="Top">4050</property>
    <property name="Width">6000</property>
    <property name="Height">450</property>
    <property name="Align">2</property>
  </control>
</form>
)";

} // namespace

TEST(FormHost, LoadsControlsWithTheirStoredValues)
{
    TestForm f;
    ASSERT_TRUE(f.open(formXml));
    // Index 0 of each array is the one nested in the frame label. zbb index 1 is an empty element
    // at top level.
    auto *zbl = f.host.control<zebLabel>("zbl", 0);
    auto *zbb = f.host.control<zebButton>("zbb", 0);
    ASSERT_NE(zbl, nullptr);
    ASSERT_NE(zbb, nullptr);
    EXPECT_EQ(zbl->kind(), QStringLiteral("zebLabel"));
    EXPECT_EQ(zbl->Caption(), QStringLiteral("&Dati"));
    EXPECT_EQ(zbl->Appearance(), 9);
    EXPECT_EQ(zbl->BackColor(), OleColor(0x00C0C0C0));
    EXPECT_TRUE(zbl->Font().bold);
    EXPECT_EQ(zbb->Caption(), QStringLiteral("&Salva"));
    EXPECT_EQ(zbb->ForeColor(), OleColor(0xC0));
    EXPECT_EQ(zbb->PicPosition(), 4);
    // Spacing is not in the definition, so 5 is the button's own default.
    EXPECT_EQ(zbb->Spacing(), 5);
    EXPECT_EQ(zbb->ToolTipText(), QStringLiteral("Salva"));
    // ToolTipText also becomes the widget's Qt tooltip.
    EXPECT_EQ(zbb->toolTip(), QStringLiteral("Salva"));

    // Nested in the frame, placed in pixels from twips.
    EXPECT_EQ(zbb->parentWidget(), zbl);
    // Twips divide by 15: Left 1800, Top 300, Width 1200 and Height 375 become 120, 20, 80 and 25
    // pixels, measured inside the frame.
    EXPECT_EQ(zbb->geometry(), QRect(120, 20, 80, 25));
    EXPECT_EQ(f.host.containerOf(zbb), zbl);
    // A label inside a label takes its container's background.
    EXPECT_EQ(f.host.control<zebLabel>("zbl", 1)->BackColor(), OleColor(0x00C0C0C0));
    // An unset font is the form's.
    EXPECT_EQ(zbb->Font(), f.host.ambientFont());
}

TEST(FormHost, NamesAndKindsMatchInAnyCase)
{
    TestForm f;
    ASSERT_TRUE(f.open(R"(<form><control kind="ZEBBUTTON" name="Zbb" index="2">
        <property name="CAPTION">Chiudi</property><property name="spacing">7</property></control></form>)"));
    // The lookup name zBB matches the stored Zbb. The kind is reported in its registered spelling,
    // not as the XML wrote it.
    auto *b = f.host.control<zebButton>("zBB", 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind(), QStringLiteral("zebButton"));
    EXPECT_EQ(b->Caption(), QStringLiteral("Chiudi"));
    // The property name spacing, in lower case, still sets Spacing.
    EXPECT_EQ(b->Spacing(), 7);
    EXPECT_EQ(f.host.control("zbb"), nullptr); // an array element has an index
    // Only index 2 is stored, so index 1 finds nothing.
    EXPECT_EQ(f.host.control("zbb", 1), nullptr);
}

TEST(FormHost, ArraysAreReachedByIndex)
{
    TestForm f;
    ASSERT_TRUE(f.open(formXml));
    // Array lookup ignores case and returns both buttons, the one in the frame and the one at top
    // level, with indices 0 and 1.
    const QList<zebButton *> zbb = f.host.array<zebButton>("ZBB");
    ASSERT_EQ(zbb.size(), 2);
    EXPECT_EQ(zbb[0]->index(), 0);
    EXPECT_EQ(zbb[1]->index(), 1);
    // zbt has one element inside the frame and one at top level, and both count.
    EXPECT_EQ(f.host.array("zbt").size(), 2);
    ASSERT_NE(f.host.control("piede"), nullptr);
    // A control stored with no index attribute is not an array element and reports -1.
    EXPECT_EQ(f.host.control("Piede")->index(), -1);
}

TEST(FormHost, UnchangedFormWritesBackOnlyWhatWasStored)
{
    TestForm f;
    ASSERT_TRUE(f.open(formXml));
    FormDefinition original;
    ASSERT_TRUE(original.read(formXml));
    // The reference is the same text passed through FormDefinition, so key order and omitted
    // defaults must match exactly. Comparing as QString shows the difference when the test fails.
    EXPECT_EQ(QString::fromUtf8(f.host.saveXml()), QString::fromUtf8(original.write()));
    // Loading alone must not mark the form as changed.
    EXPECT_FALSE(f.host.isDirty());
}

TEST(FormHost, SettersTellTheHostAndAreWrittenBack)
{
    TestForm f;
    ASSERT_TRUE(f.open(formXml));
    // Each propertyChanged signal carries the control and the property name.
    QSignalSpy spy(&f.host, &FormHost::propertyChanged);
    auto *zbb = f.host.control<zebButton>("zbb", 1);
    zbb->setCaption(QStringLiteral("Chiudi"));
    // One setter call gives exactly one signal.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<Control *>(), zbb);
    EXPECT_EQ(spy[0][1].toString(), QStringLiteral("Caption"));
    EXPECT_TRUE(f.host.isDirty());

    FormDefinition saved;
    ASSERT_TRUE(saved.read(f.host.saveXml()));
    // controls[2] is the third element at top level, zbb index 1, which was stored empty. Only the
    // new Caption is written for it.
    EXPECT_EQ(saved.controls[2].properties.names(), QStringList({"Caption"}));
    // Back to the default: nothing stored again.
    zbb->setCaption(QString());
    ASSERT_TRUE(saved.read(f.host.saveXml()));
    EXPECT_TRUE(saved.controls[2].properties.isEmpty());
}

TEST(FormHost, TabOrderFollowsTabIndex)
{
    TestForm f;
    ASSERT_TRUE(f.open(formXml));
    auto *zbb0 = f.host.control<zebButton>("zbb", 0);
    auto *zbb1 = f.host.control<zebButton>("zbb", 1);
    auto *zbt0 = dynamic_cast<EditControl *>(f.host.control("zbt", 0));
    auto *zbt1 = dynamic_cast<EditControl *>(f.host.control("zbt", 1));
    // TabIndex 0: zbb0 then zbb1 (definition order, zbb1 outside the frame); 1: zbt0; 2: zbt1.
    const QList<QWidget *> order = {zbb1, zbt0->edit, zbt1->edit, zbb0};
    // The order starts at zbb0, so each Tab steps to the next entry in the list. The Tab after
    // zbb1 leaves the buttons and goes to the editors, which are the inner widgets of EditControl
    // that take focus.
    zbb0->setFocus();
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
    // Shift+Tab from zbb0 wraps back to the last entry in the order, which is zbt1's editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), zbt1->edit);
}

TEST(FormHost, DockedLabelsSpanTheFormAndFollowItsSize)
{
    TestForm f;
    ASSERT_TRUE(f.open(formXml));
    auto *top = f.host.control<zebLabel>("zbl", 0);
    auto *bottom = f.host.control<zebLabel>("Piede");
    // At 500 by 360 pixels, the top label (Align 1) keeps its 1500-twip height, 100 pixels, at the
    // top. The bottom label (Align 2) keeps 450 twips, 30 pixels, so its top is 360 - 30 = 330.
    f.window->resize(500, 360);
    // The resize must be delivered before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(top->geometry(), QRect(0, 0, 500, 100));
    EXPECT_EQ(bottom->geometry(), QRect(0, 330, 500, 30));
    // The stored sizes follow the new pixels at 15 twips each: 500 × 15 = 7500.
    EXPECT_EQ(top->Width(), 7500);
    EXPECT_EQ(bottom->Top(), 330 * 15);
    EXPECT_EQ(bottom->Height(), 450);
}

TEST(FormHost, DesignModeShowsDisabledAndHiddenControlsAsUsual)
{
    const QByteArray xml = R"(<form><control kind="zebButton" name="zbb" index="0">
        <property name="Visible">False</property><property name="Enabled">False</property></control></form>)";
    // userMode true runs the form, and false is the design tool.
    for (bool userMode : {true, false}) {
        QWidget form;
        FormHost host(&form, userMode);
        ASSERT_TRUE(host.loadXml(xml));
        form.show();
        auto *b = host.control<zebButton>("zbb", 0);
        EXPECT_FALSE(b->Enabled());
        EXPECT_FALSE(b->Visible());
        // In both modes the properties keep the stored False. Only a running form applies them to
        // the widget.
        EXPECT_EQ(b->isEnabled(), !userMode);
        EXPECT_EQ(b->isVisible(), !userMode);
    }
}

TEST(FormHost, NewControlInTheDesignToolTakesItsNameAsCaption)
{
    QWidget form;
    FormHost host(&form, false);
    ASSERT_TRUE(host.loadXml("<form name=\"Nuova\"/>"));
    auto *b = qobject_cast<zebButton *>(host.addControl("zebButton", "zbb", 0));
    ASSERT_NE(b, nullptr);
    // In design mode a new button's Caption starts as its name.
    EXPECT_EQ(b->Caption(), QStringLiteral("zbb"));
    EXPECT_EQ(host.addControl("zebButton", "ZBB", 0), nullptr); // name and index taken
    // A kind that is not registered creates nothing.
    EXPECT_EQ(host.addControl("nessuno", "x", -1), nullptr);
    FormDefinition saved;
    ASSERT_TRUE(saved.read(host.saveXml()));
    // The failed adds left nothing behind. Only the button is saved, with the Caption it was
    // given.
    ASSERT_EQ(saved.controls.size(), 1);
    EXPECT_EQ(saved.controls[0].properties.read("Caption", ""), QStringLiteral("zbb"));
}

TEST(FormHost, UnknownKindOrDuplicateNameLoadsNothing)
{
    // The first definition holds an unregistered kind. The second uses names a and A with the same
    // index, which collide because lookups ignore case.
    const char *bad[] = {
        R"(<form><control kind="zebLabel" name="a"/><control kind="nessuno" name="b"/></form>)",
        R"(<form><control kind="zebLabel" name="a" index="1"/><control kind="zebButton" name="A" index="1"/></form>)",
    };
    for (const char *xml : bad) {
        QWidget form;
        FormHost host(&form);
        EXPECT_FALSE(host.loadXml(xml)) << xml;
        EXPECT_FALSE(host.error().isEmpty());
        // A failed load also drops the controls made before the bad one, both in the host and as
        // child widgets.
        EXPECT_TRUE(host.controls().isEmpty());
        EXPECT_TRUE(form.findChildren<Control *>().isEmpty());
    }
    QWidget form;
    FormHost host(&form);
    // A resource path that does not exist fails too.
    EXPECT_FALSE(host.load(":/nessuna.form"));
}

TEST(FormHost, LoadsADefinitionCompiledInAsAResource)
{
    QWidget form;
    FormHost host(&form);
    // If the load fails, the text from error() is printed.
    ASSERT_TRUE(host.load(QStringLiteral(":/forms/Prova.form"))) << host.error().toStdString();
    // The form's name attribute becomes the window title.
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Prova"));
    ASSERT_NE(host.control<zebButton>("zbb", 0), nullptr);
    EXPECT_EQ(host.control<zebButton>("zbb", 0)->Caption(), QStringLiteral("Chiudi"));
}

// A count, position, size or margin far beyond any form's is read as the nearest
// bound: no grid of two thousand million columns, no margin that overflows the layout.
TEST(FormHost, CountsSizesAndMarginsAreReadWithinBounds)
{
    // Each case stores one value for one property of a single control named x. It then reads back
    // the bounded value through the control's getter.
    struct Case
    {
        const char *kind;
        const char *property;
        const char *stored;
        std::function<int(Control *)> read;
        int expected;
    };
    auto grid = [](Control *c) { return static_cast<zebGrid *>(c); };
    // The grid bounds Cols at 200 and Rows at 1000, and its inner hfg grid reports 1001 at the
    // upper bound. A negative row count becomes 0. Sizes and positions go to ±100000, margins and
    // spacing to ±1000, and decimals and tab counts to 100. 0x80000000 is read as a negative
    // value, so MarginX becomes -1000.
    const Case cases[] = {
        {"zebGrid", "Cols", "0x7FFFFFFF", [&](Control *c) { return grid(c)->hfg()->Cols(); }, 200},
        {"zebGrid", "Cols", "200", [&](Control *c) { return grid(c)->hfg()->Cols(); }, 200},
        {"zebGrid", "Rows", "225244", [&](Control *c) { return grid(c)->Rows(); }, 1000},
        {"zebGrid", "Rows", "0x7FFFFFFF", [&](Control *c) { return grid(c)->hfg()->Rows(); }, 1001},
        {"zebGrid", "Rows", "-7", [&](Control *c) { return grid(c)->Rows(); }, 0},
        {"zebGrid", "FixedHeight", "0x7FFFFFFF", [&](Control *c) { return grid(c)->FixedHeight(); }, 100000},
        {"zebGrid", "Col01Width", "-2147483648", [&](Control *c) { return grid(c)->ColumnHeader(1)->Width; }, -100000},
        {"zebLabel", "MarginX", "0x80000000", [](Control *c) { return static_cast<zebLabel *>(c)->MarginX(); }, -1000},
        {"zebLabel", "MarginY", "2147483647", [](Control *c) { return static_cast<zebLabel *>(c)->MarginY(); }, 1000},
        {"zebLabel", "MarginX", "1000", [](Control *c) { return static_cast<zebLabel *>(c)->MarginX(); }, 1000},
        {"zebLabel", "Width", "0x7FFFFFFF", [](Control *c) { return c->Width(); }, 100000},
        {"zebLabel", "Left", "-2147483648", [](Control *c) { return c->Left(); }, -100000},
        {"zebButton", "Spacing", "-2147483648", [](Control *c) { return static_cast<zebButton *>(c)->Spacing(); }, -1000},
        {"zebText", "DecDigits", "0x7FFFFFFF", [](Control *c) { return static_cast<zebText *>(c)->DecDigits(); }, 100},
        {"zebGrid", "Col01Dec", "0x7FFFFFFF", [&](Control *c) { return grid(c)->ColumnHeader(1)->FieldDec; }, 100},
        // A text column's length is its editor's, up to the four digits its page takes.
        {"zebGrid", "Col01Len", "255", [&](Control *c) { return grid(c)->ColumnHeader(1)->FieldLen; }, 255},
        {"zebGrid", "Col01Len", "9999", [&](Control *c) { return grid(c)->ColumnHeader(1)->FieldLen; }, 9999},
        {"zebGrid", "Col01Len", "10000", [&](Control *c) { return grid(c)->ColumnHeader(1)->FieldLen; }, 9999},
        {"zebGrid", "Col01Len", "-1", [&](Control *c) { return grid(c)->ColumnHeader(1)->FieldLen; }, 0},
        {"TabStrip", "Tabs", "0x7FFFFFFF", [](Control *c) { return int(static_cast<TabStrip *>(c)->bar()->count()); }, 100},
    };
    for (const Case &c : cases) {
        // what names the case in any failure message.
        const std::string what = std::string(c.kind) + " " + c.property + " " + c.stored;
        QWidget form;
        FormHost host(&form);
        // The definition is built by joining the case's kind, property and stored text into one
        // control element.
        ASSERT_TRUE(host.loadXml(QByteArray("<form><control kind=\"") + c.kind + "\" name=\"x\"><property name=\""
                                 + c.property + "\">" + c.stored + "</property></control></form>"))
            << what;
        Control *control = host.control("x");
        ASSERT_NE(control, nullptr) << what;
        EXPECT_EQ(c.read(control), c.expected) << what;
    }
}
