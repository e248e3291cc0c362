/*
 * Exercises zebGrid's in-cell editing with real key and mouse events on a loaded form. EditForm
 * loads a grid of four editable columns and logs each grid signal as one text line, in the order
 * it arrives. It also lets a test hook into RequestEdit and ValidateEdit to cancel or replace
 * values. Its helpers send each keystroke to whichever widget holds the focus and settle after it,
 * so a key that opens the editor can be followed by events on the editor itself. Each test then
 * checks the log, the focus, the current cell and the written cell text.
 */
#include "GridFixture.h"

#include "controls/comboKgt/comboKgt.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

// Text (editable, 6), quantity, unit and date columns, all editable.
const QByteArray kEditColumns = R"(
    <property name="Cols">5</property>
    <property name="Col01Caption">Cod.</property><property name="Col01Width">900</property>
    <property name="Col01Len">6</property><property name="Col01Edit">True</property>
    <property name="Col02Caption">Quantità</property><property name="Col02Width">1500</property>
    <property name="Col02Mask">#,##0.000</property><property name="Col02Type">3</property>
    <property name="Col02Len">7</property><property name="Col02Dec">3</property>
    <property name="Col02Align">7</property><property name="Col02Edit">True</property>
    <property name="Col03Caption">Umi</property><property name="Col03Width">600</property>
    <property name="Col03Type">5</property><property name="Col03Edit">True</property>
    <property name="Col04Caption">Data</property><property name="Col04Width">1200</property>
    <property name="Col04Type">1</property><property name="Col04Edit">True</property>)";

// Writes "null" for a null QVariant, so a log line tells a cleared value apart from one that
// converts to an empty string.
QString show(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("null") : v.toString();
}

// A grid of editable columns with its events logged in order.
struct EditForm : GridForm
{
    // Signal log, one line per raised signal, with bools printed as 0 or 1 and values passed
    // through show. Tests clear it through at, or directly, before the part they check.
    QStringList events;
    // Optional hooks that run after the RequestEdit and ValidateEdit log lines are written. The
    // log therefore shows the arguments as the grid passed them, before a hook changes Cancel or
    // the value.
    std::function<void(bool &, int &, QVariant &)> onRequestEdit;
    std::function<void(bool &, QVariant &)> onValidateEdit;
    // Copied into Cancel on every RequestDelete, which lets a test refuse a row removal.
    bool cancelDelete = false;

    // Loads kEditColumns with a Rows property of rows and any extra properties after it, connects
    // the logging slots and gives the grid focus. Returns false when loading fails or the focus
    // does not land on the inner hfg view, because every key sent later goes to the focused
    // widget.
    bool openGrid(int rows, const QByteArray &extra = "")
    {
        if (!openWith(kEditColumns + "<property name=\"Rows\">" + QByteArray::number(rows) + "</property>" + extra))
            return false;
        // Only the key code is logged; the second argument of KeyDown is ignored.
        QObject::connect(g, &zebGrid::KeyDown, [this](int &k, int &) { events << QStringLiteral("KeyDown %1").arg(k); });
        QObject::connect(g, &zebGrid::KeyPress, [this](int &k) { events << QStringLiteral("KeyPress %1").arg(k); });
        QObject::connect(g, &zebGrid::DblClick, [this] { events << QStringLiteral("DblClick"); });
        QObject::connect(g, &zebGrid::RowColChange, [this] { events << QStringLiteral("RowColChange"); });
        QObject::connect(g, &zebGrid::RequestEdit, [this](bool &Cancel, int &KeyAscii, QVariant &Valore) {
            events << QStringLiteral("RequestEdit %1 %2 %3").arg(Cancel).arg(KeyAscii).arg(show(Valore));
            if (onRequestEdit)
                onRequestEdit(Cancel, KeyAscii, Valore);
        });
        QObject::connect(g, &zebGrid::ValidateEdit, [this](bool &Cancel, QVariant &Valore) {
            events << QStringLiteral("ValidateEdit %1 %2").arg(Cancel).arg(show(Valore));
            if (onValidateEdit)
                onValidateEdit(Cancel, Valore);
        });
        QObject::connect(g, &zebGrid::RequestInsert, [this](bool &) { events << QStringLiteral("RequestInsert"); });
        QObject::connect(g, &zebGrid::RequestDelete, [this](bool &Cancel) {
            events << QStringLiteral("RequestDelete");
            Cancel = cancelDelete;
        });
        if (!g->SetFocus() || focus() != g->hfg())
            return false;
        return true;
    }

    // Puts the current cell on (r, c) and forgets the events so far.
    void at(int r, int c)
    {
        // Row is set before column. Either move may raise RowColChange, which the clear below
        // drops, so a test's log starts with its own keystrokes.
        g->setRow(r);
        g->setCol(c);
        events.clear();
    }

    // A key pressed and released in whatever has the focus, queued keystrokes included.
    void key(Qt::Key k, const QString &text = {}, Qt::KeyboardModifiers mods = {})
    {
        // Press and release are each sent to focus() at that moment. When the press opens the
        // editor, the release therefore reaches the editor rather than the grid. Settling after
        // each lets queued keystrokes and deferred focus changes run.
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(focus(), &press);
        settle();
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(focus(), &release);
        settle();
    }
    void type(const QString &chars)
    {
        // Each character is sent as the key of its upper-case form, with the character itself as
        // text, so "ab" sends Key_A with "a" and then Key_B with "b".
        for (QChar c : chars)
            key(Qt::Key(c.toUpper().unicode()), QString(c));
    }

    // Grid row r sits at view row r - 1 while the column indexes match; the point is in viewport
    // pixels.
    QPoint cellCentre(int r, int c) const { return g->hfg()->visualItemRect(g->hfg()->item(r - 1, c)).center(); }
    void click(int r, int c, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(g->hfg()->viewport(), button, {}, cellCentre(r, c));
        settle();
    }

    QString cell(int r, int c) const { return g->hfg()->TextMatrix(r, c); }
    // Counts as open only when the grid reports Editing, the text editor is shown and its edit box
    // holds the focus. The unit picker test checks its own widgets instead.
    bool editorOpen() const { return g->Editing() && g->zbt()->isVisible() && focus() == g->zbt()->editBox(); }
};

} // namespace

TEST(zebGridEditing, TypingANumberAndEnterWritesItAndMovesToTheNextEditableColumn)
{
    EditForm f;
    ASSERT_TRUE(f.openGrid(2));
    f.at(1, 2);
    // On the quantity column at (1, 2), the digit raises RequestEdit with key 53 and is then
    // passed on to the opened editor, which shows it.
    f.key(Qt::Key_5, "5");
    ASSERT_TRUE(f.editorOpen());
    EXPECT_EQ(f.g->zbt()->Text(), QStringLiteral("5"));
    // The editor lies over the cell.
    const QRect cellRect = f.g->hfg()->visualItemRect(f.g->hfg()->item(0, 2));
    const QPoint cellTopLeft = f.g->hfg()->viewport()->mapTo(f.g, cellRect.topLeft());
    // The editor sits 2 pixels above and left of the cell's top-left corner in grid coordinates
    // and is 2 pixels wider than the column.
    EXPECT_EQ(f.g->zbt()->geometry().topLeft(), cellTopLeft - QPoint(2, 2));
    EXPECT_EQ(f.g->zbt()->width(), f.g->hfg()->columnWidth(2) + 2);
    // The current cell shows the unfocused colours while the editor is open.
    EXPECT_EQ(f.g->hfg()->palette().color(QPalette::Active, QPalette::Highlight),
              toQColor(f.g->BackColorUnsel(), f.g->palette()));

    f.key(Qt::Key_Return, "\r");
    // The digit is logged twice: once on the grid before RequestEdit, and once more from the
    // editor. Enter then validates the value 5, and the move to column 3 raises RowColChange last.
    EXPECT_EQ(f.events, (QStringList{"KeyDown 53", "KeyPress 53", "RequestEdit 0 53 0", "KeyDown 53", "KeyPress 53",
                                     "KeyDown 13", "KeyPress 13", "ValidateEdit 0 5", "RowColChange"}));
    // The stored value is shown through the column's #,##0.000 mask, with a comma as the decimal
    // separator.
    EXPECT_EQ(f.cell(1, 2), QStringLiteral("5,000"));
    EXPECT_EQ(f.g->Row(), 1);
    EXPECT_EQ(f.g->Col(), 3);
    EXPECT_EQ(f.focus(), f.g->hfg());
    EXPECT_FALSE(f.g->Editing());
    EXPECT_FALSE(f.g->zbt()->isVisible());
    EXPECT_EQ(f.g->hfg()->palette().color(QPalette::Active, QPalette::Highlight),
              toQColor(f.g->BackColorSel(), f.g->palette()));
}

TEST(zebGridEditing, OnlyFittingCharactersEnterF2AndSecondClicksStartAnEdit)
{
    EditForm f;
    ASSERT_TRUE(f.openGrid(2));
    struct Case { int col; Qt::Key key; const char *text; bool starts; };
    // The quantity column starts an edit only on digits. The date column starts on 3 but not on 4.
    // The text column starts on a letter or + but not on a space. Return and F2 start an edit on
    // any column.
    const Case cases[] = {
        {2, Qt::Key_Space, " ", false}, {2, Qt::Key_Minus, "-", false}, {2, Qt::Key_Comma, ",", false},
        {2, Qt::Key_A, "a", false},     {2, Qt::Key_7, "7", true},     {4, Qt::Key_4, "4", false},
        {4, Qt::Key_3, "3", true},      {1, Qt::Key_A, "a", true},     {1, Qt::Key_Space, " ", false},
        {1, Qt::Key_Plus, "+", true},   {2, Qt::Key_Return, "\r", true}, {4, Qt::Key_F2, "", true},
        // A key whose character lies outside the code page types nothing.
        {1, Qt::Key_A, "\u03b1", false},
    };
    for (const Case &c : cases) {
        f.at(1, c.col);
        f.key(c.key, QString::fromUtf8(c.text));
        EXPECT_EQ(f.editorOpen(), c.starts) << c.col << " " << c.text;
        if (f.g->Editing()) {
            // Return and F2 bring no typed character, and the date editor shows its own layout, so
            // only the other cases compare the editor text with the key.
            if (c.key != Qt::Key_Return && c.key != Qt::Key_F2 && c.col != 4) {
                EXPECT_EQ(f.g->zbt()->Text().toLower(), QString::fromLatin1(c.text)) << c.text;
            }
            if (c.col == 4 && c.key == Qt::Key_3)
                f.type("1012012"); // a whole date, so that Esc can write it
            // Esc closes the editor and writes its text, so each case ends with the grid focused
            // and not editing before the next case starts.
            f.key(Qt::Key_Escape, QString(QChar(27)));
        }
        ASSERT_FALSE(f.g->Editing());
        EXPECT_EQ(f.focus(), f.g->hfg());
    }
    // The last Esc that wrote to column 1 was the + case; the later letter outside the code page
    // opened no editor.
    EXPECT_EQ(f.cell(1, 1), QStringLiteral("+"));

    // Two single clicks on the same cell open the editor; a double click does not,
    // nor does a right click between the two.
    f.at(2, 1);
    // Starting from (2, 1), the first click only moves the current cell to (2, 2). The second
    // click on the now current cell opens the editor.
    f.click(2, 2);
    EXPECT_FALSE(f.g->Editing());
    f.click(2, 2);
    EXPECT_TRUE(f.editorOpen());
    f.key(Qt::Key_Escape, QString(QChar(27)));
    f.at(1, 1);
    // The current cell was reset to (1, 1), so the double click lands on a cell that was not
    // current.
    QTest::mouseDClick(f.g->hfg()->viewport(), Qt::LeftButton, {}, f.cellCentre(2, 1));
    settle();
    EXPECT_FALSE(f.g->Editing());
    EXPECT_TRUE(f.events.contains("DblClick"));
    f.click(2, 2);
    f.click(2, 2, Qt::RightButton);
    f.click(2, 2);
    EXPECT_FALSE(f.g->Editing());
    EXPECT_EQ(f.g->Row(), 2);
    EXPECT_EQ(f.g->Col(), 2);

    // A click inside a block of cells only shrinks the selection to the current cell.
    f.g->hfg()->setRowSel(1);
    f.g->hfg()->setColSel(4);
    f.click(2, 2);
    EXPECT_FALSE(f.g->Editing());
    EXPECT_EQ(f.g->hfg()->RowSel(), 2);
    EXPECT_EQ(f.g->hfg()->ColSel(), 2);
}

TEST(zebGridEditing, WithoutDataRowsNothingEditsAndDeleteDoesNothing)
{
    EditForm f;
    // With Rows 0 the view keeps its header and one blank row, and every input below must leave it
    // that way.
    ASSERT_TRUE(f.openGrid(0, R"(<property name="AllowDelete">True</property>)"));
    f.events.clear();
    f.key(Qt::Key_Return, "\r");
    f.key(Qt::Key_F2);
    f.key(Qt::Key_5, "5");
    f.click(1, 2);
    f.click(1, 2);
    f.key(Qt::Key_Delete);
    // Even the Editing property is refused when there are no data rows.
    f.g->setEditing(true);
    EXPECT_FALSE(f.g->Editing());
    EXPECT_FALSE(f.events.contains("RequestDelete"));
    EXPECT_TRUE(f.events.filter("RequestEdit").isEmpty());
    EXPECT_EQ(f.g->hfg()->Rows(), 2);
}

TEST(zebGridEditing, EnterMovesByAutoTab)
{
    struct Case { int autoTab; int row; int col; int rowAfter; int colAfter; bool leaves; };
    // With AutoTab 1, Enter goes to the next editable column, and from the last column to column 1
    // of the next row. With 2 it goes one row down in the same column; with 0 it stays. Where no
    // such cell exists, the focus leaves for the form's other text box, zbt index 1, and the
    // current cell stays put.
    const Case cases[] = {
        {1, 1, 4, 2, 1, false}, // last editable column of a row with a next row
        {1, 2, 4, 2, 4, true},  // last editable column of the last row
        {1, 2, 2, 2, 3, false},
        {2, 1, 2, 2, 2, false},
        {2, 2, 1, 2, 1, true},  // last row, whatever the column
        {0, 1, 2, 1, 2, false},
    };
    for (const Case &c : cases) {
        EditForm f;
        ASSERT_TRUE(f.openGrid(2, "<property name=\"AutoTab\">" + QByteArray::number(c.autoTab) + "</property>"));
        // A date fills its field as it is typed, and a full field leaves the editor by itself.
        f.g->setTextMatrix(c.row, 4, QDate(2012, 2, 1));
        f.at(c.row, c.col);
        f.key(Qt::Key_F2);
        ASSERT_TRUE(f.editorOpen());
        if (c.col != 4)
            f.type("1");
        f.key(Qt::Key_Return, "\r");
        EXPECT_FALSE(f.g->Editing()) << c.autoTab << c.row << c.col;
        EXPECT_EQ(f.g->Row(), c.rowAfter) << c.autoTab << c.row << c.col;
        EXPECT_EQ(f.g->Col(), c.colAfter) << c.autoTab << c.row << c.col;
        EXPECT_EQ(f.focus() == f.host.control<zebText>("zbt", 1)->editBox(), c.leaves) << c.autoTab << c.row << c.col;
        // The stored value follows the column type. The typed 1 reads back as 1.0 in the quantity
        // column and as text in column 1, and the date is unchanged.
        EXPECT_EQ(f.g->getCellValue(c.row, c.col), c.col == 4 ? QVariant(QDate(2012, 2, 1))
                                                   : c.col == 2 ? QVariant(1.0) : QVariant("1"));
        // A move raises RowColChange once; staying put or leaving the grid raises none.
        EXPECT_EQ(f.events.count("RowColChange"), c.leaves || c.autoTab == 0 ? 0 : 1);
    }
}

TEST(zebGridEditing, UpDownTabAndEscInTheEditor)
{
    EditForm f;
    ASSERT_TRUE(f.openGrid(2));
    // Up on the first data row and Down on the last do nothing.
    f.at(1, 2);
    f.key(Qt::Key_F2);
    f.type("3");
    // Up on row 1 is ignored: the editor stays open and nothing is validated.
    f.key(Qt::Key_Up);
    EXPECT_TRUE(f.editorOpen());
    EXPECT_TRUE(f.events.filter("ValidateEdit").isEmpty());
    // Down commits and moves the current cell one row down.
    f.key(Qt::Key_Down);
    EXPECT_FALSE(f.g->Editing());
    EXPECT_EQ(f.cell(1, 2), QStringLiteral("3,000"));
    EXPECT_EQ(f.g->Row(), 2);
    EXPECT_EQ(f.g->Col(), 2);
    EXPECT_EQ(f.focus(), f.g->hfg());
    EXPECT_EQ(f.events.filter("ValidateEdit"), QStringList{"ValidateEdit 0 3"});
    // On the last row Down is ignored in the same way, while Up then commits and moves to row 1.
    f.key(Qt::Key_F2);
    f.key(Qt::Key_Down);
    EXPECT_TRUE(f.editorOpen());
    f.key(Qt::Key_Up);
    EXPECT_EQ(f.g->Row(), 1);

    // Tab and Esc write the value and leave the current cell where it was.
    for (Qt::Key leave : {Qt::Key_Tab, Qt::Key_Escape}) {
        f.at(2, 1);
        f.key(Qt::Key_F2);
        f.type(leave == Qt::Key_Tab ? "ab" : "cd");
        f.key(leave, leave == Qt::Key_Tab ? QStringLiteral("\t") : QString(QChar(27)));
        EXPECT_FALSE(f.g->Editing());
        // Column 1 stores typed letters in upper case, so "ab" is written as AB.
        EXPECT_EQ(f.cell(2, 1), leave == Qt::Key_Tab ? QStringLiteral("AB") : QStringLiteral("CD"));
        EXPECT_EQ(f.g->Row(), 2);
        EXPECT_EQ(f.g->Col(), 1);
        EXPECT_EQ(f.focus(), f.g->hfg());
        EXPECT_FALSE(f.events.contains("RowColChange"));
    }
}

TEST(zebGridEditing, HandlersCanRefuseOrReplaceTheEditedValue)
{
    EditForm f;
    ASSERT_TRUE(f.openGrid(2));
    f.g->setTextMatrix(1, 1, "[nuovo]");
    // RequestEdit presents another starting value; ValidateEdit cancels, then substitutes.
    f.onRequestEdit = [](bool &, int &, QVariant &Valore) { Valore = QVariant(); };
    bool refuse = true;
    f.onValidateEdit = [&](bool &Cancel, QVariant &Valore) {
        Cancel = refuse;
        if (!refuse)
            Valore = QStringLiteral("SOST");
    };
    f.at(1, 1);
    f.key(Qt::Key_Return, "\r");
    ASSERT_TRUE(f.editorOpen());
    EXPECT_EQ(f.g->zbt()->Text(), QString());
    f.type("xy");
    f.key(Qt::Key_Return, "\r");
    // A cancelled ValidateEdit keeps the editor open with the typed text selected, and leaves both
    // the cell and the current column unchanged.
    EXPECT_TRUE(f.editorOpen());
    EXPECT_EQ(f.g->zbt()->SelText(), QStringLiteral("XY"));
    EXPECT_EQ(f.cell(1, 1), QStringLiteral("[nuovo]"));
    EXPECT_EQ(f.g->Col(), 1);
    refuse = false;
    f.key(Qt::Key_Return, "\r");
    EXPECT_FALSE(f.g->Editing());
    // With Cancel false, the substituted value is what gets written, and Enter then moves on to
    // column 2.
    EXPECT_EQ(f.cell(1, 1), QStringLiteral("SOST"));
    EXPECT_EQ(f.g->Col(), 2);

    // RequestEdit cancelled: no editor, and the key that started it is used up.
    f.onRequestEdit = [](bool &Cancel, int &, QVariant &) { Cancel = true; };
    f.at(1, 2);
    f.key(Qt::Key_7, "7");
    EXPECT_FALSE(f.g->Editing());
    EXPECT_EQ(f.focus(), f.g->hfg());
    // Unlike an accepted start, no second KeyDown and KeyPress follow RequestEdit, so the 7 never
    // reaches an editor.
    EXPECT_EQ(f.events, (QStringList{"KeyDown 55", "KeyPress 55", "RequestEdit 0 55 0"}));
    EXPECT_EQ(f.g->Col(), 2);
}

TEST(zebGridEditing, InvalidDateKeepsTheEditorWithoutEvents)
{
    EditForm f;
    ASSERT_TRUE(f.openGrid(2));
    f.at(1, 4);
    f.key(Qt::Key_3, "3");
    // The 3 and the typed digits fill the date field as 31/02/2012, a day February does not have.
    f.type("1022012");
    EXPECT_EQ(f.g->zbt()->Text(), QStringLiteral("31/02/2012"));
    const int beeps = f.ui.beeps;
    // Enter on the invalid date beeps once through the ui counter, raises no ValidateEdit and
    // writes nothing.
    f.key(Qt::Key_Return, "\r");
    EXPECT_TRUE(f.editorOpen());
    EXPECT_EQ(f.ui.beeps, beeps + 1);
    EXPECT_TRUE(f.events.filter("ValidateEdit").isEmpty());
    EXPECT_EQ(f.cell(1, 4), QString());
    // Esc does not close the editor on an invalid date either.
    f.key(Qt::Key_Escape, QString(QChar(27)));
    EXPECT_TRUE(f.editorOpen());
}

TEST(zebGridEditing, DeleteAndInsertKeys)
{
    EditForm f;
    // Three rows with codes R1 to R3 in column 1 and ids 100, 200 and 300, so a removal shows
    // whether the ids move with their rows.
    ASSERT_TRUE(f.openGrid(3, R"(<property name="AllowDelete">True</property><property name="AllowInsert">True</property>)"));
    for (int r = 1; r <= 3; ++r) {
        f.g->setTextMatrix(r, 1, QStringLiteral("R%1").arg(r));
        f.g->setRowID(r, r * 100);
    }
    f.at(2, 1);
    f.key(Qt::Key_Insert);
    // Insert is reported with key code 45 and raises RequestInsert, but adds no row itself.
    EXPECT_EQ(f.events, (QStringList{"KeyDown 45", "RequestInsert"}));
    EXPECT_EQ(f.g->Rows(), 3);

    f.cancelDelete = true;
    f.at(2, 1);
    f.key(Qt::Key_Delete);
    EXPECT_EQ(f.g->Rows(), 3);
    f.cancelDelete = false;
    f.at(2, 1);
    f.key(Qt::Key_Delete);
    // An uncancelled delete of grid row 2 raises RequestDelete and then RowColChange, and row 3
    // moves up with its id 300.
    EXPECT_EQ(f.events, (QStringList{"KeyDown 46", "RequestDelete", "RowColChange"}));
    EXPECT_EQ(f.g->Rows(), 2);
    EXPECT_EQ(f.cell(2, 1), QStringLiteral("R3"));
    EXPECT_EQ(f.g->rowID(2), 300);
    f.key(Qt::Key_Delete);
    f.key(Qt::Key_Delete);
    // Removing the last data rows leaves Rows at 0, while the view keeps its header and one blank
    // row with empty text and id 0.
    EXPECT_EQ(f.g->Rows(), 0);
    EXPECT_EQ(f.g->hfg()->Rows(), 2);
    EXPECT_EQ(f.cell(1, 1), QString());
    EXPECT_EQ(f.g->rowID(1), 0);
    f.events.clear();
    f.key(Qt::Key_Delete);
    // With no data rows, Delete raises only its KeyDown.
    EXPECT_EQ(f.events, QStringList{"KeyDown 46"});
}

TEST(zebGridEditing, EditingPropertyOpensAndCommits)
{
    EditForm f;
    ASSERT_TRUE(f.openGrid(2));
    f.at(1, 2);
    // Setting Editing raises RequestEdit with KeyAscii 0, since no key started the edit.
    f.g->setEditing(true);
    ASSERT_TRUE(f.editorOpen());
    EXPECT_EQ(f.events, QStringList{"RequestEdit 0 0 0"});
    f.type("42");
    // Clearing Editing commits the typed 42 but, unlike Enter, leaves the current column at 2.
    f.g->setEditing(false);
    EXPECT_FALSE(f.g->Editing());
    EXPECT_EQ(f.cell(1, 2), QStringLiteral("42,000"));
    EXPECT_EQ(f.focus(), f.g->hfg());
    EXPECT_EQ(f.g->Col(), 2);
}

TEST(zebGridEditing, LeavingTheGridOrScrollingClosesTheEditor)
{
    EditForm f;
    // Thirty rows give the view a vertical scroll bar to move.
    ASSERT_TRUE(f.openGrid(30));
    f.at(1, 1);
    f.key(Qt::Key_F2);
    f.type("zz");
    auto *other = f.host.control<zebText>("zbt", 1);
    // Moving the focus to another control on the form commits the typed text and hides the editor.
    ASSERT_TRUE(other->SetFocus());
    EXPECT_FALSE(f.g->Editing());
    EXPECT_FALSE(f.g->zbt()->isVisible());
    EXPECT_EQ(f.cell(1, 1), QStringLiteral("ZZ"));

    f.g->SetFocus();
    f.at(1, 1);
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.editorOpen());
    // Scrolling the view hides the editor even though no other widget took the focus.
    f.g->hfg()->verticalScrollBar()->setValue(3);
    settle();
    EXPECT_FALSE(f.g->zbt()->isVisible());
}

TEST(zebGridEditing, UnitCellsEditInTheUnitPicker)
{
    EditForm f;
    ASSERT_TRUE(f.openGrid(2));
    comboKgt *unit = f.g->cmb(0);
    QComboBox *box = unit->cmb();
    // Typing "t" opens the picker with "t" chosen; Enter writes it and moves on.
    f.at(1, 3);
    f.key(Qt::Key_T, "t");
    EXPECT_TRUE(f.g->Editing());
    EXPECT_TRUE(unit->isVisible());
    EXPECT_EQ(f.focus(), box);
    // The typed t picks the entry whose value is 2.
    EXPECT_EQ(unit->Value(), 2);
    EXPECT_FALSE(f.g->zbt()->isVisible());
    const QRect cellRect = f.g->hfg()->visualItemRect(f.g->hfg()->item(0, 3));
    EXPECT_EQ(unit->pos(), f.g->hfg()->viewport()->mapTo(f.g, cellRect.topLeft()) - QPoint(2, 2));
    f.key(Qt::Key_Return, "\r");
    // Only the first t raises KeyDown, with its upper-case key code 84. Its KeyPress carries the
    // character code 116 and is forwarded once more to the picker, and the picker's Enter is
    // logged as a KeyPress alone. ValidateEdit gets the value 2, not the text.
    EXPECT_EQ(f.events, (QStringList{"KeyDown 84", "KeyPress 116", "RequestEdit 0 116 0", "KeyPress 116",
                                     "KeyPress 13", "ValidateEdit 0 2", "RowColChange"}));
    EXPECT_EQ(f.cell(1, 3), QStringLiteral("t"));
    // The cell shows the unit's text, while TextMatrix reads the value back as a short.
    EXPECT_EQ(f.g->TextMatrix(1, 3), QVariant::fromValue(short(2)));
    EXPECT_EQ(f.g->Col(), 4);
    EXPECT_FALSE(f.g->Editing());
    EXPECT_FALSE(unit->isVisible());
    EXPECT_EQ(f.focus(), f.g->hfg());

    // Enter and F2 open it with its list dropped down; Esc writes the unit and stays.
    for (Qt::Key start : {Qt::Key_Return, Qt::Key_F2}) {
        f.at(2, 3);
        f.key(start, start == Qt::Key_Return ? QStringLiteral("\r") : QString());
        EXPECT_TRUE(f.g->Editing());
        EXPECT_TRUE(box->view()->isVisible());
        // An empty unit cell starts from 0, the "Kg" written by the first round from 1.
        EXPECT_EQ(f.events.filter("RequestEdit"),
                  QStringList{start == Qt::Key_Return ? "RequestEdit 0 0 0" : "RequestEdit 0 0 1"});
        // The list is closed first so that Esc goes to the picker itself rather than to the open
        // popup.
        box->hidePopup();
        settle();
        ASSERT_EQ(f.focus(), box);
        // Esc commits the picker's entry and keeps the current cell on column 3, as the text
        // editor does.
        f.key(Qt::Key_Escape, QString(QChar(27)));
        EXPECT_FALSE(f.g->Editing());
        EXPECT_EQ(f.cell(2, 3), QStringLiteral("Kg"));
        EXPECT_EQ(f.g->Col(), 3);
    }
}

TEST(zebGridEditing, ClicksOnTheFrozenSelectorColumnRaiseTheMouseEventsAndKeepTheCell)
{
    EditForm f;
    ASSERT_TRUE(f.openGrid(2));
    f.at(1, 2);
    QList<QPointF> downs;
    QList<QPointF> ups;
    QObject::connect(f.g, &zebGrid::MouseDown, [&](int, int, double x, double y) { downs << QPointF(x, y); });
    QObject::connect(f.g, &zebGrid::MouseUp, [&](int, int, double x, double y) { ups << QPointF(x, y); });
    QTableView *fixed = f.g->hfg()->frozenView();
    ASSERT_TRUE(fixed->isVisible());
    // View row 1 of the frozen selector column, which is grid row 2.
    const QPoint p = fixed->visualRect(fixed->model()->index(1, 0)).center();
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, p);
    settle();
    const QPoint onControl = fixed->viewport()->mapTo(f.g, p);
    // Mouse coordinates are reported in twips relative to the grid control: the pixel point mapped
    // onto the control, times twips per pixel on each axis.
    const QPointF expected(onControl.x() * twipsPerPixelX, onControl.y() * twipsPerPixelY);
    EXPECT_EQ(downs, QList<QPointF>{expected});
    EXPECT_EQ(ups, QList<QPointF>{expected});
    // The click raises the mouse events but neither moves the current cell from (1, 2) nor starts
    // an edit.
    EXPECT_EQ(f.g->Row(), 1);
    EXPECT_EQ(f.g->Col(), 2);
    EXPECT_FALSE(f.g->Editing());
}
