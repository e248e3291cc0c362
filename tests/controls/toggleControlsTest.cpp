// The check box, option button and progress bar kinds of the form definitions.

#include "FormFixture.h"
#include "support/Wait.h"

#include "controls/CheckBox/CheckBox.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebText/zebText.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>

namespace {

// Counts the events of one type a widget receives.
class EventCounter : public QObject
{
public:
    // Installs itself on w at construction and counts into the caller's int through a reference,
    // so that int must outlive the counter.
    EventCounter(QWidget *w, QEvent::Type type, int &count) : m_type(type), m_count(count) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == m_type)
            ++m_count;
        // Returning false lets every event through to the widget, so counting does not change what
        // the widget does.
        return false;
    }

private:
    QEvent::Type m_type;
    int &m_count;
};

// Three option buttons in a frame, one outside it, a check box, a text box and a bar.
struct ToggleForm : TestForm
{
    // extra is inserted inside the CheckBox element after its TabIndex, so a test can set the
    // box's Value, Alignment or ForeColor. Options 0 to 2 sit inside the zebLabel container and
    // option 3 sits on the form. Both 0 and 3 start with Value True because each container keeps
    // its own choice.
    bool openForm(const QByteArray &extra = {})
    {
        const QByteArray xml = R"(<form><property name="Width">7000</property><property name="Height">4000</property>
            <control kind="zebLabel" name="zbl" index="1"><property name="Width">5000</property>
              <property name="Height">2000</property>
              <control kind="OptionButton" name="opt" index="0"><property name="Top">100</property>
                <property name="Width">3000</property><property name="Height">300</property>
                <property name="Caption">Prima</property><property name="Value">True</property>
                <property name="TabIndex">0</property></control>
              <control kind="OptionButton" name="opt" index="1"><property name="Top">500</property>
                <property name="Width">3000</property><property name="Height">300</property>
                <property name="Caption">Seconda</property><property name="TabIndex">1</property></control>
              <control kind="OptionButton" name="opt" index="2"><property name="Top">900</property>
                <property name="Width">3000</property><property name="Height">300</property>
                <property name="Caption">Terza</property><property name="TabIndex">2</property></control>
              <control kind="CheckBox" name="chk"><property name="Top">1300</property>
                <property name="Width">3000</property><property name="Height">300</property>
                <property name="Caption">Spunta</property><property name="TabIndex">3</property>)"
            + extra + R"(</control>
            </control>
            <control kind="OptionButton" name="opt" index="3"><property name="Top">2200</property>
              <property name="Width">3000</property><property name="Height">300</property>
              <property name="Caption">Fuori</property><property name="Value">True</property>
              <property name="TabIndex">4</property></control>
            <control kind="zebText" name="zbt" index="0"><property name="Top">2600</property>
              <property name="Width">1000</property><property name="Height">300</property>
              <property name="TabIndex">5</property></control>
            <control kind="ProgressBar" name="pb"><property name="Top">3000</property>
              <property name="Width">3000</property><property name="Height">300</property>
              <property name="Max">40</property></control></form>)";
        return open(xml);
    }
    // Options are looked up by index. The check box is looked up by name alone, matching a
    // definition that has no index attribute.
    OptionButton *opt(int i) { return host.control<OptionButton>("opt", i); }
    CheckBox *chk() { return host.control<CheckBox>("chk"); }
};

// Check box Value 1 from the definition ticks the inner button. The progress bar takes Max 40 and
// starts at Value 0.
TEST(ToggleControls, DefinitionGivesCaptionsAndValues)
{
    ToggleForm f;
    ASSERT_TRUE(f.openForm("<property name=\"Value\">1</property>"));
    EXPECT_EQ(f.opt(1)->Caption(), "Seconda");
    EXPECT_EQ(f.opt(1)->button()->text(), "Seconda");
    EXPECT_TRUE(f.opt(0)->Value());
    EXPECT_FALSE(f.opt(1)->Value());
    EXPECT_TRUE(f.opt(3)->Value());
    EXPECT_EQ(f.chk()->Value(), 1);
    EXPECT_TRUE(f.chk()->button()->isChecked());
    auto *pb = f.host.control<ProgressBar>("pb");
    EXPECT_EQ(pb->Max(), 40);
    EXPECT_EQ(pb->Value(), 0);
}

// Click is recorded per index. The newly chosen option raises Click before the one it clears,
// whether it is chosen by mouse or by setValue. Option 3, outside the frame, is never cleared.
TEST(ToggleControls, ChoosingAnOptionClearsOnlyItsOwnContainer)
{
    ToggleForm f;
    ASSERT_TRUE(f.openForm());
    QList<int> clicks;
    for (int i = 0; i < 4; ++i)
        QObject::connect(f.opt(i), &OptionButton::Click, [&clicks, i] { clicks << i; });

    // By the user's click, then by code: the chosen one first, then the one cleared.
    QTest::mouseClick(f.opt(2)->button(), Qt::LeftButton, {}, QPoint(8, 8));
    // {2, 0}: option 2 is chosen, then option 0, the frame's previous choice, is cleared.
    EXPECT_EQ(clicks, QList<int>({2, 0}));
    EXPECT_TRUE(f.opt(2)->Value());
    EXPECT_FALSE(f.opt(0)->Value());
    EXPECT_FALSE(f.opt(0)->button()->isChecked());
    EXPECT_TRUE(f.opt(3)->Value());  // another container

    clicks.clear();
    f.opt(1)->setValue(true);
    // {1, 2}: now the previous choice in the frame is 2, so 2 is the one cleared.
    EXPECT_EQ(clicks, QList<int>({1, 2}));
    EXPECT_TRUE(f.opt(1)->button()->isChecked());

    // Choosing the chosen one again changes nothing and raises nothing.
    clicks.clear();
    // Both a click and a code write on the already chosen option must leave clicks empty.
    QTest::mouseClick(f.opt(1)->button(), Qt::LeftButton, {}, QPoint(8, 8));
    f.opt(1)->setValue(true);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_TRUE(f.opt(1)->Value());
    EXPECT_TRUE(f.opt(1)->button()->isChecked());
}

// Click follows every change of Value, including code writes, but not a write of the current
// value. The sequence mouse 1, then 0, 0 again, 2 and mouse gives counts 1, 2, 2, 3, 4.
TEST(ToggleControls, CheckBoxRaisesClickOnEveryChange)
{
    ToggleForm f;
    ASSERT_TRUE(f.openForm());
    QSignalSpy clicks(f.chk(), &CheckBox::Click);
    QTest::mouseClick(f.chk()->button(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(f.chk()->Value(), 1);
    EXPECT_EQ(clicks.count(), 1);
    f.chk()->setValue(0);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(f.chk()->button()->isChecked());
    f.chk()->setValue(0);
    EXPECT_EQ(clicks.count(), 2);
    // Value 2 maps to the inner box's partially checked state.
    f.chk()->setValue(2);
    EXPECT_EQ(static_cast<QCheckBox *>(f.chk()->button())->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(clicks.count(), 3);
    // A greyed box clicked by the user becomes ticked, never grey again.
    QTest::mouseClick(f.chk()->button(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(f.chk()->Value(), 1);
    EXPECT_EQ(clicks.count(), 4);
}

// The KeyPress handler gets the key by reference. Return arrives as 13 and is set to 0 to swallow
// it, and the A key arrives as lower-case 'a'. Both keys are still reported to the handler.
TEST(ToggleControls, KeyPressCanSwallowEnter)
{
    ToggleForm f;
    ASSERT_TRUE(f.openForm());
    QList<int> keys;
    QObject::connect(f.chk(), &CheckBox::KeyPress, [&keys](int &k) {
        keys << k;
        if (k == 13)
            k = 0;
    });
    ASSERT_TRUE(f.chk()->SetFocus());
    QTest::keyClick(f.chk()->button(), Qt::Key_Return);
    QTest::keyClick(f.chk()->button(), Qt::Key_A);
    EXPECT_EQ(keys, QList<int>({13, 'a'}));
}

// The text box's Validate handler always cancels. Clicking an option therefore keeps the focus in
// the box and leaves the option unchosen. A later SetFocus to the check box is refused too, and it
// validates a second time.
TEST(ToggleControls, LeavingATextBoxForAnOptionValidatesIt)
{
    ToggleForm f;
    ASSERT_TRUE(f.openForm());
    auto *text = f.host.control<zebText>("zbt", 0);
    int validations = 0;
    QObject::connect(text, &zebText::Validate, [&validations](bool &cancel) {
        ++validations;
        cancel = true;
    });
    ASSERT_TRUE(text->SetFocus());
    QTest::mouseClick(f.opt(2)->button(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(validations, 1);
    EXPECT_TRUE(text->hasFocus());
    EXPECT_FALSE(f.opt(2)->Value());  // the cancelled click never reached the button
    EXPECT_FALSE(f.chk()->SetFocus());
    EXPECT_EQ(validations, 2);
}

// Value 1 of Max 4 sets the inner bar to a quarter of its own maximum, so Max rescales the bar
// rather than becoming its maximum. Value 5 is out of range: it is refused and 1 is kept. With Max
// 1, Value 1 fills the bar. The bar never takes the focus.
TEST(ToggleControls, ProgressBarKeepsItsValueWithinTheRange)
{
    ProgressBar pb;
    pb.setMax(4);
    EXPECT_TRUE(pb.setValue(1));
    EXPECT_EQ(pb.bar()->value(), pb.bar()->maximum() / 4);
    EXPECT_FALSE(pb.setValue(5));
    EXPECT_EQ(pb.Value(), 1);
    pb.setMax(1);
    EXPECT_TRUE(pb.setValue(1));
    EXPECT_EQ(pb.bar()->value(), pb.bar()->maximum());
    EXPECT_EQ(pb.focusPolicy(), Qt::NoFocus);
}

// A new value paints the bar with the next pass of the event loop, never at once:
// a long run that shows its progress does not wait for a paint at every step.
TEST(ToggleControls, ProgressBarPaintsWithTheEventLoop)
{
    ToggleForm f;
    ASSERT_TRUE(f.openForm());
    auto *pb = f.host.control<ProgressBar>("pb");
    int paints = 0;
    EventCounter counter(pb->bar(), QEvent::Paint, paints);
    // Flushes the paints left from showing the form, so only paints caused by the values below are
    // counted.
    QCoreApplication::processEvents();
    paints = 0;
    for (int v = 1; v <= 20; ++v)
        ASSERT_TRUE(pb->setValue(v));
    // Twenty setValue calls paint nothing at once, even though the inner bar already reads 20 of
    // 40, which is half its maximum.
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(pb->bar()->value(), pb->bar()->maximum() / 2);
    EXPECT_SOON(paints > 0);
}

// The check box writes Alignment 1, its Caption and ForeColor, and omits Value 0 as a default.
// Alignment 1 also lays its button out right to left.
TEST(ToggleControls, StoredPropertiesRoundTrip)
{
    ToggleForm f;
    ASSERT_TRUE(f.openForm("<property name=\"Alignment\">1</property><property name=\"ForeColor\">0x000000FF</property>"));
    PropertyBag bag;
    f.chk()->writeProperties(bag);
    EXPECT_EQ(bag.read("Alignment", 0), 1);
    EXPECT_EQ(bag.read("Caption", ""), "Spunta");
    EXPECT_EQ(bag.read("ForeColor", OleColor()).value, 0x000000FFu);
    EXPECT_FALSE(bag.contains("Value"));  // default 0 not stored
    EXPECT_EQ(f.chk()->button()->layoutDirection(), Qt::RightToLeft);

    // The progress bar stores Max 40 but not Min, which the definition never set.
    PropertyBag pbBag;
    f.host.control<ProgressBar>("pb")->writeProperties(pbBag);
    EXPECT_EQ(pbBag.read("Max", 100.0), 40.0);
    EXPECT_FALSE(pbBag.contains("Min"));
}

} // namespace
