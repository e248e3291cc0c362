/*
 * Tests the find bar, which looks up its search text in a list or tree widget and moves that
 * widget's current item. Each test builds a form holding one bar through FindForm, which also puts
 * a two-column list on the window. fill() loads that list and sets its 1-based current row before
 * a call to findListView or findTreeView. The mode argument picks first (0), previous (1), next
 * (2) or last (3). Other tests check the focus after a hit or a miss, the FindClick signal of the
 * four buttons, and the bar's sizes, colours and stored properties.
 */
#include "FormFixture.h"

#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"

#include <QTreeWidget>

namespace {

struct FindForm : TestForm
{
    fndBar *fb = nullptr;
    QTreeWidget *lv = nullptr;
    // The extra properties are spliced inside the fndBar element, so they set the bar's own
    // properties; the bar is 5000 twips wide. fb stays null when open fails, which is why every
    // test asserts it first.
    explicit FindForm(const QByteArray &properties = "")
    {
        const QByteArray xml = R"(<form><property name="Width">8000</property><property name="Height">5000</property>
            <control kind="fndBar" name="fb"><property name="Width">5000</property>)" + properties + R"(</control></form>)";
        lv = new QTreeWidget(window.get());
        lv->setGeometry(10, 60, 400, 200);
        lv->setColumnCount(2);
        if (open(xml))
            fb = host.control<fndBar>("fb");
    }
    // Items with their own text and their first sub-item.
    void fill(const QList<QStringList> &rows, int selected)
    {
        // Each QStringList becomes one item: its first string goes in column 0 (the own text), its
        // second in column 1 (the first sub-item).
        lv->clear();
        for (const QStringList &r : rows)
            new QTreeWidgetItem(lv, r);
        // selected is 1-based; 0 leaves no current item.
        if (selected > 0)
            lv->setCurrentItem(lv->topLevelItem(selected - 1));
    }
    // 1-based like fill(); with no current item, indexOfTopLevelItem gives -1, so this returns 0.
    int selected() const { return lv->indexOfTopLevelItem(lv->currentItem()) + 1; }
};

} // namespace

TEST(fndBar, ListSearchModesPositionsAndNoWrapAround)
{
    const QList<QStringList> nine = {
        {"Ferro", "rottami"}, {"Rame", "cavi di FERRO"}, {"Legno", "pallet"}, {"Vetro", "bottiglie"},
        {"Carta", "cartone"}, {"ferrosi", "misti"}, {"Plastica", "film"}, {"Olio", "esausto"}, {"Inerti", "terre"}};
    // dove chooses the column compared: 0 the own text, 1 the first sub-item. cur and after are
    // 1-based positions before and after the call.
    struct Case { const char *text; int dove; int mode; int cur; bool found; int after; };
    // Matching ignores case and finds the text inside longer texts. From item 1, next on "FERRO"
    // skips item 2, whose match is only in its sub-item, and lands on "ferrosi" at 6. With an
    // empty text the modes just step from item 4: first gives 1, previous 3, next 5, last 9.
    const Case cases[] = {
        {"ferro", 0, 0, 4, true, 1},   // first, from the top whatever is selected
        {"ferro", 0, 0, 1, true, 1},   // the selected item included
        {"FERRO", 0, 2, 1, true, 6},   // next
        {"ferro", 0, 2, 6, false, 6},  // next past the last hit: no wrap
        {"ferro", 0, 2, 9, false, 9},  // next from the last item
        {"ferro", 0, 1, 6, true, 1},   // previous
        {"ferro", 0, 1, 1, false, 1},  // previous from item 1
        {"ferro", 0, 3, 2, true, 6},   // last scans from the bottom
        {"ferro", 1, 0, 5, true, 2},   // first sub-item only
        {"rottami", 1, 0, 5, true, 1},
        {"Rame", 1, 0, 5, false, 5},   // the own text is not compared
        {"nulla", 0, 0, 3, false, 3},
        {"   ", 0, 0, 1, false, 1},    // blanks move like an empty text
        {"   ", 0, 3, 4, true, 9},
        {"", 0, 0, 4, true, 1},
        {"", 0, 1, 4, true, 3},
        {"", 0, 2, 4, true, 5},
        {"", 0, 2, 9, false, 9},
        {"", 0, 3, 9, false, 9},
        {"", 0, 7, 4, true, 9},        // any other mode is "last"
    };
    FindForm f;
    ASSERT_TRUE(f.fb);
    for (const Case &c : cases) {
        // Refilling for every case resets both the items and the selection, so no case depends on
        // the one before.
        f.fill(nine, c.cur);
        f.fb->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(f.fb->findListView(f.lv, c.dove, c.mode), c.found) << c.text << " " << c.mode << " " << c.cur;
        EXPECT_EQ(f.selected(), c.after) << c.text << " " << c.mode << " " << c.cur;
    }
    // Only item 1 matches: "last" finds it from the bottom.
    f.fill({{"Ferro"}, {"Rame"}, {"Legno"}}, 2);
    // These items have no sub-item; with dove 0 only the own text is compared.
    f.fb->setText("ferro");
    EXPECT_TRUE(f.fb->findListView(f.lv, 0, 3));
    EXPECT_EQ(f.selected(), 1);
    // Lists with fewer than two items are left alone.
    for (int n : {0, 1}) {
        // With 0 or 1 items the call answers false and sets no current item, even when the single
        // item matches.
        f.fill(n ? QList<QStringList>{{"Ferro"}} : QList<QStringList>{}, 0);
        EXPECT_FALSE(f.fb->findListView(f.lv, 0, 0));
        EXPECT_EQ(f.lv->currentItem(), nullptr);
    }
}

TEST(fndBar, HitGivesTheListTheFocusAndAMissLeavesIt)
{
    FindForm f;
    ASSERT_TRUE(f.fb);
    f.fill({{"Alfa"}, {"Beta"}, {"Gamma"}}, 1);
    TextEditBox *box = f.fb->searchBox()->editBox();
    box->setFocus();
    // keyClicks types as a user would, so Text() gives back the raw typed text with its spaces.
    QTest::keyClicks(box, "  zeta ");
    EXPECT_EQ(f.fb->Text(), QStringLiteral("  zeta ")); // what was typed, spaces included
    EXPECT_FALSE(f.fb->findListView(f.lv, 0, 0));
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(f.selected(), 1);
    box->clear();
    QTest::keyClicks(box, "gam");
    // Next from item 1 finds Gamma at 3, and the hit moves the focus from the box to the list.
    EXPECT_TRUE(f.fb->findListView(f.lv, 0, 2));
    EXPECT_TRUE(f.lv->hasFocus()); // the search box never holds the focus
    EXPECT_EQ(f.selected(), 3);
    // Leaving the box commits the search text: the next search still has it.
    EXPECT_EQ(f.fb->Text(), QStringLiteral("gam"));
    EXPECT_EQ(f.fb->searchBox()->Value(), QVariant(QStringLiteral("gam")));
    // First scans from the top, and Gamma is the only match, so the selection stays at 3.
    EXPECT_TRUE(f.fb->findListView(f.lv, 0, 0));
    EXPECT_EQ(f.selected(), 3); // an empty text would have moved to item 1
}

TEST(fndBar, TreeSearchVisitsEveryNodeInOrder)
{
    FindForm f;
    ASSERT_TRUE(f.fb);
    auto *tree = new QTreeWidget(f.window.get());
    auto *c01 = new QTreeWidgetItem(tree, {"01 rifiuti minerali"});
    auto *c0101 = new QTreeWidgetItem(c01, {"0101 estrazione di minerali"});
    auto *c16 = new QTreeWidgetItem(tree, {"16 rifiuti non specificati"});
    auto *c1601 = new QTreeWidgetItem(c16, {"1601 veicoli fuori uso"});
    auto *leaf = new QTreeWidgetItem(c1601, {"160104 veicoli fuori uso"});
    // The tree starts collapsed, so the later isExpanded check shows that the search opened the
    // branches itself.
    tree->collapseAll();
    tree->setCurrentItem(c01);
    f.fb->setText("veicoli");
    // Next walks in depth-first order from c01: c0101 and c16 lack the text, so c1601 is the first
    // hit.
    EXPECT_TRUE(f.fb->findTreeView(tree, 2));
    EXPECT_EQ(tree->currentItem(), c1601);
    EXPECT_TRUE(f.fb->findTreeView(tree, 2));
    EXPECT_EQ(tree->currentItem(), leaf);
    EXPECT_TRUE(c16->isExpanded() && c1601->isExpanded()); // brought into view
    // No node after the leaf matches, and the search does not wrap.
    EXPECT_FALSE(f.fb->findTreeView(tree, 2));
    EXPECT_TRUE(f.fb->findTreeView(tree, 0));
    EXPECT_EQ(tree->currentItem(), c1601);
    f.fb->setText("");
    // With an empty text, last lands on the final node in depth-first order.
    EXPECT_TRUE(f.fb->findTreeView(tree, 3));
    EXPECT_EQ(tree->currentItem(), leaf);
    // "Previous" without a text walks back over every node, up and into the branches.
    for (QTreeWidgetItem *node : {c1601, c16, c0101, c01}) {
        EXPECT_TRUE(f.fb->findTreeView(tree, 1));
        EXPECT_EQ(tree->currentItem(), node);
    }
    // At the first node, previous has nowhere to go.
    EXPECT_FALSE(f.fb->findTreeView(tree, 1));
}

TEST(fndBar, ButtonsRaiseFindClickAndDisablingSparesTheBar)
{
    FindForm f;
    ASSERT_TRUE(f.fb);
    QList<int> modes;
    QObject::connect(f.fb, &fndBar::FindClick, f.fb, [&](int &Modo) { modes << Modo; });
    // Clicking in the order 2, 0, 3, 1 shows that each button emits its own index as the mode,
    // whatever the order of the clicks.
    for (int i : {2, 0, 3, 1})
        QTest::mouseClick(f.fb->tbn(i), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(modes, (QList<int>{2, 0, 3, 1}));
    EXPECT_EQ(f.fb->tbn(0)->ToolTipText(), QStringLiteral("Cerca la prima ricorrenza"));
    EXPECT_EQ(f.fb->tbn(3)->ToolTipText(), QStringLiteral("Cerca l'ultima ricorrenza"));

    // Disabling the bar disables only its search box and buttons; the bar itself still reports
    // enabled.
    f.fb->setEnabled(false);
    EXPECT_TRUE(f.fb->isEnabled());
    EXPECT_FALSE(f.fb->searchBox()->isEnabled());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f.fb->tbn(i)->isEnabled()) << i;
    f.fb->setEnabled(true);
    EXPECT_TRUE(f.fb->tbn(2)->isEnabled());
}

TEST(fndBar, LayoutAppearanceAndStoredSettings)
{
    FindForm f(R"(<property name="Appearance">4</property><property name="BackColor">0x00C0C0C0</property>
        <property name="ForeColor">0x000000FF</property><property name="ButtonsFlat">True</property>
        <property name="TextAppearance">5</property><property name="TextBackColor">0x0000FFFF</property>)");
    ASSERT_TRUE(f.fb);
    // Appearance 4 adds one pixel on each side. At 15 twips per pixel the bar is 405 high, and the
    // box is 5000 - 1500 - 30 = 3470 wide beside four buttons of 375.
    const int w = twipsPerPixelX;
    EXPECT_EQ(f.fb->Height(), 375 + 2 * w);
    EXPECT_EQ(f.fb->searchBox()->Width(), 5000 - 4 * 375 - 2 * w);
    EXPECT_EQ(f.fb->tbn(3)->Left(), f.fb->tbn(2)->Left() + 375);
    EXPECT_EQ(f.fb->tbn(1)->BackColor(), OleColor(0xC0C0C0));
    EXPECT_TRUE(f.fb->ButtonsFlat());
    // Without the focus the box shows the bar's colour, with it its own.
    EXPECT_EQ(f.fb->searchBox()->surfaceColor(), OleColor(0xC0C0C0));
    f.fb->searchBox()->editBox()->setFocus();
    EXPECT_EQ(f.fb->searchBox()->surfaceColor(), OleColor(0xFFFF));
    // An out-of-range Appearance falls back to 0, which drops the two extra pixels.
    f.fb->setAppearance(10);
    EXPECT_EQ(f.fb->Appearance(), 0);
    EXPECT_EQ(f.fb->Height(), 375);
    // A width that is too small is raised to 5 × 375 = 1875 twips.
    f.fb->setWidth(100);
    EXPECT_EQ(f.fb->Width(), 5 * 375);
    f.fb->setText("ferro");
    PropertyBag bag;
    f.fb->writeProperties(bag);
    // Only properties that differ from their defaults are written, in this order; Appearance, now
    // back at 0, and the search text are not.
    EXPECT_EQ(bag.names(), (QStringList{"BackColor", "ForeColor", "ButtonsFlat", "TextAppearance", "TextBackColor"}));
    // A bar with no properties set shows the defaults and writes nothing.
    FindForm plain;
    const zebText *box = plain.fb->searchBox();
    EXPECT_EQ(box->ControlType(), 0);
    EXPECT_EQ(box->Height(), 375);
    EXPECT_EQ(box->BackStyle(), 0);
    PropertyBag defaults;
    plain.fb->writeProperties(defaults);
    EXPECT_TRUE(defaults.isEmpty()) << defaults.names().join(",").toStdString();
}
