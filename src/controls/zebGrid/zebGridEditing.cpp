// In-cell editing of zebGrid: the display grid's keys and clicks, the ways an edit
// starts, the editors laid over the cell, the commit and the move after Enter.

#include "controls/zebGrid/zebGrid.h"

#include "controls/comboKgt/comboKgt.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/WinKeys.h"
#include "controls/zebText/zebText.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/FocusArbiter.h"
#include "platform/ui/TypedKeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// These are Windows virtual-key codes, compared with winkeys::keyCode results. Enter 13 and Esc 27
// are also compared with KeyAscii character codes.
enum VirtualKey { VkEnter = 13, VkEsc = 27, VkUp = 38, VkDown = 40, VkInsert = 45, VkDelete = 46, VkF2 = 113 };

// Types a character into the focused widget once the current event is handled, in
// turn with the other queued keystrokes.
void queueCharacter(int keyAscii)
{
    // The byte is taken as a code page 1252 character, so accented characters from KeyAscii arrive
    // as the same letters.
    ui::sendCharacter(cp1252::toChar(static_cast<unsigned char>(keyAscii)));
}

} // namespace

// Two hidden editors are made once: a zebText for types 0 to 4 and a comboKgt for type 5. Their
// Move positions are only starting places; placeEditor sets the real position on each edit.
void zebGrid::createEditors()
{
    m_zbt = new zebText(this);
    m_zbt->setObjectName(QStringLiteral("zbt"));
    m_zbt->initProperties();
    m_zbt->setAppearance(1);
    m_zbt->setCharacters(58);
    m_zbt->Move(180, 1800, 1155, 285);
    m_zbt->setVisible(false);
    connect(m_zbt, &zebText::KeyDown, this, &zebGrid::editorKeyDown);
    connect(m_zbt, &zebText::KeyPress, this, &zebGrid::editorKeyPress);
    connect(m_zbt, &Control::Validate, this, [this](bool &Cancel) {
        // editorKeyDown sets m_committed around the focus move that follows its own commit, so a
        // Validate raised during that move does not commit and move again.
        if (!m_committed)
            commitText(Cancel);
    });
    connect(m_zbt, &Control::LostFocus, this, &zebGrid::editorLeft);

    m_cmb = new comboKgt(this);
    m_cmb->setObjectName(QStringLiteral("cmb(0)"));
    m_cmb->initProperties();
    m_cmb->Move(2760, 1860, 675, 315);
    m_cmb->setVisible(false);
    connect(m_cmb, &comboKgt::KeyPress, this, &zebGrid::editorKeyPress);
    connect(m_cmb, &Control::Validate, this, &zebGrid::commitUnit);
    connect(m_cmb, &Control::LostFocus, this, &zebGrid::editorLeft);
}

comboKgt *zebGrid::cmb(int index) const
{
    // Only index 0 exists; any other index gives null.
    return index == 0 ? m_cmb : nullptr;
}

void zebGrid::applyEditorFont()
{
    m_zbt->setFont(m_hfg->Font());
    m_cmb->setFont(m_hfg->Font());
}

bool zebGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_hfg) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // The return value decides whether the display grid still sees the key.
            return hfgKeyPress(static_cast<QKeyEvent *>(event));
        case QEvent::KeyRelease:
            hfgKeyRelease(static_cast<QKeyEvent *>(event));
            break;
        case QEvent::FocusIn:
            applySelectionColors(true);
            break;
        case QEvent::FocusOut:
            // Focus lost to another window or to a popup keeps the selection colors and the
            // pending second click.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason
                && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
                m_secondClick = false;
                applySelectionColors(false);
            }
            break;
        default:
            break;
        }
    } else if (watched == m_hfg->viewport() || watched == m_hfg->frozenView()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return hfgMouse(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        default:
            break;
        }
    }
    return Control::eventFilter(watched, event);
}

bool zebGrid::singleCell() const
{
    // True when the selection anchor is the current cell, that is, one cell is selected.
    return m_hfg->RowSel() == m_hfg->Row() && m_hfg->ColSel() == m_hfg->Col();
}

bool zebGrid::canEdit()
{
    const Column d = ColumnHeader(m_hfg->Col());
    // False with no rows, no descriptor or a read-only column. Otherwise m_colType is cached, and
    // isEditKey reads it, so canEdit must run first, as it does in hfgKeyPress.
    if (m_rows <= 0 || !d || !d->Editable)
        return false;
    m_colType = d->FieldType;
    return true;
}

bool zebGrid::isEditKey(int key) const
{
    // Text takes any key. A date takes only 0 to 3, a day's first digit, so '4' does not start an
    // edit in a date column. Every other type takes 0 to 9; type 5 is let through by the caller.
    if (m_colType == 0)
        return true;
    if (m_colType == 1)
        return key >= '0' && key <= '3';
    return key >= '0' && key <= '9';
}

// Returns true when the key is consumed here.
bool zebGrid::hfgKeyPress(QKeyEvent *e)
{
    // Tab and Backtab go on untouched, so focus still moves between controls.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return false;
    int KeyCode = winkeys::keyCode(e);
    int Shift = winkeys::shiftState(e->modifiers());
    // KeyDown goes out first with both values by reference. A handler that sets KeyCode to 0
    // consumes the key before any of the handling below.
    emit KeyDown(KeyCode, Shift);
    if (KeyCode == 0)
        return true;
    if (KeyCode == VkF2) {
        if (singleCell() && canEdit())
            beginEdit(0);
        return true;
    }
    if (KeyCode == VkDelete) {
        deleteKey();
        return true;
    }
    if (KeyCode == VkInsert) {
        if (m_allowInsert) {
            bool Cancel = false;
            // Cancel is not read after RequestInsert; handlers do the inserting themselves.
            emit RequestInsert(Cancel);
        }
        return true;
    }
    if (winkeys::typesUntypable(e))
        return true;
    const int typed = winkeys::keyAscii(e);
    if (typed < 0)
        return false; // moving keys go on to the display grid
    int KeyAscii = typed;
    // Handlers may change KeyAscii. Enter opens the editor with no starting character; a character
    // above space opens it and is typed in. Space itself does not start an edit.
    emit KeyPress(KeyAscii);
    if (KeyAscii == VkEnter) {
        if (singleCell() && canEdit())
            beginEdit(0);
    } else if (KeyAscii > 32 && singleCell() && canEdit() && (m_colType == 5 || isEditKey(KeyAscii))) {
        beginEdit(KeyAscii);
    }
    // Characters never reach the table's own item search.
    return true;
}

void zebGrid::hfgKeyRelease(QKeyEvent *e)
{
    // Auto-repeat releases are skipped, so KeyUp comes once per physical release.
    if (e->isAutoRepeat() || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return;
    int KeyCode = winkeys::keyCode(e);
    int Shift = winkeys::shiftState(e->modifiers());
    emit KeyUp(KeyCode, Shift);
}

// Returns true when the table must not see the event.
bool zebGrid::hfgMouse(QWidget *from, QMouseEvent *e)
{
    // Masking with 7 keeps the left, right and middle button bits, 1, 2 and 4.
    const int button = int(e->button()) & 7;
    const int shift = winkeys::shiftState(e->modifiers());
    const QPointF at = from->mapTo(this, e->position().toPoint());
    // Positions go out in twips relative to the control. At 15 twips per pixel, a click 10 pixels
    // in gives 150.
    const double x = at.x() * twipsPerPixelX;
    const double y = at.y() * twipsPerPixelY;
    if (button != int(Qt::LeftButton))
        m_secondClick = false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        m_pressWasDouble = false;
        emit MouseDown(button, shift, x, y);
        // A left press reaches the table so it moves the current cell; other buttons are
        // swallowed.
        return button != int(Qt::LeftButton); // other buttons leave the current cell alone
    case QEvent::MouseButtonDblClick:
        // Marks the press as part of a double click, so the release that follows raises no click.
        m_pressWasDouble = true;
        hfgDblClick();
        return true;
    default:
        emit MouseUp(button, shift, x, y);
        if (button == int(Qt::LeftButton) && !m_pressWasDouble)
            hfgClick();
        return button != int(Qt::LeftButton);
    }
}

void zebGrid::hfgClick()
{
    // A click that leaves a wider selection collapses it to the current cell. A click on a single
    // cell arms m_secondClick, and the next click opens the editor, unless moving to another cell
    // has reset the flag in between.
    if (!singleCell()) {
        m_hfg->setRowSel(m_hfg->Row());
        m_hfg->setColSel(m_hfg->Col());
        m_secondClick = false;
    } else if (m_secondClick) {
        m_secondClick = false;
        if (canEdit())
            beginEdit(0);
    } else {
        m_secondClick = true;
    }
}

void zebGrid::hfgDblClick()
{
    m_secondClick = false;
    emit DblClick();
}

void zebGrid::hfgRowColChange()
{
    m_secondClick = false;
    // m_movingCell hides the changes made while moveNext sets the column and then the row;
    // moveNext raises one RowColChange itself.
    if (m_rows > 0 && !m_movingCell)
        emit RowColChange();
}

void zebGrid::hfgScroll()
{
    // The editor sits at fixed cell coordinates, so a scroll hides it. m_editing stays set until
    // the editor loses focus.
    if (!m_editing)
        return;
    if (m_zbt->isVisible())
        m_zbt->setVisible(false);
    else
        m_cmb->setVisible(false);
}

void zebGrid::deleteKey()
{
    if (!m_allowDelete || m_rows <= 0)
        return;
    bool Cancel = false;
    // Handlers may cancel; otherwise the current row is deleted and RowColChange reports the new
    // current cell.
    emit RequestDelete(Cancel);
    if (Cancel)
        return;
    delRow(m_hfg->Row());
    emit RowColChange();
}

void zebGrid::beginEdit(int key)
{
    // The cell is recorded here, so the commit writes back to it even if the current cell changes
    // before then.
    m_editRow = m_hfg->Row();
    m_editCol = m_hfg->Col();
    QVariant Valore = getCellValue(m_editRow, m_editCol);
    bool Cancel = false;
    int KeyAscii = key;
    // Handlers may cancel, change the starting key, or replace the value the editor opens with.
    emit RequestEdit(Cancel, KeyAscii, Valore);
    if (Cancel)
        return;
    m_editing = true;
    m_lastEditorKey = 0;
    m_committed = false;
    const Column d = ColumnHeader(m_editCol);
    const int type = d->FieldType;
    if (type == 5) {
        m_cmb->setValue(Valore);
        placeEditor(m_cmb);
        m_cmb->setVisible(true);
        m_cmb->raise();
        m_cmb->setFocus(Qt::OtherFocusReason);
        // Enter or no key sends "%{DOWN}" to the combo; any other key is typed into it.
        if (KeyAscii == VkEnter || KeyAscii <= 0)
            ui::sendKeys(QStringLiteral("%{DOWN}"));
        else
            queueCharacter(KeyAscii);
        return;
    }
    m_zbt->setControlType(type);
    // Integer, decimal and currency take their whole digits from FieldLen, decimal also takes
    // FieldDec, and text takes FieldLen as its maximum length.
    if (type >= 2 && type <= 4)
        m_zbt->setIntDigits(d->FieldLen);
    if (type == 3)
        m_zbt->setDecDigits(d->FieldDec);
    if (type == 0)
        m_zbt->setMaxLength(d->FieldLen);
    m_zbt->setValue(Valore);
    placeEditor(m_zbt);
    m_zbt->setVisible(true);
    m_zbt->raise();
    m_zbt->setFocus(Qt::OtherFocusReason);
    // The starting character is typed after the editor has focus; Enter and zero type nothing.
    if (KeyAscii != VkEnter && KeyAscii >= 1)
        queueCharacter(KeyAscii);
}

// Lays an editor over the current cell, two pixels out to the left and top.
void zebGrid::placeEditor(Control *editor) const
{
    // At 15 twips per pixel the editor starts 30 twips left of and above the cell, and is 30 twips
    // wider than it.
    editor->Move(m_hfg->CellLeft() - 2 * twipsPerPixelX, m_hfg->CellTop() - 2 * twipsPerPixelY,
                 m_hfg->CellWidth() + 2 * twipsPerPixelX, -1);
}

void zebGrid::commitText(bool &Cancel)
{
    bool changed = false;
    // A text that does not match the editor's type cancels the Validate, so focus stays in the
    // editor.
    if (!m_zbt->Match(changed)) {
        Cancel = true;
        return;
    }
    QVariant Valore = m_zbt->Value();
    // Handlers may reject the value, which selects the whole text for retyping, or replace it
    // before it is stored.
    emit ValidateEdit(Cancel, Valore);
    if (Cancel) {
        m_zbt->SelectAll();
        return;
    }
    setCellValue(m_editRow, m_editCol, Valore);
    moveNext();
}

void zebGrid::commitUnit(bool &Cancel)
{
    // Stored as a short, the same type getCellValue returns for combo cells.
    QVariant Valore = QVariant::fromValue(short(m_cmb->Value()));
    emit ValidateEdit(Cancel, Valore);
    if (Cancel)
        return;
    setCellValue(m_editRow, m_editCol, Valore);
    moveNext();
}

void zebGrid::moveNext()
{
    // Moves only when the edit ended with Enter and m_autoTab is positive.
    if (m_lastEditorKey != VkEnter || m_autoTab <= 0)
        return;
    int row = -1;
    int col = -1;
    const auto editable = [this](int c) {
        const Column d = ColumnHeader(c);
        return d && d->Editable;
    };
    const bool nextRow = m_editRow + 1 < m_hfg->Rows();
    // With m_autoTab 1, the next editable column to the right is used. Failing that, the first
    // editable column from 1 up to the edited one in the next row is used. Editing row 3, column 4
    // of 5, with column 5 read-only and column 2 editable, moves to row 4, column 2. Any other
    // positive value moves straight down one row.
    if (m_autoTab == 1) {
        for (int c = m_editCol + 1; c < m_hfg->Cols() && col < 0; ++c)
            if (editable(c))
                row = m_editRow, col = c;
        for (int c = 1; c <= m_editCol && col < 0 && nextRow; ++c)
            if (editable(c))
                row = m_editRow + 1, col = c;
    } else if (nextRow) {
        row = m_editRow + 1;
        col = m_editCol;
    }
    if (col < 0) {
        // With nowhere to go, a Tab takes focus on past the grid.
        ui::sendKeys(QStringLiteral("{TAB}"));
        return;
    }
    m_movingCell = true;
    // Column is set before row, with m_movingCell set so the two changes raise no events; one
    // RowColChange is emitted after.
    m_hfg->setCol(col);
    m_hfg->setRow(row);
    m_movingCell = false;
    m_secondClick = false;
    emit RowColChange();
}

void zebGrid::editorKeyDown(int &KeyCode, int &Shift)
{
    emit KeyDown(KeyCode, Shift);
    if (KeyCode != VkUp && KeyCode != VkDown)
        return;
    const bool down = KeyCode == VkDown;
    // Up and Down are consumed here, so the editor never handles them. At the last row, or at the
    // first row below the fixed ones (row 1 with one fixed row, going up), nothing more happens.
    KeyCode = 0;
    if (down ? m_editRow >= m_hfg->Rows() - 1 : m_editRow <= m_hfg->FixedRows())
        return;
    bool Cancel = false;
    commitText(Cancel);
    if (Cancel)
        return;
    m_committed = true;
    // Focus goes back to the display grid, and the arrow key is then sent to it, so the grid moves
    // the current cell itself.
    m_hfg->setFocus(Qt::OtherFocusReason);
    m_committed = false;
    ui::sendKeys(down ? QStringLiteral("{DOWN}") : QStringLiteral("{UP}"));
}

void zebGrid::editorKeyPress(int &KeyAscii)
{
    emit KeyPress(KeyAscii);
    // Kept for moveNext, which moves on only after Enter.
    m_lastEditorKey = KeyAscii;
    if (KeyAscii == VkEsc)
        ui::FocusArbiter::instance().setFocus(m_hfg);
}

void zebGrid::editorLeft()
{
    // Both editors are hidden whichever one was shown.
    m_zbt->setVisible(false);
    m_cmb->setVisible(false);
    m_editing = false;
}

void zebGrid::setEditing(bool on)
{
    if (on) {
        // Turning editing on opens the editor on the current cell with no starting key when the
        // column is editable. Turning it off moves focus back to the grid, and LostFocus closes
        // the editor.
        if (canEdit())
            beginEdit(0);
    } else if (m_editing) {
        ui::FocusArbiter::instance().setFocus(m_hfg);
    }
}
