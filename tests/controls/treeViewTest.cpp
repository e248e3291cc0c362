/*
 * Tests the TreeView control on a form. The fixture builds a root node with two children over an
 * image list of three solid 16-pixel pixmaps. Each node has one image index for its normal look
 * and another for its selected look, so its icon colour shows which picture it uses. One test
 * checks keys, child order and the picture swap on selection. The other checks that NodeClick
 * follows only the user's choices, and that a KeyPress handler can swallow Return.
 */
#include "FormFixture.h"

#include "controls/TreeView/TreeView.h"

#include <QTreeWidget>

namespace {

const QByteArray kForm = R"(<form name="F">
  <property name="Width">6000</property>
  <property name="Height">4500</property>
  <control kind="TreeView" name="tv">
    <property name="Width">6000</property>
    <property name="Height">4500</property>
    <property name="HideSelection">False</property>
  </control>
</form>)";

QPixmap filled(const QColor &colour)
{
    QPixmap pm(16, 16);
    pm.fill(colour);
    return pm;
}

struct TreeViewTest : ::testing::Test
{
    TestForm form;
    TreeView *tv = nullptr;
    QTreeWidgetItem *root = nullptr, *a = nullptr, *b = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(form.open(kForm));
        tv = form.host.control<TreeView>("tv");
        ASSERT_NE(tv, nullptr);
        tv->setImageList({filled(Qt::red), filled(Qt::green), filled(Qt::blue)});
        // Image indexes count from 1. a and b show image 1 (red) normally and image 2 (green) when
        // selected, as the first test confirms.
        root = tv->addNode(nullptr, "ROOT", "Radice", 3, 3);
        a = tv->addNode(root, "KA", "Primo", 1, 2);
        b = tv->addNode(root, "KB", "Secondo", 1, 2);
        root->setExpanded(true);
    }
    QPoint center(QTreeWidgetItem *n) const { return tv->view()->visualItemRect(n).center(); }
    // Samples the middle pixel of the node's icon; the pixmaps are solid, so that pixel gives the
    // picture's colour.
    static QColor iconColour(QTreeWidgetItem *n) { return n->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8); }
};

} // namespace

TEST_F(TreeViewTest, NodesKeepKeysOrderAndShowTheSelectedPicture)
{
    EXPECT_EQ(tv->nodeCount(), 3);
    EXPECT_EQ(root->indexOfChild(b), 1);
    EXPECT_EQ(TreeView::key(b), QStringLiteral("KB"));
    EXPECT_EQ(TreeView::image(b), 1);
    EXPECT_EQ(iconColour(a), QColor(Qt::red));
    tv->setSelectedItem(a);
    EXPECT_EQ(tv->selectedItem(), a);
    EXPECT_EQ(iconColour(a), QColor(Qt::green));
    tv->setSelectedItem(b);
    // Selecting b puts a back on its normal red picture.
    EXPECT_EQ(iconColour(a), QColor(Qt::red));
    EXPECT_EQ(iconColour(b), QColor(Qt::green));
    tv->setSelectedItem(nullptr);
    EXPECT_EQ(tv->selectedItem(), nullptr);
}

// setSelectedItem from code raises no NodeClick. A click on b and the Up key to a each raise one.
// KeyPress sees Return as 13, which the handler clears, and then 'x'. The double click on b raises
// DblClick once.
TEST_F(TreeViewTest, NodeClickOnlyForTheUsersChoiceAndKeysGoToTheFormFirst)
{
    QList<QTreeWidgetItem *> clicks;
    QList<int> keys;
    int doubleClicks = 0;
    QObject::connect(tv, &TreeView::NodeClick, tv, [&](QTreeWidgetItem *n) { clicks << n; });
    QObject::connect(tv, &TreeView::DblClick, tv, [&] { ++doubleClicks; });
    QObject::connect(tv, &TreeView::KeyPress, tv, [&](int &key) {
        keys << key;
        if (key == 13)
            key = 0;
    });
    tv->setSelectedItem(a);
    EXPECT_TRUE(clicks.isEmpty());
    QTest::mouseClick(tv->view()->viewport(), Qt::LeftButton, {}, center(b));
    QTest::keyClick(tv->view(), Qt::Key_Up);
    EXPECT_EQ(clicks, (QList<QTreeWidgetItem *>{b, a}));
    QTest::keyClick(tv->view(), Qt::Key_Return);
    QTest::keyClick(tv->view(), 'x');
    EXPECT_EQ(keys, (QList<int>{13, 'x'}));
    QTest::mouseDClick(tv->view()->viewport(), Qt::LeftButton, {}, center(b));
    EXPECT_EQ(doubleClicks, 1);
}
