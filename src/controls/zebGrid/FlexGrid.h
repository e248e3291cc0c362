#pragma once

#include "controls/form/StoredValues.h"

#include <QTableWidget>

#include <memory>

class QMimeData;
class QPainter;
namespace oledrag { class DataObject; class DropEvents; }

// The display grid inside zebGrid, addressed as a flex grid: grid row 0 is the
// header row (the table's horizontal header, the only fixed row), grid rows 1 and
// up are the table's rows; grid column c is the table's column c, and the first
// FixedCols() columns (the selector column 0 at least) are fixed cells: drawn in the
// fixed colours, never current by keyboard or mouse, and frozen at the left while
// the other columns scroll (a second view over the same model draws them there).
// Sizes are twips.
//
// It offers what the grid control drives: counts, current cell and selection, top
// row, cell text, a per-row integer, widths and heights, per-column data and
// fixed-cell alignment (the alignment codes of gridColumn), formatting of the current
// cell and its place, and the look settings that the grid forwards and stores.
//
// Its members are in files by concern: FlexGrid.cpp (structure, texts, sizes),
// FlexGridSelection.cpp (current cell and selection), FlexGridPaint.cpp (painting and
// look), FlexGridFrozen.cpp (the fixed columns' view) and FlexGridDrag.cpp.
class FlexGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    int Rows() const { return rowCount() + 1; }
    // Rows beyond `n` go from the end; rows added are empty with RowData 0.
    void setRows(int n);
    int Cols() const { return columnCount(); }
    void setCols(int n);
    int FixedRows() const { return 1; }
    int FixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);

    // Current cell and the selection's other corner. Setting Row or Col also moves
    // RowSel or ColSel there.
    int Row() const { return m_row; }
    void setRow(int r);
    int Col() const { return m_col; }
    void setCol(int c);
    int RowSel() const { return m_rowSel; }
    void setRowSel(int r);
    int ColSel() const { return m_colSel; }
    void setColSel(int c);
    // First data row in view; a value past the last scroll position stops there.
    int TopRow() const;
    void setTopRow(int r);

    QString TextMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString &text);
    int RowData(int r) const;
    void setRowData(int r, int value);

    int ColWidth(int c) const;
    void setColWidth(int c, int twips);
    int RowHeight(int r) const;
    void setRowHeight(int r, int twips);
    int ColAlignment(int c) const;
    void setColAlignment(int c, int code);
    int ColAlignmentFixed(int c) const;
    // c = -1: the fixed cells of every column.
    void setColAlignmentFixed(int c, int code);

    bool RowIsVisible(int r) const;
    // Top of grid row r from the top of the control.
    int RowPos(int r) const;
    // An empty row at `index` (grid row), or at the end for -1.
    void AddItem(int index = -1);
    void RemoveItem(int index);

    // Formatting of the current cell.
    int CellAlignment() const;
    void setCellAlignment(int code);
    OleColor CellBackColor() const;
    void setCellBackColor(OleColor c);
    OleColor CellForeColor() const;
    void setCellForeColor(OleColor c);
    bool CellFontBold() const;
    void setCellFontBold(bool on);
    bool CellFontItalic() const;
    void setCellFontItalic(bool on);
    // Place of the current cell from the control's top left.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    int widthTwips() const;
    int heightTwips() const;

    // Selection colours (the grid switches them with the focus).
    void setSelectionColors(OleColor back, OleColor fore);

    // Look settings, applied where the table has an equivalent. Grid lines (GridLines for
    // the other cells, GridLinesFixed for the fixed ones): 0 none, 1 flat, 2 inset,
    // 3 raised, 4 dashes, 5 dots, GridLineWidth(Fixed) pixels wide, flat ones in
    // GridColor(Fixed). RowSizingMode 1: a row the user resizes resizes every row.
    bool AllowBigSelection() const { return m_allowBigSelection; }
    void setAllowBigSelection(bool on);
    int AllowUserResizing() const { return m_allowUserResizing; }
    void setAllowUserResizing(int v);
    int Appearance() const { return m_appearance; }
    void setAppearance(int v);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    OleColor BackColorBkg() const { return m_backColorBkg; }
    void setBackColorBkg(OleColor c);
    OleColor BackColorFixed() const { return m_backColorFixed; }
    void setBackColorFixed(OleColor c);
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int v);
    int FocusRect() const { return m_focusRect; }
    void setFocusRect(int v);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    FontSpec FontFixed() const { return m_fontFixed; }
    void setFontFixed(const FontSpec &font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    OleColor ForeColorFixed() const { return m_foreColorFixed; }
    void setForeColorFixed(OleColor c);
    OleColor GridColor() const { return m_gridColor; }
    void setGridColor(OleColor c);
    OleColor GridColorFixed() const { return m_gridColorFixed; }
    void setGridColorFixed(OleColor c);
    int GridLines() const { return m_gridLines; }
    void setGridLines(int v);
    int GridLinesFixed() const { return m_gridLinesFixed; }
    void setGridLinesFixed(int v);
    int GridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int v);
    int GridLineWidthFixed() const { return m_gridLineWidthFixed; }
    void setGridLineWidthFixed(int v);
    int HighLight() const { return m_highLight; }
    void setHighLight(int v);
    // 0 none, 1 manual: a drag over the grid raises OLEDragOver and OLEDragDrop.
    int OLEDropMode() const { return m_oleDropMode; }
    void setOLEDropMode(int v);
    // Starts a drag from the grid (manual drag mode): OLEStartDrag gets an empty data
    // object to fill.
    void OLEDrag();
    int RowSizingMode() const { return m_rowSizingMode; }
    void setRowSizingMode(int v);
    int ScrollBars() const { return m_scrollBars; }
    void setScrollBars(int v);
    int SelectionMode() const { return m_selectionMode; }
    void setSelectionMode(int v);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);

    // Internal structure changes (rows, columns) report no new current cell.
    bool isRestructuring() const { return m_restructuring > 0; }

    // Whether `c` is a fixed column and an alignment code's Qt flags for `text`.
    bool isFixedColumn(int c) const { return c < m_fixedCols; }
    static Qt::Alignment alignmentFor(int code, const QString &text);
    // Draws the grid lines of a cell (fixed or not) at `r` by the GridLines settings.
    void drawCellLines(QPainter *p, const QRect &r, bool fixed) const;
    // Also keeps a scrollable cell out from under the fixed columns.
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // The view that keeps the fixed columns in place; hidden while they have no width.
    QTableView *frozenView() const { return m_frozen; }

signals:
    // The current cell changed (by the user or by code).
    void RowColChange();
    // The view scrolled.
    void Scroll();
    // Drag and drop (X, Y in twips; see controls/form/OleDrag.h for the codes).
    void OLECompleteDrag(int &Effect);
    void OLEDragDrop(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y);
    void OLEDragOver(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y, int State);
    void OLEGiveFeedback(int &Effect, bool &DefaultCursors);
    void OLESetData(oledrag::DataObject *Data, int &DataFormat);
    void OLEStartDrag(oledrag::DataObject *Data, int &AllowedEffects);

protected:
    // Row borders dragged in the fixed columns resize rows (AllowUserResizing 2 or 3).
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;

private:
    QTableWidgetItem *cell(int r, int c) const;
    void fillRow(int tableRow);
    void fillColumn(int c);
    void syncFromView();
    // Sets the current row or column and its selection end; RowColChange when it moved.
    void moveCurrent(int &current, int &sel, int to);
    void showCurrent();
    OleColor cellColor(int role) const;
    void setCellColor(int role, int brushRole, OleColor c);
    void setCellFont(void (QFont::*set)(bool), bool on);
    void applyPalette();
    void applyFixedLook();
    void updateCells();
    void applyRowHeight();
    void applyFrame();
    // Gives the frozen view the fixed columns' widths, the header height and its place.
    void syncFrozen();
    int frozenWidth() const;
    // The table row whose bottom border is at `y` of the viewport, or -1.
    int rowBorderAt(int y) const;
    // A row resized by the user: that row, or every row with RowSizingMode 1.
    void resizeRowByUser(int tableRow, int px);

    int m_row = 1;
    int m_col = 1;
    int m_rowSel = 1;
    int m_colSel = 1;
    int m_fixedCols = 1;
    QTableView *m_frozen = nullptr;
    int m_sizingRow = -1;
    int m_sizingFrom = 0; // where the drag started, and the row's height then
    int m_sizingHeight = 0;
    int m_restructuring = 0;
    bool m_showing = false;
    QList<int> m_colAlign;
    QList<int> m_colAlignFixed;
    int m_headerHeight = 0;
    int m_rowHeight = 0;
    OleColor m_selBack{0x8000000Du};
    OleColor m_selFore{0x8000000Eu};

    bool m_allowBigSelection = true;
    int m_allowUserResizing = 0;
    int m_appearance = 1;
    OleColor m_backColor{0x80000005u};
    OleColor m_backColorBkg{0x8000000Fu};
    OleColor m_backColorFixed{0x8000000Fu};
    int m_borderStyle = 1;
    int m_focusRect = 1;
    FontSpec m_font;
    FontSpec m_fontFixed;
    OleColor m_foreColor{0x80000008u};
    OleColor m_foreColorFixed{0x80000012u};
    OleColor m_gridColor{0x80000012u};
    OleColor m_gridColorFixed{0xC0C0C0u};
    int m_gridLines = 1;
    int m_gridLinesFixed = 2;
    int m_gridLineWidth = 1;
    int m_gridLineWidthFixed = 1;
    int m_highLight = 1;
    int m_oleDropMode = 0;
    std::unique_ptr<oledrag::DropEvents> m_drop;
    int m_rowSizingMode = 0;
    int m_scrollBars = 3;
    int m_selectionMode = 0;
    bool m_wordWrap = false;
};
