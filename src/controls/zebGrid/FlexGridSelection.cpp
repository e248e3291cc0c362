// The current cell and the selection: moves by code and by the user, the top row, and
// the formatting and place of the current cell.

#include "controls/zebGrid/FlexGrid.h"

#include "controls/zebGrid/FlexGridParts.h"

#include <QHeaderView>
#include <QScrollBar>

using namespace flexgrid;

void FlexGrid::setRow(int r)
{
    // Only grid rows 1 to Rows() - 1 are accepted, so the header row can never become current;
    // other values are ignored.
    if (r >= 1 && r < Rows())
        moveCurrent(m_row, m_rowSel, r);
}

void FlexGrid::setCol(int c)
{
    // Any column from 0 to Cols() - 1 is accepted, fixed columns included.
    if (c >= 0 && c < Cols())
        moveCurrent(m_col, m_colSel, c);
}

void FlexGrid::moveCurrent(int &current, int &sel, int to)
{
    // The test comes before the assignment. Setting the same value still collapses the selection
    // to the current cell but raises no RowColChange.
    const bool moved = to != current;
    current = sel = to;
    showCurrent();
    if (moved && !isRestructuring())
        emit RowColChange();
}

void FlexGrid::setRowSel(int r)
{
    if (r < 1 || r >= Rows())
        return;
    m_rowSel = r;
    showCurrent();
}

void FlexGrid::setColSel(int c)
{
    if (c < 0 || c >= Cols())
        return;
    m_colSel = c;
    showCurrent();
}

// Shows the current cell and the selection kept in m_row .. m_colSel.
void FlexGrid::showCurrent()
{
    // With no table rows or columns there is no index to select, so the stored values stay as they
    // are until the next call.
    if (rowCount() == 0 || columnCount() == 0)
        return;
    // m_showing makes syncFromView ignore the selection-model changes made here, so a move by code
    // is not read back as a move by the user.
    m_showing = true;
    QItemSelectionModel *sm = selectionModel();
    sm->setCurrentIndex(model()->index(m_row - 1, m_col), QItemSelectionModel::NoUpdate);
    // Grid rows are table rows plus 1. For example, m_row 3, m_rowSel 1, m_col 2 and m_colSel 4
    // select table rows 0 to 2 and columns 2 to 4.
    const QItemSelection range(model()->index(qMin(m_row, m_rowSel) - 1, qMin(m_col, m_colSel)),
                               model()->index(qMax(m_row, m_rowSel) - 1, qMax(m_col, m_colSel)));
    sm->select(range, QItemSelectionModel::ClearAndSelect);
    m_showing = false;
}

// Takes the current cell and selection from a move made by the user.
void FlexGrid::syncFromView()
{
    if (m_showing)
        return;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    const int row = cur.row() + 1;
    const int col = cur.column();
    int rowSel = row;
    int colSel = col;
    // The other corner is the end of the range containing the current cell opposite to it. For
    // example, if table rows 2 to 5 are selected and the current row is 2, rowSel is grid row 6.
    for (const QTableWidgetSelectionRange &r : selectedRanges()) {
        if (cur.row() < r.topRow() || cur.row() > r.bottomRow() || col < r.leftColumn() || col > r.rightColumn())
            continue;
        rowSel = (cur.row() == r.topRow() ? r.bottomRow() : r.topRow()) + 1;
        colSel = col == r.leftColumn() ? r.rightColumn() : r.leftColumn();
        break;
    }
    // Only a change of the current cell raises RowColChange; a change of the other corner alone
    // does not.
    const bool moved = row != m_row || col != m_col;
    m_row = row;
    m_col = col;
    m_rowSel = rowSel;
    m_colSel = colSel;
    if (moved && !isRestructuring())
        emit RowColChange();
}

int FlexGrid::TopRow() const
{
    // A scroll bar value of 0 gives TopRow 1.
    return verticalScrollBar()->value() + 1;
}

void FlexGrid::setTopRow(int r)
{
    // Geometries are updated first so the scroll bar's range includes rows just added. Values
    // below 1 count as 1, and QScrollBar caps values past its maximum.
    updateGeometries();
    verticalScrollBar()->setValue(qMax(r, 1) - 1);
}

int FlexGrid::CellAlignment() const
{
    const QTableWidgetItem *it = cell(m_row, m_col);
    const QVariant v = it ? it->data(AlignRole) : QVariant();
    // Without an item or its own code, the current cell reports its column's alignment.
    return v.isValid() ? v.toInt() : ColAlignment(m_col);
}

void FlexGrid::setCellAlignment(int code)
{
    if (QTableWidgetItem *it = cell(m_row, m_col))
        it->setData(AlignRole, code);
}

OleColor FlexGrid::CellBackColor() const
{
    return cellColor(BackRole);
}

void FlexGrid::setCellBackColor(OleColor c)
{
    setCellColor(BackRole, Qt::BackgroundRole, c);
}

OleColor FlexGrid::CellForeColor() const
{
    return cellColor(ForeRole);
}

void FlexGrid::setCellForeColor(OleColor c)
{
    setCellColor(ForeRole, Qt::ForegroundRole, c);
}

OleColor FlexGrid::cellColor(int role) const
{
    const QTableWidgetItem *it = cell(m_row, m_col);
    // Without an item, or with no colour set, this gives 0.
    return OleColor(it ? it->data(role).toUInt() : 0u);
}

// Keeps the colour's value under `role` and paints the current cell with it through `brushRole`.
void FlexGrid::setCellColor(int role, int brushRole, OleColor c)
{
    if (QTableWidgetItem *it = cell(m_row, m_col)) {
        // The raw value is kept for the getter, and a brush made from it is what the view draws.
        it->setData(role, c.value);
        it->setData(brushRole, QBrush(toQColor(c, palette())));
    }
}

bool FlexGrid::CellFontBold() const
{
    const QTableWidgetItem *it = cell(m_row, m_col);
    return it && it->font().bold();
}

void FlexGrid::setCellFontBold(bool on)
{
    setCellFont(&QFont::setBold, on);
}

bool FlexGrid::CellFontItalic() const
{
    const QTableWidgetItem *it = cell(m_row, m_col);
    return it && it->font().italic();
}

void FlexGrid::setCellFontItalic(bool on)
{
    setCellFont(&QFont::setItalic, on);
}

// Changes one attribute of the current cell's font (the grid's font until the cell has its own).
void FlexGrid::setCellFont(void (QFont::*set)(bool), bool on)
{
    if (QTableWidgetItem *it = cell(m_row, m_col)) {
        // The grid's font is the base until the cell has its own font, so the attributes not being
        // set follow the grid.
        QFont f = it->data(Qt::FontRole).isValid() ? it->font() : QWidget::font();
        (f.*set)(on);
        it->setFont(f);
    }
}

int FlexGrid::CellLeft() const
{
    // Pixels from the viewport's column position plus the viewport's offset in the control,
    // converted with the twips-per-pixel factor.
    return (viewport()->x() + columnViewportPosition(m_col)) * tppX();
}

int FlexGrid::CellTop() const
{
    return (viewport()->y() + rowViewportPosition(m_row - 1)) * tppY();
}

int FlexGrid::CellWidth() const
{
    return ColWidth(m_col);
}

int FlexGrid::CellHeight() const
{
    return RowHeight(m_row);
}

void FlexGrid::setAllowBigSelection(bool on)
{
    m_allowBigSelection = on;
    // AllowBigSelection only decides whether clicks on header sections are handled.
    horizontalHeader()->setSectionsClickable(on);
}

void FlexGrid::setSelectionMode(int v)
{
    m_selectionMode = v;
    // SelectionMode 1 selects whole rows, 2 whole columns, and any other value single cells.
    setSelectionBehavior(v == 1 ? QAbstractItemView::SelectRows
                         : v == 2 ? QAbstractItemView::SelectColumns
                                  : QAbstractItemView::SelectItems);
}
