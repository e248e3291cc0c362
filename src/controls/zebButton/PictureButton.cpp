/*
 * Holds the state shared by the picture buttons. Each setter stores its value, reports the change
 * by name, and then reruns only the steps that value affects: measuring the picture, fitting and
 * placing the caption, and repainting. The order matters: the picture size must exist before
 * layout, because captionRoom and the placement read it. The hover timer is only created and given
 * its interval here.
 */
#include "controls/zebButton/PictureButton.h"

#include "controls/zebModule/zebModule.h"

#include <QTimer>

PictureButton::PictureButton(QWidget *parent)
    : Control(parent), m_overTimer(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // zebButton's paint fills all of rect() first, so Qt need not erase the background beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_overTimer->setInterval(10);
}

void PictureButton::calcPicture()
{
    // A null picture measures 0 x 0, which placement treats as no picture. Otherwise the logical
    // (device-independent) size is used, so high-DPI pixmaps place at their nominal size.
    m_picSize = m_picture.isNull() ? QSize(0, 0) : m_picture.pixmap.deviceIndependentSize().toSize();
}

int PictureButton::captionRoom() const
{
    // At least one pixel of edge is kept, even when the placement border is 0.
    const int b = placementBorder(), edge = qMax(b, 1), s = m_spacing, pw = m_picSize.width();
    if (pw == 0)
        return width() - 2 * edge;
    // Picture above or below (1, 3) leaves the full width. For case 0 with width 100, b 2, s 5, pw
    // 16 the room is 100 - 2 - 5 - 16 - 2 = 75.
    switch (m_picPosition) {
    case 0:
    case 2: return width() - b - s - pw - edge;
    case 4: return width() - pw - s - 2 * edge;
    case 5:
    case 6: return width() - b - 2 * s - pw - edge;
    default: return width() - 2 * edge;
    }
}

void PictureButton::layout()
{
    // The font is fitted first, since the caption's size and therefore the placement depend on it.
    m_captionFont = fittedFont(QWidget::font(), m_caption, QSize(captionRoom(), height()), Qt::TextShowMnemonic);
    m_captionSize = measureCaption(m_caption, m_captionFont);
    // The result is ignored: with nothing to place or an unknown position, m_place keeps its last
    // values.
    placeButtonContent(width(), height(), m_picSize, m_captionSize, placementBorder(), m_spacing,
                       m_picPosition, m_place);
}

void PictureButton::resizeEvent(QResizeEvent *)
{
    layout();
}

void PictureButton::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    repaint();
}

void PictureButton::setCaption(const QString &caption)
{
    m_caption = caption;
    propertyChanged(QStringLiteral("Caption"));
    // The subclass hook runs before layout, so it sees the new caption.
    captionSet();
    layout();
    repaint();
}

void PictureButton::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    QWidget::setFont(font.toQFont());
    layout();
    repaint();
}

void PictureButton::setForeColor(OleColor c)
{
    m_foreColor = c;
    propertyChanged(QStringLiteral("ForeColor"));
    foreColorSet();
    repaint();
}

void PictureButton::setForeOver(OleColor c)
{
    m_foreOver = c;
    // Stored with no layout or repaint; the value shows at the next paint.
    propertyChanged(QStringLiteral("ForeOver"));
}

void PictureButton::setPicPosition(int v)
{
    m_picPosition = v;
    propertyChanged(QStringLiteral("PicPosition"));
    layout();
    repaint();
}

void PictureButton::setPicture(const Picture &p)
{
    m_picture = p;
    propertyChanged(QStringLiteral("Picture"));
    calcPicture();
    layout();
    repaint();
}

void PictureButton::setSpacing(int v)
{
    m_spacing = v;
    propertyChanged(QStringLiteral("Spacing"));
    layout();
    repaint();
}

void PictureButton::setEnabled(bool on)
{
    m_enabled = on;
    propertyChanged(QStringLiteral("Enabled"));
    // At design time the widget stays enabled and only the stored value changes.
    if (userMode()) {
        QWidget::setEnabled(on);
        repaint();
    }
}
