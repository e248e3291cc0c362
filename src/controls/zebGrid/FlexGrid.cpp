#include "controls/zebGrid/FlexGrid.h"

#include "controls/form/OleDrag.h"
#include "controls/zebModule/zebModule.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <qdrawutil.h>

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

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(p, option, index);
        m_grid->drawCellLines(p, option.rect, m_grid->isFixedColumn(index.column()));
    }

private:
    FlexGrid *m_grid;
};

// The header row: fixed cells in the fixed colours and font, with the fixed grid lines.
class FlexHeader : public QHeaderView
{
public:
    FlexHeader(FlexGrid *grid, QWidget *parent) : QHeaderView(Qt::Horizontal, parent), m_grid(grid) {}

protected:
    void paintSection(QPainter *p, const QRect &rect, int logical) const override
    {
        if (!rect.isValid())
            return;
        const QPalette &pal = m_grid->palette();
        p->fillRect(rect, toQColor(m_grid->BackColorFixed(), pal));
        QStyleOptionHeader opt;
        initStyleOptionForIndex(&opt, logical);
        opt.rect = rect.adjusted(2, 0, -2, 0);
        opt.palette.setColor(QPalette::ButtonText, toQColor(m_grid->ForeColorFixed(), pal));
        style()->drawControl(QStyle::CE_HeaderLabel, &opt, p, this);
        m_grid->drawCellLines(p, rect, true);
    }

private:
    FlexGrid *m_grid;
};

// Draws the fixed columns over the left of the grid; the wheel goes to the grid's owner.
class FrozenView : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    void wheelEvent(QWheelEvent *e) override { e->ignore(); }
};

void setUpTable(QTableView *t)
{
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setTabKeyNavigation(false);
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    t->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    t->setCornerButtonEnabled(false);
    t->setDragEnabled(false);
    t->setShowGrid(false);
    t->verticalHeader()->hide();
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
    setItemDelegate(new FlexDelegate(this));
    setHorizontalHeader(new FlexHeader(this, this));
    setUpTable(this);
    QAbstractItemView::setSelectionMode(QAbstractItemView::ContiguousSelection);

    m_frozen = new FrozenView(this);
    m_frozen->setModel(model());
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setItemDelegate(new FlexDelegate(this));
    m_frozen->setHorizontalHeader(new FlexHeader(this, m_frozen));
    setUpTable(m_frozen);
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameStyle(QFrame::NoFrame);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalHeader(), &QHeaderView::sectionResized, m_frozen,
            [this](int r, int, int size) { m_frozen->setRowHeight(r, size); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &FlexGrid::syncFrozen);
    m_frozen->viewport()->setMouseTracking(true);
    m_frozen->viewport()->installEventFilter(this);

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

FlexGrid::~FlexGrid() = default;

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
    syncFrozen();
    --m_restructuring;
}

void FlexGrid::setFixedCols(int n)
{
    m_fixedCols = qBound(1, n, columnCount());
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            item(r, c)->setFlags(cellFlags(isFixedColumn(c)));
    syncFrozen();
    updateCells();
}

int FlexGrid::frozenWidth() const
{
    int w = 0;
    for (int c = 0; c < m_fixedCols && c < columnCount(); ++c)
        if (!isColumnHidden(c))
            w += columnWidth(c);
    return w;
}

void FlexGrid::syncFrozen()
{
    if (!m_frozen)
        return;
    for (int c = 0; c < columnCount(); ++c) {
        const bool shown = isFixedColumn(c) && !isColumnHidden(c);
        m_frozen->setColumnHidden(c, !shown);
        if (shown)
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
    QHeaderView *header = m_frozen->horizontalHeader();
    header->setVisible(m_headerHeight > 0);
    if (m_headerHeight > 0)
        header->setFixedHeight(m_headerHeight);
    const int w = frozenWidth();
    const QRect vp = viewport()->geometry();
    m_frozen->setGeometry(vp.x(), frameWidth(), qMin(w, vp.width()), vp.bottom() + 1 - frameWidth());
    m_frozen->setVisible(w > 0);
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FlexGrid::resizeEvent(QResizeEvent *e)
{
    QTableWidget::resizeEvent(e);
    syncFrozen();
}

void FlexGrid::updateGeometries()
{
    QTableWidget::updateGeometries();
    syncFrozen();
}

// A scrollable cell brought into view is not left under the fixed columns.
void FlexGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid() || isFixedColumn(index.column()))
        return;
    const int covered = frozenWidth() - columnViewportPosition(index.column());
    if (covered > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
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
    m_frozen->setPalette(pal);
    updateCells();
}

void FlexGrid::applyFixedLook()
{
    for (QHeaderView *h : {horizontalHeader(), m_frozen->horizontalHeader()}) {
        QPalette pal = h->palette();
        pal.setColor(QPalette::Button, toQColor(m_backColorFixed, palette()));
        pal.setColor(QPalette::ButtonText, toQColor(m_foreColorFixed, palette()));
        h->setPalette(pal);
        h->setFont(m_fontFixed.toQFont());
        h->viewport()->update();
    }
    updateCells();
}

void FlexGrid::updateCells()
{
    viewport()->update();
    m_frozen->viewport()->update();
}

void FlexGrid::drawCellLines(QPainter *p, const QRect &r, bool fixed) const
{
    const int style = fixed ? m_gridLinesFixed : m_gridLines;
    const int width = qMin(fixed ? m_gridLineWidthFixed : m_gridLineWidth, qMin(r.width(), r.height()));
    if (style <= 0 || width <= 0)
        return;
    const QColor color = toQColor(fixed ? m_gridColorFixed : m_gridColor, palette());
    p->save();
    if (style == 2 || style == 3) {
        // Inset or raised: a lit and a shaded edge from the cell's own background.
        const QColor face = toQColor(fixed ? m_backColorFixed : m_backColor, palette());
        QPalette shade;
        shade.setColor(QPalette::Light, face.lighter(160));
        shade.setColor(QPalette::Dark, face.darker(160));
        qDrawShadeRect(p, r.x(), r.y(), r.width(), r.height(), shade, style == 2, (width + 1) / 2);
    } else if (style == 1) {
        p->fillRect(QRect(r.right() + 1 - width, r.top(), width, r.height()), color);
        p->fillRect(QRect(r.left(), r.bottom() + 1 - width, r.width(), width), color);
    } else {
        QPen pen(color, width, style == 4 ? Qt::DashLine : Qt::DotLine, Qt::FlatCap);
        p->setPen(pen);
        const qreal half = width / 2.0;
        p->drawLine(QPointF(r.right() + 1 - half, r.top()), QPointF(r.right() + 1 - half, r.bottom() + 1));
        p->drawLine(QPointF(r.left(), r.bottom() + 1 - half), QPointF(r.right() + 1, r.bottom() + 1 - half));
    }
    p->restore();
}

void FlexGrid::applyRowHeight()
{
    QWidget::setFont(m_font.toQFont());
    const int px = fontMetrics().height() + 4;
    m_rowHeight = px;
    verticalHeader()->setDefaultSectionSize(px);
    m_frozen->verticalHeader()->setDefaultSectionSize(px);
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

int FlexGrid::rowBorderAt(int y) const
{
    const int r = rowAt(y + 3);
    for (int k : {r, r - 1}) {
        if (k < 0 || k >= rowCount())
            continue;
        const int bottom = rowViewportPosition(k) + QTableWidget::rowHeight(k);
        if (qAbs(y - bottom) <= 2)
            return k;
    }
    return -1;
}

void FlexGrid::resizeRowByUser(int tableRow, int px)
{
    if (m_rowSizingMode != 1) {
        QTableWidget::setRowHeight(tableRow, px);
        return;
    }
    verticalHeader()->setDefaultSectionSize(px);
    m_frozen->verticalHeader()->setDefaultSectionSize(px);
    for (int r = 0; r < rowCount(); ++r)
        QTableWidget::setRowHeight(r, px);
}

bool FlexGrid::event(QEvent *e)
{
    // Drags over the header and the frame reach the grid itself.
    if (m_oleDropMode == 1 && m_drop->handle(e, this, this))
        return true;
    return QTableWidget::event(e);
}

bool FlexGrid::viewportEvent(QEvent *e)
{
    if (m_oleDropMode == 1 && m_drop->handle(e, viewport(), this))
        return true;
    return QTableWidget::viewportEvent(e);
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_frozen->viewport())
        return QTableWidget::eventFilter(watched, event);
    if (m_oleDropMode == 1 && m_drop->handle(event, m_frozen->viewport(), this))
        return true;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto *me = static_cast<QMouseEvent *>(event);
    const int y = me->position().toPoint().y();
    if (!(m_allowUserResizing & 2)) {
        m_sizingRow = -1;
        return false;
    }
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        m_sizingRow = rowBorderAt(y);
        if (m_sizingRow < 0)
            return false;
        m_sizingFrom = y;
        m_sizingHeight = QTableWidget::rowHeight(m_sizingRow);
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (m_sizingRow >= 0) {
            resizeRowByUser(m_sizingRow, qMax(1, m_sizingHeight + y - m_sizingFrom));
            return true;
        }
        m_frozen->viewport()->setCursor(rowBorderAt(y) >= 0 ? Qt::SplitVCursor : Qt::ArrowCursor);
        return false;
    }
    if (type == QEvent::MouseButtonRelease && m_sizingRow >= 0) {
        m_sizingRow = -1;
        return true;
    }
    return false;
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
    updateCells();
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
    applyFixedLook();
}

void FlexGrid::setGridLines(int v)
{
    m_gridLines = v;
    updateCells();
}

void FlexGrid::setGridLinesFixed(int v)
{
    m_gridLinesFixed = v;
    applyFixedLook();
}

void FlexGrid::setGridLineWidth(int v)
{
    m_gridLineWidth = v;
    updateCells();
}

void FlexGrid::setGridLineWidthFixed(int v)
{
    m_gridLineWidthFixed = v;
    applyFixedLook();
}

void FlexGrid::setHighLight(int v)
{
    m_highLight = v;
    updateCells();
}

void FlexGrid::setOLEDropMode(int v)
{
    m_oleDropMode = v;
    for (QWidget *w : {static_cast<QWidget *>(this), viewport(), m_frozen->viewport()})
        w->setAcceptDrops(v == 1);
}

void FlexGrid::OLEDrag()
{
    oledrag::SourceEvents events;
    events.startDrag = [this](oledrag::DataObject *d, int &allowed) { emit OLEStartDrag(d, allowed); };
    events.setData = [this](oledrag::DataObject *d, int &format) { emit OLESetData(d, format); };
    events.giveFeedback = [this](int &effect, bool &cursors) { emit OLEGiveFeedback(effect, cursors); };
    events.completeDrag = [this](int &effect) { emit OLECompleteDrag(effect); };
    oledrag::startDrag(this, new oledrag::DataObject, oledrag::EffectCopy | oledrag::EffectMove, events);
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
