/*
 * Tests the RIF card list (listRif) that opens docked below a caller form. It checks the list's
 * columns and row order, which card it preselects, what choosing or closing hands back to
 * modalClass, and its find bar. ListRifTest inserts cards for one declaration with addCards, opens
 * the list with openList and reads rows back through column and selectedRow. Each test calls
 * addCards and open() before openList. closed() settles pending events before it checks that the
 * guarded pointer has been cleared.
 */
#include "DockedFixture.h"

#include "controls/Label/Label.h"
#include "controls/ListView/ListView.h"
#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"
#include "registry/PickFrame.h"
#include "registry/listRif.h"
#include "support/Wait.h"

#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

// The RIF card's own list query: its cards of the declaration, every card listed
// even when its code is missing from Rifiuti.
const QString CardQuery = QStringLiteral(
    "SELECT SezRif.rifID, SezRif.rifCod, Rifiuti.rifDesc, Rifiuti.rifClass FROM SezRif "
    "LEFT JOIN Rifiuti ON Rifiuti.rifCod = SezRif.rifCod WHERE SezRif.saID = ? "
    "ORDER BY SezRif.rifCod, SezRif.rifID");

// Fixture state: the declaration under test, its four card keys, and a guarded pointer to the list
// currently open.
struct ListRifTest : DockedFixture
{
    qint64 saID = 0;
    // Card keys in insertion order, so cards[0] is 160104 and cards[3] is 999999. The query lists
    // them as cards[1], cards[2], cards[0], cards[3].
    QList<qint64> cards;

    // Cards in this order: 160104 (class P), 010101, 010101 again, 999999 (not in Rifiuti).
    void addCards()
    {
        // The declaration's key is kept because every openList call in the tests passes it as the
        // query parameter.
        saID = db.addDeclaration();
        for (const char *code : {"160104", "010101", "010101", "999999"})
            cards << db.insert("SezRif", {{"saID", saID}, {"rifCod", code}});
        // Another declaration's card is not listed.
        db.insert("SezRif", {{"saID", db.addDeclaration({{"codFisc", "99999999999"}})}, {"rifCod", "010304"}});
    }
    // A QPointer becomes null once the list widget is destroyed, and closed() relies on that.
    QPointer<listRif> opened;

    // Opens the list through the docked fixture for the caller's card `key` and records it in
    // `opened`. It returns null after a failed expectation rather than aborting the test.
    listRif *openList(qint64 key, qint64 declaration)
    {
        DockRequest request;
        request.code = 80;
        request.caption = QStringLiteral("Lista delle schede RIF inserite");
        // The card key travels as an int, and the ids inserted here stay well within that range.
        request.key = int(key);
        request.sql = CardQuery;
        // The single parameter binds the `?` of CardQuery, so only this declaration's cards are
        // listed.
        request.params = {declaration};
        opened = openBelowCaller<listRif>(request);
        EXPECT_NE(opened, nullptr);
        return opened;
    }
    // Reads column `col` of every row, top to bottom, through ListView::text.
    static QStringList column(listRif *list, int col)
    {
        QStringList out;
        ListView *lv = list->frame().lv();
        for (int i = 0; i < lv->count(); ++i)
            out << ListView::text(lv->item(i), col);
        return out;
    }
    // Returns -1 when no row is selected, which keeps the case apart from a selection of row 0.
    static int selectedRow(listRif *list)
    {
        ListView *lv = list->frame().lv();
        return lv->selectedItem() ? lv->indexOf(lv->selectedItem()) : -1;
    }
    // Gives a point in the tree's viewport coordinates, which QTest mouse events on the viewport
    // expect.
    static QPoint rowCenter(listRif *list, int row)
    {
        QTreeWidget *view = list->frame().lv()->view();
        return view->visualItemRect(list->frame().lv()->item(row)).center();
    }
    // settle() runs first, so a deferred deletion of the list has happened before the pointer is
    // checked.
    bool closed() const
    {
        settle();
        return opened.isNull();
    }
};

} // namespace

TEST_F(ListRifTest, CardsWithTheirColumnsDockedBelowTheCaller)
{
    addCards();
    ASSERT_TRUE(open());
    // cards[2] is the second 010101 card. With ORDER BY rifCod, rifID it lands on row 1, below
    // cards[1].
    listRif *list = openList(cards[2], saID);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("Lista delle schede RIF inserite"));
    // Opening the list leaves modalClass->Status false; the choice tests preset it to true to show
    // that it gets cleared.
    EXPECT_FALSE(modalClass->Status);
    ListView *lv = list->frame().lv();
    const QTreeWidgetItem *head = lv->view()->headerItem();
    EXPECT_EQ(head->text(0), QStringLiteral("Descrizione rifiuto"));
    EXPECT_EQ(head->text(1), QStringLiteral("Codice"));
    EXPECT_EQ(head->text(2), QStringLiteral("Pericoloso"));
    EXPECT_EQ(lv->columnAt(0), 2);
    EXPECT_EQ(lv->columnWidth(2), 1200);
    EXPECT_EQ(lv->columnWidth(3), 1200);
    // Two cards of one code in the order of their keys; a code missing from Rifiuti
    // listed with an empty description; "si" only for class "P", else one blank.
    EXPECT_EQ(column(list, 2), (QStringList{"010101", "010101", "160104", "999999"}));
    EXPECT_EQ(column(list, 1), (QStringList{"rifiuti da estrazione di minerali metalliferi",
                                            "rifiuti da estrazione di minerali metalliferi", "veicoli fuori uso", ""}));
    EXPECT_EQ(column(list, 3), (QStringList{" ", " ", "si", " "}));
    // Row keys are "K" followed by the card's rifID, so row 0 carries cards[1]'s key.
    EXPECT_EQ(ListView::key(lv->item(0)), QStringLiteral("K%1").arg(cards[1]));
    EXPECT_EQ(ListView::key(lv->item(1)), QStringLiteral("K%1").arg(cards[2]));
    // rigaScheda reports the caller's row counted from 1: row 1 here gives 2.
    EXPECT_EQ(list->rigaScheda(), 2);
    EXPECT_EQ(selectedRow(list), 1);
    // The three columns fill the width.
    EXPECT_NEAR(lv->view()->header()->length(), lv->view()->viewport()->width(), 2);
    EXPECT_EQ(list->frame().Label1()->Caption(), QStringLiteral("Trova in descrizione rifiuto:"));

    const QSize client = mdiClientSize();
    // The docked window spans the MDI client's full width and starts right below the caller,
    // taking the remaining height.
    EXPECT_EQ(FormWindow::find(list)->geometry(), QRect(0, CallerHeight, client.width(), client.height() - CallerHeight));
    tbButton *seleziona = list->frame().tbb(0);
    tbButton *chiudi = list->frame().tbb(1);
    // Seleziona's left margin equals Chiudi's right margin, so the two buttons sit symmetrically.
    EXPECT_EQ(list->width() - chiudi->geometry().right() - 1, seleziona->geometry().left());
    // The find bar ends exactly where Chiudi begins.
    EXPECT_EQ(list->frame().fb()->geometry().right() + 1, chiudi->geometry().left());
    EXPECT_EQ(lv->geometry().bottom() + 1, list->height());
}

// Each case opens the list for the caller's card `key`, acts, and checks what comes
// back and that the caller is enabled again once the list is gone.
TEST_F(ListRifTest, ChoosingClosingAndFailures)
{
    addCards();
    const qint64 emptyDeclaration = db.addDeclaration({{"codFisc", "88888888888"}});
    ASSERT_TRUE(open());
    // One scenario: which caller card opens the list, against which declaration, the action, and
    // the expected Status and chosen card.
    struct Case
    {
        const char *name;
        int keyIndex;      // the caller's card among `cards`; -1 a key not listed
        bool empty;        // the declaration without cards
        std::function<void(ListRifTest &, listRif *)> act;
        bool status;
        int chosen;        // index in `cards` handed back
    };
    // Selects a row directly on the ListView, as a user's click would.
    auto selectRow = [](listRif *list, int row) { list->frame().lv()->setSelectedItem(list->frame().lv()->item(row)); };
    const Case cases[] = {
        {"own card gives nothing", 2, false, [](ListRifTest &, listRif *l) { click(l->frame().tbb(0)); }, false, 0},
        {"first card of a code", 2, false,
         [&](ListRifTest &, listRif *l) { selectRow(l, 0); click(l->frame().tbb(0)); }, true, 1},
        {"second card of the code", 1, false,
         [&](ListRifTest &, listRif *l) { selectRow(l, 1); click(l->frame().tbb(0)); }, true, 2},
        {"card whose code is missing", 2, false,
         [&](ListRifTest &, listRif *l) { selectRow(l, 3); click(l->frame().tbb(0)); }, true, 3},
        {"key not listed: first row, and it counts", -1, false,
         [](ListRifTest &, listRif *l) {
             // With an unlisted key, the first row counts as the caller's card, and Seleziona then
             // returns cards[1].
             EXPECT_EQ(l->rigaScheda(), 0);
             EXPECT_EQ(selectedRow(l), 0);
             click(l->frame().tbb(0));
         },
         true, 1},
        {"Chiudi after a selection", 2, false,
         [&](ListRifTest &, listRif *l) { selectRow(l, 2); click(l->frame().tbb(1)); }, false, 0},
        {"close box", 2, false, [](ListRifTest &, listRif *l) { FormWindow::find(l)->close(); }, false, 0},
        {"double-click chooses 200 ms later", 2, false,
         [](ListRifTest &t, listRif *l) {
             QTreeWidget *view = l->frame().lv()->view();
             // Double-clicks row 2, the 160104 card, which is why this case expects cards[0] back.
             QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowCenter(l, 2));
             // Not from within the double-click: the timer is running, the list open.
             EXPECT_TRUE(l->frame().Timer1()->isActive());
             EXPECT_EQ(l->frame().Timer1()->interval(), 200);
             // Status is still false while the 200 ms timer runs, so the choice has not been made
             // yet.
             EXPECT_FALSE(modalClass->Status);
             EXPECT_SOON(t.closed());
         },
         true, 0},
        {"empty list: Seleziona off, double-click nothing, Chiudi closes", 0, true,
         [](ListRifTest &, listRif *l) {
             // The empty declaration yields no rows, and Seleziona starts disabled.
             EXPECT_EQ(l->frame().lv()->count(), 0);
             EXPECT_FALSE(l->frame().tbb(0)->Enabled());
             QTest::mouseDClick(l->frame().lv()->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
             EXPECT_SOON(!l->frame().Timer1()->isActive()); // the choice timer, if any, has run
             EXPECT_NE(l->frame().lv(), nullptr);
             EXPECT_TRUE(l->isVisible());
             click(l->frame().tbb(1));
         },
         false, 0},
    };
    for (const Case &c : cases) {
        // Each case starts with Status true so that a case expecting false proves the list cleared
        // it.
        modalClass->Status = true; // the list clears it when it loads
        // Key is reset to invalid, so a case without a choice can check that nothing was written.
        modalClass->Key = QVariant();
        // 987654 is not among the inserted card keys and stands for a caller card the list does
        // not show.
        const qint64 key = c.keyIndex >= 0 ? cards[c.keyIndex] : 987654;
        listRif *list = openList(key, c.empty ? emptyDeclaration : saID);
        c.act(*this, list);
        EXPECT_TRUE(closed()) << c.name;
        // The caller must be enabled again whether the list closed by a choice, Chiudi or the
        // close box.
        EXPECT_TRUE(caller->isEnabled()) << c.name;
        EXPECT_EQ(modalClass->Status, c.status) << c.name;
        if (c.status) {
            // After a choice, the broker holds the chosen card's key plus its code and
            // description. Both are looked up again here from SezRif and Rifiuti.
            EXPECT_EQ(modalClass->Key.toLongLong(), cards[c.chosen]) << c.name;
            const QString code = db.scalar("SELECT rifCod FROM SezRif WHERE rifID = ?", {cards[c.chosen]}).toString();
            EXPECT_EQ(modalClass->codiceRifiuto, code) << c.name;
            // For 999999 the Rifiuti lookup finds nothing and yields an empty string, matching the
            // empty description.
            EXPECT_EQ(modalClass->descRifiuto,
                      db.scalar("SELECT rifDesc FROM Rifiuti WHERE rifCod = ?", {code}).toString())
                << c.name;
        } else {
            EXPECT_FALSE(modalClass->Key.isValid()) << c.name;
        }
    }
}

TEST_F(ListRifTest, FindSearchesDescriptionsAndForgetsItsText)
{
    addCards();
    ASSERT_TRUE(open());
    // Opening for cards[1] preselects row 0, so a successful search has to move the selection.
    listRif *list = openList(cards[1], saID);
    EXPECT_EQ(list->frame().fb()->Text(), QString());
    // The upper-case text finds "veicoli fuori uso" on row 2, so the search ignores case.
    list->frame().fb()->setText(QStringLiteral("VEICOLI"));
    click(list->frame().fb()->tbn(2));
    EXPECT_EQ(selectedRow(list), 2);
    // The code column is not searched.
    list->frame().fb()->setText(QStringLiteral("999999"));
    // A code-only text finds nothing and leaves the selection where it was.
    click(list->frame().fb()->tbn(0));
    EXPECT_EQ(selectedRow(list), 2);
    click(list->frame().tbb(1));
    ASSERT_TRUE(closed());

    // Unlike the PickList lists, this list forgets its find text: a fresh opening shows it empty.
    list = openList(cards[1], saID);
    EXPECT_EQ(list->frame().fb()->Text(), QString());
}
