/*
 * Drives the MG_SP module form against a test database through RifModuleFixture, and checks what
 * the form shows, what saving, deleting and closing write, and how it handles rows another program
 * changes while it is open. MgSpTest's helpers seed a card, a ModRif module and its RecRif
 * operation rows, then read them back as raw integers. They send real key and mouse events to the
 * focused widget, so grid editors, tab-strip validation and change marking run the way they do for
 * a user. Each test follows one order: seed rows, open the form, type into boxes or grid cells,
 * click zbb(0) to save, zbb(1) to delete or zbb(2) to close, then compare the database with the
 * message texts the scripted answers produced.
 */
#include "RifModuleFixture.h"

#include "controls/OptionButton/OptionButton.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"
#include "rif/MG_SP.h"
#include "platform/db/Recordset.h"
#include "rif/MgPanel.h"
#include "support/DeclarationBuilder.h"
#include "support/PasteWays.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QSet>
#include <QTabBar>

namespace {

// The exact message text closing a changed module must show; ClosingAChangedModuleAsksToSave
// compares the shown texts to this single string.
const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

// Fixture shared by every test: a fresh card per test plus helpers that go through focus and key
// events rather than setting values directly, so the form's own edit and commit paths decide what
// counts as a change.
struct MgSpTest : RifModuleFixture
{
    // Card id created in SetUp; every module and form opened by the helpers hangs off it.
    qint64 rifID = 0;

    // Two saves, each refused as a row of `table` changed by another program, with
    // `check` after each.
    void expectRefusedTwice(MG_SP *mg, const char *table, const std::function<void()> &check)
    {
        // Runs twice to prove that a refusal is not a one-off: a second save of the same edits
        // must meet the same conflict, not silently overwrite the other program's row.
        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE(save);
            // Cleared on each pass so texts() holds only this save's message; expect(1) queues the
            // one acknowledgement the refusal box needs.
            script.clear();
            script.expect(1);
            click(mg->zbb(0));
            ASSERT_EQ(texts().size(), 1);
            // Matched by containment because the shown message may wrap the database error's
            // description in more text.
            EXPECT_TRUE(texts()[0].contains(db::rowChangedError(QLatin1String(table)).description))
                << qPrintable(texts()[0]);
            // The save button must stay enabled after a refusal, so the user's edits remain
            // pending and can be retried.
            EXPECT_TRUE(mg->zbb(0)->Enabled());
            check();
        }
    }

    void SetUp() override
    {
        RifModuleFixture::SetUp();
        // The card is created before any module so that addMg and openMg have a rifID to attach
        // to.
        rifID = addCard("010101");
    }
    MG_SP *openMg() { return openModule<MG_SP>(6, rifID); }
    // Module type 4 is the same tipoMod the save tests look up in ModRif, so seeded and
    // form-written modules are found alike.
    qint64 addMg(const QVariantMap &values = {}) { return addModule(rifID, 4, values); }
    // Inserts one RecRif row straight into the database. A non-null qta goes through fx::currency,
    // so qta 2 is stored as raw 20000, the scale the form's saves are compared at. A null qta or
    // Umi stays NULL, which lets tests seed imported-looking rows.
    qint64 addOp(qint64 mrID, const QVariant &pos, const QVariant &code, const QVariant &qta, const QVariant &umi)
    {
        return db.insert(QStringLiteral("RecRif"), {{"mrID", mrID}, {"Posizione", pos}, {"Codice", code},
                                                    {"qta", qta.isNull() ? QVariant() : fx::currency(qta.toDouble())},
                                                    {"Umi", umi}});
    }
    // The module's operation rows in rrID order: rrID, Posizione, Codice, qta (raw), Umi.
    QList<QVariantList> ops(qint64 mrID)
    {
        QList<QVariantList> out;
        // Each cell is fetched by its own LIMIT/OFFSET query in rrID order, which costs five
        // queries per row; this is acceptable for the handful of rows a test holds.
        const qint64 n = db.scalar("SELECT COUNT(*) FROM RecRif WHERE mrID = ?", {mrID}).toLongLong();
        for (qint64 i = 0; i < n; ++i) {
            QVariantList row;
            // Casting qta to INTEGER yields the raw stored number (3 t saved as 30000) rather than
            // a currency value, so comparisons against plain integers are exact.
            for (const char *col : {"rrID", "Posizione", "Codice", "CAST(qta AS INTEGER)", "Umi"})
                row << db.scalar(QStringLiteral("SELECT %1 FROM RecRif WHERE mrID = ? ORDER BY rrID LIMIT 1 OFFSET ?")
                                     .arg(QLatin1String(col)),
                                 {mrID, i});
            out << row;
        }
        return out;
    }
    // The module's header: tipoMod, qtaDep, umiDep, discDep, qta191, umi191, disc191, qtaMod, umiMod (raw).
    QVariantList header(qint64 mrID)
    {
        QVariantList out;
        for (const char *c : {"tipoMod", "qtaDep", "umiDep", "discDep", "qta191", "umi191", "disc191", "qtaMod", "umiMod"})
            out << db.scalar(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM ModRif WHERE mrID = ?").arg(QLatin1String(c)),
                             {mrID});
        return out;
    }
    // Sends the press and the release to whichever widget holds focus at that moment, settling in
    // between, so focus moves caused by the press, such as an editor opening or closing, are
    // honoured.
    static void key(Qt::Key k, const QString &text = {})
    {
        ASSERT_TRUE(QApplication::focusWidget());
        QKeyEvent press(QEvent::KeyPress, k, {}, text);
        QApplication::sendEvent(QApplication::focusWidget(), &press);
        settle();
        // If the press closed the form or otherwise left nothing focused, no release is sent,
        // because there is no widget to receive it.
        if (!QApplication::focusWidget())
            return;
        QKeyEvent release(QEvent::KeyRelease, k, {}, text);
        QApplication::sendEvent(QApplication::focusWidget(), &release);
        settle();
    }
    static void showTabOf(MG_SP *mg, QWidget *w)
    {
        // Finds which of the four panels holds w and selects its tab. The tab strip's selected
        // index is one-based, so panel p is tab p+1: a widget on panel 0 selects tab 1.
        for (int p = 0; p < 4; ++p)
            if (mg->panel().zblPan(p)->isAncestorOf(w))
                mg->panel().ts()->setSelectedIndex(p + 1);
        settle();
    }
    // Opens the cell's editor with F2 and types `text`; `confirm` closes it with Enter.
    static void typeCell(MG_SP *mg, int g, int row, int col, const QString &text, bool confirm = true)
    {
        // The tab must be shown and the form active before SetFocus, otherwise the key events
        // reach no visible editor.
        zebGrid *grid = mg->panel().zbg(g);
        showTabOf(mg, grid);
        activate(mg);
        ASSERT_TRUE(grid->SetFocus());
        grid->setRow(row);
        grid->setCol(col);
        key(Qt::Key_F2);
        ASSERT_TRUE(grid->Editing());
        // F2 opens the editor with the current text, so it is selected and deleted first; the
        // typed text then replaces the old value instead of being appended to it.
        grid->zbt()->SelectAll();
        key(Qt::Key_Delete);
        // Each character is sent with its upper-case key code and its original text, the way a
        // keyboard reports it. For example "1,5" sends keys '1', ',' and '5' with those texts.
        for (QChar c : text)
            key(Qt::Key(c.toUpper().unicode()), QString(c));
        // With confirm false the editor stays open, which lets a test check that leaving the panel
        // commits a pending edit.
        if (confirm)
            key(Qt::Key_Return, QStringLiteral("\r"));
    }
    // Types the unit's letter ("k" or "t") in a unit cell and confirms it.
    static void chooseUnit(MG_SP *mg, int g, int row, char letter)
    {
        zebGrid *grid = mg->panel().zbg(g);
        showTabOf(mg, grid);
        activate(mg);
        ASSERT_TRUE(grid->SetFocus());
        grid->setRow(row);
        // Column 3 is the unit column. Typing a letter opens its editor directly, without F2, and
        // Enter commits the chosen unit ("t" is shown for tonnes, "Kg" otherwise).
        grid->setCol(3);
        key(Qt::Key(QChar(letter).toUpper().unicode()), QString(QChar(letter)));
        ASSERT_TRUE(grid->Editing());
        key(Qt::Key_Return, QStringLiteral("\r"));
    }
    static void typeBox(MG_SP *mg, int i, const QString &text)
    {
        // Shows the box's tab first; a box on a hidden panel cannot take the typed keys.
        showTabOf(mg, mg->panel().zbt(i));
        type(mg->panel().zbt(i), text);
    }
    static QString cell(zebGrid *g, int row, int col) { return g->hfg()->TextMatrix(row, col); }
    // Rows are one-based below the header row, and 0 means the code is not listed; a test using it
    // as a row then addresses the header row.
    static int rowOf(zebGrid *g, const QString &code)
    {
        for (int r = 1; r <= g->Rows(); ++r)
            if (cell(g, r, 0) == code)
                return r;
        return 0;
    }
    // Returns the index of the checked option of the three in the disposal (d191 false) or art.
    // 191 group, or -1 when none is checked.
    static int option(MG_SP *mg, bool d191)
    {
        for (int i = 0; i < 3; ++i)
            if ((d191 ? mg->panel().opt191(i) : mg->panel().optDisc(i))->Value())
                return i;
        return -1;
    }
};

// Without a stored module every listed code shows quantity 0 in Kg, nothing can be saved or
// deleted, and closing asks nothing and writes nothing.
TEST_F(MgSpTest, ACardWithoutModuleListsEveryCodeAtZero)
{
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    EXPECT_EQ(mg->windowTitle(), "Modulo MG-SP");
    EXPECT_EQ(moduloAperto, 4);
    // Expected codes per grid, in order: the recovery grid, then the disposal and art. 191 grids,
    // which share one list.
    const QStringList codes[] = {{"R1", "R13"}, {"D1", "D5", "D12", "D15"}, {"D1", "D5", "D12", "D15"}};
    for (int g = 0; g < 3; ++g) {
        zebGrid *grid = mg->panel().zbg(g);
        ASSERT_EQ(grid->Rows(), codes[g].size()) << g;
        for (int r = 1; r <= grid->Rows(); ++r) {
            EXPECT_EQ(cell(grid, r, 0), codes[g].at(r - 1)) << g;
            EXPECT_EQ(cell(grid, r, 2), "0,000") << g;
            EXPECT_EQ(cell(grid, r, 3), "Kg") << g;
        }
        EXPECT_EQ(grid->Row(), 1);
        // The cursor starts on the first row in the quantity column, ready for typing.
        EXPECT_EQ(grid->Col(), 2);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mg->panel().zbt(i)->Value().toDouble(), 0.0) << i;
    EXPECT_EQ(option(mg, false), 0);
    EXPECT_EQ(option(mg, true), 0);
    // Save stays disabled until something is edited; delete stays disabled while no module is
    // stored.
    EXPECT_FALSE(mg->zbb(0)->Enabled());
    EXPECT_FALSE(mg->zbb(1)->Enabled());
    for (int t = 1; t <= 4; ++t) {
        mg->panel().ts()->setSelectedIndex(t);
        settle();
        shot(mdiClientArea(), QStringLiteral("mg-sp-%1.png").arg(t));
    }
    close(mg->zbb(2));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_EQ(db.count("ModRif"), 0);
}

// A first save writes one ModRif header whose quantities are all in tonnes (unit 2), plus one
// RecRif row per non-zero grid quantity.
TEST_F(MgSpTest, SavingWritesTheHeaderInTonnesAndOneRowPerQuantity)
{
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    typeBox(mg, 0, "12,5");
    EXPECT_TRUE(mg->zbb(0)->Enabled());
    click(mg->panel().optDisc(1)->button());
    typeBox(mg, 1, "3");
    click(mg->panel().opt191(2)->button());
    typeBox(mg, 2, "1234,5");
    zebGrid *recovery = mg->panel().zbg(0);
    typeCell(mg, 0, rowOf(recovery, "R13"), 2, "2");
    chooseUnit(mg, 0, rowOf(recovery, "R13"), 't');
    typeCell(mg, 1, rowOf(mg->panel().zbg(1), "D1"), 2, "1,5");
    typeCell(mg, 2, rowOf(mg->panel().zbg(2), "D1"), 2, "4");
    EXPECT_EQ(cell(recovery, rowOf(recovery, "R13"), 3), "t");
    click(mg->zbb(0));
    EXPECT_TRUE(script.shown().isEmpty());
    const qint64 mrID = db.scalar("SELECT mrID FROM ModRif WHERE tipoMod = 4").toLongLong();
    ASSERT_GT(mrID, 0);
    EXPECT_EQ(mg->idModulo(), mrID);
    EXPECT_EQ(db.scalar("SELECT rifID FROM ModRif WHERE mrID = ?", {mrID}).toLongLong(), rifID);
    // Traced: tipoMod 4; box 0 "12,5" gives 125000 with unit 2; optDisc(1) gives discDep 2; box 1
    // "3" gives 30000; opt191(2) gives disc191 3; box 2 "1234,5" gives qtaMod 12345000 with unit
    // 2. The stored class is the option index plus one.
    EXPECT_EQ(header(mrID), (QVariantList{4, 125000, 2, 2, 30000, 2, 3, 12345000, 2}));
    // The save must leave every field outside this module's layout NULL.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ModRif WHERE Privati IS NOT NULL OR codFisc IS NOT NULL OR ragSoc IS "
                        "NOT NULL OR prvIstat IS NOT NULL OR comIstat IS NOT NULL OR via IS NOT NULL OR civico IS NOT "
                        "NULL OR cap IS NOT NULL OR nazID IS NOT NULL OR regCE IS NOT NULL OR qtaSmalt IS NOT NULL OR "
                        "umiSmalt IS NOT NULL")
                  .toLongLong(),
              0);
    const QList<QVariantList> rows = ops(mrID);
    ASSERT_EQ(rows.size(), 3);
    // Posizione follows the grid: 1 for recovery, 2 for disposal, 3 for art. 191. R13 at 2 t is
    // stored as 20000 with Umi 2; the D1 rows keep Kg (Umi 1).
    EXPECT_EQ(rows[0].mid(1), (QVariantList{1, "R13", 20000, 2}));
    EXPECT_EQ(rows[1].mid(1), (QVariantList{2, "D1", 15000, 1}));
    EXPECT_EQ(rows[2].mid(1), (QVariantList{3, "D1", 40000, 1}));
    EXPECT_FALSE(mg->zbb(0)->Enabled());
    EXPECT_TRUE(mg->zbb(1)->Enabled());
    showTabOf(mg, mg->panel().zbg(1));
    shot(mdiClientArea(), QStringLiteral("mg-sp-saved.png"));

    // Saving again with every quantity at 0 keeps the module and drops its rows.
    for (const char *code : {"D1"}) {
        typeCell(mg, 1, rowOf(mg->panel().zbg(1), code), 2, "0");
        typeCell(mg, 2, rowOf(mg->panel().zbg(2), code), 2, "0");
    }
    typeCell(mg, 0, rowOf(recovery, "R13"), 2, "0");
    click(mg->zbb(0));
    EXPECT_EQ(db.count("ModRif"), 1);
    EXPECT_TRUE(ops(mrID).isEmpty());
}

TEST_F(MgSpTest, StoredHeaderValuesShowAndSaveBackAsTheRulesSay)
{
    // Each case seeds header values, then checks which options show and what a save writes back.
    // Classes 1–3 map to options 0–2, while an unknown class such as 7 or -1 shows the first
    // option and saves class 1. Any unit, such as 9, saves back as 2.
    const struct
    {
        QVariant disc, d191, qty, unit;
        int optDisc, opt191;   // shown
        QVariantList stored;   // after a save: qtaDep, umiDep, discDep, qta191, umi191, disc191
    } cases[] = {
        {2, 3, 1.5, 1, 1, 2, {15000, 2, 2, 15000, 2, 3}},
        {3, 2, 1.5, 2, 2, 1, {15000, 2, 3, 15000, 2, 2}},
        {1, 0, 1.5, 2, 0, 0, {15000, 2, 1, 15000, 2, 1}},
        {7, -1, 1.5, 9, 0, 0, {15000, 2, 1, 15000, 2, 1}},
        // Imported rows hold nothing at zero: 0, the first options, then 0, unit 2, class 1.
        {QVariant(), QVariant(), QVariant(), QVariant(), 0, 0, {0, 2, 1, 0, 2, 1}},
    };
    for (const auto &c : cases) {
        db.connection().execute("DELETE FROM ModRif");
        // A null quantity stays NULL in the seeded row, so the last case has the header fields
        // empty.
        const QVariant qty = c.qty.isNull() ? QVariant() : fx::currency(c.qty.toDouble());
        const qint64 id = addMg({{"qtaDep", qty}, {"umiDep", c.unit}, {"discDep", c.disc}, {"qta191", qty},
                                 {"umi191", c.unit}, {"disc191", c.d191}, {"qtaMod", qty}, {"umiMod", c.unit}});
        MG_SP *mg = openMg();
        ASSERT_TRUE(mg);
        SCOPED_TRACE(c.disc.toString().toStdString());
        EXPECT_EQ(option(mg, false), c.optDisc);
        EXPECT_EQ(option(mg, true), c.opt191);
        EXPECT_EQ(mg->panel().zbt(0)->Value().toDouble(), c.qty.toDouble());
        EXPECT_FALSE(mg->zbb(0)->Enabled());
        EXPECT_TRUE(mg->zbb(1)->Enabled());
        // A change is needed before save is enabled; qtaMod gets the edit, so the other header
        // fields are written back only as the form read them.
        typeBox(mg, 2, "2");
        click(mg->zbb(0));
        EXPECT_EQ(header(id).mid(1, 6), c.stored);
        // qtaMod "2" is stored as 20000 in tonnes in every case.
        EXPECT_EQ(header(id).mid(7), (QVariantList{20000, 2}));
        close(mg->zbb(2));
    }
}

// Rows imported with codes the lists lack, or another Posizione, are kept by a save;
// of two rows of one section and code the later shows and the other goes.
TEST_F(MgSpTest, StoredRowsShowInTheirGridsAndRowsNoGridShowsSurviveASave)
{
    // Classes are seeded as 1 so the check below can focus on the rows.
    const qint64 mrID = addMg({{"discDep", 1}, {"disc191", 1}});
    addOp(mrID, 1, "R13", 2, 2);
    addOp(mrID, 2, "D1", 1, 1);
    // A second D1 row at Posizione 2, added later: the grid shows 6 t, and the save keeps this row
    // while the earlier 1 Kg one is removed.
    addOp(mrID, 2, "D1", 6, 2);
    addOp(mrID, 2, "D5", 1, 1);
    // Unit 9 has no match in the unit column, so the cell is blank, and the save writes it back as
    // Umi 0.
    addOp(mrID, 3, "D5", 3, 9);
    // A row with NULL qta and Umi shows 0,000 with a blank unit, and is absent from the rows after
    // the save.
    addOp(mrID, 3, "D12", QVariant(), QVariant());
    // The code D99 is not in any list, and the Posizione 5 row below belongs to no grid; both must
    // come through the save with their rrIDs.
    const qint64 offList = addOp(mrID, 2, "D99", 4, 1);
    const qint64 fifth = addOp(mrID, 5, "D1", 1, 1);
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    zebGrid *recovery = mg->panel().zbg(0), *disposal = mg->panel().zbg(1), *art191 = mg->panel().zbg(2);
    EXPECT_EQ(cell(recovery, rowOf(recovery, "R13"), 2), "2,000");
    EXPECT_EQ(cell(recovery, rowOf(recovery, "R13"), 3), "t");
    EXPECT_EQ(cell(disposal, rowOf(disposal, "D1"), 2), "6,000");
    EXPECT_EQ(cell(disposal, rowOf(disposal, "D1"), 3), "t");
    EXPECT_EQ(cell(art191, rowOf(art191, "D1"), 2), "0,000");
    EXPECT_EQ(cell(art191, rowOf(art191, "D5"), 2), "3,000");
    EXPECT_EQ(cell(art191, rowOf(art191, "D5"), 3), "");
    EXPECT_EQ(cell(art191, rowOf(art191, "D12"), 2), "0,000");
    EXPECT_EQ(cell(art191, rowOf(art191, "D12"), 3), "");
    EXPECT_FALSE(mg->zbb(0)->Enabled());

    // Only the qtaMod box is edited, so the save exercises the rows as read rather than as typed.
    typeBox(mg, 2, "1");
    click(mg->zbb(0));
    EXPECT_TRUE(script.shown().isEmpty());
    QSet<QString> rows;
    for (const QVariantList &r : ops(mrID))
        rows << QStringLiteral("%1 %2 %3 %4").arg(r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString());
    // Compared as a set because rrID order can change when duplicate rows are dropped; the entries
    // read Posizione, Codice, raw qta, Umi.
    EXPECT_EQ(rows, (QSet<QString>{"1 R13 20000 2", "2 D1 60000 2", "2 D5 10000 1", "3 D5 30000 0",
                                   "2 D99 40000 1", "5 D1 10000 1"}));
    EXPECT_EQ(db.scalar("SELECT Codice FROM RecRif WHERE rrID = ?", {offList}).toString(), "D99");
    EXPECT_EQ(db.scalar("SELECT Posizione FROM RecRif WHERE rrID = ?", {fifth}).toInt(), 5);
}

// Saving reuses existing rrIDs instead of deleting and inserting: row a, whose R1 went to 0, is
// rewritten as R13 at 5, while row b is untouched.
TEST_F(MgSpTest, AQuantityTo0AndAnotherTo5ReuseTheStoredRows)
{
    const qint64 mrID = addMg();
    const qint64 a = addOp(mrID, 1, "R1", 2, 1);
    const qint64 b = addOp(mrID, 2, "D1", 3, 1);
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    // The value the cell had is no change.
    typeCell(mg, 0, rowOf(mg->panel().zbg(0), "R1"), 2, "2");
    EXPECT_FALSE(mg->zbb(0)->Enabled());
    typeCell(mg, 0, rowOf(mg->panel().zbg(0), "R1"), 2, "0");
    typeCell(mg, 0, rowOf(mg->panel().zbg(0), "R13"), 2, "5");
    EXPECT_TRUE(mg->zbb(0)->Enabled());
    click(mg->zbb(0));
    const QList<QVariantList> rows = ops(mrID);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QVariantList{a, 1, "R13", 50000, 1}));
    EXPECT_EQ(rows[1], (QVariantList{b, 2, "D1", 30000, 1}));
}

// The import keeps values the boxes and cells cannot hold: passed over untouched they
// are written back as stored; a typed value replaces them.
TEST_F(MgSpTest, StoredValuesTheBoxesAndCellsCannotHoldStayUntilTyped)
{
    // A raw quantity larger than the box can show, used to check that an untouched box does not
    // round or truncate the stored value on save.
    const qint64 huge = Q_INT64_C(123456789012345); // 12,345,678,901.2345
    const qint64 mrID = addMg({{"qtaDep", QVariant::fromValue(Currency::fromRaw(huge))}, {"umiDep", 2}});
    // A negative quantity, stored raw as -50000, which the cell cannot hold as typed.
    addOp(mrID, 1, "R1", -5, 1);
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    zebGrid *recovery = mg->panel().zbg(0);
    // Through the box and the cell's editor without a key that edits them.
    showTabOf(mg, mg->panel().zbt(0));
    activate(mg);
    ASSERT_TRUE(mg->panel().zbt(0)->SetFocus());
    // Tab leaves the box without editing it, and F2 then Enter below pass through the cell's
    // editor the same way; neither may count as a change.
    key(Qt::Key_Tab);
    showTabOf(mg, recovery);
    ASSERT_TRUE(recovery->SetFocus());
    recovery->setRow(rowOf(recovery, "R1"));
    recovery->setCol(2);
    key(Qt::Key_F2);
    ASSERT_TRUE(recovery->Editing());
    key(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_FALSE(recovery->Editing());
    EXPECT_FALSE(mg->zbb(0)->Enabled());
    // The edit that enables save is made in an unrelated box, so the huge header and the negative
    // row are written back exactly as stored.
    typeBox(mg, 1, "3");
    click(mg->zbb(0));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(header(mrID).mid(1, 2), (QVariantList{huge, 2}));
    ASSERT_EQ(ops(mrID).size(), 1);
    EXPECT_EQ(ops(mrID)[0].mid(1), (QVariantList{1, "R1", -50000, 1}));

    // Typing real values replaces both: 7 gives 70000 and 4 gives 40000.
    typeBox(mg, 0, "7");
    typeCell(mg, 0, rowOf(recovery, "R1"), 2, "4");
    click(mg->zbb(0));
    EXPECT_EQ(header(mrID).mid(1, 2), (QVariantList{70000, 2}));
    ASSERT_EQ(ops(mrID).size(), 1);
    EXPECT_EQ(ops(mrID)[0].mid(1), (QVariantList{1, "R1", 40000, 1}));
}

// A value pasted or dropped into a box or a cell is an edit as a typed one is: it
// replaces the stored value the box or cell could not hold and marks the module.
TEST_F(MgSpTest, APastedOrDroppedValueReplacesAStoredOneAndMarksTheModule)
{
    const qint64 huge = Q_INT64_C(123456789012345); // 12,345,678,901.2345
    const qint64 mrID = addMg();
    addOp(mrID, 1, "R1", -5, 1);
    // Every paste way runs on freshly reset stored values, so each way must itself replace the
    // huge header and the -50000 cell.
    for (const PasteWay &way : pasteWays()) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(db.connection().execute("UPDATE ModRif SET qtaDep = ? WHERE mrID = ?", {huge, mrID}));
        ASSERT_TRUE(db.connection().execute("UPDATE RecRif SET qta = -50000 WHERE mrID = ?", {mrID}));
        MG_SP *mg = openMg();
        ASSERT_TRUE(mg);
        zebText *box = mg->panel().zbt(0);
        box->setOleDropMode(2);
        showTabOf(mg, box);
        activate(mg);
        ASSERT_TRUE(box->SetFocus());
        way.paste(box, QStringLiteral("7"));
        // Tab commits the pasted box; save must now be enabled and store 70000.
        key(Qt::Key_Tab);
        EXPECT_TRUE(mg->zbb(0)->Enabled());
        click(mg->zbb(0));
        EXPECT_EQ(header(mrID)[1], 70000);
        EXPECT_EQ(ops(mrID).value(0).value(3), -50000); // the cell left alone

        zebGrid *recovery = mg->panel().zbg(0);
        recovery->zbt()->setOleDropMode(2);
        showTabOf(mg, recovery);
        activate(mg);
        ASSERT_TRUE(recovery->SetFocus());
        recovery->setRow(rowOf(recovery, "R1"));
        recovery->setCol(2);
        key(Qt::Key_F2);
        ASSERT_TRUE(recovery->Editing());
        // The paste goes into the cell's open editor, and Enter commits it, which must yield 40000
        // for R1.
        way.paste(recovery->zbt(), QStringLiteral("4"));
        key(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_FALSE(recovery->Editing());
        EXPECT_TRUE(mg->zbb(0)->Enabled());
        click(mg->zbb(0));
        EXPECT_EQ(ops(mrID).value(0).mid(1), (QVariantList{1, "R1", 40000, 1}));
        // Each way closes the form so the next one reopens it and reads the reset values.
        close(mg->zbb(2));
    }
}

// The tab strip validates: what is typed in a box or a cell is committed before its
// panel goes, marks the module and is saved.
TEST_F(MgSpTest, AValueLeftInABoxOrCellByATabClickIsKeptAndSaved)
{
    // where 0 leaves "7" uncommitted in box 0, and where 1 leaves "8" in an open editor on
    // recovery row 1, code R1.
    for (int where = 0; where < 2; ++where) {
        SCOPED_TRACE(where);
        db.connection().execute("DELETE FROM ModRif");
        MG_SP *mg = openMg();
        ASSERT_TRUE(mg);
        if (where == 0) {
            showTabOf(mg, mg->panel().zbt(0));
            activate(mg);
            ASSERT_TRUE(mg->panel().zbt(0)->SetFocus());
            // Typed straight into the edit box with no commit key, so only the tab change can
            // commit it.
            QTest::keyClicks(mg->panel().zbt(0)->editBox(), "7");
        } else {
            typeCell(mg, 0, 1, 2, "8", false);
        }
        // A click as the user makes it, through the window.
        QTabBar *bar = mg->panel().ts()->bar();
        // The click is sent to the window at the tab's mapped centre, so it goes through the tab
        // bar's own mouse handling, including its validation.
        QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, {},
                          bar->mapTo(bar->window(), bar->tabRect(3).center()));
        settle();
        // Tab-bar index 3 is the zero-based fourth tab and shows panel 3, while the panel that
        // held the edit is hidden: panel 1 for the box, panel 0 for the grid.
        EXPECT_EQ(mg->panel().tabCorrente(), 3);
        EXPECT_TRUE(mg->panel().zblPan(3)->isVisible());
        EXPECT_FALSE(mg->panel().zblPan(where == 0 ? 1 : 0)->isVisible());
        EXPECT_TRUE(mg->zbb(0)->Enabled());
        click(mg->zbb(0));
        const qint64 mrID = db.scalar("SELECT mrID FROM ModRif").toLongLong();
        if (where == 0) {
            // 7 committed to qtaDep is stored as 70000; 8 in R1's cell is stored as 80000.
            EXPECT_EQ(header(mrID)[1], 70000);
        } else {
            EXPECT_EQ(ops(mrID).value(0).mid(1), (QVariantList{1, "R1", 80000, 1}));
        }
        close(mg->zbb(2));
    }
}

// Delete asks only for confirmation, even with unsaved edits; No keeps everything, and Yes removes
// the module and its rows, closes the form, and returns the card usable and expanded.
TEST_F(MgSpTest, DeletingAChangedModuleAsksOnlyTheConfirmationAndCloses)
{
    const qint64 mrID = addMg();
    addOp(mrID, 1, "R1", 2, 1);
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    QPointer<MG_SP> guard(mg);
    typeBox(mg, 2, "9");
    script.expect(No);
    click(mg->zbb(1));
    EXPECT_TRUE(guard);
    EXPECT_EQ(db.count("ModRif"), 1);
    script.expect(Yes);
    click(mg->zbb(1));
    settle();
    // Two identical confirmation texts, one per click; no save prompt appears between them.
    EXPECT_EQ(texts(), (QStringList{"Elimino modulo MG-SP\nsei sicuro?", "Elimino modulo MG-SP\nsei sicuro?"}));
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(db.count("ModRif"), 0);
    EXPECT_EQ(db.count("RecRif"), 0);
    EXPECT_EQ(moduloAperto, 0);
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->collapsed());
    EXPECT_TRUE(card->isEnabled());
}

TEST_F(MgSpTest, ClosingAChangedModuleAsksToSave)
{
    const struct
    {
        int answer;
        bool closed;
        qint64 modules;
    } cases[] = {{Yes, true, 1}, {No, true, 0}, {Cancel, false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        db.connection().execute("DELETE FROM ModRif");
        script.clear();
        MG_SP *mg = openMg();
        ASSERT_TRUE(mg);
        QPointer<MG_SP> guard(mg);
        typeBox(mg, 0, "1");
        script.expect(c.answer);
        close(mg->zbb(2));
        EXPECT_EQ(texts(), QStringList{Prompt});
        EXPECT_EQ(guard.isNull(), c.closed);
        EXPECT_EQ(db.count("ModRif"), c.modules);
        if (guard) {
            EXPECT_TRUE(mg->zbb(0)->Enabled());
            // The form left open by Cancel is unloaded directly, so the next case starts with no
            // module open.
            FormWindow::find(mg)->unload(4);
            settle();
        }
        EXPECT_EQ(moduloAperto, 0);
    }
}

// A refused RecRif insert must leave the stored header and rows as they were and keep the form
// marked changed, so the user can retry.
TEST_F(MgSpTest, ARefusedOperationRowLeavesModuleAndRowsAsTheyWere)
{
    // A stored module: header and rows stay, the module stays changed.
    const qint64 mrID = addMg({{"qtaMod", fx::currency(1)}, {"umiMod", 2}, {"discDep", 1}, {"disc191", 1}});
    const qint64 kept = addOp(mrID, 1, "R1", 2, 1);
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    refuseInserts("RecRif");
    typeBox(mg, 2, "5");
    typeCell(mg, 0, rowOf(mg->panel().zbg(0), "R13"), 2, "3");
    script.expect(1);
    click(mg->zbb(0));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains("rifiutato")) << qPrintable(texts()[0]);
    // qtaMod keeps 10000 (fx::currency(1)) rather than the typed 5, so the header update was not
    // kept once the row insert failed.
    EXPECT_EQ(header(mrID).mid(7), (QVariantList{10000, 2}));
    EXPECT_EQ(ops(mrID), (QList<QVariantList>{{kept, 1, "R1", 20000, 1}}));
    EXPECT_TRUE(mg->zbb(0)->Enabled());
    EXPECT_TRUE(mg->zbb(1)->Enabled());
    FormWindow::find(mg)->unload(4);
    settle();

    // A first save: nothing stored, still changed, nothing to delete.
    db.connection().execute("DELETE FROM ModRif");
    script.clear();
    mg = openMg();
    ASSERT_TRUE(mg);
    // Row 1 of recovery is R1; typing 3 is stored as 30000 once saving works.
    typeCell(mg, 0, 1, 2, "3");
    script.expect(1);
    click(mg->zbb(0));
    // Still one message: script was not cleared, so texts() accumulates, and the failed first save
    // added only one.
    EXPECT_EQ(texts().size(), 1);
    EXPECT_EQ(db.count("ModRif"), 0);
    EXPECT_EQ(db.count("RecRif"), 0);
    // A failed first save must leave the form with no module id and delete disabled, so nothing
    // half-created is pointed at.
    EXPECT_EQ(mg->idModulo(), 0);
    EXPECT_TRUE(mg->zbb(0)->Enabled());
    EXPECT_FALSE(mg->zbb(1)->Enabled());

    // Once the database takes it, the same form stores one module with its row.
    db.connection().execute("DROP TRIGGER refuse_RecRif");
    click(mg->zbb(0));
    EXPECT_EQ(texts().size(), 1);
    EXPECT_EQ(db.count("ModRif"), 1);
    EXPECT_EQ(ops(mg->idModulo()).value(0).mid(1), (QVariantList{1, "R1", 30000, 1}));
    EXPECT_TRUE(mg->zbb(1)->Enabled());
    // ... and deletes that module.
    script.expect(Yes);
    click(mg->zbb(1));
    EXPECT_EQ(db.count("ModRif"), 0);
    EXPECT_EQ(db.count("RecRif"), 0);
}

// Another program writes the module's rows while it is open: a row the user left is
// no conflict and the user's own saves follow one another; a row the user changes that
// changed since is refused at every save, the other program's values kept in the file
// and the user's in the grid.
TEST_F(MgSpTest, ARowAnotherProgramChangedIsNeverWrittenOver)
{
    // The other program's change to D1, a row the user did not touch, is kept. Two of the user's
    // own saves in a row must not conflict with each other.
    const qint64 mrID = addMg();
    const qint64 r1 = addOp(mrID, 1, "R1", 2, 1);
    const qint64 d1 = addOp(mrID, 2, "D1", 3, 1);
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    zebGrid *recovery = mg->panel().zbg(0);
    ASSERT_TRUE(writeAsAnotherProgram(db.path(), "UPDATE RecRif SET qta = 90000 WHERE Codice = 'D1'"));
    typeCell(mg, 0, rowOf(recovery, "R1"), 2, "5");
    click(mg->zbb(0));
    typeCell(mg, 0, rowOf(recovery, "R1"), 2, "6");
    click(mg->zbb(0));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(ops(mrID), (QList<QVariantList>{{r1, 1, "R1", 60000, 1}, {d1, 2, "D1", 90000, 1}}));

    // Now the other program changes R1 itself; the user's later edit of R1 is refused, the file
    // keeps 40000, and the grid keeps the user's 7.
    ASSERT_TRUE(writeAsAnotherProgram(db.path(), "UPDATE RecRif SET qta = 40000 WHERE Codice = 'R1'"));
    typeCell(mg, 0, rowOf(recovery, "R1"), 2, "7");
    expectRefusedTwice(mg, "RecRif", [&] {
        EXPECT_EQ(ops(mrID), (QList<QVariantList>{{r1, 1, "R1", 40000, 1}, {d1, 2, "D1", 90000, 1}}));
        EXPECT_EQ(cell(recovery, rowOf(recovery, "R1"), 2), "7,000");
    });
}

// Another program adds a row to the module while it is open. Under a code whose grid
// row the user left, at nothing or at a loaded row of that code, it is the other
// program's: it stays, and the user's saves follow one another. Where the user's new
// row goes, every save is refused.
TEST_F(MgSpTest, ARowAnotherProgramAddedIsWrittenOverOnlyWhereTheUserWrites)
{
    // The other program inserts R13, D1 or R99, 7 Kg, before the user types 5 then 6 at the typed
    // code. Only when the user's new R13 row lands on the other program's row is every save
    // refused.
    const struct
    {
        const char *name;
        int pos;            // the other program's row: 7 Kg of `code` at Posizione `pos`
        const char *code;
        const char *typed;  // the user's code in the recovery grid, typed 5 then 6
        bool refused;
        QStringList after;  // Posizione, Codice, qta, Umi of the module's rows, 5 typed
    } cases[] = {
        {"where the grid shows nothing", 1, "R13", "R1", false, {"1 R1 50000 1", "1 R13 70000 1", "2 D1 30000 1"}},
        {"beside a row of its code the user left", 2, "D1", "R1", false,
         {"1 R1 50000 1", "2 D1 30000 1", "2 D1 70000 1"}},
        {"under a code no grid shows", 1, "R99", "R1", false, {"1 R1 50000 1", "1 R99 70000 1", "2 D1 30000 1"}},
        {"where the user's new row goes", 1, "R13", "R13", true, {"1 R1 20000 1", "1 R13 70000 1", "2 D1 30000 1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // RecRif is emptied explicitly, as well as ModRif, so each case starts from exactly the
        // two seeded rows.
        db.connection().execute("DELETE FROM RecRif");
        db.connection().execute("DELETE FROM ModRif");
        const qint64 mrID = addMg();
        addOp(mrID, 1, "R1", 2, 1);
        addOp(mrID, 2, "D1", 3, 1);
        script.clear();
        MG_SP *mg = openMg();
        ASSERT_TRUE(mg);
        zebGrid *recovery = mg->panel().zbg(0);
        ASSERT_TRUE(writeAsAnotherProgram(
            db.path(), QStringLiteral("INSERT INTO RecRif (mrID, Posizione, Codice, qta, Umi) VALUES (%1, %2, '%3', "
                                      "70000, 1)")
                           .arg(mrID)
                           .arg(c.pos)
                           .arg(QLatin1String(c.code))));
        // Sorted so the comparison ignores rrID order, which depends on where inserted rows land.
        const auto stored = [&] {
            QStringList out;
            for (const QVariantList &r : ops(mrID))
                out << QStringLiteral("%1 %2 %3 %4").arg(r[1].toString(), r[2].toString(), r[3].toString(),
                                                          r[4].toString());
            out.sort();
            return out;
        };
        typeCell(mg, 0, rowOf(recovery, c.typed), 2, "5");
        if (c.refused) {
            expectRefusedTwice(mg, "RecRif", [&] {
                EXPECT_EQ(stored(), c.after);
                EXPECT_EQ(cell(recovery, rowOf(recovery, c.typed), 2), "5,000");
            });
        } else {
            click(mg->zbb(0));
            EXPECT_TRUE(texts().isEmpty());
            EXPECT_EQ(stored(), c.after);
            typeCell(mg, 0, rowOf(recovery, c.typed), 2, "6");
            click(mg->zbb(0));
            EXPECT_TRUE(texts().isEmpty());
            QStringList again = c.after;
            // The second save changes only the user's R1 row from 50000 to 60000; the other
            // program's row must be untouched.
            again.replaceInStrings("1 R1 50000", "1 R1 60000");
            EXPECT_EQ(stored(), again);
        }
        // Unloaded directly so a refused case's pending changes cause no save prompt before the
        // next case.
        FormWindow::find(mg)->unload(4);
        settle();
    }
}

// The module's own row: a save refused halfway (an operation row refused) leaves it
// as read, so the next save goes through; changed by another program, it is refused
// at every try.
TEST_F(MgSpTest, AModuleRowAnotherProgramChangedIsNeverWrittenOver)
{
    const qint64 mrID = addMg();
    addOp(mrID, 1, "R1", 2, 1);
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    zebGrid *recovery = mg->panel().zbg(0);
    // Refuses every RecRif update, so the save fails after reading the module but before finishing
    // its rows.
    ASSERT_TRUE(db.connection().execute(
        "CREATE TRIGGER Refuse BEFORE UPDATE ON RecRif BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END"));
    typeCell(mg, 0, rowOf(recovery, "R1"), 2, "5");
    script.expect(1);
    click(mg->zbb(0));
    ASSERT_EQ(texts().size(), 1);
    EXPECT_TRUE(texts()[0].contains("riga rifiutata"));
    ASSERT_TRUE(db.connection().execute("DROP TRIGGER Refuse"));
    script.clear();
    // The retry must succeed: the failed save must not have left the module row recorded as
    // changed by someone else.
    click(mg->zbb(0));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(ops(mrID).value(0).value(3), 50000);

    // Another program now changes discDep, so every save attempt is refused with the ModRif
    // conflict, discDep stays 3, and the operation row keeps 50000.
    ASSERT_TRUE(writeAsAnotherProgram(
        db.path(), QStringLiteral("UPDATE ModRif SET discDep = 3 WHERE mrID = %1").arg(mrID)));
    typeCell(mg, 0, rowOf(recovery, "R1"), 2, "6");
    expectRefusedTwice(mg, "ModRif", [&] {
        EXPECT_EQ(db.scalar("SELECT discDep FROM ModRif WHERE mrID = ?", {mrID}).toInt(), 3);
        EXPECT_EQ(ops(mrID).value(0).value(3), 50000);
    });
}

// With the shipped code lists loaded, the recovery grid lists R0..R13 (14 rows) and both D grids
// list D1..D15 (15 rows) with descriptions.
TEST_F(MgSpTest, TheShippedListsFillTheGrids)
{
    QString error;
    ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {}, &error)) << error.toStdString();
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    zebGrid *recovery = mg->panel().zbg(0);
    ASSERT_EQ(recovery->Rows(), 14);
    EXPECT_EQ(cell(recovery, 1, 0), "R0");
    EXPECT_EQ(cell(recovery, 14, 0), "R13");
    for (int g : {1, 2}) {
        zebGrid *grid = mg->panel().zbg(g);
        ASSERT_EQ(grid->Rows(), 15) << g;
        EXPECT_EQ(cell(grid, 1, 0), "D1") << g;
        EXPECT_EQ(cell(grid, 15, 0), "D15") << g;
        EXPECT_EQ(cell(grid, 1, 1), "Deposito sul o nel suolo (a esempio discarica)") << g;
    }
    // Row 15 of the art. 191 grid is D15; 1 is stored at Posizione 3 as 10000.
    typeCell(mg, 2, 15, 2, "1");
    click(mg->zbb(0));
    EXPECT_EQ(ops(mg->idModulo()).value(0).mid(1), (QVariantList{3, "D15", 10000, 1}));
}

TEST_F(MgSpTest, LookLayoutAndHelp)
{
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    EXPECT_EQ(mg->property("HelpContextID").toInt(), 9);
    MgPanel &p = mg->panel();
    // Positions are compared in twips, so pixel sizes are converted with the fixture's
    // twips-per-pixel factors.
    const int tx = twipsPerPixelX, ty = twipsPerPixelY;
    const int width = mg->width() * tx;
    // Every panel sits between the tab strip's bottom and the top of zbl(1), and spans the form's
    // full width.
    const int bar = mg->zbl(1)->Top();
    EXPECT_EQ(p.ts()->Width(), width);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.zblPan(i)->Top(), p.ts()->Top() + p.ts()->Height()) << i;
        EXPECT_EQ(p.zblPan(i)->Top() + p.zblPan(i)->Height(), bar) << i;
        EXPECT_EQ(p.zblPan(i)->Width(), width) << i;
        EXPECT_EQ(p.zblPan(i)->isVisible(), i == 0) << i;
    }
    EXPECT_EQ(p.zbg(0)->Height(), p.zblPan(0)->Height());
    for (int d = 0; d < 2; ++d) {
        // The frame in each disposal panel ends 4 pixels (in twips) above the panel's bottom, and
        // the grid above it ends 4 pixels above the frame.
        EXPECT_EQ(p.frmDep(d)->Top() + p.frmDep(d)->Height(), p.zblPan(d + 1)->Height() - 4 * ty) << d;
        EXPECT_EQ(p.zbg(d + 1)->Height(), p.frmDep(d)->Top() - 4 * ty) << d;
    }
    // The delete button is centred, and the save and close buttons keep equal margins from the two
    // edges.
    EXPECT_EQ(mg->zbb(1)->Left(), (width - mg->zbb(1)->Width()) / 2);
    EXPECT_EQ(width - mg->zbb(2)->Left() - mg->zbb(2)->Width(), mg->zbb(0)->Left());
    for (int g = 0; g < 3; ++g) {
        zebGrid *grid = p.zbg(g);
        showTabOf(mg, grid);
        EXPECT_EQ(grid->hfg()->property("HelpContextID").toInt(), 9) << g;
        EXPECT_EQ(grid->hfg()->FixedCols(), 2) << g;
        EXPECT_EQ(grid->colWidth(0), 570) << g;
        EXPECT_EQ(grid->colWidth(2), 2100) << g;
        EXPECT_EQ(grid->colWidth(3), 1200) << g;
        EXPECT_GT(grid->colWidth(1), 3000) << g;
        // Every row's description cell is checked for the same fore colour and for no highlight
        // against the grid's back colour.
        for (int r = 1; r <= grid->Rows(); ++r) {
            grid->setRow(r);
            grid->setCol(1);
            EXPECT_EQ(grid->cellForeColor(), OleColor(64)) << g << " " << r;
            EXPECT_EQ(grid->cellBackColor(), grid->BackColor()) << g << " " << r;
        }
    }
    // No row goes with the Delete key.
    showTabOf(mg, p.zbg(0));
    const int rows = p.zbg(0)->Rows();
    activate(mg);
    ASSERT_TRUE(p.zbg(0)->SetFocus());
    p.zbg(0)->setRow(1);
    p.zbg(0)->setCol(2);
    // Delete on a quantity cell must neither remove a row nor mark the module changed.
    key(Qt::Key_Delete);
    EXPECT_EQ(p.zbg(0)->Rows(), rows);
    EXPECT_FALSE(mg->zbb(0)->Enabled());
}

// A list row without a code shows nothing stored and stores nothing: a row written
// without a code could never be shown again.
TEST_F(MgSpTest, AListRowWithoutCodeMatchesNoStoredRow)
{
    // A list entry with no code: its grid row must match neither the blank-code nor the NULL-code
    // stored row, and typing on it must store nothing.
    db.insert("Codici", {{"codType", 2}, {"codNumb", 20}, {"codAlfa", QVariant()}, {"codDesc", "Senza codice"}});
    const qint64 mrID = addMg();
    const qint64 blank = addOp(mrID, 2, "", 5, 1);
    const qint64 null = addOp(mrID, 2, QVariant(), 6, 1);
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    zebGrid *disposal = mg->panel().zbg(1);
    // The codeless entry adds a fifth disposal row, shown at 0,000 even though stored rows with
    // blank and NULL codes exist.
    ASSERT_EQ(disposal->Rows(), 5);
    EXPECT_EQ(cell(disposal, 5, 0), "");
    EXPECT_EQ(cell(disposal, 5, 1), "Senza codice");
    EXPECT_EQ(cell(disposal, 5, 2), "0,000");
    typeCell(mg, 1, 5, 2, "7");
    click(mg->zbb(0));
    // Still exactly the two seeded rows with their own quantities, so the 7 typed on the codeless
    // row was not written.
    EXPECT_EQ(db.count("RecRif"), 2);
    EXPECT_EQ(db.scalar("SELECT CAST(qta AS INTEGER) FROM RecRif WHERE rrID = ?", {blank}).toLongLong(), 50000);
    EXPECT_EQ(db.scalar("SELECT CAST(qta AS INTEGER) FROM RecRif WHERE rrID = ?", {null}).toLongLong(), 60000);
}

// Two MG rows under one card (never written by the form): the first shows and is saved.
TEST_F(MgSpTest, TwoModulesOfOneCardShowTheFirst)
{
    // Two modules on one card: the form opens the first one added and saves into it, leaving the
    // second's qtaMod at 20000.
    const qint64 first = addMg({{"qtaMod", fx::currency(1)}});
    const qint64 second = addMg({{"qtaMod", fx::currency(2)}});
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    EXPECT_EQ(mg->idModulo(), first);
    EXPECT_EQ(mg->panel().zbt(2)->Value().toDouble(), 1.0);
    typeBox(mg, 2, "3");
    click(mg->zbb(0));
    EXPECT_EQ(header(first)[7], 30000);
    EXPECT_EQ(header(second)[7], 20000);
}

TEST_F(MgSpTest, ARefusedDeleteLeavesTheModuleShown)
{
    const qint64 mrID = addMg();
    addOp(mrID, 1, "R1", 2, 1);
    MG_SP *mg = openMg();
    ASSERT_TRUE(mg);
    QPointer<MG_SP> guard(mg);
    // The trigger refuses deleting any ModRif row, so the confirmed delete fails.
    ASSERT_TRUE(dbClass->quvCnn.execute(
        "CREATE TRIGGER keep BEFORE DELETE ON ModRif BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    // Yes answers the confirmation, and 1 acknowledges the error message that follows.
    script.expect(Yes);
    script.expect(1);
    click(mg->zbb(1));
    ASSERT_EQ(texts().size(), 2);
    EXPECT_TRUE(texts()[1].contains("rifiutato")) << qPrintable(texts()[1]);
    // After the refusal the form stays open on the same module, delete is still available, the row
    // is kept, and the module stays open as type 4.
    EXPECT_TRUE(guard);
    EXPECT_EQ(mg->idModulo(), mrID);
    EXPECT_TRUE(mg->zbb(1)->Enabled());
    EXPECT_EQ(db.count("RecRif"), 1);
    EXPECT_EQ(moduloAperto, 4);
}

} // namespace
