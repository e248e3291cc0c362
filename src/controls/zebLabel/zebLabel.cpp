/*
 * Draws a label: a background, an optional edge or thin border, and a caption that is single-line
 * or word-wrapped. The caption is aligned across by Alignment and down by Position, inside the
 * margins. Each property setter stores its value, reports propertyChanged, then lays out again or
 * repaints. Layout places the caption with labelCaptionRect and shrinks the font to fit the room
 * the controls over the label leave free. Properties persist through a PropertyBag with matching
 * defaults, and drops and mouse events go out as signals with positions in twips.
 */
#include "controls/zebLabel/zebLabel.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/OleDrag.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

QUV_REGISTER_CONTROL(zebLabel)

QRect labelCaptionRect(const LabelLayoutInput &in, const std::function<int(int)> &wrappedHeight)
{
    int left = in.marginX;
    int top = in.marginY;
    // right and bottom are the last pixels inside the margins. With width 100 and marginX 5, left
    // is 5 and right 94.
    const int right = in.width - in.marginX - 1;
    const int bottom = in.height - in.marginY - 1;
    if (!in.multiLine) {
        // Alignment 1 takes all the slack and 2 half of it, only when the caption is narrower than
        // the room. A 40-pixel caption in the room above leaves slack 49, so centered it starts at
        // 29.
        if (in.alignment != 0 && in.captionWidth < right - left) {
            const int slack = right - left - in.captionWidth;
            left += in.alignment == 2 ? slack / 2 : slack;
        }
        int y;
        // Position 0 is top, 1 centered, any other value bottom. With height 30, marginY 3 and a
        // 16-pixel line, centered gives y 6 and bottom gives 11.
        if (in.position == 0)
            y = in.marginY;
        else if (in.position == 1)
            y = in.marginY + (bottom - in.marginY - in.lineHeight) / 2;
        else
            y = in.height - in.lineHeight - in.marginY;
        return QRect(left, y, right - left, in.lineHeight);
    }
    // The wrapped text moves down only when it is shorter than the room; taller text stays at the
    // top and runs past the bottom.
    if (in.position != 0 && wrappedHeight) {
        const int h = wrappedHeight(right - left);
        const int avail = bottom - top;
        if (h < avail)
            top += in.position == 1 ? (avail - h) / 2 : avail - h;
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

zebLabel::zebLabel(QWidget *parent)
    : Control(parent), m_drop(std::make_unique<oledrag::DropEvents>())
{
    // A click on a control inside the frame is the control's, not the frame's.
    setProperty("focusFrame", true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    // Scales drop positions from pixels to twips before the over and drop callbacks emit the OLE
    // drag signals.
    m_drop->scaleX = twipsPerPixelX;
    m_drop->scaleY = twipsPerPixelY;
    m_drop->over = [this](const QMimeData *data, int &effect, int button, int shift, double x, double y, int state) {
        emit OLEDragOver(data, effect, button, shift, x, y, state);
    };
    m_drop->drop = [this](const QMimeData *data, int &effect, int button, int shift, double x, double y) {
        emit OLEDragDrop(data, effect, button, shift, x, y);
    };
}

zebLabel::~zebLabel() = default;

bool zebLabel::event(QEvent *e)
{
    // Drag and drop events go to the drop handler first; the rest go to Control.
    return m_drop->handle(e, this, this) || Control::event(e);
}

int zebLabel::edgeSides() const
{
    // Appearance below 10 draws all four sides; 10 and up draw only the bottom line.
    return m_appearance < 10 ? BF_RECT : BF_BOTTOM;
}

void zebLabel::setEdge()
{
    // 0 and 1 draw no edge (paintEvent gives 1 a thin black frame), 2 to 11 map through
    // appearanceEdge, and any other value is etched.
    if (m_appearance == 0 || m_appearance == 1)
        m_edge = EdgeNone;
    else if (m_appearance >= 2 && m_appearance <= 11)
        m_edge = appearanceEdge(m_appearance);
    else
        m_edge = EDGE_ETCHED;
}

void zebLabel::applyDrawColor()
{
    // Gray text is used only at run time for a disabled multi-line label; single-line captions get
    // their disabled look from drawStateText.
    m_drawColor = userMode() && !m_enabled && m_multiLine ? SysColor::GrayText : m_foreColor;
}

void zebLabel::layout()
{
    fitCaption();
    update();
}

void zebLabel::fitCaption()
{
    if (m_caption.isEmpty())
        return;
    const int align = m_alignment == 2 ? Qt::AlignHCenter : m_alignment == 1 ? Qt::AlignRight : Qt::AlignLeft;
    // Places the caption for a font. The 1 << 20 height lets the wrap measurement grow as tall as
    // the text needs.
    auto place = [&](const QFont &font) {
        const QFontMetrics fm(font);
        LabelLayoutInput in;
        in.width = width();
        in.height = height();
        in.marginX = m_marginX;
        in.marginY = m_marginY;
        in.alignment = m_alignment;
        in.position = m_position;
        in.multiLine = m_multiLine;
        in.captionWidth = fm.horizontalAdvance(m_caption);
        in.lineHeight = fm.height();
        return labelCaptionRect(in, [&](int w) {
            return fm.boundingRect(QRect(0, 0, w, 1 << 20), align | Qt::TextWordWrap | Qt::TextShowMnemonic,
                                   m_caption).height();
        });
    };
    m_captionFont = QWidget::font();
    m_captionRect = place(m_captionFont);
    // The room between the margins along the caption's lines, less what the controls
    // over the label hide there.
    const int flags = m_multiLine ? align | Qt::TextWordWrap | Qt::TextShowMnemonic : Qt::TextShowMnemonic;
    // The band the caption's lines take up is reduced by uncoveredRect to the part that no control
    // over the label hides.
    QRect band = captionBand(m_captionFont, m_captionRect, flags, m_caption);
    // A single-line band starts at the left margin, so the room counts from there whatever the
    // alignment.
    if (!m_multiLine)
        band.setLeft(m_marginX);
    const QRect room = uncoveredRect(this, band, Qt::Alignment(align));
    const QFont fitted = fittedFont(m_captionFont, m_caption, QSize(room.width(), m_captionRect.height()), flags);
    // The caption is placed again only when fittedFont picked a smaller font.
    if (fitted != m_captionFont) {
        m_captionFont = fitted;
        m_captionRect = place(fitted);
    }
    if (m_multiLine) {
        m_captionRect.setLeft(room.left());
        m_captionRect.setRight(room.right());
    }
}

void zebLabel::resizeEvent(QResizeEvent *)
{
    layout();
}

void zebLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), screenColor(m_backColor));
    const QRect all(0, 0, width(), height());
    if (m_edge != EdgeNone) {
        drawEdge(p, all, m_edge, edgeSides(), palette());
    } else if (m_appearance == 1) {
        p.setPen(Qt::black);
        p.drawRect(all.adjusted(0, 0, -1, -1));
    }
    if (m_caption.isEmpty())
        return;
    // Controls moved or shown over the label since its last layout narrow the room.
    fitCaption();
    p.setFont(m_captionFont);
    if (m_multiLine) {
        const int align = m_alignment == 2 ? Qt::AlignHCenter : m_alignment == 1 ? Qt::AlignRight : Qt::AlignLeft;
        p.setPen(screenColor(m_drawColor));
        p.drawText(m_captionRect, align | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic, m_caption);
    } else {
        drawStateText(p, m_captionRect, m_caption, screenColor(m_drawColor), !isEnabled(), palette());
    }
}

void zebLabel::setAlignment(int v)
{
    m_alignment = v;
    propertyChanged(QStringLiteral("Alignment"));
    layout();
}

void zebLabel::setAppearance(int v)
{
    m_appearance = v;
    propertyChanged(QStringLiteral("Appearance"));
    setEdge();
    layout();
}

void zebLabel::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    update();
}

void zebLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    propertyChanged(QStringLiteral("Caption"));
    m_accessKey = getAccessKey(caption);
    layout();
}

void zebLabel::setEnabled(bool on)
{
    m_enabled = on;
    propertyChanged(QStringLiteral("Enabled"));
    // At design time only the stored value and the property change; the widget and its colors stay
    // as they are.
    if (userMode()) {
        applyDrawColor();
        QWidget::setEnabled(on);
        update();
    }
}

void zebLabel::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    QWidget::setFont(font.toQFont());
    layout();
}

void zebLabel::setForeColor(OleColor c)
{
    m_foreColor = c;
    propertyChanged(QStringLiteral("ForeColor"));
    applyDrawColor();
    update();
}

void zebLabel::setMarginX(int v)
{
    m_marginX = v;
    propertyChanged(QStringLiteral("MarginX"));
    layout();
}

void zebLabel::setMarginY(int v)
{
    m_marginY = v;
    propertyChanged(QStringLiteral("MarginY"));
    layout();
}



void zebLabel::setMultiLine(bool on)
{
    m_multiLine = on;
    propertyChanged(QStringLiteral("MultiLine"));
    applyDrawColor();
    layout();
}

void zebLabel::setPosition(int v)
{
    m_position = v;
    propertyChanged(QStringLiteral("Position"));
    layout();
}

void zebLabel::initProperties()
{
    m_backColor = containerBackColor();
    m_foreColor = ambientForeColor();
    m_font = ambientFont();
    QWidget::setFont(m_font.toQFont());
    // A new label shows its own name, with the same defaults readProperties and writeProperties
    // use.
    m_caption = name();
    m_accessKey = getAccessKey(m_caption);
    m_enabled = true;
    m_marginX = 5;
    m_marginY = 3;
    applyDrawColor();
    setEdge();
    layout();
}

void zebLabel::readProperties(const PropertyBag &bag)
{
    // Each default here must match the one in writeProperties, so a property written at its
    // default reads back unchanged.
    m_alignment = bag.read("Alignment", 0);
    m_appearance = bag.read("Appearance", 0);
    m_backColor = bag.read("BackColor", containerBackColor());
    m_caption = bag.read("Caption", "");
    m_enabled = bag.read("Enabled", true);
    m_font = bag.read("Font", ambientFont());
    m_foreColor = bag.read("ForeColor", ambientForeColor());
    // Margins are read with the pixels limit.
    m_marginX = bag.read("MarginX", 5, readLimit::pixels);
    m_marginY = bag.read("MarginY", 3, readLimit::pixels);
    readMouseProperties(bag);
    m_multiLine = bag.read("MultiLine", false);
    m_position = bag.read("Position", 0);

    QWidget::setFont(m_font.toQFont());
    if (userMode())
        QWidget::setEnabled(m_enabled);
    applyDrawColor();
    setEdge();
    m_accessKey = getAccessKey(m_caption);
    layout();
}

void zebLabel::writeProperties(PropertyBag &bag) const
{
    bag.write("Alignment", m_alignment, 0);
    bag.write("Appearance", m_appearance, 0);
    bag.write("BackColor", m_backColor, containerBackColor());
    bag.write("Caption", m_caption, "");
    bag.write("Enabled", m_enabled, true);
    bag.write("Font", m_font, ambientFont());
    bag.write("ForeColor", m_foreColor, ambientForeColor());
    bag.write("MarginX", m_marginX, 5);
    bag.write("MarginY", m_marginY, 3);
    writeMouseProperties(bag);
    bag.write("MultiLine", m_multiLine, false);
    bag.write("Position", m_position, 0);
}

void zebLabel::emitMouse(QMouseEvent *e, int which)
{
    // Adding e->button() lets a release report the button just released, which buttons() no longer
    // holds.
    const int button = int(e->buttons() | e->button()) & 7;
    int shift = 0;
    // Shift is 1, Ctrl 2 and Alt 4, so Ctrl+Shift gives 3.
    if (e->modifiers() & Qt::ShiftModifier) shift |= 1;
    if (e->modifiers() & Qt::ControlModifier) shift |= 2;
    if (e->modifiers() & Qt::AltModifier) shift |= 4;
    const double x = e->position().x() * twipsPerPixelX, y = e->position().y() * twipsPerPixelY;
    if (which == 0)
        emit MouseDown(button, shift, x, y);
    else if (which == 1)
        emit MouseMove(int(e->buttons()) & 7, shift, x, y);
    else
        emit MouseUp(button, shift, x, y);
}

void zebLabel::mousePressEvent(QMouseEvent *e)
{
    emitMouse(e, 0);
}

void zebLabel::mouseMoveEvent(QMouseEvent *e)
{
    emitMouse(e, 1);
}

void zebLabel::mouseReleaseEvent(QMouseEvent *e)
{
    emitMouse(e, 2);
    // Click fires only when the button is released inside the label.
    if (rect().contains(e->position().toPoint()))
        emit Click();
}
