/*
 * Tests the weight-unit picker comboKgt, which holds code 1 shown as "Kg" or code 2 shown as "t":
 * converting values and texts, tracking a change against the unit at focus entry, raising KeyPress
 * on Enter, writing stored settings and sizing to its inner box. Each test builds a UnitForm with
 * the picker placed after an EditControl, which receives the focus when the picker is left.
 */
#include "FormFixture.h"
#include "TestControls.h"

#include "controls/comboKgt/comboKgt.h"

#include <QComboBox>

namespace {

// `properties` go inside the picker's element; `k` and `other` stay null if the form fails to
// load.
struct UnitForm : TestForm
{
    comboKgt *k = nullptr;
    EditControl *other = nullptr;
    explicit UnitForm(const QByteArray &properties = "")
    {
        const QByteArray xml = R"(<form><property name="Width">4000</property><property name="Height">2000</property>
            <control kind="EditControl" name="zbt"><property name="Top">900</property><property name="Width">1500</property>
              <property name="Height">300</property></control>
            <control kind="comboKgt" name="kgt" index="0"><property name="TabIndex">1</property><property name="Width">700</property>)" + properties + R"(</control></form>)";
        if (open(xml)) {
            k = host.control<comboKgt>("kgt", 0);
            other = dynamic_cast<EditControl *>(host.control("zbt"));
        }
    }
};

} // namespace

TEST(comboKgt, ValueSelectsTOnlyForTwo)
{
    UnitForm f;
    ASSERT_TRUE(f.k);
    // With no Value setting the picker starts on Kg.
    EXPECT_EQ(f.k->Text(), QStringLiteral("Kg"));
    struct Case { QVariant value; int code; const char *text; };
    // Only 2, given as an integer, text or double, selects "t"; every other value, the text "t"
    // among them, falls back to code 1 and "Kg".
    const Case cases[] = {
        {2, 2, "t"}, {QStringLiteral("2"), 2, "t"}, {2.0, 2, "t"},
        {1, 1, "Kg"}, {3, 1, "Kg"}, {0, 1, "Kg"}, {QVariant(), 1, "Kg"}, {QStringLiteral(""), 1, "Kg"},
        {QStringLiteral("t"), 1, "Kg"},
    };
    for (const Case &c : cases) {
        // Set to "t" first, so each fallback to "Kg" is an observed change.
        f.k->setValue(2);
        f.k->setValue(c.value);
        EXPECT_EQ(f.k->Value(), c.code) << c.value.toString().toStdString();
        EXPECT_EQ(f.k->Text(), QString::fromUtf8(c.text));
    }
}

TEST(comboKgt, TextsAndCodesConvertExactly)
{
    EXPECT_EQ(comboKgt::Value4Text("t"), 2);
    EXPECT_EQ(comboKgt::Value4Text("Kg"), 1);
    // Texts match exactly: other case, an empty text or surrounding spaces give 0.
    for (const char *t : {"kg", "T", "", "KG", " t"})
        EXPECT_EQ(comboKgt::Value4Text(QString::fromUtf8(t)), 0) << t;
    EXPECT_EQ(comboKgt::Text4Value(2), QStringLiteral("t"));
    EXPECT_EQ(comboKgt::Text4Value(1), QStringLiteral("Kg"));
    // Codes other than 1 and 2, and null, give an empty text.
    for (const QVariant &v : {QVariant(0), QVariant(3), QVariant()})
        EXPECT_EQ(comboKgt::Text4Value(v), QString());
}

TEST(comboKgt, ChangedComparesWithTheUnitAtFocusEntry)
{
    UnitForm f(R"(<property name="Value">2</property><property name="Field">umiProd</property>)");
    ASSERT_TRUE(f.k);
    EXPECT_EQ(f.k->Field(), QStringLiteral("umiProd"));
    EXPECT_TRUE(f.k->Changed()); // before any focus, "t" counts as a change
    // With no focus entry yet, Changed compares with Kg.
    f.k->setValue(1);
    EXPECT_FALSE(f.k->Changed());

    ASSERT_TRUE(f.k->SetFocus());
    // Down moves from Kg to "t".
    QTest::keyClick(f.k->cmb(), Qt::Key_Down);
    EXPECT_EQ(f.k->Value(), 2);
    EXPECT_TRUE(f.k->Changed());
    QTest::keyClick(f.k->cmb(), Qt::Key_Up);
    EXPECT_FALSE(f.k->Changed()); // back to Kg before leaving
    QTest::keyClick(f.k->cmb(), Qt::Key_Down);
    // Leaving on "t" and entering again takes "t" as the new starting unit.
    ASSERT_TRUE(f.other->SetFocus());
    ASSERT_TRUE(f.k->SetFocus());
    EXPECT_FALSE(f.k->Changed()); // renewed at each focus entry
}

TEST(comboKgt, EnterRaisesKeyPressThenMovesOn)
{
    UnitForm f;
    ASSERT_TRUE(f.k);
    QList<int> keys;
    bool keep = true;
    // KeyPress passes the key code by reference; setting it to 0 keeps the focus in the picker.
    QObject::connect(f.k, &comboKgt::KeyPress, f.k, [&](int &k) {
        keys << k;
        if (keep)
            k = 0;
    });
    ASSERT_TRUE(f.k->SetFocus());
    QTest::keyClick(f.k->cmb(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(f.k->cmb()->hasFocus());
    keep = false;
    QTest::keyClick(f.k->cmb(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_TRUE(f.other->edit->hasFocus());
    // Both presses raised KeyPress with code 13, even the one that was kept.
    EXPECT_EQ(keys, (QList<int>{13, 13}));
}

TEST(comboKgt, StoredSettingsRoundTripWithValueLast)
{
    UnitForm f(R"(<property name="ForeColor">0x000000FF</property><property name="Field">umiTerzi</property>
                  <property name="Locked">True</property><property name="Value">2</property>)");
    ASSERT_TRUE(f.k);
    PropertyBag bag;
    f.k->writeProperties(bag);
    // Settings are written in this order, with Value last.
    EXPECT_EQ(bag.names(), (QStringList{"ForeColor", "Field", "Locked", "Value"}));
    EXPECT_EQ(bag.text("Value"), QStringLiteral("2"));
    // Locked: the unit stays.
    ASSERT_TRUE(f.k->SetFocus());
    // Up would move from "t" to Kg, but while Locked the value stays 2.
    QTest::keyClick(f.k->cmb(), Qt::Key_Up);
    EXPECT_EQ(f.k->Value(), 2);
    UnitForm plain;
    PropertyBag defaults;
    plain.k->writeProperties(defaults);
    // A picker left at its defaults writes no settings.
    EXPECT_TRUE(defaults.isEmpty());
}

TEST(comboKgt, HeightFollowsTheInnerBox)
{
    // The Height setting is not kept: the control takes the inner box's height, while the inner
    // box's width follows the control's, also after setWidth.
    UnitForm f(R"(<property name="Height">900</property>)");
    ASSERT_TRUE(f.k);
    EXPECT_EQ(f.k->height(), f.k->cmb()->height());
    EXPECT_EQ(f.k->cmb()->width(), f.k->width());
    f.k->setWidth(1500);
    EXPECT_EQ(f.k->cmb()->width(), f.k->width());
}
