/*
 * Wraps a FlexGrid display grid as a typed, editable grid control, keeping one shared gridColumn
 * descriptor per data column in m_columns (descriptor k-1 describes grid column k). Most settings
 * are forwarded to the grid; the control's own settings are stored in members and pushed to the
 * grid through Refresh, RefreshColumn or the setters, and each setter reports its change with
 * propertyChanged. m_rows counts data rows only, and the grid always holds one more row for the
 * header, or two rows when there is no data. initProperties, readProperties and writeProperties
 * use the same defaults, with per-column keys built by colKey. At run time, resizing and row
 * changes re-measure the visible rows and widen the expanded column to fill the remaining width.
 */
#include "controls/zebGrid/zebGrid.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/OleDrag.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"

#include <QResizeEvent>
#include <cmath>

QUV_REGISTER_CONTROL(zebGrid)

zebGrid::zebGrid(QWidget *parent)
    : Control(parent)
{
    // The editors come first in the focus chain, so that Tab in an editor goes to
    // the display grid.
    createEditors();
    m_hfg = new FlexGrid(this);
    m_hfg->setObjectName(QStringLiteral("hfg"));
    setFocusProxy(m_hfg);
    setFocusPolicy(m_hfg->focusPolicy());
    // The grid and both viewports carry the filter so that zebGrid's eventFilter receives keys and
    // mouse events from the scrolling and frozen parts alike.
    m_hfg->installEventFilter(this);
    m_hfg->viewport()->installEventFilter(this);
    m_hfg->frozenView()->viewport()->installEventFilter(this);
    // Row and column changes and scrolling go through handlers here; the drag-and-drop
    // notifications below are connected signal to signal, so they are re-emitted unchanged as
    // zebGrid's own signals.
    connect(m_hfg, &FlexGrid::RowColChange, this, &zebGrid::hfgRowColChange);
    connect(m_hfg, &FlexGrid::Scroll, this, &zebGrid::hfgScroll);
    connect(m_hfg, &FlexGrid::OLECompleteDrag, this, &zebGrid::OLECompleteDrag);
    connect(m_hfg, &FlexGrid::OLEDragDrop, this, &zebGrid::OLEDragDrop);
    connect(m_hfg, &FlexGrid::OLEDragOver, this, &zebGrid::OLEDragOver);
    connect(m_hfg, &FlexGrid::OLEGiveFeedback, this, &zebGrid::OLEGiveFeedback);
    connect(m_hfg, &FlexGrid::OLESetData, this, &zebGrid::OLESetData);
    connect(m_hfg, &FlexGrid::OLEStartDrag, this, &zebGrid::OLEStartDrag);
    // A new control starts out showing the unfocused selection pair.
    applySelectionColors(false);
}

// m_hfg is created with this as parent, so Qt deletes it together with the control.
zebGrid::~zebGrid() = default;

// Settings kept by the display grid; the stored ones tell the host when set.

bool zebGrid::AllowBigSelection() const { return m_hfg->AllowBigSelection(); }
void zebGrid::setAllowBigSelection(bool on)
{
    m_hfg->setAllowBigSelection(on);
    propertyChanged(QStringLiteral("AllowBigSelection"));
}
int zebGrid::AllowUserResizing() const { return m_hfg->AllowUserResizing(); }
void zebGrid::setAllowUserResizing(int v)
{
    m_hfg->setAllowUserResizing(v);
    propertyChanged(QStringLiteral("AllowUserResizing"));
}
int zebGrid::Appearance() const { return m_hfg->Appearance(); }
void zebGrid::setAppearance(int v)
{
    m_hfg->setAppearance(v);
    propertyChanged(QStringLiteral("Appearance"));
}
OleColor zebGrid::BackColor() const { return m_hfg->BackColor(); }
void zebGrid::setBackColor(OleColor c)
{
    m_hfg->setBackColor(c);
    propertyChanged(QStringLiteral("BackColor"));
}
OleColor zebGrid::BackColorBkg() const { return m_hfg->BackColorBkg(); }
void zebGrid::setBackColorBkg(OleColor c)
{
    m_hfg->setBackColorBkg(c);
    propertyChanged(QStringLiteral("BackColorBkg"));
}
OleColor zebGrid::BackColorFixed() const { return m_hfg->BackColorFixed(); }
void zebGrid::setBackColorFixed(OleColor c)
{
    m_hfg->setBackColorFixed(c);
    propertyChanged(QStringLiteral("BackColorFixed"));
}
int zebGrid::BorderStyle() const { return m_hfg->BorderStyle(); }
void zebGrid::setBorderStyle(int v)
{
    m_hfg->setBorderStyle(v);
    propertyChanged(QStringLiteral("BorderStyle"));
}
int zebGrid::FocusRect() const { return m_hfg->FocusRect(); }
void zebGrid::setFocusRect(int v)
{
    m_hfg->setFocusRect(v);
    propertyChanged(QStringLiteral("FocusRect"));
}
FontSpec zebGrid::Font() const { return m_hfg->Font(); }
FontSpec zebGrid::FontFixed() const { return m_hfg->FontFixed(); }
void zebGrid::setFontFixed(const FontSpec &font)
{
    m_hfg->setFontFixed(font);
    propertyChanged(QStringLiteral("FontFixed"));
}
OleColor zebGrid::ForeColor() const { return m_hfg->ForeColor(); }
void zebGrid::setForeColor(OleColor c)
{
    m_hfg->setForeColor(c);
    propertyChanged(QStringLiteral("ForeColor"));
}
OleColor zebGrid::ForeColorFixed() const { return m_hfg->ForeColorFixed(); }
void zebGrid::setForeColorFixed(OleColor c)
{
    m_hfg->setForeColorFixed(c);
    propertyChanged(QStringLiteral("ForeColorFixed"));
}
OleColor zebGrid::GridColor() const { return m_hfg->GridColor(); }
void zebGrid::setGridColor(OleColor c)
{
    m_hfg->setGridColor(c);
    propertyChanged(QStringLiteral("GridColor"));
}
OleColor zebGrid::GridColorFixed() const { return m_hfg->GridColorFixed(); }
void zebGrid::setGridColorFixed(OleColor c)
{
    m_hfg->setGridColorFixed(c);
    propertyChanged(QStringLiteral("GridColorFixed"));
}
int zebGrid::GridLines() const { return m_hfg->GridLines(); }
void zebGrid::setGridLines(int v)
{
    m_hfg->setGridLines(v);
    propertyChanged(QStringLiteral("GridLines"));
}
int zebGrid::GridLinesFixed() const { return m_hfg->GridLinesFixed(); }
void zebGrid::setGridLinesFixed(int v)
{
    m_hfg->setGridLinesFixed(v);
    propertyChanged(QStringLiteral("GridLinesFixed"));
}
int zebGrid::GridLineWidth() const { return m_hfg->GridLineWidth(); }
void zebGrid::setGridLineWidth(int v)
{
    m_hfg->setGridLineWidth(v);
    propertyChanged(QStringLiteral("GridLineWidth"));
}
int zebGrid::GridLineWidthFixed() const { return m_hfg->GridLineWidthFixed(); }
void zebGrid::setGridLineWidthFixed(int v)
{
    m_hfg->setGridLineWidthFixed(v);
    propertyChanged(QStringLiteral("GridLineWidthFixed"));
}
int zebGrid::HighLight() const { return m_hfg->HighLight(); }
void zebGrid::setHighLight(int v)
{
    m_hfg->setHighLight(v);
    propertyChanged(QStringLiteral("HighLight"));
}
int zebGrid::OleDropMode() const { return m_hfg->OLEDropMode(); }
void zebGrid::setOleDropMode(int v)
{
    m_hfg->setOLEDropMode(v);
    propertyChanged(QStringLiteral("OleDropMode"));
}
int zebGrid::RowSizingMode() const { return m_hfg->RowSizingMode(); }
void zebGrid::setRowSizingMode(int v)
{
    m_hfg->setRowSizingMode(v);
    propertyChanged(QStringLiteral("RowSizingMode"));
}
int zebGrid::ScrollBars() const { return m_hfg->ScrollBars(); }
void zebGrid::setScrollBars(int v)
{
    m_hfg->setScrollBars(v);
    propertyChanged(QStringLiteral("ScrollBars"));
}
int zebGrid::SelectionMode() const { return m_hfg->SelectionMode(); }
void zebGrid::setSelectionMode(int v)
{
    m_hfg->setSelectionMode(v);
    propertyChanged(QStringLiteral("SelectionMode"));
}
bool zebGrid::WordWrap() const { return m_hfg->WordWrap(); }
void zebGrid::setWordWrap(bool on)
{
    m_hfg->setWordWrap(on);
    propertyChanged(QStringLiteral("WordWrap"));
}
// Unlike the setters above, this reports no change, and FixedCols is not among the keys written by
// writeProperties.
void zebGrid::setFixedCols(int n) { m_hfg->setFixedCols(n); }

void zebGrid::setFont(const FontSpec &font)
{
    m_hfg->setFont(font);
    propertyChanged(QStringLiteral("Font"));
    // The editors only get the font in user mode; at design time the change affects only the
    // display grid.
    if (userMode())
        applyEditorFont();
}

// Own settings.

void zebGrid::setAllowDelete(bool on)
{
    m_allowDelete = on;
    propertyChanged(QStringLiteral("AllowDelete"));
}

void zebGrid::setAllowInsert(bool on)
{
    m_allowInsert = on;
    propertyChanged(QStringLiteral("AllowInsert"));
}

void zebGrid::setAutoTab(int v)
{
    m_autoTab = v;
    propertyChanged(QStringLiteral("AutoTab"));
}

void zebGrid::setBackColorSel(OleColor c)
{
    m_backColorSel = c;
    propertyChanged(QStringLiteral("BackColorSel"));
}

void zebGrid::setForeColorSel(OleColor c)
{
    m_foreColorSel = c;
    propertyChanged(QStringLiteral("ForeColorSel"));
}

void zebGrid::setBackColorUnsel(OleColor c)
{
    m_backColorUnsel = c;
    propertyChanged(QStringLiteral("BackColorUnsel"));
    // The unfocused pair goes to the grid right away, while the focused pair set by
    // setBackColorSel and setForeColorSel waits for the next applySelectionColors(true).
    m_hfg->setSelectionColors(m_backColorUnsel, m_foreColorUnsel);
}

void zebGrid::setForeColorUnsel(OleColor c)
{
    m_foreColorUnsel = c;
    propertyChanged(QStringLiteral("ForeColorUnsel"));
    m_hfg->setSelectionColors(m_backColorUnsel, m_foreColorUnsel);
}

// Picks which stored colour pair the grid uses for selected cells: the Sel pair when focused is
// true, otherwise the Unsel pair.
void zebGrid::applySelectionColors(bool focused)
{
    if (focused)
        m_hfg->setSelectionColors(m_backColorSel, m_foreColorSel);
    else
        m_hfg->setSelectionColors(m_backColorUnsel, m_foreColorUnsel);
}

void zebGrid::setEnabled(bool on)
{
    m_enabled = on;
    propertyChanged(QStringLiteral("Enabled"));
    applyEnabled();
}

void zebGrid::applyEnabled()
{
    // At design time the value is only stored and the widget stays enabled; readProperties calls
    // this again once in user mode.
    if (!userMode())
        return;
    m_hfg->setEnabled(m_enabled);
    QWidget::setEnabled(m_enabled);
}

void zebGrid::setExpandedCol(int c)
{
    m_expandedCol = c;
    propertyChanged(QStringLiteral("ExpandedCol"));
}

void zebGrid::setFixedAlignment(int code)
{
    m_fixedAlignment = code;
    propertyChanged(QStringLiteral("FixedAlignment"));
    // Column index -1 goes to the fixed-cell alignment call and column 0 to the body alignment of
    // the selector column, so the header and the selector column both get the code.
    m_hfg->setColAlignmentFixed(-1, code);
    m_hfg->setColAlignment(0, code);
}

void zebGrid::setFixedCol(bool on)
{
    m_fixedCol = on;
    propertyChanged(QStringLiteral("FixedCol"));
    // Hiding the selector column sets its width to 0 but keeps m_fixedWidth, so turning it back on
    // restores the stored width (300 by default).
    m_hfg->setColWidth(0, on ? m_fixedWidth : 0);
}

void zebGrid::setFixedHeight(int twips)
{
    m_fixedHeight = twips;
    propertyChanged(QStringLiteral("FixedHeight"));
    // The height is always stored but applied only while the header row is shown; a hidden header
    // keeps height 0 until setFixedRow(true).
    if (m_fixedRow)
        m_hfg->setRowHeight(0, twips);
}

void zebGrid::setFixedRow(bool on)
{
    m_fixedRow = on;
    propertyChanged(QStringLiteral("FixedRow"));
    m_hfg->setRowHeight(0, on ? m_fixedHeight : 0);
}

void zebGrid::setFixedWidth(int twips)
{
    m_fixedWidth = twips;
    propertyChanged(QStringLiteral("FixedWidth"));
    if (m_fixedCol)
        m_hfg->setColWidth(0, twips);
}

void zebGrid::setRows(int n)
{
    m_rows = n;
    // The grid gets the header plus n data rows, e.g. n = 5 gives 6 grid rows; n = 0 still gives
    // 2, keeping the one blank row.
    m_hfg->setRows(n != 0 ? n + 1 : 2);
    // A new row count can make the vertical scroll bar appear or vanish, which changes the free
    // width that expandCol works with.
    if (userMode())
        autoExpand();
    propertyChanged(QStringLiteral("Rows"));
}

int zebGrid::Cols() const
{
    // Leaves out the selector column: a grid of 4 columns reports 3 data columns.
    return m_hfg->Cols() - 1;
}

int zebGrid::colWidth(int index) const
{
    // index is a grid column, so 0 is the selector column and 1 the first data column.
    return m_hfg->ColWidth(index);
}

void zebGrid::setColWidth(int index, int twips)
{
    m_hfg->setColWidth(index, twips);
}

// Formatting of the current cell.

int zebGrid::cellAlignment() const { return m_hfg->CellAlignment(); }
void zebGrid::setCellAlignment(int code) { m_hfg->setCellAlignment(code); }
OleColor zebGrid::cellBackColor() const { return m_hfg->CellBackColor(); }
void zebGrid::setCellBackColor(OleColor c) { m_hfg->setCellBackColor(c); }
OleColor zebGrid::cellForeColor() const { return m_hfg->CellForeColor(); }
void zebGrid::setCellForeColor(OleColor c) { m_hfg->setCellForeColor(c); }
bool zebGrid::cellFontBold() const { return m_hfg->CellFontBold(); }
void zebGrid::setCellFontBold(bool on) { m_hfg->setCellFontBold(on); }
bool zebGrid::cellFontItalic() const { return m_hfg->CellFontItalic(); }
void zebGrid::setCellFontItalic(bool on) { m_hfg->setCellFontItalic(on); }

// Cell addressing.

int zebGrid::Col() const
{
    return m_hfg->Col();
}

void zebGrid::setCol(int c)
{
    // With no data rows only the blank row exists, and it is never to be made current for editing.
    if (m_rows <= 0)
        return;
    m_hfg->setCol(c);
}

zebGrid::Column zebGrid::ColumnHeader(int index) const
{
    // QList::value gives a default-constructed, null pointer outside the list, so index 0 or
    // anything above Cols() returns an empty Column.
    return m_columns.value(index - 1);
}

int zebGrid::Row() const
{
    return m_hfg->Row();
}

void zebGrid::setRow(int r)
{
    // Only the upper bound against m_rows is checked here; 0 and negative rows go straight to the
    // grid.
    if (r > m_rows)
        return;
    m_hfg->setRow(r);
}

int zebGrid::rowID(int r) const
{
    // The row id is kept as the grid's RowData of that row.
    return m_hfg->RowData(r);
}

void zebGrid::setRowID(int r, int id)
{
    m_hfg->setRowData(r, id);
}

void zebGrid::SelectRow(int r)
{
    if (r > m_rows)
        return;
    // Selects the whole data row, from grid column 1 to the last grid column, with the selector
    // column left out.
    m_hfg->setRow(r);
    m_hfg->setRowSel(r);
    m_hfg->setCol(1);
    m_hfg->setColSel(m_hfg->Cols() - 1);
    // Scrolls so that r becomes the bottom visible row: with r = 20 and 10 visible rows the top
    // row becomes 11; with r = 3 the qMax keeps the top at data row 1.
    if (!m_hfg->RowIsVisible(r))
        m_hfg->setTopRow(qMax(1, r - m_visibleRows + 1));
}

QVariant zebGrid::Text() const
{
    return TextMatrix(m_hfg->Row(), m_hfg->Col());
}

void zebGrid::setText(const QVariant &value)
{
    setTextMatrix(m_hfg->Row(), m_hfg->Col(), value);
}

QVariant zebGrid::TextMatrix(int r, int c) const
{
    // Column 0 holds plain text; data columns go through getCellValue, which returns a value typed
    // by the column's FieldType.
    if (c == 0)
        return m_hfg->TextMatrix(r, 0);
    return getCellValue(r, c);
}

void zebGrid::setTextMatrix(int r, int c, const QVariant &value)
{
    if (c == 0)
        m_hfg->setTextMatrix(r, 0, value.toString());
    else
        setCellValue(r, c, value);
}

// Columns.

zebGrid::Column zebGrid::AddColumn(const QString &caption, int width, bool visible)
{
    // The grid grows by one column at the right, and the new descriptor's caption and width reach
    // the grid only with the next Refresh or RefreshColumn.
    m_hfg->setCols(m_hfg->Cols() + 1);
    auto d = std::make_shared<gridColumn>();
    d->Caption = caption;
    d->Width = width;
    d->Visible = visible;
    m_columns.append(d);
    return d;
}

void zebGrid::delColumn(int k)
{
    // k is a 1-based data column, so 0 and anything past the last descriptor are ignored.
    if (k < 1 || k > m_columns.size())
        return;
    m_columns.removeAt(k - 1);
    // The grid drops its last column; reapplying descriptors from k onward gives each later grid
    // column the header, alignment and width of the descriptor that has moved to its position.
    m_hfg->setCols(m_hfg->Cols() - 1);
    for (int i = k; i <= m_columns.size(); ++i)
        RefreshColumn(i, *m_columns[i - 1]);
    propertyChanged(QStringLiteral("Cols"));
}

// Returns the width left over for column Colonna, in twips, after the border, any vertical scroll
// bar and every other column; the result can be negative and is returned even when nothing is
// resized.
int zebGrid::expandCol(int Colonna)
{
    int n = 1;
    // Border allowance in pixels: 1 unless BorderStyle is 1, in which case 5 or 3 depending on
    // Appearance.
    if (m_hfg->BorderStyle() == 1)
        n = m_hfg->Appearance() == 1 ? 5 : 3;
    // Example with 15 twips per pixel: a grid 6000 twips wide with n = 1 starts at 5985; if the
    // other columns take 300 + 1440 + 1440, the result is free = 2805.
    int free = int(std::lround(double(m_hfg->widthTwips()) - n * twipsPerPixelX));
    // More data rows than fit means a vertical scroll bar is shown, whose width is not available
    // to the columns.
    if (m_hfg->Rows() - 1 > m_visibleRows)
        free -= scrollBarWidth;
    for (int c = 0; c < m_hfg->Cols(); ++c)
        if (c != Colonna)
            free -= m_hfg->ColWidth(c);
    // Resizing happens only when more than 10 pixels' worth is left, so the column never shrinks
    // to a sliver; 2805 in the example exceeds 150 and is applied.
    if (free > 10 * twipsPerPixelX)
        m_hfg->setColWidth(m_expandedCol, free);
    return free;
}

zebGrid::Column zebGrid::InsColumn(int Posizione)
{
    auto d = std::make_shared<gridColumn>();
    m_hfg->setCols(m_hfg->Cols() + 1);
    // Posizione -1, or any position past the last column, appends; only the new grid column needs
    // its descriptor applied.
    if (Posizione > m_columns.size() || Posizione == -1) {
        m_columns.append(d);
        RefreshColumn(int(m_columns.size()), *d);
    } else {
        // Positions 0 and below (other than -1) insert at the front; e.g. Posizione 2 with 3
        // columns puts the descriptor at list index 1 and reapplies grid columns 2 to 4.
        const int at = qMax(1, Posizione);
        m_columns.insert(at - 1, d);
        for (int i = at; i <= m_columns.size(); ++i)
            RefreshColumn(i, *m_columns[i - 1]);
    }
    propertyChanged(QStringLiteral("Cols"));
    return d;
}

void zebGrid::Refresh()
{
    // Reapplies the whole layout from stored state: selector width, header height, fixed alignment
    // and then every descriptor in order.
    m_hfg->setColWidth(0, m_fixedCol ? m_fixedWidth : 0);
    m_hfg->setRowHeight(0, m_fixedRow ? m_fixedHeight : 0);
    m_hfg->setColAlignmentFixed(-1, m_fixedAlignment);
    m_hfg->setColAlignment(0, m_fixedAlignment);
    for (int i = 1; i <= m_columns.size(); ++i)
        RefreshColumn(i, *m_columns[i - 1]);
}

void zebGrid::RefreshColumn(int k, const gridColumn &d)
{
    m_hfg->setTextMatrix(0, k, d.Caption);
    m_hfg->setColAlignmentFixed(k, d.CaptionAlign);
    m_hfg->setColAlignment(k, d.FieldAlign);
    // A hidden column gets width 0 on the grid while its descriptor keeps Width, so showing it
    // again restores the size.
    m_hfg->setColWidth(k, d.Visible ? d.Width : 0);
    // One change notification is sent per refreshed column, so a full Refresh reports once for
    // each descriptor.
    propertyChanged(QStringLiteral("Colonne"));
}

// Rows.

int zebGrid::addRow(int Indice, const QVariantList &colData)
{
    int target;
    // With no data rows the blank grid row 1 is reused instead of adding a row, so the grid keeps
    // its 2 rows and m_rows becomes 1 below.
    if (m_rows <= 0) {
        target = 1;
    } else if (Indice == 0) {
        m_hfg->AddItem();
        target = m_hfg->Rows() - 1;
    } else {
        m_hfg->AddItem(Indice);
        target = Indice;
    }
    // Values fill data columns from 1 onward; values beyond the last grid column are dropped.
    for (int i = 0; i < colData.size() && i + 1 < m_hfg->Cols(); ++i)
        setCellValue(target, i + 1, colData[i]);
    // The count is taken back from the grid rather than incremented, so all three branches end
    // with m_rows matching the grid.
    m_rows = m_hfg->Rows() - 1;
    // Going from 10 to 11 rows with 10 visible brings in the vertical scroll bar, so the expanded
    // column is recomputed without its width.
    if (m_rows == m_visibleRows + 1)
        autoExpand();
    return target;
}

void zebGrid::delRow(int Indice)
{
    // The last data row is never removed: its cells and row id are cleared, it becomes the blank
    // row again and Indice is not used.
    if (m_rows <= 1) {
        for (int c = 0; c < m_hfg->Cols(); ++c)
            m_hfg->setTextMatrix(1, c, QString());
        m_hfg->setRowData(1, 0);
        m_rows = 0;
    } else {
        m_hfg->RemoveItem(Indice);
        m_rows = m_hfg->Rows() - 1;
    }
    // Dropping to exactly the visible count, e.g. from 11 to 10 with 10 visible, removes the
    // scroll bar and gives its width back to the expanded column.
    if (m_rows == m_visibleRows)
        autoExpand();
}

void zebGrid::mouseWheel(int Rotation)
{
    // Rows() here counts the header too; when everything fits, the wheel does nothing.
    if (m_hfg->Rows() <= m_visibleRows)
        return;
    const int top = m_hfg->TopRow();
    // Scrolling up stops at the first non-fixed row, so fixed rows are never scrolled away.
    if (Rotation > 0) {
        if (top > m_hfg->FixedRows())
            m_hfg->setTopRow(top - 1);
        return;
    }
    const int last = m_hfg->Rows() - 1;
    // While the last row is off screen, every downward message moves the top by one row.
    if (!m_hfg->RowIsVisible(last)) {
        m_hfg->setTopRow(top + 1);
        return;
    }
    // The last row may be visible but cut off: its bottom edge plus the heights of rows 0 to
    // FixedRows() is compared with the grid height to decide on one more step.
    int bottom = m_hfg->RowPos(last) + m_hfg->RowHeight(last);
    for (int r = 0; r <= m_hfg->FixedRows(); ++r)
        bottom += m_hfg->RowHeight(r);
    if (bottom > m_hfg->heightTwips())
        m_hfg->setTopRow(top + 1);
}

void zebGrid::calcVisibleRows()
{
    // Row 1's height stands for every data row, and the header row's height is taken off the grid
    // height.
    const int rowHeight = m_hfg->RowHeight(1);
    const int free = int(std::lround(double(m_hfg->heightTwips()) - m_hfg->RowHeight(0)));
    m_visibleRows = rowHeight > 0 ? free / rowHeight : 0;
}

void zebGrid::autoExpand()
{
    // ExpandedCol 0 means no column is widened.
    if (m_expandedCol != 0)
        expandCol(m_expandedCol);
}

void zebGrid::setHelpContext(int idHelp)
{
    // The same id is set as a dynamic property on the grid and on both editors, which
    // createEditors must already have made.
    m_hfg->setProperty("HelpContextID", idHelp);
    m_zbt->setProperty("HelpContextID", idHelp);
    m_cmb->setProperty("HelpContextID", idHelp);
}

int zebGrid::columnType(int c) const
{
    const Column d = ColumnHeader(c);
    // Data columns without a descriptor report type 0.
    return d ? d->FieldType : 0;
}

// Persistence.

void zebGrid::initProperties()
{
    // Builds the state of a new control: a 2 by 2 grid (header and blank row, selector column and
    // one data column) with one empty descriptor, and the same defaults that readProperties and
    // writeProperties use.
    m_columns.clear();
    m_hfg->setFont(ambientFont());
    m_hfg->setFontFixed(ambientFont());
    m_autoTab = 1;
    m_enabled = true;
    m_rows = 1;
    m_backColorSel = OleColor(0x8000000Du);
    m_foreColorSel = OleColor(0x8000000Eu);
    m_backColorUnsel = OleColor(0x80000003u);
    m_foreColorUnsel = OleColor(0x80000013u);
    m_fixedAlignment = 9;
    m_fixedRow = true;
    m_fixedCol = true;
    m_fixedHeight = 405;
    m_fixedWidth = 300;
    m_allowDelete = false;
    m_allowInsert = false;
    m_expandedCol = 0;
    m_hfg->setRows(2);
    m_hfg->setCols(2);
    // This single descriptor matches the one data column of the 2-column grid set just above.
    m_columns.append(std::make_shared<gridColumn>());
    applySelectionColors(false);
    Refresh();
}

static QString colKey(int n, const char *attribute)
{
    // Keys are two-digit zero-padded: colKey(3, "Width") gives "Col03Width"; from 100 on, the
    // number simply has three digits.
    return QStringLiteral("Col%1%2").arg(n, 2, 10, QLatin1Char('0')).arg(QLatin1String(attribute));
}

void zebGrid::readProperties(const PropertyBag &bag)
{
    const FontSpec font = ambientFont();
    m_hfg->setAllowBigSelection(bag.read("AllowBigSelection", true));
    m_allowDelete = bag.read("AllowDelete", false);
    m_allowInsert = bag.read("AllowInsert", false);
    m_hfg->setAllowUserResizing(bag.read("AllowUserResizing", 0));
    m_hfg->setAppearance(bag.read("Appearance", 1));
    m_autoTab = bag.read("AutoTab", 1);
    m_hfg->setBackColor(bag.read("BackColor", OleColor(0x80000005u)));
    m_hfg->setBackColorBkg(bag.read("BackColorBkg", OleColor(0x8000000Fu)));
    m_hfg->setBackColorFixed(bag.read("BackColorFixed", OleColor(0x8000000Fu)));
    m_backColorSel = bag.read("BackColorSel", OleColor(0x8000000Du));
    m_backColorUnsel = bag.read("BackColorUnsel", OleColor(0x80000003u));
    m_hfg->setBorderStyle(bag.read("BorderStyle", 1));
    // The stored Cols is the grid count, selector included, and it is set before the loop below,
    // which reads descriptors for grid columns 1 to Cols() - 1.
    m_hfg->setCols(bag.read("Cols", 2, readLimit::gridCols));
    m_enabled = bag.read("Enabled", true);
    m_expandedCol = bag.read("ExpandedCol", 0);
    m_fixedAlignment = bag.read("FixedAlignment", 9);
    m_fixedCol = bag.read("FixedCol", true);
    m_fixedHeight = bag.read("FixedHeight", 405, readLimit::twips);
    m_fixedRow = bag.read("FixedRow", true);
    m_fixedWidth = bag.read("FixedWidth", 300, readLimit::twips);
    m_hfg->setFocusRect(bag.read("FocusRect", 1));
    m_hfg->setFont(bag.read("Font", font));
    m_hfg->setFontFixed(bag.read("FontFixed", font));
    m_hfg->setForeColor(bag.read("ForeColor", OleColor(0x80000008u)));
    m_hfg->setForeColorFixed(bag.read("ForeColorFixed", OleColor(0x80000012u)));
    m_foreColorSel = bag.read("ForeColorSel", OleColor(0x8000000Eu));
    m_foreColorUnsel = bag.read("ForeColorUnsel", OleColor(0x80000013u));
    m_hfg->setGridColor(bag.read("GridColor", OleColor(0x80000012u)));
    m_hfg->setGridColorFixed(bag.read("GridColorFixed", OleColor(0xC0C0C0u)));
    m_hfg->setGridLines(bag.read("GridLines", 1));
    m_hfg->setGridLinesFixed(bag.read("GridLinesFixed", 2));
    m_hfg->setGridLineWidth(qint16(bag.read("GridLineWidth", 1)));
    m_hfg->setGridLineWidthFixed(qint16(bag.read("GridLineWidthFixed", 1)));
    m_hfg->setHighLight(bag.read("HighLight", 1));
    m_hfg->setOLEDropMode(bag.read("OleDropMode", 0));
    m_rows = bag.read("Rows", 1, readLimit::gridRows);
    m_hfg->setRowSizingMode(bag.read("RowSizingMode", 0));
    m_hfg->setScrollBars(bag.read("ScrollBars", 3));
    m_hfg->setSelectionMode(bag.read("SelectionMode", 0));
    m_hfg->setWordWrap(bag.read("WordWrap", false));

    // The data-row count becomes grid rows the same way as in setRows: m_rows + 1, or 2 when there
    // are no rows.
    m_hfg->setRows(m_rows != 0 ? m_rows + 1 : 2);
    applySelectionColors(false);

    m_columns.clear();
    // One descriptor per data column, with each key numbered by its grid column, so Col01
    // describes grid column 1.
    for (int n = 1; n < m_hfg->Cols(); ++n) {
        auto d = std::make_shared<gridColumn>();
        d->Caption = bag.read(colKey(n, "Caption"), "");
        d->Width = bag.read(colKey(n, "Width"), 1440, readLimit::twips);
        d->Visible = bag.read(colKey(n, "Visible"), true);
        d->CaptionAlign = bag.read(colKey(n, "hAlign"), 9);
        d->FieldName = bag.read(colKey(n, "Field"), "");
        d->FieldFormat = bag.read(colKey(n, "Mask"), "");
        d->FieldType = bag.read(colKey(n, "Type"), 0);
        d->FieldLen = bag.read(colKey(n, "Len"), 0, readLimit::columnLen);
        d->FieldDec = bag.read(colKey(n, "Dec"), 0, readLimit::digits);
        d->FieldAlign = bag.read(colKey(n, "Align"), 9);
        d->Editable = bag.read(colKey(n, "Edit"), false);
        m_columns.append(d);
    }

    // The enabled state and the editors' font are applied only in user mode, as in applyEnabled
    // and setFont.
    if (userMode()) {
        applyEnabled();
        applyEditorFont();
    }
    Refresh();
}

void zebGrid::writeProperties(PropertyBag &bag) const
{
    const FontSpec font = ambientFont();
    bag.write("AllowBigSelection", m_hfg->AllowBigSelection(), true);
    bag.write("AllowDelete", m_allowDelete, false);
    bag.write("AllowInsert", m_allowInsert, false);
    bag.write("AllowUserResizing", m_hfg->AllowUserResizing(), 0);
    bag.write("Appearance", m_hfg->Appearance(), 1);
    bag.write("AutoTab", m_autoTab, 1);
    bag.write("BackColor", m_hfg->BackColor(), OleColor(0x80000005u));
    bag.write("BackColorBkg", m_hfg->BackColorBkg(), OleColor(0x8000000Fu));
    bag.write("BackColorFixed", m_hfg->BackColorFixed(), OleColor(0x8000000Fu));
    bag.write("BackColorSel", m_backColorSel, OleColor(0x8000000Du));
    bag.write("BackColorUnsel", m_backColorUnsel, OleColor(0x80000003u));
    bag.write("BorderStyle", m_hfg->BorderStyle(), 1);
    // Written as the grid's count including the selector column, which is what readProperties
    // expects back under "Cols".
    bag.write("Cols", m_hfg->Cols(), 2);
    bag.write("Enabled", m_enabled, true);
    bag.write("ExpandedCol", m_expandedCol, 0);
    bag.write("FixedAlignment", m_fixedAlignment, 9);
    bag.write("FixedCol", m_fixedCol, true);
    bag.write("FixedHeight", m_fixedHeight, 405);
    bag.write("FixedRow", m_fixedRow, true);
    bag.write("FixedWidth", m_fixedWidth, 300);
    bag.write("FocusRect", m_hfg->FocusRect(), 1);
    bag.write("Font", m_hfg->Font(), font);
    bag.write("FontFixed", m_hfg->FontFixed(), font);
    bag.write("ForeColor", m_hfg->ForeColor(), OleColor(0x80000008u));
    bag.write("ForeColorFixed", m_hfg->ForeColorFixed(), OleColor(0x80000012u));
    bag.write("ForeColorSel", m_foreColorSel, OleColor(0x8000000Eu));
    bag.write("ForeColorUnsel", m_foreColorUnsel, OleColor(0x80000013u));
    bag.write("GridColor", m_hfg->GridColor(), OleColor(0x80000012u));
    bag.write("GridColorFixed", m_hfg->GridColorFixed(), OleColor(0xC0C0C0u));
    bag.write("GridLines", m_hfg->GridLines(), 1);
    bag.write("GridLinesFixed", m_hfg->GridLinesFixed(), 2);
    bag.write("GridLineWidth", m_hfg->GridLineWidth(), 1);
    bag.write("GridLineWidthFixed", m_hfg->GridLineWidthFixed(), 1);
    bag.write("HighLight", m_hfg->HighLight(), 1);
    bag.write("OleDropMode", m_hfg->OLEDropMode(), 0);
    bag.write("Rows", m_rows, 1);
    bag.write("RowSizingMode", m_hfg->RowSizingMode(), 0);
    bag.write("ScrollBars", m_hfg->ScrollBars(), 3);
    bag.write("SelectionMode", m_hfg->SelectionMode(), 0);
    bag.write("WordWrap", m_hfg->WordWrap(), false);

    // Descriptors are written in list order as Col01, Col02 and so on, with the same defaults that
    // readProperties passes.
    for (int n = 1; n <= m_columns.size(); ++n) {
        const gridColumn &d = *m_columns[n - 1];
        bag.write(colKey(n, "Caption"), d.Caption, "");
        bag.write(colKey(n, "Width"), d.Width, 1440);
        bag.write(colKey(n, "Visible"), d.Visible, true);
        bag.write(colKey(n, "hAlign"), d.CaptionAlign, 9);
        bag.write(colKey(n, "Field"), d.FieldName, "");
        bag.write(colKey(n, "Mask"), d.FieldFormat, "");
        bag.write(colKey(n, "Type"), d.FieldType, 0);
        bag.write(colKey(n, "Len"), d.FieldLen, 0);
        bag.write(colKey(n, "Dec"), d.FieldDec, 0);
        bag.write(colKey(n, "Align"), d.FieldAlign, 9);
        bag.write(colKey(n, "Edit"), d.Editable, false);
    }
}

void zebGrid::resizeEvent(QResizeEvent *e)
{
    Control::resizeEvent(e);
    // The display grid always fills the whole control.
    m_hfg->setGeometry(rect());
    if (userMode()) {
        // The visible count is measured first, since expandCol uses it to decide whether a scroll
        // bar takes width.
        calcVisibleRows();
        autoExpand();
    }
}
