#include "controls/zebGrid/FlexGrid.h"

#include "controls/zebModule/zebModule.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

namespace {

enum CellRole {
    AlignRole = Qt::UserRole + 1, // alignment code set by CellAlignment
    BackRole,                     // OleColor value set by CellBackColor
    ForeRole,                     // OleColor value set by CellForeColor
    RowDataRole,                  // per-row integer, on the row's header item
};

int tppX() { return twipsPerPixelX > 0 ? twipsPerPixelX : 15; }
int tppY() { return twipsPerPixelY > 0 ? twipsPerPixelY : 15; }

bool looksNumeric(const QString &text)
{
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
    return fixed ? Qt::NoItemFlags : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QTableWidgetItem *newCell(bool fixed)
{
    auto *it = new QTableWidgetItem;
    it->setFlags(cellFlags(fixed));
    return it;
}

// Draws the cells: alignment codes, own background beyond the cells, fixed columns in
// the fixed colours, and the FocusRect and HighLight settings.
class FlexDelegate : public QStyledItemDelegate
{
public:
    explicit FlexDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *opt, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(opt, index);
        const QVariant own = index.data(AlignRole);
        const int code = own.isValid() ? own.toInt() : m_grid->ColAlignment(index.column());
        opt->displayAlignment = FlexGrid::alignmentFor(code, opt->text);
        const QPalette &pal = m_grid->palette();
        if (m_grid->isFixedColumn(index.column())) {
            opt->state |= QStyle::State_Enabled;
            opt->state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
            if (!index.data(BackRole).isValid())
                opt->backgroundBrush = toQColor(m_grid->BackColorFixed(), pal);
            if (!index.data(ForeRole).isValid())
                opt->palette.setColor(QPalette::Text, toQColor(m_grid->ForeColorFixed(), pal));
            opt->font = m_grid->FontFixed().toQFont();
            return;
        }
        if (opt->backgroundBrush.style() == Qt::NoBrush)
            opt->backgroundBrush = toQColor(m_grid->BackColor(), pal);
        if (m_grid->FocusRect() == 0)
            opt->state &= ~QStyle::State_HasFocus;
        if (m_grid->HighLight() == 0 || (m_grid->HighLight() == 2 && !m_grid->hasFocus()))
            opt->state &= ~QStyle::State_Selected;
    }

private:
    FlexGrid *m_grid;
};

} // namespace

FlexGrid::FlexGrid(QWidget *parent)
    : QTableWidget(parent)
{
    setItemDelegate(new FlexDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    QAbstractItemView::setSelectionMode(QAbstractItemView::ContiguousSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCornerButtonEnabled(false);
    setDragEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    viewport()->setBackgroundRole(QPalette::Window);
    setRowHeight(0, 405);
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
    header->setData(RowDataRole, 0);
    setVerticalHeaderItem(tableRow, header);
}

void FlexGrid::fillColumn(int c)
{
    for (int r = 0; r < rowCount(); ++r)
        setItem(r, c, newCell(isFixedColumn(c)));
    auto *header = new QTableWidgetItem;
    header->setTextAlignment(alignmentFor(m_colAlignFixed.value(c, 9), QString()));
    setHorizontalHeaderItem(c, header);
}

void FlexGrid::setRows(int n)
{
    n = qMax(n, 1);
    ++m_restructuring;
    const int old = rowCount();
    setRowCount(n - 1);
    for (int r = old; r < n - 1; ++r)
        fillRow(r);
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
    m_colAlign.resize(n, 9);
    m_colAlignFixed.resize(n, 9);
    for (int c = old; c < n; ++c)
        fillColumn(c);
    m_col = qBound(0, m_col, n - 1);
    m_colSel = qBound(0, m_colSel, n - 1);
    showCurrent();
    --m_restructuring;
}

void FlexGrid::setFixedCols(int n)
{
    m_fixedCols = qBound(1, n, columnCount());
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            item(r, c)->setFlags(cellFlags(isFixedColumn(c)));
    viewport()->update();
}

void FlexGrid::setRow(int r)
{
    if (r >= 1 && r < Rows())
        moveCurrent(m_row, m_rowSel, r);
}

void FlexGrid::setCol(int c)
{
    if (c >= 0 && c < Cols())
        moveCurrent(m_col, m_colSel, c);
}

void FlexGrid::moveCurrent(int &current, int &sel, int to)
{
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
    if (rowCount() == 0 || columnCount() == 0)
        return;
    m_showing = true;
    QItemSelectionModel *sm = selectionModel();
    sm->setCurrentIndex(model()->index(m_row - 1, m_col), QItemSelectionModel::NoUpdate);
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
    for (const QTableWidgetSelectionRange &r : selectedRanges()) {
        if (cur.row() < r.topRow() || cur.row() > r.bottomRow() || col < r.leftColumn() || col > r.rightColumn())
            continue;
        rowSel = (cur.row() == r.topRow() ? r.bottomRow() : r.topRow()) + 1;
        colSel = col == r.leftColumn() ? r.rightColumn() : r.leftColumn();
        break;
    }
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
    return verticalScrollBar()->value() + 1;
}

void FlexGrid::setTopRow(int r)
{
    updateGeometries();
    verticalScrollBar()->setValue(qMax(r, 1) - 1);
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
    if (r == 0)
        it->setTextAlignment(alignmentFor(m_colAlignFixed.value(c, 9), text));
}

int FlexGrid::RowData(int r) const
{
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
    if (c < 0 || c >= columnCount() || isColumnHidden(c))
        return 0;
    return columnWidth(c) * tppX();
}

void FlexGrid::setColWidth(int c, int twips)
{
    if (c < 0 || c >= columnCount())
        return;
    const int px = qRound(double(twips) / tppX());
    setColumnHidden(c, px <= 0);
    if (px > 0)
        setColumnWidth(c, px);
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
    const int px = qMax(0, qRound(double(twips) / tppY()));
    if (r == 0) {
        m_headerHeight = px;
        horizontalHeader()->setVisible(px > 0);
        if (px > 0)
            horizontalHeader()->setFixedHeight(px);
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
    viewport()->update();
}

int FlexGrid::ColAlignmentFixed(int c) const
{
    return m_colAlignFixed.value(c, 9);
}

void FlexGrid::setColAlignmentFixed(int c, int code)
{
    const int first = c < 0 ? 0 : c;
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
    const int top = rowViewportPosition(r - 1);
    return top >= 0 && top + QTableWidget::rowHeight(r - 1) <= viewport()->height();
}

int FlexGrid::RowPos(int r) const
{
    if (r <= 0)
        return frameWidth() * tppY();
    return (viewport()->y() + rowViewportPosition(r - 1)) * tppY();
}

void FlexGrid::AddItem(int index)
{
    ++m_restructuring;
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
    m_row = qBound(1, m_row, qMax(1, rowCount()));
    m_rowSel = qBound(1, m_rowSel, qMax(1, rowCount()));
    showCurrent();
    --m_restructuring;
}

int FlexGrid::CellAlignment() const
{
    const QTableWidgetItem *it = cell(m_row, m_col);
    const QVariant v = it ? it->data(AlignRole) : QVariant();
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
    return OleColor(it ? it->data(role).toUInt() : 0u);
}

// Keeps the colour's value under `role` and paints the current cell with it through `brushRole`.
void FlexGrid::setCellColor(int role, int brushRole, OleColor c)
{
    if (QTableWidgetItem *it = cell(m_row, m_col)) {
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
        QFont f = it->data(Qt::FontRole).isValid() ? it->font() : QWidget::font();
        (f.*set)(on);
        it->setFont(f);
    }
}

int FlexGrid::CellLeft() const
{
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

int FlexGrid::widthTwips() const
{
    return width() * tppX();
}

int FlexGrid::heightTwips() const
{
    return height() * tppY();
}

void FlexGrid::setSelectionColors(OleColor back, OleColor fore)
{
    m_selBack = back;
    m_selFore = fore;
    applyPalette();
}

void FlexGrid::applyPalette()
{
    QPalette pal = palette();
    const QPalette base = QApplication::palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, toQColor(m_selBack, base));
        pal.setColor(g, QPalette::HighlightedText, toQColor(m_selFore, base));
        pal.setColor(g, QPalette::Text, toQColor(m_foreColor, base));
        pal.setColor(g, QPalette::Base, toQColor(m_backColor, base));
        pal.setColor(g, QPalette::Window, toQColor(m_backColorBkg, base));
        pal.setColor(g, QPalette::Mid, toQColor(m_gridColor, base));
    }
    setPalette(pal);
    viewport()->update();
}

void FlexGrid::applyFixedLook()
{
    QHeaderView *h = horizontalHeader();
    QPalette pal = h->palette();
    pal.setColor(QPalette::Button, toQColor(m_backColorFixed, palette()));
    pal.setColor(QPalette::ButtonText, toQColor(m_foreColorFixed, palette()));
    h->setPalette(pal);
    h->setFont(m_fontFixed.toQFont());
    viewport()->update();
}

void FlexGrid::applyRowHeight()
{
    QWidget::setFont(m_font.toQFont());
    const int px = fontMetrics().height() + 4;
    m_rowHeight = px;
    verticalHeader()->setDefaultSectionSize(px);
    for (int r = 0; r < rowCount(); ++r)
        QTableWidget::setRowHeight(r, px);
}

void FlexGrid::applyFrame()
{
    if (m_borderStyle == 0)
        setFrameStyle(QFrame::NoFrame);
    else if (m_appearance == 1)
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else
        setFrameStyle(QFrame::Box | QFrame::Plain);
}

void FlexGrid::wheelEvent(QWheelEvent *e)
{
    // The grid scrolls only through the wheel routing of the main window.
    e->ignore();
}

void FlexGrid::setAllowBigSelection(bool on)
{
    m_allowBigSelection = on;
    horizontalHeader()->setSectionsClickable(on);
}

void FlexGrid::setAllowUserResizing(int v)
{
    m_allowUserResizing = v;
    horizontalHeader()->setSectionResizeMode((v & 1) ? QHeaderView::Interactive : QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode((v & 2) ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void FlexGrid::setAppearance(int v)
{
    m_appearance = v;
    applyFrame();
}

void FlexGrid::setBackColor(OleColor c)
{
    m_backColor = c;
    applyPalette();
}

void FlexGrid::setBackColorBkg(OleColor c)
{
    m_backColorBkg = c;
    applyPalette();
}

void FlexGrid::setBackColorFixed(OleColor c)
{
    m_backColorFixed = c;
    applyFixedLook();
}

void FlexGrid::setBorderStyle(int v)
{
    m_borderStyle = v;
    applyFrame();
}

void FlexGrid::setFocusRect(int v)
{
    m_focusRect = v;
    viewport()->update();
}

void FlexGrid::setFont(const FontSpec &font)
{
    m_font = font;
    applyRowHeight();
}

void FlexGrid::setFontFixed(const FontSpec &font)
{
    m_fontFixed = font;
    applyFixedLook();
}

void FlexGrid::setForeColor(OleColor c)
{
    m_foreColor = c;
    applyPalette();
}

void FlexGrid::setForeColorFixed(OleColor c)
{
    m_foreColorFixed = c;
    applyFixedLook();
}

void FlexGrid::setGridColor(OleColor c)
{
    m_gridColor = c;
    applyPalette();
}

void FlexGrid::setGridColorFixed(OleColor c)
{
    m_gridColorFixed = c;
}

void FlexGrid::setGridLines(int v)
{
    m_gridLines = v;
    setShowGrid(v != 0);
}

void FlexGrid::setGridLinesFixed(int v)
{
    m_gridLinesFixed = v;
}

void FlexGrid::setGridLineWidth(int v)
{
    m_gridLineWidth = v;
}

void FlexGrid::setGridLineWidthFixed(int v)
{
    m_gridLineWidthFixed = v;
}

void FlexGrid::setHighLight(int v)
{
    m_highLight = v;
    viewport()->update();
}

void FlexGrid::setOLEDropMode(int v)
{
    m_oleDropMode = v;
}

void FlexGrid::setRowSizingMode(int v)
{
    m_rowSizingMode = v;
}

void FlexGrid::setScrollBars(int v)
{
    m_scrollBars = v;
    setHorizontalScrollBarPolicy((v & 1) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy((v & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void FlexGrid::setSelectionMode(int v)
{
    m_selectionMode = v;
    setSelectionBehavior(v == 1 ? QAbstractItemView::SelectRows
                         : v == 2 ? QAbstractItemView::SelectColumns
                                  : QAbstractItemView::SelectItems);
}

void FlexGrid::setWordWrap(bool on)
{
    m_wordWrap = on;
    QTableWidget::setWordWrap(on);
}
