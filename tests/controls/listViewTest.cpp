/*
 * Tests for the Label, ListView and TreeView controls loaded from a form definition. kForm places
 * a label above a list. The ListViewTest fixture opens it and fills the list with three columns
 * and three rows whose names are not in order, so any sort would show. The tests cover the label's
 * stored settings, line breaks and background. For the list they cover rows, keys and tags, moving
 * a column, click and double-click reports, and how the stored look of both views reaches the
 * widget and is written back.
 */
#include "FormFixture.h"

#include "controls/Label/Label.h"
#include "controls/ListView/ListView.h"
#include "controls/TreeView/TreeView.h"
#include "controls/form/PropertyBag.h"
#include "platform/ui/FocusArbiter.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

// This form BackColor is what the transparent label shows.
const QByteArray kForm = R"(<form name="F">
  <property name="Width">6000</property>
  <property name="Height">4500</property>
  <property name="BackColor">0x00C0E0FF</property>
  <control kind="Label" name="Label1">
    <property name="Left">60</property>
    <property name="Top">60</property>
    <property name="Width">2400</property>
    <property name="Height">300</property>
    <property name="Caption">Trova in Ragione sociale:</property>
    <property name="BackStyle">0</property>
    <property name="ForeColor">0x00404000</property>
  </control>
  <control kind="ListView" name="lv">
    <property name="Left">0</property>
    <property name="Top">540</property>
    <property name="Width">6000</property>
    <property name="Height">3900</property>
    <property name="CausesValidation">False</property>
    <property name="HideSelection">False</property>
  </control>
</form>)";

struct ListViewTest : ::testing::Test
{
    TestForm form;
    ListView *lv = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(form.open(kForm));
        lv = form.host.control<ListView>("lv");
        ASSERT_NE(lv, nullptr);
        // Widths are in twips. The third column takes alignment 1, which is shown right-aligned.
        lv->addColumn("Nome", 2400);
        lv->addColumn("Via", 1500);
        lv->addColumn("N°", 600, 1);
        const char *names[] = {"ZETA", "ALFA", "MEDIO"};
        // Each row i has key K10 to K12, a name, sub-item texts VIA i and i + 1, and tag tagi.
        for (int i = 0; i < 3; ++i)
            lv->addRow({QStringLiteral("K%1").arg(i + 10), names[i], {QStringLiteral("VIA %1").arg(i), QString::number(i + 1)},
                        QStringLiteral("tag%1").arg(i)});
    }
    QPoint rowCenter(int i) const
    {
        // The centre of row i, in viewport coordinates, where mouse events are sent.
        return lv->view()->visualItemRect(lv->item(i)).center();
    }
};

} // namespace

TEST(Label, StoredSettingsReadBackAndDefaultsAreNotStored)
{
    TestForm form;
    ASSERT_TRUE(form.open(kForm));
    auto *label = form.host.control<Label>("Label1");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->label()->text(), QStringLiteral("Trova in Ragione sociale:"));
    EXPECT_EQ(label->ForeColor(), OleColor(0x00404000));
    PropertyBag bag;
    label->writeProperties(bag);
    // Only settings that differ from the defaults are written, in this order. Left, Top, Width and
    // Height are not among them.
    EXPECT_EQ(bag.names(), (QStringList{"BackStyle", "Caption", "ForeColor"}));
    EXPECT_EQ(bag.text("BackStyle"), QStringLiteral("0"));
}

TEST(Label, ACarriageReturnBreaksTheLineAndTheCaptionKeepsIt)
{
    TestForm form;
    ASSERT_TRUE(form.open(kForm));
    auto *label = form.host.control<Label>("Label1");
    struct Case { const char *caption; const char *shown; };
    // A lone \r and a \r\n each become a line feed on screen, while Caption returns the text as it
    // was set.
    const Case cases[] = {
        {"uno\rdue", "uno\ndue"},
        {"uno\r\ndue\r\n", "uno\ndue\n"},
        {"uno\ndue", "uno\ndue"},
    };
    for (const Case &c : cases) {
        label->setCaption(c.caption);
        EXPECT_EQ(label->Caption(), QString(c.caption));
        EXPECT_EQ(label->label()->text(), QString(c.shown));
    }
}

TEST(Label, TransparentShowsTheFormAndOpaqueItsBackColor)
{
    TestForm form;
    ASSERT_TRUE(form.open(kForm));
    auto *label = form.host.control<Label>("Label1");
    // An empty caption keeps text out of the sampled pixel.
    label->setCaption(QString());
    // The sample point is near the right edge, halfway down.
    const QPoint inside(label->width() - 3, label->height() / 2);
    QImage shot = form.window->grab().toImage();
    // OLE colours hold red in the low byte, so form BackColor 0x00C0E0FF shows as RGB FF E0 C0
    // through the transparent label.
    EXPECT_EQ(shot.pixelColor(label->pos() + inside), QColor(0xFF, 0xE0, 0xC0));
    label->setBackColor(OleColor(0x000000FF));
    // BackStyle 1 makes the label paint its own BackColor, here red.
    label->setBackStyle(1);
    shot = form.window->grab().toImage();
    EXPECT_EQ(shot.pixelColor(label->pos() + inside), QColor(0xFF, 0, 0));
}

TEST_F(ListViewTest, CausesValidationComesFromTheDefinition)
{
    EXPECT_FALSE(lv->CausesValidation());
    // The focus arbiter takes CausesValidation from the control and maps the view's viewport back
    // to the ListView.
    EXPECT_FALSE(ui::FocusArbiter::instance().causesValidation(lv));
    EXPECT_EQ(ui::FocusArbiter::instance().participantOf(lv->view()->viewport()), lv);
}

TEST_F(ListViewTest, RowsKeepTheirOrderKeysAndTags)
{
    // This clicks the first header section. The rows must stay in the order they were added, not
    // sorted by name.
    QTest::mouseClick(lv->view()->header()->viewport(), Qt::LeftButton, {},
                      QPoint(lv->view()->header()->sectionPosition(0) + 10, 5));
    const QStringList expected{"ZETA", "ALFA", "MEDIO"};
    for (int i = 0; i < 3; ++i) {
        // ListView column numbers start at 1 for the name column, while QTreeWidgetItem columns
        // start at 0. So column 3 here is item column 2.
        EXPECT_EQ(ListView::text(lv->item(i), 1), expected.at(i));
        EXPECT_EQ(ListView::key(lv->item(i)), QStringLiteral("K%1").arg(i + 10));
        EXPECT_EQ(ListView::tag(lv->item(i)), QStringLiteral("tag%1").arg(i));
    }
    EXPECT_EQ(ListView::text(lv->item(2), 3), QStringLiteral("3"));
    EXPECT_EQ(lv->item(2)->textAlignment(2) & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
}

TEST_F(ListViewTest, ColumnMovedToFrontKeepsItsNumber)
{
    // Column 3 is N°.
    lv->moveColumnToFront(3);
    // columnAt maps a display position to a column number. The moved column keeps the number 3 and
    // its width of 600.
    EXPECT_EQ(lv->columnAt(0), 3);
    EXPECT_EQ(lv->columnAt(1), 1);
    EXPECT_EQ(ListView::text(lv->item(0), 3), QStringLiteral("1"));
    EXPECT_EQ(lv->columnWidth(3), 600);
    // Shown left of the name column.
    EXPECT_LT(lv->view()->header()->sectionViewportPosition(2), lv->view()->header()->sectionViewportPosition(0));
}

TEST_F(ListViewTest, ItemClickOnlyForTheUsersChoice)
{
    QList<QTreeWidgetItem *> clicks;
    QObject::connect(lv, &ListView::ItemClick, lv, [&](QTreeWidgetItem *item) { clicks << item; });
    // Selecting a row from code raises no ItemClick.
    lv->setSelectedItem(lv->item(1));
    EXPECT_EQ(lv->selectedItem(), lv->item(1));
    EXPECT_TRUE(clicks.isEmpty());
    QTest::mouseClick(lv->view()->viewport(), Qt::LeftButton, {}, rowCenter(2));
    QTest::keyClick(lv->view(), Qt::Key_Up);
    // A mouse click and an arrow key each raise one ItemClick, carrying the row chosen.
    EXPECT_EQ(clicks, (QList<QTreeWidgetItem *>{lv->item(2), lv->item(1)}));
    EXPECT_EQ(lv->selectedItem(), lv->item(1));
}

TEST_F(ListViewTest, ClickBelowTheRowsLeavesNoSelectedRow)
{
    lv->setSelectedItem(lv->item(0));
    // This clicks 5 pixels above the bottom of the viewport, below the three rows.
    QTest::mouseClick(lv->view()->viewport(), Qt::LeftButton, {}, QPoint(20, lv->view()->viewport()->height() - 5));
    EXPECT_EQ(lv->selectedItem(), nullptr);
}

TEST_F(ListViewTest, DoubleClickIsReportedAndNothingIsEdited)
{
    QSignalSpy dbl(lv, &ListView::DblClick);
    QTest::mouseDClick(lv->view()->viewport(), Qt::LeftButton, {}, rowCenter(1));
    EXPECT_EQ(dbl.count(), 1);
    lv->view()->setFocus();
    // F2 would start editing in an editable QTreeWidget, so no line edit may appear.
    QTest::keyClick(lv->view(), Qt::Key_F2);
    EXPECT_EQ(lv->view()->viewport()->findChild<QLineEdit *>(), nullptr);
    EXPECT_EQ(ListView::text(lv->item(1), 1), QStringLiteral("ALFA"));
}

// The stored look of the list and of the tree: applied to the view, written back in
// its own order (the list's ForeColor and HideColumnHeaders between Font and
// HideSelection), defaults left out.
template<class View> void expectStoredLook(const char *kind, const char *own, const char *written)
{
    // own is placed between BackColor and HideSelection.
    const QByteArray xml = QByteArray(R"(<form name="F"><control kind=")") + kind + R"(" name="v">
        <property name="Appearance">0</property>
        <property name="BackColor">0x00C0E0FF</property>)" + own + R"(
        <property name="HideSelection">False</property>
      </control></form>)";
    TestForm form;
    ASSERT_TRUE(form.open(xml)) << kind;
    auto *control = form.host.control<View>("v");
    ASSERT_NE(control, nullptr) << kind;
    const QTreeWidget *view = control->view();
    // Appearance 0 gives a plain frame.
    EXPECT_EQ(view->frameShadow(), QFrame::Plain) << kind;
    // BackColor 0x00C0E0FF becomes the Base colour, RGB FF E0 C0.
    EXPECT_EQ(view->palette().color(QPalette::Base), QColor(0xFF, 0xE0, 0xC0)) << kind;
    EXPECT_FALSE(control->HideSelection()) << kind;
    PropertyBag bag;
    control->writeProperties(bag);
    // The names are compared as one string, so their order is checked too.
    EXPECT_EQ(bag.names().join(' ').toStdString(), written) << kind;
}

TEST(TreeWidgetLook, StoredLookIsAppliedAndWrittenBackInOrder)
{
    expectStoredLook<ListView>("ListView",
                               R"(<property name="ForeColor">0x00000080</property>
                                  <property name="HideColumnHeaders">True</property>)",
                               "Appearance BackColor ForeColor HideColumnHeaders HideSelection");
    // TreeView is given no extra properties here, so its list has neither ForeColor nor
    // HideColumnHeaders.
    expectStoredLook<TreeView>("TreeView", "", "Appearance BackColor HideSelection");

    TestForm form;
    ASSERT_TRUE(form.open(R"(<form name="F"><control kind="ListView" name="lv">
        <property name="ForeColor">0x00000080</property>
        <property name="HideColumnHeaders">True</property>
      </control></form>)"));
    auto *lv = form.host.control<ListView>("lv");
    // HideColumnHeaders hides the header, and ForeColor 0x00000080 becomes the Text colour, RGB 80
    // 00 00.
    EXPECT_TRUE(lv->view()->isHeaderHidden());
    EXPECT_EQ(lv->view()->palette().color(QPalette::Text), QColor(0x80, 0, 0));
}
