// Painting: the cells' delegate, the header row, grid lines, colours, fonts and frame.

#include "controls/zebGrid/FlexGrid.h"

#include "controls/zebGrid/FlexGridParts.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <qdrawutil.h>

using namespace flexgrid;

namespace {

// Draws the cells: alignment codes, own background beyond the cells, fixed columns in
// the fixed colours, and the FocusRect and HighLight settings.
class FlexDelegate : public QStyledItemDelegate
{
public:
    // The delegate is parented to the grid, which therefore owns it.
    explicit FlexDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *opt, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(opt, index);
        const QVariant own = index.data(AlignRole);
        // A cell's own AlignRole code, set through CellAlignment, overrides its column's
        // ColAlignment.
        const int code = own.isValid() ? own.toInt() : m_grid->ColAlignment(index.column());
        opt->displayAlignment = FlexGrid::alignmentFor(code, opt->text);
        const QPalette &pal = m_grid->palette();
        // Fixed-column cells are always drawn enabled and never selected or focused. They use the
        // fixed colours unless the cell has its own BackRole or ForeRole colour, and always use
        // FontFixed.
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
        // A scrollable cell without its own background brush gets BackColor.
        if (opt->backgroundBrush.style() == Qt::NoBrush)
            opt->backgroundBrush = toQColor(m_grid->BackColor(), pal);
        if (m_grid->FocusRect() == 0)
            opt->state &= ~QStyle::State_HasFocus;
        // HighLight 0 never shows the selection, and 2 shows it only while the grid has focus;
        // other values leave the style's choice.
        if (m_grid->HighLight() == 0 || (m_grid->HighLight() == 2 && !m_grid->hasFocus()))
            opt->state &= ~QStyle::State_Selected;
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Lines are drawn after the cell so they lie on top of its background.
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
        // The whole section is filled with BackColorFixed before the label, which is inset 2
        // pixels on each side; the fixed grid lines go on top last.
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

} // namespace

QAbstractItemDelegate *flexgrid::newDelegate(FlexGrid *grid)
{
    return new FlexDelegate(grid);
}

QHeaderView *flexgrid::newHeader(FlexGrid *grid, QWidget *parent)
{
    return new FlexHeader(grid, parent);
}

void FlexGrid::setSelectionColors(OleColor back, OleColor fore)
{
    m_selBack = back;
    m_selFore = fore;
    applyPalette();
}

void FlexGrid::applyPalette()
{
    // Colours are resolved against the application palette, so system colour values don't depend
    // on the grid's current palette. Active and Inactive get the same values, so losing focus
    // changes nothing here; the grid's focus handling swaps the selection colours through
    // setSelectionColors instead.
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
    // The frozen view gets the same palette so the fixed columns' selection and text colours match
    // the rest.
    m_frozen->setPalette(pal);
    updateCells();
}

void FlexGrid::applyFixedLook()
{
    // Both the grid's header and the frozen view's header get the fixed look, since both draw
    // parts of the header row.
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
    // The line width is clamped to the cell's smaller side. For example, width 3 on a 2-pixel-high
    // cell gives 2. Style 0 or a width of 0 or less draws nothing.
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
        // Style 2 draws sunken and style 3 raised, with shades 160% lighter and darker than the
        // cell's background. The shade width is (width + 1) / 2, so width 3 gives 2.
        qDrawShadeRect(p, r.x(), r.y(), r.width(), r.height(), shade, style == 2, (width + 1) / 2);
    } else if (style == 1) {
        // Only the right and bottom edges are filled, inside the cell, so each cell's left and top
        // line comes from its neighbour. For example, a cell spanning x 0 to 99 with width 2 fills
        // x 98 and 99.
        p->fillRect(QRect(r.right() + 1 - width, r.top(), width, r.height()), color);
        p->fillRect(QRect(r.left(), r.bottom() + 1 - width, r.width(), width), color);
    } else {
        // Style 4 draws dashes, and any other value above 3 draws dots. Each pen is centred half
        // its width inside the right and bottom edges.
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
    // The row height is the font's height plus 4 pixels. It is applied to every existing row and
    // as the default for new rows in both views, so a font change resets row heights the user set.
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
    // BorderStyle 0 removes the frame whatever Appearance is. Otherwise Appearance 1 gives a
    // sunken styled panel and any other value a plain box.
    if (m_borderStyle == 0)
        setFrameStyle(QFrame::NoFrame);
    else if (m_appearance == 1)
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else
        setFrameStyle(QFrame::Box | QFrame::Plain);
}

void FlexGrid::setAppearance(int v)
{
    m_appearance = v;
    applyFrame();
}

// Colour setters for the scrollable cells go through applyPalette, and those for the fixed cells
// go through applyFixedLook. Line style, width, FocusRect and HighLight settings only need a
// repaint.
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
