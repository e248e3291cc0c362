#pragma once

#include "controls/form/Control.h"
#include "controls/zebGrid/gridColumn.h"

#include <QVariant>
#include <memory>

class FlexGrid;
class QKeyEvent;
class QMimeData;
class QMouseEvent;
namespace oledrag { class DataObject; }
class comboKgt;
class zebText;

// The editable grid: typed columns described by gridColumn over a display grid
// (FlexGrid), rows with an integer id each, and in-cell editing.
//
// Coordinates are the display grid's: grid row 0 is the header, grid column 0 the
// selector column; data rows are 1 to Rows(), data columns 1 to Cols(). With no data
// rows the display grid still shows one blank row (grid row 1), never edited.
//
// Cell values are typed by the column's FieldType: text and dates as QString / QDate
// (empty cell: a null QVariant), numbers as double (empty: 0), units as short 1 "Kg",
// 2 "t" (other text: 0). Cells hold numbers in the Italian form ("1.234,500").
class zebGrid : public Control
{
    Q_OBJECT
public:
    using Column = std::shared_ptr<gridColumn>;

    explicit zebGrid(QWidget *parent = nullptr);
    ~zebGrid() override;

    // The display grid, the text editor and the unit editor (the only element of
    // the unit-editor array, whatever a column's comboIndex).
    FlexGrid *hfg() const { return m_hfg; }
    zebText *zbt() const { return m_zbt; }
    comboKgt *cmb(int index = 0) const;

    // Settings kept by the display grid.
    bool AllowBigSelection() const;
    void setAllowBigSelection(bool on);
    int AllowUserResizing() const;
    void setAllowUserResizing(int v);
    int Appearance() const;
    void setAppearance(int v);
    OleColor BackColor() const;
    void setBackColor(OleColor c);
    OleColor BackColorBkg() const;
    void setBackColorBkg(OleColor c);
    OleColor BackColorFixed() const;
    void setBackColorFixed(OleColor c);
    int BorderStyle() const;
    void setBorderStyle(int v);
    int FocusRect() const;
    void setFocusRect(int v);
    FontSpec Font() const;
    // At run time also the font of the two editors.
    void setFont(const FontSpec &font);
    FontSpec FontFixed() const;
    void setFontFixed(const FontSpec &font);
    OleColor ForeColor() const;
    void setForeColor(OleColor c);
    OleColor ForeColorFixed() const;
    void setForeColorFixed(OleColor c);
    OleColor GridColor() const;
    void setGridColor(OleColor c);
    OleColor GridColorFixed() const;
    void setGridColorFixed(OleColor c);
    int GridLines() const;
    void setGridLines(int v);
    int GridLinesFixed() const;
    void setGridLinesFixed(int v);
    int GridLineWidth() const;
    void setGridLineWidth(int v);
    int GridLineWidthFixed() const;
    void setGridLineWidthFixed(int v);
    int HighLight() const;
    void setHighLight(int v);
    int OleDropMode() const;
    void setOleDropMode(int v);
    int RowSizingMode() const;
    void setRowSizingMode(int v);
    int ScrollBars() const;
    void setScrollBars(int v);
    int SelectionMode() const;
    void setSelectionMode(int v);
    bool WordWrap() const;
    void setWordWrap(bool on);
    // Number of fixed columns from the left, the selector column included.
    void setFixedCols(int n);

    // Own settings.
    bool AllowDelete() const { return m_allowDelete; }
    void setAllowDelete(bool on);
    bool AllowInsert() const { return m_allowInsert; }
    void setAllowInsert(bool on);
    // After an edit closed with Enter: 0 stay, 1 next editable column (then the next
    // row), 2 the same column of the next row.
    int AutoTab() const { return m_autoTab; }
    void setAutoTab(int v);
    OleColor BackColorSel() const { return m_backColorSel; }
    void setBackColorSel(OleColor c);
    OleColor BackColorUnsel() const { return m_backColorUnsel; }
    void setBackColorUnsel(OleColor c);
    OleColor ForeColorSel() const { return m_foreColorSel; }
    void setForeColorSel(OleColor c);
    OleColor ForeColorUnsel() const { return m_foreColorUnsel; }
    void setForeColorUnsel(OleColor c);
    void setEnabled(bool on) override;
    int ExpandedCol() const { return m_expandedCol; }
    void setExpandedCol(int c);
    int FixedAlignment() const { return m_fixedAlignment; }
    void setFixedAlignment(int code);
    bool FixedCol() const { return m_fixedCol; }
    void setFixedCol(bool on);
    int FixedHeight() const { return m_fixedHeight; }
    void setFixedHeight(int twips);
    bool FixedRow() const { return m_fixedRow; }
    void setFixedRow(bool on);
    int FixedWidth() const { return m_fixedWidth; }
    void setFixedWidth(int twips);
    int Rows() const { return m_rows; }
    void setRows(int n);

    // Number of data columns.
    int Cols() const;
    // Width of grid column `index` in twips; the descriptor's Width is left alone.
    int colWidth(int index) const;
    void setColWidth(int index, int twips);
    // An in-cell editor is open; setting opens or closes it.
    bool Editing() const { return m_editing; }
    void setEditing(bool on);

    // Formatting of the current cell.
    int cellAlignment() const;
    void setCellAlignment(int code);
    OleColor cellBackColor() const;
    void setCellBackColor(OleColor c);
    OleColor cellForeColor() const;
    void setCellForeColor(OleColor c);
    bool cellFontBold() const;
    void setCellFontBold(bool on);
    bool cellFontItalic() const;
    void setCellFontItalic(bool on);

    // Cell addressing.
    int Col() const;
    // Ignored while there are no data rows.
    void setCol(int c);
    // The descriptor of grid column `index` (1 to Cols()), shared with the grid.
    Column ColumnHeader(int index) const;
    int Row() const;
    // A row above Rows() is ignored.
    void setRow(int r);
    int rowID(int r) const;
    void setRowID(int r, int id);
    void SelectRow(int r);
    QVariant Text() const;
    void setText(const QVariant &value);
    QVariant TextMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QVariant &value);

    // Columns.
    Column AddColumn(const QString &caption, int width, bool visible);
    void delColumn(int k);
    int expandCol(int Colonna);
    Column InsColumn(int Posizione);
    void Refresh();
    void RefreshColumn(int k, const gridColumn &d);

    // Rows.
    int addRow(int Indice, const QVariantList &colData = {});
    void delRow(int Indice);
    // One row per wheel message: above 0 up, else down.
    Q_INVOKABLE void mouseWheel(int Rotation);

    // Help context id of the display grid and the editors ("HelpContextID").
    void setHelpContext(int idHelp);

    // Cell typing.
    QVariant getCellValue(int r, int c) const;
    void setCellValue(int r, int c, const QVariant &value);
    // Data rows that fit below the header, as last measured.
    int visibleRows() const { return m_visibleRows; }
    void calcVisibleRows();

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void DblClick();
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void RowColChange();
    void RequestEdit(bool &Cancel, int &KeyAscii, QVariant &Valore);
    void RequestInsert(bool &Cancel);
    void RequestDelete(bool &Cancel);
    void ValidateEdit(bool &Cancel, QVariant &Valore);
    // The display grid's drag and drop, passed on with its arguments (FlexGrid.h).
    void OLECompleteDrag(int &Effect);
    void OLEDragDrop(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y);
    void OLEDragOver(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y, int State);
    void OLEGiveFeedback(int &Effect, bool &DefaultCursors);
    void OLESetData(oledrag::DataObject *Data, int &DataFormat);
    void OLEStartDrag(oledrag::DataObject *Data, int &AllowedEffects);

protected:
    bool ownsEnabled() const override { return true; }
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createEditors();
    void applyEditorFont();
    bool singleCell() const;
    bool canEdit();
    bool isEditKey(int key) const;
    void beginEdit(int key);
    void placeEditor(Control *editor) const;
    void commitText(bool &Cancel);
    void commitUnit(bool &Cancel);
    void moveNext();
    void editorKeyDown(int &KeyCode, int &Shift);
    void editorKeyPress(int &KeyAscii);
    void editorLeft();
    void hfgScroll();
    void autoExpand();
    void applySelectionColors(bool focused);
    void applyEnabled();
    int columnType(int c) const;
    // The display grid's notifications.
    void hfgRowColChange();
    bool hfgKeyPress(QKeyEvent *e);
    void hfgKeyRelease(QKeyEvent *e);
    // A mouse event on the grid's cells (`from`: the viewport it reached).
    bool hfgMouse(QWidget *from, QMouseEvent *e);
    void hfgClick();
    void hfgDblClick();
    void deleteKey();

    FlexGrid *m_hfg = nullptr;
    zebText *m_zbt = nullptr;
    comboKgt *m_cmb = nullptr;
    QList<Column> m_columns;

    bool m_allowDelete = false;
    bool m_allowInsert = false;
    int m_autoTab = 1;
    OleColor m_backColorSel{0x8000000Du};
    OleColor m_backColorUnsel{0x80000003u};
    OleColor m_foreColorSel{0x8000000Eu};
    OleColor m_foreColorUnsel{0x80000013u};
    int m_expandedCol = 0;
    int m_fixedAlignment = 9;
    bool m_fixedCol = true;
    int m_fixedHeight = 405;
    bool m_fixedRow = true;
    int m_fixedWidth = 300;
    int m_rows = 1;
    int m_visibleRows = 0;

    // Editing state.
    bool m_editing = false;
    bool m_secondClick = false;
    bool m_pressWasDouble = false;
    int m_editRow = 0;
    int m_editCol = 0;
    int m_colType = 0;
    int m_lastEditorKey = 0;
    bool m_movingCell = false;   // moveNext raises RowColChange once itself
    bool m_committed = false;    // Up / Down committed before handing the focus over
};
