// The frozen view: the fixed columns kept in place over the left of the grid, and the
// row borders the user drags there.

#include "controls/zebGrid/FlexGrid.h"

#include "controls/form/OleDrag.h"
#include "controls/zebGrid/FlexGridParts.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Draws the fixed columns over the left of the grid; the wheel goes to the grid's owner.
class FrozenView : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    // Ignoring the wheel event lets Qt pass it on to the parent widget, so the frozen view never
    // scrolls by itself and its rows stay in step with the grid's scroll bar.
    void wheelEvent(QWheelEvent *e) override { e->ignore(); }
};

} // namespace

QTableView *flexgrid::newFrozenView(QWidget *parent)
{
    return new FrozenView(parent);
}

// Adds up the pixel widths of the fixed columns that are not hidden, stopping at the last column.
// For example, two fixed columns 30 and 80 pixels wide with the second hidden give 30, and no
// columns give 0.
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
    // The frozen view shares the grid's model, so every column is visited: non-fixed or hidden
    // ones are hidden there, and fixed ones get the grid's width so their cells line up exactly
    // over the grid's.
    for (int c = 0; c < columnCount(); ++c) {
        const bool shown = isFixedColumn(c) && !isColumnHidden(c);
        m_frozen->setColumnHidden(c, !shown);
        if (shown)
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
    QHeaderView *header = m_frozen->horizontalHeader();
    // The header is shown at the grid's header height so the frozen rows start at the same y as
    // the grid's rows.
    header->setVisible(m_headerHeight > 0);
    if (m_headerHeight > 0)
        header->setFixedHeight(m_headerHeight);
    const int w = frozenWidth();
    const QRect vp = viewport()->geometry();
    // The top is the frame width, so the frozen view also covers the header row. Its width is
    // clipped to the viewport, and its bottom is the viewport's bottom. For example, with w = 120
    // and a 100-pixel-wide viewport, it is 100 wide.
    m_frozen->setGeometry(vp.x(), frameWidth(), qMin(w, vp.width()), vp.bottom() + 1 - frameWidth());
    m_frozen->setVisible(w > 0);
    // Copying the vertical scroll position keeps its rows beside the grid's rows after a resize or
    // a change of geometry.
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FlexGrid::resizeEvent(QResizeEvent *e)
{
    // The base class runs first so the viewport geometry read by syncFrozen is already the new
    // one.
    QTableWidget::resizeEvent(e);
    syncFrozen();
}

void FlexGrid::updateGeometries()
{
    // Qt calls this after header sections change size, so column widths and the header height
    // reach the frozen view here.
    QTableWidget::updateGeometries();
    syncFrozen();
}

// A scrollable cell brought into view is not left under the fixed columns.
void FlexGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableWidget::scrollTo(index, hint);
    if (!index.isValid() || isFixedColumn(index.column()))
        return;
    // This is how many pixels of the column's left part lie under the frozen view. For example,
    // with frozenWidth 100 and the column starting at 60, the view scrolls back 40 pixels.
    const int covered = frozenWidth() - columnViewportPosition(index.column());
    if (covered > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
}

int FlexGrid::rowBorderAt(int y) const
{
    // Probes 3 pixels below y and tries that row and the one above it, accepting a bottom border
    // within 2 pixels. For example, with 20-pixel rows and no scroll, y = 39 gives rowAt(42) = 2
    // (bottom 60, no match), then row 1 (bottom 40, off by 1), so 1.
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
    // Outside RowSizingMode 1, only the dragged row changes.
    if (m_rowSizingMode != 1) {
        QTableWidget::setRowHeight(tableRow, px);
        return;
    }
    // The default section size is also set, in both views, so rows added later take the new height
    // too.
    verticalHeader()->setDefaultSectionSize(px);
    m_frozen->verticalHeader()->setDefaultSectionSize(px);
    for (int r = 0; r < rowCount(); ++r)
        QTableWidget::setRowHeight(r, px);
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_frozen->viewport())
        return QTableWidget::eventFilter(watched, event);
    // Drops over the frozen viewport are handled like drops over the grid, before any resizing
    // logic.
    if (m_oleDropMode == 1 && m_drop->handle(event, m_frozen->viewport(), this))
        return true;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto *me = static_cast<QMouseEvent *>(event);
    const int y = me->position().toPoint().y();
    // Row sizing needs bit 2 of AllowUserResizing (values 2 and 3). Without it, any drag in
    // progress is forgotten and the mouse goes on to the frozen view.
    if (!(m_allowUserResizing & 2)) {
        m_sizingRow = -1;
        return false;
    }
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        // Consuming a press on a border keeps the frozen view from treating it as a click on a
        // cell.
        m_sizingRow = rowBorderAt(y);
        if (m_sizingRow < 0)
            return false;
        m_sizingFrom = y;
        m_sizingHeight = QTableWidget::rowHeight(m_sizingRow);
        return true;
    }
    if (type == QEvent::MouseMove) {
        if (m_sizingRow >= 0) {
            // The new height is the starting height plus the distance moved, at least 1 pixel. For
            // example, 20 pixels tall, pressed at y 40 and moved to 55, gives 35.
            resizeRowByUser(m_sizingRow, qMax(1, m_sizingHeight + y - m_sizingFrom));
            return true;
        }
        // With no drag in progress, the cursor only shows whether the pointer is over a row
        // border.
        m_frozen->viewport()->setCursor(rowBorderAt(y) >= 0 ? Qt::SplitVCursor : Qt::ArrowCursor);
        return false;
    }
    if (type == QEvent::MouseButtonRelease && m_sizingRow >= 0) {
        m_sizingRow = -1;
        return true;
    }
    return false;
}
