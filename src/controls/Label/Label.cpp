/*
 * Shows a label control: a QLabel child draws the caption, while the Label paints the background
 * fill and the border. Every setter stores its value, reports the change and calls apply, which
 * pushes alignment, wrapping, colour and the caption into the QLabel. fitCaption then places the
 * QLabel inside the border, in the part of its text band that controls over the label leave
 * visible, and narrows the font to fit. It runs again on every paint and resize, so the caption
 * follows controls moved over the label.
 */
#include "controls/Label/Label.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

QUV_REGISTER_CONTROL(Label)

Label::Label(QWidget *parent)
    : Control(parent), m_label(new QLabel(this))
{
    // The child ignores the mouse so presses fall through to the Label, whose mouseReleaseEvent
    // raises Click.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Plain text, so characters that look like markup show as typed.
    m_label->setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
}

void Label::apply()
{
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    // Out-of-range values are clamped: a negative one acts as left, one above 2 as centre. Text
    // always sits at the top.
    m_label->setAlignment(horizontal[qBound(0, m_alignment, 2)] | Qt::AlignTop);
    m_label->setWordWrap(m_wordWrap);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, screenColor(m_foreColor));
    m_label->setPalette(pal);
    // A carriage return, alone or before a line feed, breaks the line.
    QString shown = m_caption;
    // Example: "a\r\nb\rc" becomes the three lines a, b and c; \r\n is replaced first so it does
    // not leave an empty line.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_label->setText(shown);
    fitCaption();
    // The repaint draws the back and border, and paintEvent refits the caption again.
    update();
}

void Label::fitCaption()
{
    // The caption keeps to the room the controls over the label leave along its lines,
    // narrowed to fit it.
    const QRect inner = rect().adjusted(m_borderStyle, m_borderStyle, -m_borderStyle, -m_borderStyle);
    const QFont font = m_font.toQFont();
    const int flags = m_wordWrap ? Qt::TextWordWrap : 0;
    // captionBand gives the strip the text takes inside the border, offset by BorderStyle pixels
    // on each side; uncoveredRect trims it to the part no control over the label hides.
    const QRect room = uncoveredRect(this, captionBand(font, inner, flags, m_label->text()), m_label->alignment());
    // Only the horizontal extent is kept; the child spans the full inner height.
    const QRect at(room.left(), inner.top(), room.width(), inner.height());
    // fitCaption runs on every paint, so it touches the child only when the geometry or font
    // actually differ.
    if (m_label->geometry() != at)
        m_label->setGeometry(at);
    const QFont fitted = fittedFont(font, m_label->text(), at.size(), flags);
    if (m_label->font() != fitted)
        m_label->setFont(fitted);
}

void Label::paintEvent(QPaintEvent *)
{
    // Controls moved or shown over the label since the caption was set.
    fitCaption();
    QPainter p(this);
    // BackStyle 0 lets the parent show through; any other value fills with the back colour.
    if (m_backStyle != 0)
        p.fillRect(rect(), screenColor(m_backColor));
    // Any non-zero BorderStyle draws a one-pixel black line, with the rectangle shrunk by one at
    // the right and bottom so the line falls inside the widget.
    if (m_borderStyle != 0) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void Label::resizeEvent(QResizeEvent *e)
{
    Control::resizeEvent(e);
    fitCaption();
}

void Label::mouseReleaseEvent(QMouseEvent *e)
{
    // Click only for a left release inside the label, so a press dragged off and released outside
    // raises nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}

void Label::setAlignment(int v)
{
    m_alignment = v;
    propertyChanged(QStringLiteral("Alignment"));
    apply();
}

void Label::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    apply();
}

void Label::setBackStyle(int v)
{
    m_backStyle = v;
    propertyChanged(QStringLiteral("BackStyle"));
    apply();
}

void Label::setBorderStyle(int v)
{
    m_borderStyle = v;
    propertyChanged(QStringLiteral("BorderStyle"));
    apply();
}

void Label::setCaption(const QString &caption)
{
    m_caption = caption;
    propertyChanged(QStringLiteral("Caption"));
    apply();
}

void Label::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    apply();
}

void Label::setForeColor(OleColor c)
{
    m_foreColor = c;
    propertyChanged(QStringLiteral("ForeColor"));
    apply();
}

void Label::setWordWrap(bool on)
{
    m_wordWrap = on;
    propertyChanged(QStringLiteral("WordWrap"));
    apply();
}

void Label::initProperties()
{
    // A new label shows its own name in the container's font and colours.
    m_caption = name();
    m_font = ambientFont();
    m_foreColor = ambientForeColor();
    m_backColor = ambientBackColor();
    apply();
}

void Label::readProperties(const PropertyBag &bag)
{
    // These defaults match those in writeProperties.
    m_alignment = bag.read("Alignment", 0);
    m_backColor = bag.read("BackColor", SysColor::ButtonFace);
    m_backStyle = bag.read("BackStyle", 1);
    m_borderStyle = bag.read("BorderStyle", 0);
    m_caption = bag.read("Caption", "");
    m_font = bag.read("Font", ambientFont());
    m_foreColor = bag.read("ForeColor", SysColor::ButtonText);
    m_wordWrap = bag.read("WordWrap", false);
    apply();
}

void Label::writeProperties(PropertyBag &bag) const
{
    bag.write("Alignment", m_alignment, 0);
    bag.write("BackColor", m_backColor, SysColor::ButtonFace);
    bag.write("BackStyle", m_backStyle, 1);
    bag.write("BorderStyle", m_borderStyle, 0);
    bag.write("Caption", m_caption, "");
    bag.write("Font", m_font, ambientFont());
    bag.write("ForeColor", m_foreColor, SysColor::ButtonText);
    bag.write("WordWrap", m_wordWrap, false);
}
