/*
 * Tests for the hNav navigation bar: four tbButton buttons, moving to the first, previous, next
 * and last position, around a zebLabel counter driven by Value and Max. NavForm opens a form with
 * one bar 5000 twips wide, plus any extra property elements. It reads back the buttons' Enabled
 * flags and the counter's caption. The tests cover which buttons are enabled for a given value and
 * maximum, the NavClick signal that can cancel or redirect a click, the layout in twips for each
 * Appearance, and which properties are written back.
 */
#include "FormFixture.h"

#include "controls/hNav/hNav.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"

namespace {

struct NavForm : TestForm
{
    // Stays null if the form fails to open, so each test asserts it before use.
    hNav *nav = nullptr;
    // properties is inserted inside the control element, after Width and Height.
    explicit NavForm(const QByteArray &properties = "")
    {
        const QByteArray xml = R"(<form><property name="Width">8000</property><property name="Height">2000</property>
            <control kind="hNav" name="nav"><property name="Width">5000</property><property name="Height">375</property>)"
            + properties + R"(</control></form>)";
        if (open(xml))
            nav = host.control<hNav>("nav");
    }
    // One character per button, tbn(0) to tbn(3): 1 if its Enabled property is set. It reads the
    // property, not the widget state, so it still shows each button's own state while the whole
    // bar is disabled.
    QString buttons() const
    {
        QString s;
        for (int i = 0; i < 4; ++i)
            s += nav->tbn(i)->Enabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // The counter's caption, which shows either the position text or the Caption.
    QString label() const { return nav->counter()->Caption(); }
};

} // namespace

TEST(hNav, ButtonsAndCounterFollowValueAndMax)
{
    struct Case { int value; int max; const char *text; const char *buttons; const char *label; };
    // Value 0 disables all four buttons and leaves the Caption. At 1 of 7 only next and last work,
    // and at or past Max only first and previous. A value above Max is shown as it is, as in 8 di
    // 7.
    const Case cases[] = {
        {0, 0, "Record", "0000", "Unità locale"},
        {1, 1, "Record", "0000", "Record 1 di 1"},
        {1, 7, "Modulo", "0011", "Modulo 1 di 7"},
        {7, 7, "Modulo", "1100", "Modulo 7 di 7"},
        {8, 7, "Modulo", "1100", "Modulo 8 di 7"},
        {3, 10, "Record", "1111", "Record 3 di 10"},
    };
    for (const Case &c : cases) {
        NavForm f(R"(<property name="Caption">Unità locale</property>)");
        ASSERT_TRUE(f.nav);
        EXPECT_EQ(f.buttons(), QStringLiteral("0000")); // disabled until the first refresh
        // Text, Max and Value are set in this order, and the label then reads as Text, value, di,
        // Max.
        f.nav->setText(QString::fromUtf8(c.text));
        f.nav->setMax(c.max);
        f.nav->setValue(c.value);
        EXPECT_EQ(f.buttons(), QString::fromUtf8(c.buttons)) << c.value << "/" << c.max;
        EXPECT_EQ(f.label(), QString::fromUtf8(c.label)) << c.value << "/" << c.max;
    }
}

TEST(hNav, ClickRaisesNavClickBeforeMoving)
{
    NavForm f(R"(<property name="Text">Modulo</property>)");
    ASSERT_TRUE(f.nav);
    f.nav->setMax(7);
    f.nav->setValue(3);
    int seenValue = -1, seenButton = -1;
    bool cancel = false;
    int replace = -1;
    // The handler sees Value before the move. It may set Cancel to stop the move, or change
    // Bottone to act as a different button.
    QObject::connect(f.nav, &hNav::NavClick, f.nav, [&](bool &Cancel, int &Bottone) {
        seenValue = f.nav->Value();
        seenButton = Bottone;
        Cancel = cancel;
        if (replace >= 0)
            Bottone = replace;
    });
    const auto click = [&](int i) { QTest::mouseClick(f.nav->tbn(i), Qt::LeftButton, {}, QPoint(5, 5)); };
    // Next from 3: the handler sees 3 and button 2, and then Value becomes 4.
    click(2);
    EXPECT_EQ(seenValue, 3);
    EXPECT_EQ(seenButton, 2);
    EXPECT_EQ(f.nav->Value(), 4);
    EXPECT_EQ(f.label(), QStringLiteral("Modulo 4 di 7"));

    cancel = true;
    // Last, cancelled: the handler still runs, but Value and the label stay as they were.
    click(3);
    EXPECT_EQ(seenButton, 3);
    EXPECT_EQ(f.nav->Value(), 4);
    EXPECT_EQ(f.label(), QStringLiteral("Modulo 4 di 7"));

    cancel = false;
    click(1);
    EXPECT_EQ(f.nav->Value(), 3);
    // First goes to 1, which disables first and previous.
    click(0);
    EXPECT_EQ(f.nav->Value(), 1);
    EXPECT_EQ(f.buttons(), QStringLiteral("0011"));
    replace = 3; // the handler turns "next" into "last"
    click(2);
    // Last moves to Max, which is 7.
    EXPECT_EQ(f.nav->Value(), 7);
    EXPECT_EQ(f.buttons(), QStringLiteral("1100"));
}

TEST(hNav, CaptionStaysUntilARefreshAndDisablingKeepsIt)
{
    NavForm f;
    ASSERT_TRUE(f.nav);
    f.nav->setMax(5);
    f.nav->setValue(2);
    // Caption replaces the counter text at once.
    f.nav->setCaption("Nuovo modulo");
    EXPECT_EQ(f.label(), QStringLiteral("Nuovo modulo"));
    f.nav->setMax(6); // Max alone changes nothing on screen
    EXPECT_EQ(f.label(), QStringLiteral("Nuovo modulo"));
    EXPECT_EQ(f.buttons(), QStringLiteral("1111"));
    // With no argument, refreshBarra writes the position text, where Text defaults to Record.
    f.nav->refreshBarra();
    EXPECT_EQ(f.label(), QStringLiteral("Record 2 di 6"));

    // Given a string, refreshBarra puts that string in the counter. This is the caption kept
    // through the disabling below.
    f.nav->refreshBarra("Modifica");
    f.nav->setEnabled(false);
    // Disabling clears the Enabled flag of all four buttons, as buttons() reads them, and disables
    // the counter.
    EXPECT_EQ(f.buttons(), QStringLiteral("0000"));
    EXPECT_FALSE(f.nav->counter()->isEnabled());
    f.nav->setValue(6); // the buttons' own states follow, the bar still takes no input
    EXPECT_EQ(f.buttons(), QStringLiteral("1100"));
    EXPECT_FALSE(f.nav->tbn(0)->isEnabled());
    f.nav->setEnabled(true);
    EXPECT_EQ(f.label(), QStringLiteral("Modifica")); // the caption at the moment of disabling
    EXPECT_EQ(f.buttons(), QStringLiteral("1100"));
    EXPECT_TRUE(f.nav->tbn(0)->isEnabled());
}

TEST(hNav, LayoutKeepsHeightAndMinimumWidth)
{
    NavForm f(R"(<property name="Appearance">5</property>)");
    ASSERT_TRUE(f.nav);
    // w is one pixel in twips, so the borders below are whole pixels.
    const int w = twipsPerPixelX;
    EXPECT_EQ(f.nav->edgeStyle(), EDGE_SUNKEN);
    EXPECT_EQ(f.nav->borderWidth(), 2 * w);
    // Height is the 375-twip row of buttons plus the border at top and bottom.
    EXPECT_EQ(f.nav->Height(), 375 + 4 * w);
    EXPECT_EQ(f.nav->tbn(0)->Left(), 2 * w);
    EXPECT_EQ(f.nav->tbn(1)->Left(), 2 * w + 375);
    EXPECT_EQ(f.nav->counter()->Left(), 2 * w + 750);
    // The counter takes the width left after four 375-twip buttons and both borders: 5000 - 1500 -
    // 4w.
    EXPECT_EQ(f.nav->counter()->Width(), 5000 - 4 * 375 - 4 * w);
    EXPECT_EQ(f.nav->tbn(2)->Left(), f.nav->counter()->Left() + f.nav->counter()->Width());
    EXPECT_EQ(f.nav->tbn(3)->Left(), f.nav->tbn(2)->Left() + 375);

    // A width this small is raised to five button widths plus the borders, which leaves the
    // counter 375 twips.
    f.nav->setWidth(1000);
    EXPECT_EQ(f.nav->Width(), 5 * 375 + 4 * w);
    // The buttons and the border fix the height, so the requested 900 is not kept.
    f.nav->setHeight(900);
    EXPECT_EQ(f.nav->Height(), 375 + 4 * w);

    struct Case { int appearance; int stored; int edge; int border; };
    // Appearance 1 and 3 give a one-pixel border, and 9 an etched two-pixel one. 10, 11 and -1 are
    // stored as 0, with no edge and no border.
    const Case cases[] = {{1, 1, EdgeNone, w}, {3, 3, BDR_RAISEDINNER, w}, {9, 9, EDGE_ETCHED, 2 * w},
                          {10, 0, EdgeNone, 0}, {11, 0, EdgeNone, 0}, {-1, 0, EdgeNone, 0}};
    for (const Case &c : cases) {
        f.nav->setAppearance(c.appearance);
        EXPECT_EQ(f.nav->Appearance(), c.stored) << c.appearance;
        EXPECT_EQ(f.nav->edgeStyle(), c.edge) << c.appearance;
        EXPECT_EQ(f.nav->borderWidth(), c.border) << c.appearance;
        EXPECT_EQ(f.nav->Height(), 375 + 2 * c.border) << c.appearance;
    }
}

TEST(hNav, StoredSettingsGoToTheLabelAndButtons)
{
    NavForm f(R"(<property name="Appearance">2</property><property name="BackColor">0x00FFFFFF</property>
        <property name="Caption">Scheda RIF</property><property name="Enabled">False</property>
        <property name="ForeColor">0x000000FF</property><property name="Text">Scheda</property>
        <property name="ButtonsFlat">True</property><property name="LabelAppearance">5</property>)");
    ASSERT_TRUE(f.nav);
    EXPECT_EQ(f.nav->counter()->BackColor(), OleColor(0xFFFFFF));
    EXPECT_EQ(f.nav->tbn(3)->BackColor(), OleColor(0xFFFFFF));
    EXPECT_TRUE(f.nav->tbn(2)->Flat());
    EXPECT_EQ(f.nav->counter()->Appearance(), 5);
    EXPECT_EQ(f.label(), QStringLiteral("Scheda RIF"));
    EXPECT_FALSE(f.nav->isEnabled());
    PropertyBag bag;
    // Every stored setting is written back, in this order.
    f.nav->writeProperties(bag);
    EXPECT_EQ(bag.names(), (QStringList{"Appearance", "BackColor", "Caption", "Enabled", "ForeColor", "Text",
                                        "ButtonsFlat", "LabelAppearance"}));
    NavForm plain;
    PropertyBag defaults;
    // Width and Height were stored, yet this bar writes nothing, because they are not among the
    // properties it writes itself and no defaults are written.
    plain.nav->writeProperties(defaults);
    EXPECT_TRUE(defaults.isEmpty()) << defaults.names().join(",").toStdString();

    // A bar newly placed shows its own name.
    TestForm design;
    // false makes this host a design tool over the fixture's window.
    FormHost tool(design.window.get(), false);
    auto *placed = qobject_cast<hNav *>(tool.addControl("hNav", "nav", -1));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->Caption(), QStringLiteral("nav"));
    EXPECT_EQ(placed->counter()->Caption(), QStringLiteral("nav"));
    // Text keeps its default, Record.
    EXPECT_EQ(placed->Text(), QStringLiteral("Record"));
}
