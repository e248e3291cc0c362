/*
 * Builds the shared button bar: four tbButton children with drawn arrow icons, a middle control
 * supplied by the subclass, and an edge chosen from Appearance. setAppearance sets the edge and
 * border width, then lays out and repaints. layoutBar sizes the bar to the row height plus borders
 * and places the buttons and middle control from left to right in twips; it runs again on every
 * resize. A button's Click reaches the subclass through buttonClicked with that button's index.
 */
#include "controls/hNav/ButtonBar.h"

#include "controls/tbButton/tbButton.h"
#include "controls/zebModule/zebModule.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The 16 by 16 icons: a bar and a left triangle, a left triangle, a right
// triangle, a right triangle and a bar.
QPixmap buttonIcon(int i)
{
    QPixmap pix(16, 16);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    const bool left = i < 2;
    // Tip and base x per icon: i 0 gives tip 6 and base 11 with a bar at x 4 to 5; i 1 gives tip
    // 5, base 10; i 2 gives tip 10, base 5; i 3 gives tip 9, base 4 with a bar at x 10 to 11.
    const int tipX = left ? (i == 0 ? 6 : 5) : (i == 3 ? 9 : 10);
    const int baseX = left ? tipX + 5 : tipX - 5;
    QPainterPath triangle;
    triangle.moveTo(tipX, 8);
    triangle.lineTo(baseX, 3);
    triangle.lineTo(baseX, 13);
    triangle.closeSubpath();
    p.drawPath(triangle);
    if (i == 0)
        p.drawRect(4, 3, 2, 11);
    else if (i == 3)
        p.drawRect(10, 3, 2, 11);
    return pix;
}

} // namespace

ButtonBar::ButtonBar(QWidget *parent)
    : Control(parent)
{
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < 4; ++i) {
        auto *b = new tbButton(this);
        // Each button gets its default properties before its picture. Its starting size is 375 by
        // 375 twips, and layoutBar later takes button 0's width as the cell width.
        b->initProperties();
        b->setPicture(Picture::fromPixmap(buttonIcon(i), true));
        b->Move(0, 0, 375, 375);
        // The loop index is captured, so the subclass learns which of the four buttons was
        // clicked.
        connect(b, &tbButton::Click, this, [this, i] { buttonClicked(i); });
        m_tbn[i] = b;
    }
}

void ButtonBar::setMiddle(Control *middle)
{
    // Until a middle control is set, layoutBar returns without placing anything.
    m_middle = middle;
}

bool ButtonBar::ButtonsFlat() const
{
    // Only button 0 is read; setButtonsFlat keeps all four buttons alike.
    return m_tbn[0]->Flat();
}

void ButtonBar::setButtonsFlat(bool on)
{
    propertyChanged(QStringLiteral("ButtonsFlat"));
    for (tbButton *b : m_tbn)
        b->setFlat(on);
}

void ButtonBar::setButtonsBackColor(OleColor c)
{
    for (tbButton *b : m_tbn)
        b->setBackColor(c);
}

void ButtonBar::setAppearance(int v)
{
    m_appearance = v;
    propertyChanged(QStringLiteral("Appearance"));
    setEdge();
    layoutBar();
    update();
}

void ButtonBar::setEdge()
{
    const int w = twipsPerPixelX;
    // w is one pixel in twips. Appearance 1 gives a one-pixel border with no edge, framed in black
    // by paintEvent. Codes 3, 4, 6 and 7 get a one-pixel border and codes 2, 5, 8 and 9 a
    // two-pixel border, both with an edge from appearanceEdge. Any other value, negatives
    // included, is reset to 0 with no border.
    switch (m_appearance) {
    case 1: m_edge = EdgeNone; m_border = w; break;
    case 3: case 4: case 6: case 7: m_edge = appearanceEdge(m_appearance); m_border = w; break;
    case 2: case 5: case 8: case 9: m_edge = appearanceEdge(m_appearance); m_border = 2 * w; break;
    default: m_appearance = 0; m_edge = EdgeNone; m_border = 0; break;
    }
}

void ButtonBar::layoutBar()
{
    if (!m_middle)
        return;
    const int b = m_border;
    // Button 0's width serves as the cell width a for all four buttons.
    const int a = m_tbn[0]->Width();
    // The resize these cause may not come (a hidden bar, the same pixel size): the
    // layout goes on with the new size.
    const int height = rowHeight() + 2 * b;
    if (Height() != height)
        setHeight(height);
    // The minimum width is two borders plus five cells, which leaves the middle control at least
    // one cell. With b 15 and a 375, that minimum is 1905 twips.
    if (Width() < 2 * b + 5 * a)
        setWidth(2 * b + 5 * a);
    m_tbn[0]->Move(b, b);
    m_tbn[1]->Move(b + a, b);
    // The middle control gets what is left after two cells and one border on each side. With Width
    // 3000, a 375 and b 15, it starts at 765 and is 3000 - 1500 - 30 = 1470 twips wide.
    m_middle->Move(b + 2 * a, b, Width() - 4 * a - 2 * b);
    // Buttons 2 and 3 are placed from the middle control's reported left edge and width.
    m_tbn[2]->Move(m_middle->Left() + m_middle->Width(), b);
    m_tbn[3]->Move(m_tbn[2]->Left() + a, b);
}

void ButtonBar::resizeEvent(QResizeEvent *)
{
    layoutBar();
}

void ButtonBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The fill colour comes from the subclass.
    p.fillRect(rect(), screenColor(surfaceColor()));
    if (m_appearance == 1) {
        p.setPen(Qt::black);
        // The rectangle is shrunk by one pixel so the frame's right and bottom lines fall inside
        // the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    } else if (m_edge != EdgeNone) {
        drawEdge(p, rect(), m_edge, BF_RECT, palette());
    }
}
