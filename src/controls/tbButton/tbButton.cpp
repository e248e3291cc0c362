/*
 * Implements a picture button with hover, press and flat looks drawn by hand. Mouse events set
 * three things and repaint at once: the edge style, a one-pixel press offset for picture and
 * caption, and the text colour (ForeOver while hovered or pressed, ForeColor otherwise). A timer
 * started on hover calls overTick, which restores the resting look once the widget under the
 * cursor is another one. loaded() applies the current property values, computes the picture and
 * caption places and sets the resting look; readProperties and initProperties both end by calling
 * it.
 */
#include "controls/tbButton/tbButton.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

QUV_REGISTER_CONTROL(tbButton)

tbButton::tbButton(QWidget *parent)
    : PictureButton(parent)
{
    // Each timeout checks whether the pointer is still over the button.
    connect(m_overTimer, &QTimer::timeout, this, &tbButton::overTick);
}

bool tbButton::tracking() const
{
    // The button counts as tracking exactly while the hover timer runs.
    return m_overTimer->isActive();
}




QPoint tbButton::pictureAt() const
{
    // Pressed contents shift down and right by m_pressOffset, which is 0 at rest and 1 while
    // pressed.
    return QPoint(m_place.picLeft + m_pressOffset, m_place.picTop + m_pressOffset);
}

QRect tbButton::captionAt() const
{
    return QRect(QPoint(m_place.captionLeft + m_pressOffset, m_place.captionTop + m_pressOffset), m_captionSize);
}

void tbButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), screenColor(m_backColor));
    const bool disabled = !isEnabled();
    // The underline is drawn only while there is no edge, which is the resting state of a flat
    // button.
    if (m_edgeStyle != 0) {
        drawEdge(p, QRect(0, 0, width(), height()), m_edgeStyle, BF_RECT, palette());
    } else if (m_underline) {
        p.setPen(screenColor(m_underlineColor));
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
    }
    // A zero width means no picture or no caption was laid out, so nothing is drawn for it.
    if (m_picSize.width() != 0)
        drawStatePicture(p, QRect(pictureAt(), m_picSize), m_picture.pixmap, disabled, this);
    if (m_captionSize.width() != 0) {
        p.setFont(m_captionFont);
        drawStateText(p, captionAt(), m_caption, screenColor(m_textColor), disabled, palette());
    }
}


void tbButton::overTick()
{
    // While this button is still under the pointer, it keeps the hover look and waits for the next
    // timeout.
    if (QApplication::widgetAt(QCursor::pos()) == this)
        return;
    m_overTimer->stop();
    // A flat button drops its edge. A raised button keeps its edge and repaints only when its two
    // text colours differ.
    if (m_flat) {
        m_edgeStyle = 0;
        m_textColor = m_foreColor;
        repaint();
    } else if (m_foreColor != m_foreOver) {
        m_textColor = m_foreColor;
        repaint();
    }
}

bool tbButton::inside(QMouseEvent *e) const
{
    const QPoint pt = e->position().toPoint();
    // Width and height themselves count as inside, one pixel past the last, so a release on that
    // line still clicks.
    return pt.x() >= 0 && pt.x() <= width() && pt.y() >= 0 && pt.y() <= height();
}

void tbButton::mousePressEvent(QMouseEvent *e)
{
    // Any press ends hover tracking. Only a press with the left button alone sinks the button; a
    // chord leaves its look as it was.
    m_overTimer->stop();
    if (e->buttons() == Qt::LeftButton) {
        m_edgeStyle = BDR_SUNKENOUTER;
        m_pressOffset = 1;
        m_textColor = m_foreOver;
        repaint();
    }
}

void tbButton::mouseMoveEvent(QMouseEvent *e)
{
    // With no button held, the hover look starts once, when tracks() allows it and the timer is
    // not already running.
    if (e->buttons() == Qt::NoButton) {
        if (!m_overTimer->isActive() && tracks()) {
            m_edgeStyle = BDR_RAISEDINNER;
            m_textColor = m_foreOver;
            repaint();
            m_overTimer->start();
        }
        return;
    }
    const bool in = inside(e);
    // Dragging with the left button held switches between sunk inside and raised outside, so the
    // look follows whether a release would click.
    if (e->buttons() == Qt::LeftButton) {
        if (in && m_edgeStyle == BDR_RAISEDINNER) {
            m_edgeStyle = BDR_SUNKENOUTER;
            m_pressOffset = 1;
            m_textColor = m_foreOver;
            repaint();
        } else if (!in && m_edgeStyle == BDR_SUNKENOUTER) {
            m_edgeStyle = BDR_RAISEDINNER;
            m_pressOffset = 0;
            m_textColor = m_foreColor;
            repaint();
        }
        return;
    }
    // With other buttons held, only the text colour changes, by whether the pointer is inside.
    const OleColor color = in ? m_foreOver : m_foreColor;
    if (color != m_textColor) {
        m_textColor = color;
        repaint();
    }
}

void tbButton::mouseReleaseEvent(QMouseEvent *e)
{
    const bool in = inside(e);
    // Only a left release that leaves no button held can click. Click is emitted after the raised
    // repaint and before hover tracking restarts.
    if (e->button() == Qt::LeftButton && e->buttons() == Qt::NoButton) {
        if (in) {
            m_edgeStyle = BDR_RAISEDINNER;
            m_pressOffset = 0;
            repaint();
            emit Click();
            if (tracks())
                m_overTimer->start();
        } else if (m_flat) {
            m_edgeStyle = 0;
            repaint();
        }
        return;
    }
    // Any other release outside a flat button drops its edge.
    if (m_flat && !in) {
        m_edgeStyle = 0;
        repaint();
    }
}




void tbButton::setFlat(bool on)
{
    m_flat = on;
    propertyChanged(QStringLiteral("Flat"));
    // The edge changes at once, so switching Flat during hover also replaces the hover edge.
    m_edgeStyle = on ? 0 : BDR_RAISEDINNER;
    repaint();
}









void tbButton::setUnderline(bool on)
{
    m_underline = on;
    // This setter and setUnderlineColor do not repaint; the change shows at the next paint.
    propertyChanged(QStringLiteral("Underline"));
}

void tbButton::setUnderlineColor(OleColor c)
{
    m_underlineColor = c;
    propertyChanged(QStringLiteral("UnderlineColor"));
}

void tbButton::loaded()
{
    // The widget font follows the stored FontSpec, with the listed Windows faces mapped by
    // toQFont.
    QWidget::setFont(m_font.toQFont());
    m_textColor = m_foreColor;
    // Resting look: no edge when flat, raised otherwise.
    m_edgeStyle = m_flat ? 0 : BDR_RAISEDINNER;
    calcPicture();
    layout();
}

void tbButton::initProperties()
{
    // A new button shows its own name as its caption.
    m_caption = name();
    m_font = ambientFont();
    loaded();
}

void tbButton::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.read("BackColor", SysColor::ButtonFace);
    m_caption = bag.read("Caption", "");
    m_enabled = bag.read("Enabled", true);
    m_flat = bag.read("Flat", false);
    m_font = bag.read("Font", ambientFont());
    m_foreColor = bag.read("ForeColor", SysColor::ButtonText);
    m_foreOver = bag.read("ForeOver", SysColor::ButtonText);
    readMouseProperties(bag);
    m_picPosition = bag.read("PicPosition", 0);
    m_picture = bag.readPicture("Picture");
    // Spacing is clamped to readLimit::pixels, -1000 to 1000, so a stored 5000 reads as 1000.
    m_spacing = bag.read("Spacing", 5, readLimit::pixels);
    m_underline = bag.read("Underline", false);
    m_underlineColor = bag.read("UnderlineColor", SysColor::ButtonShadow);
    // At design time the widget's Qt enabled state is left unchanged whatever Enabled says;
    // m_enabled still holds the stored value for writing.
    if (userMode())
        QWidget::setEnabled(m_enabled);
    loaded();
}

void tbButton::writeProperties(PropertyBag &bag) const
{
    // Each key is written with the same default that readProperties reads it with.
    bag.write("BackColor", m_backColor, SysColor::ButtonFace);
    bag.write("Caption", m_caption, "");
    bag.write("Enabled", m_enabled, true);
    bag.write("Flat", m_flat, false);
    bag.write("Font", m_font, ambientFont());
    bag.write("ForeColor", m_foreColor, SysColor::ButtonText);
    bag.write("ForeOver", m_foreOver, SysColor::ButtonText);
    writeMouseProperties(bag);
    bag.write("PicPosition", m_picPosition, 0);
    bag.writePicture("Picture", m_picture);
    bag.write("Spacing", m_spacing, 5);
    bag.write("Underline", m_underline, false);
    bag.write("UnderlineColor", m_underlineColor, SysColor::ButtonShadow);
}
