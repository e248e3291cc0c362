/*
 * Exercises the docked waste-code tree end to end through a fixture that opens it below a caller
 * form and reads the caller's modal state back. Each test opens the tree with a starting code and
 * acts as a user would: it clicks nodes, presses "Seleziona" (tbb(0)) or "Annulla" (tbb(1)), or
 * runs the find bar. It then checks the panel, the button state and what modalClass holds. Helpers
 * walk every item by key, because closed chapters hide their children. closed() settles pending
 * events before testing the guarded pointer. Some tests first replace the sample rows with the
 * template database's full table.
 */
#include "DockedFixture.h"

#include "controls/Label/Label.h"
#include "controls/TreeView/TreeView.h"
#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "registry/rifTree.h"

#include <QTreeWidget>

namespace {

struct RifTreeTest : DockedFixture
{
    void TearDown() override
    {
        // Reset so a filter set by one test cannot carry into the next; the base teardown runs
        // after it.
        filtroRifiuto = 0;
        DockedFixture::TearDown();
    }
    // Replaces the sample waste codes by the shipped table of the template database.
    void shippedTable()
    {
        db::Connection &c = db.connection();
        // Attaching the template under the alias t lets one INSERT ... SELECT copy its rows. A
        // failed ASSERT here returns only from this helper, not from the test.
        ASSERT_TRUE(c.execute(QStringLiteral("ATTACH DATABASE ? AS t"), {QStringLiteral(QUV_TEMPLATE_DB)}));
        ASSERT_TRUE(c.execute(QStringLiteral("DELETE FROM Rifiuti")));
        ASSERT_TRUE(c.execute(QStringLiteral(
            "INSERT INTO Rifiuti (rifCod, rifDesc, rifClass) SELECT rifCod, rifDesc, rifClass FROM t.Rifiuti")));
        ASSERT_TRUE(c.execute(QStringLiteral("DETACH DATABASE t")));
    }
    // The QPointer becomes null once the dialog is deleted, which closed() relies on; openTree
    // overwrites it on every reopen.
    QPointer<rifTree> opened;

    // An empty code opens the tree with no starting code. EXPECT rather than ASSERT lets a null
    // return reach the caller, where the next dereference fails.
    rifTree *openTree(const QString &code)
    {
        DockRequest request;
        request.code = 90;
        request.codRifiuto = code;
        opened = openBelowCaller<rifTree>(request);
        EXPECT_NE(opened, nullptr);
        return opened;
    }
    // Collects every item depth-first, including those under collapsed branches, then returns the
    // first whose key matches, or nullptr. For example, "K160104" is found under F160000 even
    // while that chapter is closed.
    static QTreeWidgetItem *node(rifTree *tree, const QString &key)
    {
        QList<QTreeWidgetItem *> all;
        // A std::function is needed so the lambda can call itself recursively.
        std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
            all << n;
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i));
        };
        QTreeWidget *view = tree->tv()->view();
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            walk(view->topLevelItem(i));
        for (QTreeWidgetItem *n : all)
            if (TreeView::key(n) == key)
                return n;
        return nullptr;
    }
    // Selects a node as the user does: opened to view, clicked.
    static void clickNode(rifTree *tree, QTreeWidgetItem *n)
    {
        // visualItemRect of a collapsed or scrolled-off item is not where the row is, so the item
        // is brought into view before clicking its center.
        tree->tv()->ensureVisible(n);
        QTreeWidget *view = tree->tv()->view();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(n).center());
    }
    static QString panelCode(rifTree *tree) { return tree->zbt(0)->Text(); }
    bool closed() const
    {
        // Pending events are processed first, so a deferred deletion has happened before the
        // pointer is checked.
        settle();
        return opened.isNull();
    }
};

} // namespace

TEST_F(RifTreeTest, ShippedTableBecomesRootChaptersSubChaptersAndCodes)
{
    shippedTable();
    ASSERT_TRUE(open());
    rifTree *tree = openTree(QString());
    QTreeWidget *view = tree->tv()->view();
    // The full template gives one root, 20 chapters, 111 sub-chapters and 839 codes. 1 + 20 + 111
    // + 839 = 971, which must equal nodeCount, so no node sits outside these three levels.
    ASSERT_EQ(view->topLevelItemCount(), 1);
    QTreeWidgetItem *root = view->topLevelItem(0);
    EXPECT_EQ(TreeView::key(root), QStringLiteral("ROOT"));
    EXPECT_EQ(root->text(0), QStringLiteral("Tabella rifiuti"));
    EXPECT_TRUE(root->font(0).bold());
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->foreground(0).color(), QColor(0, 64, 64));

    int chapters = 0, subChapters = 0, codes = 0, hazardous = 0;
    QString previous;
    bool inOrder = true;
    for (int c = 0; c < root->childCount(); ++c) {
        QTreeWidgetItem *chapter = root->child(c);
        ++chapters;
        EXPECT_TRUE(TreeView::key(chapter).startsWith('F'));
        EXPECT_FALSE(chapter->isExpanded());
        EXPECT_EQ(chapter->foreground(0).color(), QColor(0, 0, 128));
        for (int s = 0; s < chapter->childCount(); ++s) {
            QTreeWidgetItem *sub = chapter->child(s);
            ++subChapters;
            EXPECT_TRUE(TreeView::key(sub).startsWith('G'));
            EXPECT_EQ(sub->foreground(0).color(), QColor(0, 0, 64));
            for (int k = 0; k < sub->childCount(); ++k) {
                QTreeWidgetItem *code = sub->child(k);
                ++codes;
                EXPECT_TRUE(TreeView::key(code).startsWith('K'));
                EXPECT_EQ(code->childCount(), 0);
                // Image 3 marks a hazardous code; its count must match the rows whose rifClass is
                // set.
                if (TreeView::image(code) == 3)
                    ++hazardous;
                // Keys are compared without their level letter, and the comparison is strict, so
                // codes must rise across chapter boundaries with no duplicates. previous starts
                // empty, so the first code always passes.
                inOrder = inOrder && TreeView::key(code).mid(1) > previous;
                previous = TreeView::key(code).mid(1);
            }
        }
    }
    EXPECT_EQ(chapters, 20);
    EXPECT_EQ(subChapters, 111);
    EXPECT_EQ(codes, 839);
    EXPECT_EQ(tree->tv()->nodeCount(), 971);
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(hazardous, db.scalar("SELECT COUNT(*) FROM Rifiuti WHERE rifClass IS NOT NULL").toInt());

    // Each level shows its own two-digit pair as the prefix: "16 - " for the chapter, "01 - " for
    // the sub-chapter, "04 - " for the code. This is followed by the row's description.
    const struct { const char *key; const char *prefix; const char *code; int picture; } samples[] = {
        {"F160000", "16 - ", "160000", 1},
        {"G160100", "01 - ", "160100", 1},
        {"K160104", "04 - ", "160104", 3},
        {"K200301", "01 - ", "200301", 4},
    };
    for (const auto &s : samples) {
        QTreeWidgetItem *n = node(tree, s.key);
        ASSERT_NE(n, nullptr) << s.key;
        const QString desc = db.scalar("SELECT rifDesc FROM Rifiuti WHERE rifCod = ?", {s.code}).toString();
        EXPECT_EQ(n->text(0), QLatin1String(s.prefix) + desc) << s.key;
        EXPECT_EQ(TreeView::image(n), s.picture) << s.key;
    }
    // Parents follow from zeroing trailing pairs: 160104 hangs under 160100, which hangs under
    // 160000.
    EXPECT_EQ(TreeView::key(node(tree, "K160104")->parent()), QStringLiteral("G160100"));
    EXPECT_EQ(TreeView::key(node(tree, "G160100")->parent()), QStringLiteral("F160000"));
}

TEST_F(RifTreeTest, OpensDockedBelowItsCallerAndGivesItBackWhenClosed)
{
    ASSERT_TRUE(open());
    rifTree *tree = openTree(QString());
    EXPECT_EQ(tree->windowTitle(), QStringLiteral("Tabella rifiuti speciali"));
    EXPECT_FALSE(modalClass->Status);
    const QRect frame = FormWindow::find(tree)->geometry();
    const QSize client = mdiClientSize();
    // The frame fills the MDI client below the caller's band of CallerHeight pixels, at full
    // width.
    EXPECT_EQ(frame, QRect(0, CallerHeight, client.width(), client.height() - CallerHeight));
    // The panel along the bottom, 2 pixels up; the tree down to it; "Annulla" mirrored.
    zebLabel *panel = tree->Frame1();
    EXPECT_EQ(panel->geometry().bottom() + 1, tree->height() - 2);
    EXPECT_EQ(panel->width(), tree->width());
    EXPECT_EQ(tree->tv()->geometry().bottom() + 1, panel->geometry().top());
    // Seleziona's gap from the left edge equals Annulla's gap from the right edge.
    EXPECT_EQ(tree->width() - tree->tbb(1)->geometry().right() - 1, tree->tbb(0)->geometry().left());
    EXPECT_EQ(tree->fb()->geometry().right() + 1, tree->tbb(1)->geometry().left());
    EXPECT_EQ(tree->zbt(1)->geometry().left(), panel->width() - tree->zbt(1)->geometry().right() - 1);
    // The code box beside its label "Codice rifiuto:".
    zebText *code = tree->zbt(0);
    // Checked through the control's Left/Top/Width/Height properties rather than its pixel
    // geometry.
    EXPECT_EQ(QRect(code->Left(), code->Top(), code->Width(), code->Height()), QRect(1560, 180, 1095, 360));
    // The caller stays disabled while the tree is open and is enabled again when it closes.
    EXPECT_FALSE(caller->isEnabled());

    click(tree->tbb(1));
    EXPECT_TRUE(closed());
    EXPECT_TRUE(caller->isEnabled());
    EXPECT_FALSE(modalClass->Status);
}

TEST_F(RifTreeTest, PositionsOnTheCardsCodeOnly)
{
    shippedTable();
    ASSERT_TRUE(open());
    // A code of the third level is selected, opened to view and shown in the panel.
    rifTree *tree = openTree(QStringLiteral("160104"));
    QTreeWidgetItem *n = tree->tv()->selectedItem();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(TreeView::key(n), QStringLiteral("K160104"));
    EXPECT_TRUE(n->parent()->isExpanded());
    EXPECT_TRUE(n->parent()->parent()->isExpanded());
    EXPECT_EQ(panelCode(tree), QStringLiteral("160104"));
    EXPECT_EQ(tree->zbt(1)->Text(), QStringLiteral("veicoli fuori uso"));
    EXPECT_TRUE(tree->labPer()->isVisible());
    EXPECT_TRUE(tree->tbb(0)->Enabled());
    // Choosing the start code again gives no result.
    modalClass->codiceRifiuto = QStringLiteral("invariato");
    click(tree->tbb(0));
    EXPECT_TRUE(closed());
    EXPECT_FALSE(modalClass->Status);
    EXPECT_EQ(modalClass->codiceRifiuto, QStringLiteral("invariato"));

    // Anything else opens with nothing selected, the panel empty, "Seleziona" off.
    for (const char *start : {"", "160000", "160100", "999999", "16010"}) {
        rifTree *other = openTree(QString::fromLatin1(start));
        EXPECT_EQ(other->tv()->selectedItem(), nullptr) << start;
        EXPECT_EQ(panelCode(other), QString()) << start;
        EXPECT_FALSE(other->labPer()->isVisible()) << start;
        EXPECT_FALSE(other->tbb(0)->Enabled()) << start;
        EXPECT_TRUE(other->tv()->view()->topLevelItem(0)->isExpanded()) << start;
        click(other->tbb(1));
        EXPECT_TRUE(closed());
    }
}

TEST_F(RifTreeTest, FilterDecidesWhatSelezionaEnterAndDoubleClickChoose)
{
    ASSERT_TRUE(open());
    enum How { Button, Enter, DoubleClick };
    struct Case { int filter; const char *key; bool choosable; };
    // Filter 0 allows only codes, 2 adds sub-chapters, and 4 allows every level below the root.
    // Each of the nine cases is tried in all three ways, so the tree is opened 27 times.
    const Case cases[] = {
        {0, "F010000", false}, {0, "G010100", false}, {0, "K010101", true},
        {2, "F010000", false}, {2, "G010100", true},  {2, "K010101", true},
        {4, "F010000", true},  {4, "G010100", true},  {4, "K010101", true},
    };
    for (const Case &c : cases) {
        for (How how : {Button, Enter, DoubleClick}) {
            const std::string where = std::to_string(c.filter) + " " + c.key + " " + std::to_string(how);
            filtroRifiuto = c.filter;
            rifTree *tree = openTree(QString());
            QTreeWidgetItem *n = node(tree, c.key);
            ASSERT_NE(n, nullptr);
            clickNode(tree, n);
            // The panel shows any node, whether or not it may be chosen.
            EXPECT_EQ(panelCode(tree), QString::fromLatin1(c.key).mid(1)) << where;
            EXPECT_EQ(tree->tbb(0)->Enabled(), c.choosable) << where;
            QTreeWidget *view = tree->tv()->view();
            switch (how) {
            case Button: click(tree->tbb(0)); break;
            case Enter: QTest::keyClick(view, Qt::Key_Return); break;
            case DoubleClick:
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(n).center());
                break;
            }
            // A node that cannot be chosen leaves the tree open and Status false; the block below
            // closes it with Annulla.
            EXPECT_EQ(closed(), c.choosable) << where;
            EXPECT_EQ(modalClass->Status, c.choosable) << where;
            if (c.choosable) {
                EXPECT_EQ(modalClass->codiceRifiuto, QString::fromLatin1(c.key).mid(1)) << where;
            }
            if (opened) {
                click(opened->tbb(1));
                EXPECT_TRUE(closed());
            }
            // Status is cleared so the next case starts from a known state.
            modalClass->Status = false;
        }
    }
}

TEST_F(RifTreeTest, ChoiceHandsBackCodeDescriptionAndHazard)
{
    ASSERT_TRUE(open());
    struct Case { const char *key; const char *desc; bool hazardous; };
    const Case cases[] = {
        {"K010304", "rifiuti pericolosi di prova", true},
        {"K010101", "rifiuti da estrazione di minerali metalliferi", false},
    };
    // Gives the hazardous sample row a known description; its hazard comes from the sample data
    // itself.
    ASSERT_TRUE(db.connection().execute("UPDATE Rifiuti SET rifDesc = ? WHERE rifCod = '010304'", {cases[0].desc}));
    for (const Case &c : cases) {
        rifTree *tree = openTree(QStringLiteral("160104"));
        clickNode(tree, node(tree, c.key));
        EXPECT_EQ(tree->labPer()->isVisible(), c.hazardous) << c.key;
        // Pericoloso is preset to the opposite value, so the check below proves that the choice
        // assigns it.
        modalClass->Pericoloso = !c.hazardous;
        click(tree->tbb(0));
        EXPECT_TRUE(closed());
        EXPECT_TRUE(modalClass->Status);
        EXPECT_EQ(modalClass->codiceRifiuto, QString::fromLatin1(c.key).mid(1));
        EXPECT_EQ(modalClass->descRifiuto, QString::fromUtf8(c.desc));
        EXPECT_EQ(modalClass->Pericoloso, c.hazardous) << c.key;
        EXPECT_TRUE(caller->isEnabled());
    }
}

TEST_F(RifTreeTest, RootEmptiesThePanelAndAnnullaReturnsNothing)
{
    ASSERT_TRUE(open());
    rifTree *tree = openTree(QStringLiteral("010304"));
    ASSERT_TRUE(tree->tbb(0)->Enabled());
    // Clicking the root clears both panel fields, hides the hazard label and disables Seleziona,
    // even though the start code had enabled it.
    clickNode(tree, tree->tv()->view()->topLevelItem(0));
    EXPECT_EQ(panelCode(tree), QString());
    EXPECT_EQ(tree->zbt(1)->Text(), QString());
    EXPECT_FALSE(tree->labPer()->isVisible());
    EXPECT_FALSE(tree->tbb(0)->Enabled());

    // A choosable code is selected first, so Annulla is shown to ignore a valid selection.
    clickNode(tree, node(tree, "K160106"));
    ASSERT_TRUE(tree->tbb(0)->Enabled());
    modalClass->codiceRifiuto = QStringLiteral("invariato");
    click(tree->tbb(1));
    EXPECT_TRUE(closed());
    EXPECT_FALSE(modalClass->Status);
    EXPECT_EQ(modalClass->codiceRifiuto, QStringLiteral("invariato"));
    EXPECT_TRUE(caller->isEnabled());
}

TEST_F(RifTreeTest, FindReachesCodesInsideClosedChapters)
{
    shippedTable();
    ASSERT_TRUE(open());
    struct Case { const char *text; int mode; const char *found; };
    const Case cases[] = {
        // Nothing selected: "next" from the first node, "previous" from the last.
        {"veicoli fuori uso", 2, "G160100"},
        {"veicoli fuori uso", 0, "G160100"},
        {"ingombranti", 1, "K200307"},
        {"ingombranti", 3, "K200307"},
        {"", 2, "ROOT"},
        {"", 1, "K200399"},
    };
    for (const Case &c : cases) {
        rifTree *tree = openTree(QString());
        tree->fb()->setText(QString::fromUtf8(c.text));
        // Every chapter starts closed.
        if (QTreeWidgetItem *parent = node(tree, c.found)->parent(); parent && parent->parent()) {
            ASSERT_FALSE(parent->isExpanded());
        }
        click(tree->fb()->tbn(c.mode));
        QTreeWidgetItem *n = tree->tv()->selectedItem();
        ASSERT_NE(n, nullptr) << c.text << " " << c.mode;
        EXPECT_EQ(TreeView::key(n), QString::fromLatin1(c.found)) << c.text << " " << c.mode;
        // Find expands every ancestor of the match it selects.
        for (QTreeWidgetItem *p = n->parent(); p; p = p->parent())
            EXPECT_TRUE(p->isExpanded());
        EXPECT_EQ(panelCode(tree), TreeView::key(n) == "ROOT" ? QString() : TreeView::key(n).mid(1));
        click(tree->tbb(1));
        EXPECT_TRUE(closed());
    }
    // From a selected node the search goes on from it.
    rifTree *tree = openTree(QStringLiteral("160104"));
    tree->fb()->setText(QStringLiteral("veicoli fuori uso"));
    click(tree->fb()->tbn(2));
    EXPECT_NE(TreeView::key(tree->tv()->selectedItem()), QStringLiteral("K160104"));
    // Searching forward from K160104 lands on a later match. Searching backward from there returns
    // to K160104, the nearest earlier match.
    EXPECT_TRUE(TreeView::key(tree->tv()->selectedItem()).mid(1) > QStringLiteral("160104"));
    click(tree->fb()->tbn(1));
    EXPECT_EQ(TreeView::key(tree->tv()->selectedItem()), QStringLiteral("K160104"));
}

TEST_F(RifTreeTest, EmptyOrIncompleteTablesNeverBreakTheTree)
{
    ASSERT_TRUE(db.connection().execute("DELETE FROM Rifiuti"));
    ASSERT_TRUE(open());
    rifTree *tree = openTree(QStringLiteral("010101"));
    // An empty table still yields the root alone, with nothing choosable; find then selects
    // nothing.
    EXPECT_EQ(tree->tv()->nodeCount(), 1);
    EXPECT_FALSE(tree->tbb(0)->Enabled());
    click(tree->fb()->tbn(2));
    EXPECT_EQ(tree->tv()->selectedItem(), nullptr);
    click(tree->tbb(1));
    EXPECT_TRUE(closed());

    // Rows without their chapter or sub-chapter hang under the last node above that
    // exists, else under the root.
    for (const char *code : {"010101", "020000", "020101", "020200", "020201"})
        db.insert("Rifiuti", {{"rifCod", code}, {"rifDesc", QStringLiteral("voce %1").arg(code)}});
    tree = openTree(QString());
    // 010101 has neither F010000 nor G010100, so it hangs under ROOT. 020101 has no G020100, so it
    // hangs under F020000.
    const struct { const char *key; const char *parent; } expected[] = {
        {"K010101", "ROOT"}, {"F020000", "ROOT"}, {"K020101", "F020000"}, {"G020200", "F020000"}, {"K020201", "G020200"},
    };
    for (const auto &e : expected) {
        QTreeWidgetItem *n = node(tree, e.key);
        ASSERT_NE(n, nullptr) << e.key;
        EXPECT_EQ(TreeView::key(n->parent()), QString::fromLatin1(e.parent)) << e.key;
    }
}
