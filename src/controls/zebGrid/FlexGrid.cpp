// The grid's structure: construction, rows and columns, cell texts, row data, sizes,
// alignments and the settings that are neither look nor selection.

#include "controls/zebGrid/FlexGrid.h"

#include "controls/form/Control.h"
#include "controls/form/OleDrag.h"
#include "controls/zebGrid/FlexGridParts.h"
#include "controls/zebModule/zebModule.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

using namespace flexgrid;

// Pixels-to-twips factor, falling back to 15 when the global is not positive, so the divisions
// below never divide by zero.
int flexgrid::tppX() { return twipsPerPixelX > 0 ? twipsPerPixelX : 15; }
int flexgrid::tppY() { return twipsPerPixelY > 0 ? twipsPerPixelY : 15; }

namespace {

bool looksNumeric(const QString &text)
{
    // Digits may come with separators, signs and spaces, but at least one digit is needed.
    // "1.234,50" and "-3" count; "12a", "--" and an empty text do not.
    bool any = false;
    for (QChar c : text) {
        if (c.isDigit())
            any = true;
        else if (c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-')
                 && c != QLatin1Char('+') && c != QLatin1Char(' '))
            return false;
    }
    return any;
}

// Fixed cells take neither the current cell nor the selection.
Qt::ItemFlags cellFlags(bool fixed)
{
    // No cell is editable: non-fixed cells are only enabled and selectable.
    return fixed ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QTableWidgetItem *newCell(bool fixed)
{
    auto *it = new QTableWidgetItem;
    it->setFlags(cellFlags(fixed));
    return it;
}

void setUpTable(QTableView *t)
{
    // Applied to the main view and the frozen view alike, so both scroll per row vertically and
    // share header settings. The vertical header is hidden because grid row 0 is drawn by the
    // horizontal header.
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false);
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    t->setCornerButtonEnabled(false);
    t->setDragEnabled(false);
    t->setShowGrid(false);
    t->verticalHeader()->hide();
    // One-pixel minimum sections let sizes set in twips go down to a single pixel.
    t->verticalHeader()->setMinimumSectionSize(1);
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->horizontalHeader()->setMinimumSectionSize(1);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->horizontalHeader()->setHighlightSections(false);
    t->viewport()->setBackgroundRole(QPalette::Window);
}

} // namespace

FlexGrid::FlexGrid(QWidget *parent)
    : QTableWidget(parent), m_drop(std::make_unique<oledrag::DropEvents>())
{
    m_drop->scaleX = twipsPerPixelX;
    m_drop->scaleY = twipsPerPixelY;
    m_drop->over = [this](const QMimeData *data, int &effect, int button, int shift, double x, double y, int state) {
        emit OLEDragOver(data, effect, button, shift, x, y, state);
    };
    m_drop->drop = [this](const QMimeData *data, int &effect, int button, int shift, double x, double y) {
        emit OLEDragDrop(data, effect, button, shift, x, y);
    };
    setItemDelegate(newDelegate(this));
    setHorizontalHeader(newHeader(this, this));
    setUpTable(this);
    QAbstractItemView::setSelectionMode(QAbstractItemView::ContiguousSelection);

    m_frozen = newFrozenView(this);
    // Sharing the model and the selection model makes the frozen view show the same cells and
    // selection as the main view.
    m_frozen->setModel(model());
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(newDelegate(this));
    m_frozen->setHorizontalHeader(newHeader(this, m_frozen));
    setUpTable(m_frozen);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameStyle(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical scroll bars follow each other. QScrollBar::setValue emits valueChanged only on
    // a real change, so the two connections do not loop.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    // Row heights are copied to the frozen view as they change; column width changes go through
    // syncFrozen.
    connect(verticalHeader(), &QHeaderView::sectionResized, m_frozen,
            [this](int r, int, int size) { m_frozen->setRowHeight(r, size); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &FlexGrid::syncFrozen);
    m_frozen->viewport()->setMouseTracking(true);
    // Mouse events on the frozen viewport, including moves with no button held, reach this
    // object's event filter.
    m_frozen->viewport()->installEventFilter(this);

    // Header height in twips. With 15 twips per pixel, 405 gives 27 pixels.
    setRowHeight(0, 405);
    // Columns come first so that fillRow creates a cell for each column. setRows(2) leaves one
    // data row below the header.
    setCols(2);
    setRows(2);
    applyPalette();
    applyFixedLook();
    applyRowHeight();
    applyFrame();
    connect(this, &QTableWidget::currentCellChanged, this, &FlexGrid::syncFromView);
    connect(this, &QTableWidget::itemSelectionChanged, this, &FlexGrid::syncFromView);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::Scroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::Scroll);
}

FlexGrid::~FlexGrid()
{
    disconnectOwnParts(this);
}

// Codes 0 to 8 pick the horizontal part by code / 3 and the vertical part by code % 3, so 4
// centres both ways and 7 aligns right and centres vertically. Any other code, such as the default
// 9, aligns by content: right for numeric-looking text, otherwise left, always centred vertically.
Qt::Alignment FlexGrid::alignmentFor(int code, const QString &text)
{
    if (code < 0 || code > 8)
        return (looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return horizontal[code / 3] | vertical[code % 3];
}

QTableWidgetItem *FlexGrid::cell(int r, int c) const
{
    if (c < 0 || c >= columnCount())
        return nullptr;
    if (r == 0)
        return horizontalHeaderItem(c);
    return item(r - 1, c);
}

void FlexGrid::fillRow(int tableRow)
{
    for (int c = 0; c < columnCount(); ++c)
        setItem(tableRow, c, newCell(isFixedColumn(c)));
    auto *header = new QTableWidgetItem;
    // The row's vertical header item holds its row data, starting at 0.
    header->setData(RowDataRole, 0);
    setVerticalHeaderItem(tableRow, header);
}

void FlexGrid::fillColumn(int c)
{
    for (int r = 0; r < rowCount(); ++r)
        setItem(r, c, newCell(isFixedColumn(c)));
    auto *header = new QTableWidgetItem;
    // A new header cell takes the column's fixed alignment; with its empty text, automatic
    // alignment gives left.
    header->setTextAlignment(alignmentFor(m_colAlignFixed.value(c, 9), QString()));
    setHorizontalHeaderItem(c, header);
}

void FlexGrid::setRows(int n)
{
    // The header row always remains, and n rows mean n - 1 table rows.
    n = qMax(n, 1);
    // A counter rather than a flag, so nested restructuring stays marked until the outermost call
    // ends.
    ++m_restructuring;
    const int old = rowCount();
    setRowCount(n - 1);
    // Only added rows are filled; existing rows keep their cells.
    for (int r = old; r < n - 1; ++r)
        fillRow(r);
    // Current and selection rows stay between 1 and the last row. With no data row, they stay at
    // 1.
    m_row = qBound(1, m_row, qMax(1, n - 1));
    m_rowSel = qBound(1, m_rowSel, qMax(1, n - 1));
    showCurrent();
    --m_restructuring;
}

void FlexGrid::setCols(int n)
{
    n = qMax(n, 1);
    ++m_restructuring;
    const int old = columnCount();
    setColumnCount(n);
    // New columns get code 9, which means automatic alignment.
    m_colAlign.resize(n, 9);
    m_colAlignFixed.resize(n, 9);
    for (int c = old; c < n; ++c)
        fillColumn(c);
    m_col = qBound(0, m_col, n - 1);
    m_colSel = qBound(0, m_colSel, n - 1);
    showCurrent();
    syncFrozen();
    --m_restructuring;
}

void FlexGrid::setFixedCols(int n)
{
    // At least one column stays fixed and at most all of them. Every cell's flags are then redone
    // for the new split.
    m_fixedCols = qBound(1, n, columnCount());
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            item(r, c)->setFlags(cellFlags(isFixedColumn(c)));
    syncFrozen();
    updateCells();
}

QString FlexGrid::TextMatrix(int r, int c) const
{
    const QTableWidgetItem *it = cell(r, c);
    return it ? it->text() : QString();
}

void FlexGrid::setTextMatrix(int r, int c, const QString &text)
{
    QTableWidgetItem *it = cell(r, c);
    if (!it)
        return;
    it->setText(text);
    // A header's automatic alignment depends on its text, so it is recomputed whenever the text
    // changes.
    if (r == 0)
        it->setTextAlignment(alignmentFor(m_colAlignFixed.value(c, 9), text));
}

int FlexGrid::RowData(int r) const
{
    // The header row has no vertical header item, so its data is kept as a dynamic property of the
    // grid.
    if (r == 0)
        return property("headerRowData").toInt();
    const QTableWidgetItem *it = verticalHeaderItem(r - 1);
    return it ? it->data(RowDataRole).toInt() : 0;
}

void FlexGrid::setRowData(int r, int value)
{
    if (r == 0) {
        setProperty("headerRowData", value);
        return;
    }
    if (QTableWidgetItem *it = verticalHeaderItem(r - 1))
        it->setData(RowDataRole, value);
}

int FlexGrid::ColWidth(int c) const
{
    // Hidden or out-of-range columns report width 0.
    if (c < 0 || c >= columnCount() || isColumnHidden(c))
        return 0;
    return columnWidth(c) * tppX();
}

void FlexGrid::setColWidth(int c, int twips)
{
    if (c < 0 || c >= columnCount())
        return;
    // Twips are rounded to pixels: 1000 twips at 15 per pixel give 67 pixels, which read back as
    // 1005 twips. A width under half a pixel, such as 7 twips, gives 0 and hides the column.
    const int px = qRound(double(twips) / tppX());
    setColumnHidden(c, px <= 0);
    if (px > 0)
        setColumnWidth(c, px);
    syncFrozen();
}

int FlexGrid::RowHeight(int r) const
{
    if (r == 0)
        return m_headerHeight * tppY();
    if (r < 0 || r > rowCount())
        return 0;
    return QTableWidget::rowHeight(r - 1) * tppY();
}

void FlexGrid::setRowHeight(int r, int twips)
{
    // Negative heights count as 0, and header height 0 hides the header. Body rows keep at least 1
    // pixel, and rows out of range are ignored.
    const int px = qMax(0, qRound(double(twips) / tppY()));
    if (r == 0) {
        m_headerHeight = px;
        horizontalHeader()->setVisible(px > 0);
        if (px > 0)
            horizontalHeader()->setFixedHeight(px);
        syncFrozen();
        return;
    }
    if (r >= 1 && r <= rowCount())
        QTableWidget::setRowHeight(r - 1, qMax(px, 1));
}

int FlexGrid::ColAlignment(int c) const
{
    return m_colAlign.value(c, 9);
}

void FlexGrid::setColAlignment(int c, int code)
{
    if (c < 0 || c >= m_colAlign.size())
        return;
    m_colAlign[c] = code;
    updateCells();
}

int FlexGrid::ColAlignmentFixed(int c) const
{
    return m_colAlignFixed.value(c, 9);
}

void FlexGrid::setColAlignmentFixed(int c, int code)
{
    const int first = c < 0 ? 0 : c;
    // A negative column applies the code to every column.
    const int last = c < 0 ? int(m_colAlignFixed.size()) - 1 : c;
    for (int k = first; k <= last && k < m_colAlignFixed.size(); ++k) {
        m_colAlignFixed[k] = code;
        if (QTableWidgetItem *h = horizontalHeaderItem(k))
            h->setTextAlignment(alignmentFor(code, h->text()));
    }
}

bool FlexGrid::RowIsVisible(int r) const
{
    if (r < 1 || r > rowCount())
        return false;
    // Only a row wholly inside the viewport counts; a partly shown row gives false.
    const int top = rowViewportPosition(r - 1);
    return top >= 0 && top + QTableWidget::rowHeight(r - 1) <= viewport()->height();
}

int FlexGrid::RowPos(int r) const
{
    // The header row's position is the frame width. Other rows add the viewport's offset within
    // the grid to the row's viewport position.
    if (r <= 0)
        return frameWidth() * tppY();
    return (viewport()->y() + rowViewportPosition(r - 1)) * tppY();
}

void FlexGrid::AddItem(int index)
{
    ++m_restructuring;
    // An index from 1 to rowCount inserts before that grid row; any other index appends. With 3
    // data rows, AddItem(2) makes the new row grid row 2, and AddItem(0) makes it grid row 4.
    const int at = index < 1 || index > rowCount() ? rowCount() : index - 1;
    insertRow(at);
    fillRow(at);
    showCurrent();
    --m_restructuring;
}

void FlexGrid::RemoveItem(int index)
{
    if (index < 1 || index > rowCount())
        return;
    ++m_restructuring;
    removeRow(index - 1);
    // The current rows are clamped again, since the removed row may have been the last.
    m_row = qBound(1, m_row, qMax(1, rowCount()));
    m_rowSel = qBound(1, m_rowSel, qMax(1, rowCount()));
    showCurrent();
    --m_restructuring;
}

int FlexGrid::widthTwips() const
{
    return width() * tppX();
}

int FlexGrid::heightTwips() const
{
    return height() * tppY();
}

// ignore() passes the wheel event on to the parent widget.
void FlexGrid::wheelEvent(QWheelEvent *e)
{
    // The grid scrolls only through the wheel routing of the main window.
    e->ignore();
}

void FlexGrid::setAllowUserResizing(int v)
{
    m_allowUserResizing = v;
    // Bit 1 lets users resize columns and bit 2 rows, so 3 allows both.
    horizontalHeader()->setSectionResizeMode((v & 1) ? QHeaderView::Interactive : QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode((v & 2) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void FlexGrid::setRowSizingMode(int v)
{
    // Only stored; nothing here applies it.
    m_rowSizingMode = v;
}

void FlexGrid::setScrollBars(int v)
{
    m_scrollBars = v;
    // Bit 1 is the horizontal bar and bit 2 the vertical; a cleared bit hides that bar.
    setHorizontalScrollBarPolicy((v & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((v & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FlexGrid::setWordWrap(bool on)
{
    m_wordWrap = on;
    QTableWidget::setWordWrap(on);
}
