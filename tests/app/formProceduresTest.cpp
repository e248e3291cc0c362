/*
 * Tests the shared form helpers one at a time: the delete confirmation, the save questions asked
 * on closing or when a form is modified, the key filter that turns one key into a focus move, and
 * the fitting of a tree list's column. RecordedUi captures every message box in script and counts
 * the beeps, so no dialog ever appears. TearDown checks that every scripted answer was used.
 * chiusuraForm is set to 0 around each test because chiediSalvaChiusura reads it.
 */
#include "app/core/FormProcedures.h"
#include "app/core/Globals.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "support/RecordedUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

struct ProceduresTest : ::testing::Test
{
    RecordedUi recorded;
    ui::ScriptedMessageBox &script = recorded.script;
    int &beeps = recorded.beeps;
    void SetUp() override
    {
        chiusuraForm = 0;
    }
    void TearDown() override
    {
        chiusuraForm = 0;
        recorded.expectAllAnswered();
    }
};

TEST_F(ProceduresTest, ConfermaEliminaAsksWithNoAsDefault)
{
    // The scripted answer decides the result: No gives false and Yes gives true.
    script.expect(ui::IdNo);
    EXPECT_FALSE(confermaElimina(QStringLiteral("il modulo")));
    script.expect(ui::IdYes);
    EXPECT_TRUE(confermaElimina(QStringLiteral("il modulo")));
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Elimino il modulo\nsei sicuro?"));
    EXPECT_EQ(script.shown()[0].style, 292);
    // One beep for each question shown.
    EXPECT_EQ(beeps, 2);
}

TEST_F(ProceduresTest, ChiediSalvaChiusuraAsksOnlyWhenTheUserCloses)
{
    // Each case sets the unload mode and chiusuraForm; an answer of 0 means no box may appear, so
    // nothing is scripted for it.
    struct Case { int mode; int chiusura; bool modified; int answer; bool result; bool cancel; };
    // Only modes 0 and 1, with chiusuraForm at 0 and a modified form, ask: Yes returns true to
    // save, Cancel sets cancel, and No returns false without cancelling.
    const Case cases[] = {
        {0, 0, true, ui::IdYes, true, false},
        {1, 0, true, ui::IdCancel, false, true},
        {1, 0, true, ui::IdNo, false, false},
        {1, 2, true, 0, false, false},  // cambiaForm running: no question
        {2, 0, true, 0, false, false},
        {4, 0, true, 0, false, false},  // main window closing
        {0, 0, false, 0, false, false},
    };
    for (const Case &c : cases) {
        // Cleared for each case so shown() counts only this call's boxes.
        script.clear();
        chiusuraForm = c.chiusura;
        if (c.answer)
            script.expect(c.answer);
        bool cancel = false;
        EXPECT_EQ(chiediSalvaChiusura(cancel, c.mode, c.modified, "Attenzione, scheda modificata, vuoi salvarla?"),
                  c.result)
            << c.mode << "/" << c.chiusura;
        EXPECT_EQ(cancel, c.cancel) << c.mode << "/" << c.chiusura;
        EXPECT_EQ(script.shown().size(), c.answer ? 1 : 0);
        if (c.answer) {
            EXPECT_EQ(script.shown()[0].style, 35);
        }
    }
}

TEST_F(ProceduresTest, ChiediSalvaAsksOnlyWhenModified)
{
    bool cancel = false;
    // An unmodified form returns false and shows nothing; a modified one answered Cancel returns
    // false and sets cancel.
    EXPECT_FALSE(chiediSalva(cancel, false, "x"));
    EXPECT_TRUE(script.shown().isEmpty());
    script.expect(ui::IdCancel);
    EXPECT_FALSE(chiediSalva(cancel, true, "x"));
    EXPECT_TRUE(cancel);
}

TEST_F(ProceduresTest, EnterToTabSwallowsEnterAndMovesOn)
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *a = new QLineEdit(&w);
    auto *b = new QLineEdit(&w);
    layout->addWidget(a);
    layout->addWidget(b);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    a->setFocus();
    // Codes other than 13 come back unchanged and leave the focus where it was.
    for (int other : {9, 65}) {
        int k = other;
        enterToTab(k);
        EXPECT_EQ(k, other);
    }
    QApplication::processEvents();
    EXPECT_TRUE(a->hasFocus());
    int key = 13;
    // 13 comes back as 0, so the key is swallowed, and the focus moves to the next line edit once
    // events are processed.
    enterToTab(key);
    EXPECT_EQ(key, 0);
    QApplication::processEvents();
    EXPECT_TRUE(b->hasFocus());
}

TEST_F(ProceduresTest, AdattaColonnaRefitsWhenTheScrollBarComesOrGoes)
{
    QTreeWidget list;
    list.setColumnCount(2);
    list.header()->setStretchLastSection(false);
    list.resize(300, 200);
    list.setColumnWidth(0, 100);
    list.setColumnWidth(1, 50);
    // With no items, column 1 is widened to fill the viewport (300 minus both frame edges minus
    // column 0's 100), and the returned count is used as the number of rows that fit before a
    // scroll bar appears.
    const int rows = adattaColonna(&list, 2, 0, false, 0);
    EXPECT_GT(rows, 0);
    const int full = list.columnWidth(1);
    EXPECT_EQ(full, 300 - 2 * list.frameWidth() - 100);

    for (int i = 0; i < rows; ++i)
        new QTreeWidgetItem(&list, QStringList{QString::number(i)});
    list.setColumnWidth(1, 40);
    EXPECT_EQ(adattaColonna(&list, 2, rows, true, 0), rows); // rows items: no refit when adding
    EXPECT_EQ(list.columnWidth(1), 40);
    new QTreeWidgetItem(&list, QStringList{"x"});
    adattaColonna(&list, 2, rows, true, 0);                    // rows + 1: the scroll bar came
    // With one item more than fits, the scroll bar takes width, so column 1 ends up between 40 and
    // the full width.
    EXPECT_LT(list.columnWidth(1), full);
    EXPECT_GT(list.columnWidth(1), 40);
    delete list.takeTopLevelItem(0);
    adattaColonna(&list, 2, rows, false, 0);                   // back to rows: it went
    // Back to rows items the scroll bar goes, and the column takes its full width again.
    EXPECT_EQ(list.columnWidth(1), full);
}

} // namespace
