/*
 * Checks that text typed into a find bar is still searched by its "next" button however the focus
 * leaves the search box, on each registry form that has one. searchAfterLeaving drives one form
 * described by a FindForm. For each way of leaving, it makes a start row current, types the text,
 * leaves the box and clicks "next". The row it expects is the first match after the current row,
 * found by walking rows() in order. onDialog catches a modal dialog with a TopLevelPoller and runs
 * the search on it, while listRif and rifTree are opened docked below the caller. SetUp seeds the
 * same four names in every table, so a start at row 1 must skip a non-matching row.
 */
#include "DockedFixture.h"

#include "controls/ListView/ListView.h"
#include "controls/TreeView/TreeView.h"
#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "registry/Anagrafiche.h"
#include "registry/PickFrame.h"
#include "registry/PickList.h"
#include "registry/listRif.h"
#include "registry/rifTree.h"
#include "support/Wait.h"

#include <QTreeWidget>

#include <functional>

namespace {

// The ways the focus leaves the search box before "next" is clicked.
enum class Leave { Enter, Tab, ListClick, SelezionaClick, ElsewhereClick };

// Each way runs in this order, and `name` labels its failures through SCOPED_TRACE.
const struct { Leave way; const char *name; } Ways[] = {
    {Leave::Enter, "Enter"},
    {Leave::Tab, "Tab"},
    {Leave::ListClick, "click in the list"},
    {Leave::SelezionaClick, "click on Seleziona"},
    {Leave::ElsewhereClick, "click elsewhere"},
};

// What the cases need of a form with a find bar.
struct FindForm
{
    fndBar *fb = nullptr;
    QTreeWidget *view = nullptr;
    int column = 0; // the searched column of the view
    tbButton *seleziona = nullptr;
    // Makes "Seleziona" keep the form open (nothing to choose) and leaves a current row.
    std::function<void()> holdOpen;
};

// Every row of a view in order, each node before its children.
QList<QTreeWidgetItem *> rows(QTreeWidget *view)
{
    QList<QTreeWidgetItem *> out;
    // A std::function lets the lambda call itself for the children, and `out` is filled by
    // reference in pre-order.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
        out << n;
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        walk(view->topLevelItem(i));
    return out;
}

void makeCurrent(QTreeWidget *view, QTreeWidgetItem *row)
{
    // Expands every ancestor so the row is shown; a row inside a collapsed parent would have no
    // rect for clickRow to hit.
    for (QTreeWidgetItem *p = row->parent(); p; p = p->parent())
        p->setExpanded(true);
    view->setCurrentItem(row);
    view->scrollToItem(row);
}

void clickRow(QTreeWidget *view, QTreeWidgetItem *row)
{
    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the row's
    // centre.
    windowClick(view->viewport(), view->visualItemRect(row).center());
}

bool boxHasFocus(fndBar *fb)
{
    // isAncestorOf also counts focus on a widget inside the search box, not just the box itself.
    return fb->searchBox()->isAncestorOf(QApplication::focusWidget());
}

// Types `text` into the search box, leaves it one way and clicks "next": the row
// found is the first match after the current one, and the box still shows the text.
void searchAfterLeaving(const FindForm &f, int startRow, const QString &text)
{
    QWidget *window = f.fb->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QList<QTreeWidgetItem *> all = rows(f.view);
    for (const auto &way : Ways) {
        SCOPED_TRACE(way.name);
        // Every way starts again from `startRow`, since the previous way's "next" moved the
        // current row.
        makeCurrent(f.view, all.at(startRow));
        // Only for the Seleziona way, so its click leaves the form open and the later visibility
        // check holds.
        if (way.way == Leave::SelezionaClick)
            f.holdOpen();
        // Empties the box so the keys typed next are not appended to the text left by the previous
        // way.
        f.fb->setText(QString());
        windowClick(f.fb->searchBox());
        EXPECT_SOON(boxHasFocus(f.fb));
        for (const QChar c : text)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        ASSERT_EQ(f.fb->Text(), text);
        QTreeWidgetItem *current = f.view->currentItem();
        ASSERT_NE(current, nullptr);
        switch (way.way) {
        case Leave::Enter:
            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            break;
        case Leave::Tab:
            QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            break;
        case Leave::ListClick:
            clickRow(f.view, current);
            break;
        case Leave::SelezionaClick:
            windowClick(f.seleziona);
            break;
        case Leave::ElsewhereClick:
            // The corner of the button strip: no control takes the focus there.
            windowClick(f.fb->parentWidget(), QPoint(1, 1));
            break;
        }
        // Focus loss is checked only for these three ways; the clicks on Seleziona and on the
        // strip corner are not required to take it.
        if (way.way == Leave::Enter || way.way == Leave::Tab || way.way == Leave::ListClick) {
            EXPECT_SOON(!boxHasFocus(f.fb));
        }
        ASSERT_TRUE(window->isVisible());
        // Leaving the box must not move the current row, because the search starts from it.
        ASSERT_EQ(f.view->currentItem(), current);

        // With Names and a start at row 1, row 2 "C VERDI" does not hold "ROSS" and row 3 "D
        // ROSSO" does, so `expected` is 3.
        const int from = int(all.indexOf(current));
        int expected = -1;
        for (int i = from + 1; i < all.size() && expected < 0; ++i)
            if (all.at(i)->text(f.column).contains(text, Qt::CaseInsensitive))
                expected = i;
        // The next row does not match: a search without the text would stop there.
        ASSERT_GT(expected, from + 1);

        // `tbn(2)` is the find bar button clicked as "next".
        windowClick(f.fb->tbn(2));
        EXPECT_EQ(all.indexOf(f.view->currentItem()), expected);
        EXPECT_EQ(f.fb->Text(), text);
    }
    f.fb->setText(QString()); // no text kept for later openings
}

struct FindBarFocusTest : DockedFixture
{
    // Rows in this order in every list: "ROSS" in the first and the last only.
    const QStringList Names{"A ROSSI", "B BIANCHI", "C VERDI", "D ROSSO"};

    void SetUp() override
    {
        DockedFixture::SetUp();
        db::Connection &c = db.connection();
        // Empties the three tables so only the seeded rows appear, and in seeding order.
        for (const char *table : {"Ditte", "Attivita", "CodRegCE"})
            ASSERT_TRUE(c.execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        for (int i = 0; i < Names.size(); ++i) {
            // The codes built from `n` ("0000000000" + n, "0" + n, "X" + n) sort in the same order
            // as Names.
            const QString n = QString::number(i + 1);
            db.addDeclaration({{"saID", i + 1}, {"ragSoc", Names[i]}});
            db.insert("Ditte", {{"codFisc", QStringLiteral("0000000000") + n}, {"ragSoc", Names[i]}});
            db.insert("Attivita", {{"attCod", QStringLiteral("0") + n}, {"attDesc", Names[i]}});
            db.insert("CodRegCE", {{"crcCod", QStringLiteral("X") + n}, {"crcDesc", Names[i]}});
        }
        // The first declaration's cards by code: only the last one's description
        // holds "veicoli".
        for (const char *code : {"010000", "010100", "010101", "160104"})
            db.insert("SezRif", {{"saID", 1}, {"rifCod", code}});
    }

    // Runs `act` on the modal dialog `open` shows, then closes it with `close`.
    template<class Dialog>
    void onDialog(const std::function<bool()> &open, const std::function<void(Dialog &)> &act,
                  const std::function<tbButton *(Dialog &)> &close)
    {
        bool seen = false;
        // The poller may see the dialog more than once; `seen` makes `act` run only on the first
        // sighting.
        TopLevelPoller poller([&](QWidget *w) {
            auto *dialog = qobject_cast<Dialog *>(w);
            if (!dialog || seen)
                return;
            seen = true;
            act(*dialog);
            // Closes the dialog only if `act` did not close it already.
            if (dialog->isVisible())
                click(close(*dialog));
        });
        // The dialog is modal, so the poller has to act while `open` runs; `seen` is checked as
        // soon as it returns.
        open();
        EXPECT_TRUE(seen);
    }
    void pickList(const std::function<bool()> &open, int column)
    {
        // Every pick list starts at row 1 with "ROSS" and is closed through its frame's second
        // button.
        onDialog<PickList>(open, [&](PickList &l) { searchAfterLeaving(listForm(l.frame(), column), 1, "ROSS"); },
                           [](PickList &l) { return l.frame().tbb(1); });
    }
    static FindForm listForm(PickFrame &frame, int column)
    {
        ListView *lv = frame.lv();
        // holdOpen clears the list's selection, leaving Seleziona nothing to choose.
        return {frame.fb(), lv->view(), column, frame.tbb(0), [lv] { lv->setSelectedItem(nullptr); }};
    }
};

} // namespace

TEST_F(FindBarFocusTest, TypedTextIsSearchedHoweverTheFocusLeavesTheBox)
{
    ASSERT_TRUE(open());
    {
        SCOPED_TRACE("Anagrafiche");
        onDialog<Anagrafiche>([] { return modalClass->showDitte(QString()); },
                              [](Anagrafiche &d) {
                                  ListView *lv = d.lv();
                                  searchAfterLeaving({d.fb(), lv->view(), 1, d.tbb(0),
                                                      [lv] { lv->setSelectedItem(nullptr); }},
                                                     1, "ROSS");
                              },
                              [](Anagrafiche &d) { return d.tbb(3); });
    }
    // `rs` stays alive for the whole loop because the listMod opener captures it by reference.
    auto rs = dbClass->quvRs("SELECT codFisc, ragSoc FROM Ditte ORDER BY codFisc", db::LockType::ReadOnly);
    const struct { const char *name; std::function<bool()> open; int column; } lists[] = {
        {"listAtt", [] { return modalClass->showAttEco(QString()); }, 1},
        {"listDic", [] { return modalClass->showDichiarazioni(0, QString()); }, 0},
        {"listMod", [&] { return modalClass->showModuli(QStringLiteral("Moduli"), *rs); }, 1},
        {"listRegCE", [] { return modalClass->showRegCE(QString()); }, 0},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.name);
        pickList(l.open, l.column);
    }
    {
        SCOPED_TRACE("listRif");
        DockRequest request;
        request.code = 80;
        request.caption = QStringLiteral("Lista delle schede RIF inserite");
        request.sql = QStringLiteral(
            "SELECT SezRif.rifID, SezRif.rifCod, Rifiuti.rifDesc, Rifiuti.rifClass FROM SezRif "
            "LEFT JOIN Rifiuti ON Rifiuti.rifCod = SezRif.rifCod WHERE SezRif.saID = ? "
            "ORDER BY SezRif.rifCod, SezRif.rifID");
        // Lists only the SezRif cards of declaration 1, the ones SetUp inserted.
        request.params = {1};
        listRif *list = openBelowCaller<listRif>(request);
        ASSERT_NE(list, nullptr);
        searchAfterLeaving(listForm(list->frame(), 0), 1, "VEICOLI");
        // Closes the docked list before the tree is opened below the caller.
        click(list->frame().tbb(1));
        settle();
    }
    {
        SCOPED_TRACE("rifTree");
        DockRequest request;
        request.code = 90;
        rifTree *tree = openBelowCaller<rifTree>(request);
        ASSERT_NE(tree, nullptr);
        QTreeWidget *view = tree->tv()->view();
        // On the root "Seleziona" is disabled.
        const auto onRoot = [view] { clickRow(view, view->topLevelItem(0)); };
        searchAfterLeaving({tree->fb(), view, 0, tree->tbb(0), onRoot}, 1, "VEICOLI");
        click(tree->tbb(1));
        settle();
    }
}
