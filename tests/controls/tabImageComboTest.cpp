// The tab strip and image combo kinds of the form definitions.

#include "FormFixture.h"

#include "controls/ImageCombo/ImageCombo.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebText/zebText.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTabBar>

namespace {

// Two zbt text boxes share one name with indices 0 and 1. Focus order runs zbt 0, the tab strip,
// the image combo, then zbt 1. The strip is given three tab captions.
struct StripForm : TestForm
{
    bool openForm()
    {
        return open(R"(<form><property name="Width">7000</property><property name="Height">4000</property>
            <control kind="zebText" name="zbt" index="0"><property name="Width">1000</property>
              <property name="Height">300</property><property name="TabIndex">0</property></control>
            <control kind="TabStrip" name="ts"><property name="Top">400</property>
              <property name="Width">6000</property><property name="Height">375</property>
              <property name="Tabs">3</property><property name="Tab1Caption">Rifiuto ricevuto</property>
              <property name="Tab2Caption">Rifiuto prodotto</property><property name="Tab3Caption">Riepilogo</property>
              <property name="TabIndex">1</property></control>
            <control kind="ImageCombo" name="cmbRif"><property name="Top">1000</property>
              <property name="Width">2000</property><property name="TabIndex">2</property></control>
            <control kind="zebText" name="zbt" index="1"><property name="Top">1600</property><property name="Width">1000</property>
              <property name="Height">300</property><property name="TabIndex">3</property></control></form>)");
    }
    TabStrip *ts() { return host.control<TabStrip>("ts"); }
    ImageCombo *cmb() { return host.control<ImageCombo>("cmbRif"); }
};

// A flat 16×16 pixmap whose hue depends on n, with n × 10 taken mod 360: 20 gives hue 200 and 21
// gives 210. Different pictures can then be told apart by a single pixel.
QPixmap numbered(int n)
{
    QPixmap p(16, 16);
    p.fill(QColor::fromHsv(n * 10 % 360, 255, 255));
    return p;
}

TEST(TabStrip, DefinitionGivesTheTabsAndTheFirstSelected)
{
    StripForm f;
    ASSERT_TRUE(f.openForm());
    ASSERT_EQ(f.ts()->tabCount(), 3);
    EXPECT_EQ(f.ts()->tabCaption(2), "Rifiuto prodotto");
    // Strip indices count from 1 and the QTabBar's from 0, so strip tab 2 is "Rifiuto prodotto"
    // while bar tab 2 is "Riepilogo".
    EXPECT_EQ(f.ts()->bar()->tabText(2), "Riepilogo");
    // An index past the last tab gives an empty caption.
    EXPECT_EQ(f.ts()->tabCaption(4), "");
    // With no selection stored, the first tab (index 1) is selected.
    EXPECT_EQ(f.ts()->SelectedIndex(), 1);
}

TEST(TabStrip, ClickFollowsEveryChangeOfTheSelectedTab)
{
    StripForm f;
    ASSERT_TRUE(f.openForm());
    QList<int> clicks;
    QObject::connect(f.ts(), &TabStrip::Click, [&] { clicks << f.ts()->SelectedIndex(); });
    QTabBar *bar = f.ts()->bar();
    // Bar tab 2 is strip tab 3, so the click logs 3.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    f.ts()->setSelectedIndex(2);
    f.ts()->setSelectedIndex(2);  // no change, no Click
    f.ts()->setSelectedIndex(7);  // out of range, ignored
    // Bar tab 1 is strip tab 2, which is already selected, so this click raises no Click.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(clicks, QList<int>({3, 2}));
    EXPECT_EQ(f.ts()->SelectedIndex(), 2);
}

// A click on a tab takes the focus: the box being left validates first, and a refusal
// keeps both the focus and the tab.
TEST(TabStrip, AClickOnATabValidatesTheControlBeingLeft)
{
    StripForm f;
    ASSERT_TRUE(f.openForm());
    zebText *box = f.host.control<zebText>("zbt", 0);
    bool refuse = true;
    QList<int> events;  // 0 Validate, else the tab chosen
    QObject::connect(box, &Control::Validate, [&](bool &cancel) {
        events << 0;
        cancel = refuse;
    });
    QObject::connect(f.ts(), &TabStrip::Click, [&] { events << f.ts()->SelectedIndex(); });
    QTabBar *bar = f.ts()->bar();
    const auto clickTab = [&](int i) {
        // The click goes to the top-level window at the tab's mapped position, not straight to the
        // bar, so the focus change it causes can raise Validate on the box being left.
        QTest::mouseClick(f.window->windowHandle(), Qt::LeftButton, {}, bar->mapTo(f.window.get(), bar->tabRect(i).center()));
    };
    ASSERT_TRUE(box->SetFocus());
    // Validate refuses, so no Click follows and tab 1 stays selected.
    clickTab(2);
    EXPECT_EQ(events, QList<int>({0}));
    EXPECT_EQ(f.ts()->SelectedIndex(), 1);
    // The focus is on a widget inside the box, not the box itself, so the check accepts any
    // descendant.
    EXPECT_TRUE(box->isAncestorOf(QApplication::focusWidget()));
    refuse = false;
    clickTab(2);
    // The second click validates again, this time with no refusal; Click then follows with strip
    // tab 3 and the bar takes the focus.
    EXPECT_EQ(events, QList<int>({0, 0, 3}));
    EXPECT_EQ(QApplication::focusWidget(), bar);
}

TEST(TabStrip, StoredPropertiesRoundTrip)
{
    StripForm f;
    ASSERT_TRUE(f.openForm());
    // Tab 3 gets a new caption and a fourth tab is added, so the bag must store four tabs.
    f.ts()->setTabCaption(3, "Riepilogo attività");
    f.ts()->addTab("Quarta");
    PropertyBag bag;
    f.ts()->writeProperties(bag);
    // The default given here is 1, the tab count of a newly placed strip, so a count of 4 must be
    // stored.
    EXPECT_EQ(bag.read("Tabs", 1), 4);
    EXPECT_EQ(bag.read("Tab3Caption", ""), "Riepilogo attività");
    // The font was never changed, so it is not written.
    EXPECT_FALSE(bag.contains("Font"));

    TabStrip copy;
    copy.readProperties(bag);
    ASSERT_EQ(copy.tabCount(), 4);
    EXPECT_EQ(copy.tabCaption(4), "Quarta");
    // A strip placed new in the design tool has one tab.
    TabStrip placed;
    placed.initProperties();
    EXPECT_EQ(placed.tabCount(), 1);
}

TEST(ImageCombo, KeysAreUniqueAndPicturesComeFromTheImageList)
{
    StripForm f;
    ASSERT_TRUE(f.openForm());
    ImageCombo *c = f.cmb();
    c->setImageList(numbered);
    // addItem takes key, text, tag and picture and gives the new item's index.
    EXPECT_EQ(c->addItem("K160104", "160104", "veicoli fuori uso", 20), 0);
    EXPECT_EQ(c->addItem("K160106", "160106", "", 0), 1);
    // A key already in the list is refused with -1, and no item is added.
    EXPECT_EQ(c->addItem("K160104", "altro", "altro", 21), -1);
    ASSERT_EQ(c->count(), 2);
    EXPECT_EQ(c->findKey("K160106"), 1);
    // Keys are compared with case, so "k160106" does not find "K160106".
    EXPECT_EQ(c->findKey("k160106"), -1);
    EXPECT_EQ(c->tag(0), "veicoli fuori uso");
    EXPECT_EQ(c->picture(0), 20);
    // The icon is compared with image 20 of the list at one pixel, because each image is a single
    // flat colour.
    EXPECT_EQ(c->cmb()->itemIcon(0).pixmap(16, 16).toImage().pixel(2, 2), numbered(20).toImage().pixel(2, 2));
    // Picture 0 gives no icon; setting 21 afterwards gives one.
    EXPECT_TRUE(c->cmb()->itemIcon(1).isNull());
    c->setPicture(1, 21);
    EXPECT_FALSE(c->cmb()->itemIcon(1).isNull());
    // Adding selects nothing; clearing empties the text.
    EXPECT_EQ(c->selectedIndex(), -1);
    c->setSelectedIndex(1);
    EXPECT_EQ(c->Text(), "160106");
    c->clear();
    EXPECT_EQ(c->count(), 0);
    EXPECT_EQ(c->Text(), "");
    EXPECT_EQ(c->selectedKey(), "");
}

TEST(ImageCombo, ClickComesOnlyFromTheUsersChoice)
{
    StripForm f;
    ASSERT_TRUE(f.openForm());
    ImageCombo *c = f.cmb();
    for (const char *code : {"160103", "160104", "160106"})
        c->addItem(QStringLiteral("K") + code, code);
    QSignalSpy clicks(c, &ImageCombo::Click);
    // Selecting from code raises no Click.
    c->setSelectedIndex(0);
    EXPECT_EQ(clicks.count(), 0);
    ASSERT_TRUE(c->SetFocus());
    // Down moves the selection from item 0 to item 1, a choice made by the user, so it raises
    // Click.
    QTest::keyClick(c->cmb(), Qt::Key_Down);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(c->selectedKey(), "K160104");
    c->setSelectedIndex(2);
    c->clear();
    // A later selection from code and a clear raise no Click either.
    EXPECT_EQ(clicks.count(), 1);
}

TEST(ImageCombo, KeyPressSeesEveryCharacterAndCanDropIt)
{
    StripForm f;
    ASSERT_TRUE(f.openForm());
    ImageCombo *c = f.cmb();
    c->addItem("K1", "160104");
    c->addItem("K2", "200101");
    c->setSelectedIndex(0);
    QList<int> keys;
    // The handler sees each key code and sets it to 0, which drops the key.
    QObject::connect(c, &ImageCombo::KeyPress, [&keys](int &k) {
        keys << k;
        k = 0;
    });
    QSignalSpy clicks(c, &ImageCombo::Click);
    ASSERT_TRUE(c->SetFocus());
    QTest::keyClicks(c->cmb(), "2a");
    QTest::keyClick(c->cmb(), Qt::Key_Return);
    // Printable keys arrive as their characters and Return as 13.
    EXPECT_EQ(keys, QList<int>({'2', 'a', 13}));
    // Dropping the keys also stops the search by typed text and the Click it would raise.
    EXPECT_EQ(c->selectedIndex(), 0);  // "2" would have found "200101"
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(c->hasFocus());
}

TEST(ImageCombo, StoredPropertiesRoundTrip)
{
    StripForm f;
    ASSERT_TRUE(f.openForm());
    f.cmb()->setLocked(true);
    f.cmb()->setBackColor(OleColor(0x00C0FFFFu));
    PropertyBag bag;
    // Only changed values are written: Locked and BackColor are stored, but the default font is
    // not.
    f.cmb()->writeProperties(bag);
    EXPECT_TRUE(bag.read("Locked", false));
    EXPECT_EQ(bag.read("BackColor", OleColor()).value, 0x00C0FFFFu);
    EXPECT_FALSE(bag.contains("Font"));
    ImageCombo copy;
    copy.readProperties(bag);
    EXPECT_TRUE(copy.Locked());
    EXPECT_EQ(copy.BackColor().value, 0x00C0FFFFu);
}

} // namespace
