/*
 * Drives the owner-drawn push button. A mouse press and the Space key both press and release
 * through m_isDown; they, and the Alt access key, end in doClick, which flips a toggle's State and
 * emits Click. Hover begins on the first buttonless mouse move, and the 10 ms timer then polls
 * until the cursor has left, emitting MouseOut. look() turns m_isDown, the toggle state and
 * m_isOver into Normal, Over or Down, from which paintEvent picks the edge, picture, colour and
 * press offset. Loading ends by rebuilding the access key, style, picture size and layout from the
 * stored values.
 */
#include "controls/zebButton/zebButton.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"
#include "platform/ui/TypedKeys.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QTimer>

QUV_REGISTER_CONTROL(zebButton)

zebButton::zebButton(QWidget *parent)
    : PictureButton(parent)
{
    connect(m_overTimer, &QTimer::timeout, this, &zebButton::overTick);
    applyStyle();
}



void zebButton::applyStyle()
{
    // Any Style other than 1 gets the two-pixel edges. The border width feeds both the placement
    // and the press offset.
    if (m_style == 1) {
        m_overEdge = BDR_RAISEDINNER;
        m_downEdge = BDR_SUNKENOUTER;
        m_borderWidth = 1;
    } else {
        m_overEdge = EDGE_RAISED;
        m_downEdge = EDGE_SUNKEN;
        m_borderWidth = 2;
    }
}


void zebButton::setAccessKey()
{
    m_accessKey = getAccessKey(m_caption);
    // The previous grab is released first, so a caption change never leaves the old key active.
    if (m_shortcutId)
        releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    // With no access key no shortcut is grabbed, and id 0 stands for none in event().
    if (!m_accessKey.isEmpty())
        m_shortcutId = grabShortcut(QKeySequence(QStringLiteral("Alt+") + m_accessKey.toUpper()));
}

zebButton::Look zebButton::look() const
{
    // A toggle in State 1 draws pressed even when released and not hovered; pressed outranks
    // hover.
    if (m_isDown || (m_toggle && m_state == 1))
        return Down;
    return m_isOver ? Over : Normal;
}

int zebButton::lookEdge() const
{
    switch (look()) {
    case Down: return m_downEdge;
    case Over: return m_overEdge;
    // In the normal look FlatOver draws no edge; without it, normal and hover share the same edge.
    default: return m_flatOver ? 0 : m_overEdge;
    }
}

QPoint zebButton::pictureAt() const
{
    // Down shifts the content right and down by the border width, e.g. 2 pixels when Style is not
    // 1.
    const int off = look() == Down ? m_borderWidth : 0;
    return QPoint(m_place.picLeft + off, m_place.picTop + off);
}

QRect zebButton::captionAt() const
{
    const int off = look() == Down ? m_borderWidth : 0;
    return QRect(QPoint(m_place.captionLeft + off, m_place.captionTop + off), m_captionSize);
}

void zebButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), screenColor(m_backColor));
    const bool disabled = !isEnabled();
    const Look l = look();
    const ButtonFrame frame = buttonFrame(width(), height(), m_hasFocus, m_borderFocus, m_borderWidth);
    if (frame.frame) {
        p.setPen(Qt::black);
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
    // An edge of 0 draws no edge at all.
    if (const int edge = lookEdge())
        drawEdge(p, frame.edge, edge, BF_RECT, palette());
    if (m_picSize.width() != 0) {
        // Down falls back from PictureDown to PictureOver to Picture; hover falls back from
        // PictureOver to Picture.
        const Picture &pic = l == Down ? (!m_pictureDown.isNull() ? m_pictureDown
                                          : !m_pictureOver.isNull() ? m_pictureOver : m_picture)
                           : l == Over ? (!m_pictureOver.isNull() ? m_pictureOver : m_picture)
                                       : m_picture;
        drawStatePicture(p, QRect(pictureAt(), m_picSize), pic.pixmap, disabled, this);
    }
    if (m_captionSize.width() != 0) {
        const OleColor color = l == Down ? m_foreDown : l == Over ? m_foreOver : m_foreColor;
        p.setFont(m_captionFont);
        drawStateText(p, captionAt(), m_caption, screenColor(color), disabled, palette());
    }
    // The dotted rectangle needs both focus and FocusRect.
    if (m_hasFocus && m_focusRect) {
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.drawRect(frame.focus);
    }
}


void zebButton::showEvent(QShowEvent *e)
{
    // Resyncs the cached focus flag before the button is shown, since focus events alone set it
    // otherwise.
    m_hasFocus = hasFocus();
    PictureButton::showEvent(e);
}

void zebButton::doClick()
{
    if (m_toggle) {
        // Any State other than 1 becomes 1, so e.g. State 2 flips to 1, not 0.
        m_state = m_state == 1 ? 0 : 1;
        update();
    }
    emit Click();
}

void zebButton::overTick()
{
    // Still under the cursor: keep polling. A different widget on top at that point counts as the
    // cursor having left.
    if (QApplication::widgetAt(QCursor::pos()) == this)
        return;
    m_overTimer->stop();
    m_isOver = false;
    repaint();
    emit MouseOut();
}

void zebButton::mousePressEvent(QMouseEvent *e)
{
    // Polling stops while the button is held, so no MouseOut fires mid-press; the release restarts
    // it.
    m_overTimer->stop();
    // Only the left button held alone presses; left plus another button is ignored.
    if (e->buttons() == Qt::LeftButton) {
        m_isDown = true;
        repaint();
    }
}

void zebButton::mouseMoveEvent(QMouseEvent *e)
{
    if (e->buttons() == Qt::NoButton) {
        if (!m_isOver) {
            m_isOver = true;
            m_overTimer->start();
            repaint();
            emit MouseIn();
        }
        return;
    }
    if (e->buttons() != Qt::LeftButton)
        return;
    const QPoint pt = e->position().toPoint();
    // The bounds run up to width() and height() inclusive.
    const bool inside = pt.x() >= 0 && pt.x() <= width() && pt.y() >= 0 && pt.y() <= height();
    // Dragging out lifts the look and dragging back presses it again; only a release while still
    // down clicks.
    if (inside != m_isDown) {
        m_isDown = inside;
        repaint();
    }
}

void zebButton::mouseReleaseEvent(QMouseEvent *e)
{
    // Clicks only when the left button is the last one released and the press is still held
    // inside.
    if (e->button() == Qt::LeftButton && e->buttons() == Qt::NoButton && m_isDown) {
        m_isDown = false;
        repaint();
        doClick();
    }
    if (m_isOver)
        m_overTimer->start();
}

void zebButton::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Space:
        // Auto-repeated presses do not repaint again.
        if (!m_isDown) {
            m_isDown = true;
            repaint();
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        // Up and Left send the Shift+Tab sequence, Down and Right plain Tab.
        ui::sendKeys(QStringLiteral("+{TAB}"));
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        ui::sendKeys(QStringLiteral("{TAB}"));
        break;
    default:
        // Other keys are ignored so they go on to the parent.
        e->ignore();
        return;
    }
    e->accept();
}

void zebButton::keyReleaseEvent(QKeyEvent *e)
{
    // Auto-repeat releases are skipped, so holding Space clicks once, on the real release.
    if (e->key() == Qt::Key_Space && !e->isAutoRepeat()) {
        if (m_isDown) {
            m_isDown = false;
            repaint();
            doClick();
        }
        e->accept();
        return;
    }
    e->ignore();
}

bool zebButton::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        auto *se = static_cast<QShortcutEvent *>(e);
        // Id 0 never matches, so a button without an access key takes no shortcut here.
        if (se->shortcutId() == m_shortcutId && m_shortcutId != 0) {
            // Focus moves to the button before the click handlers run.
            if (!hasFocus())
                setFocus(Qt::ShortcutFocusReason);
            doClick();
            return true;
        }
    }
    return PictureButton::event(e);
}

void zebButton::focusInEvent(QFocusEvent *)
{
    m_hasFocus = true;
    // Repaints only when one of these three properties is set.
    if (m_flatOver || m_focusRect || m_borderFocus)
        repaint();
}

void zebButton::focusOutEvent(QFocusEvent *)
{
    m_hasFocus = false;
    if (m_flatOver || m_focusRect || m_borderFocus)
        repaint();
}



void zebButton::setBorderFocus(bool on)
{
    m_borderFocus = on;
    // No repaint; the change shows at the next paint.
    propertyChanged(QStringLiteral("BorderFocus"));
}


void zebButton::setFlatOver(bool on)
{
    m_flatOver = on;
    propertyChanged(QStringLiteral("FlatOver"));
    layout();
    repaint();
}

void zebButton::setFocusRect(bool on)
{
    m_focusRect = on;
    propertyChanged(QStringLiteral("FocusRect"));
}



void zebButton::setForeDown(OleColor c)
{
    m_foreDown = c;
    propertyChanged(QStringLiteral("ForeDown"));
}






void zebButton::setPictureDown(const Picture &p)
{
    m_pictureDown = p;
    propertyChanged(QStringLiteral("PictureDown"));
    repaint();
}

void zebButton::setPictureOver(const Picture &p)
{
    m_pictureOver = p;
    propertyChanged(QStringLiteral("PictureOver"));
}


void zebButton::setState(int v)
{
    m_state = v;
    propertyChanged(QStringLiteral("State"));
    repaint();
}

void zebButton::setStyle(int v)
{
    m_style = v;
    propertyChanged(QStringLiteral("Style"));
    applyStyle();
    repaint();
}

void zebButton::setToggle(bool on)
{
    m_toggle = on;
    propertyChanged(QStringLiteral("Toggle"));
    repaint();
}

void zebButton::initProperties()
{
    m_backColor = SysColor::ButtonFace;
    // A new button's caption starts as its name.
    m_caption = name();
    m_font = ambientFont();
    QWidget::setFont(m_font.toQFont());
    // Derived state is rebuilt in the same order as after loading.
    setAccessKey();
    applyStyle();
    calcPicture();
    layout();
}

void zebButton::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.read("BackColor", SysColor::ButtonFace);
    m_borderFocus = bag.read("BorderFocus", false);
    m_caption = bag.read("Caption", "");
    m_enabled = bag.read("Enabled", true);
    m_flatOver = bag.read("FlatOver", false);
    m_focusRect = bag.read("FocusRect", true);
    m_font = bag.read("Font", ambientFont());
    m_foreColor = bag.read("ForeColor", SysColor::ButtonText);
    m_foreDown = bag.read("ForeDown", SysColor::ButtonText);
    m_foreOver = bag.read("ForeOver", SysColor::ButtonText);
    readMouseProperties(bag);
    m_picPosition = bag.read("PicPosition", 0);
    m_picture = bag.readPicture("Picture");
    m_pictureDown = bag.readPicture("PictureDown");
    m_pictureOver = bag.readPicture("PictureOver");
    m_spacing = bag.read("Spacing", 5, readLimit::pixels);
    m_state = bag.read("State", 0);
    m_style = bag.read("Style", 1);
    m_toggle = bag.read("Toggle", false);

    // Derived state is rebuilt only after every value is read, since layout needs the font,
    // picture, spacing and style-based border together.
    QWidget::setFont(m_font.toQFont());
    if (userMode())
        QWidget::setEnabled(m_enabled);
    setAccessKey();
    applyStyle();
    calcPicture();
    layout();
}

void zebButton::writeProperties(PropertyBag &bag) const
{
    // Each default matches the one readProperties uses.
    bag.write("BackColor", m_backColor, SysColor::ButtonFace);
    bag.write("BorderFocus", m_borderFocus, false);
    bag.write("Caption", m_caption, "");
    bag.write("Enabled", m_enabled, true);
    bag.write("FlatOver", m_flatOver, false);
    bag.write("FocusRect", m_focusRect, true);
    bag.write("Font", m_font, ambientFont());
    bag.write("ForeColor", m_foreColor, SysColor::ButtonText);
    bag.write("ForeDown", m_foreDown, SysColor::ButtonText);
    bag.write("ForeOver", m_foreOver, SysColor::ButtonText);
    writeMouseProperties(bag);
    bag.write("PicPosition", m_picPosition, 0);
    bag.writePicture("Picture", m_picture);
    bag.writePicture("PictureDown", m_pictureDown);
    bag.writePicture("PictureOver", m_pictureOver);
    bag.write("Spacing", m_spacing, 5);
    bag.write("State", m_state, 0);
    bag.write("Style", m_style, 1);
    bag.write("Toggle", m_toggle, false);
}
