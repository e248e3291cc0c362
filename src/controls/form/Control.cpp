/*
 * The base of every form control. It keeps the host's stored settings (geometry in twips, tab
 * order, visibility, enabled, tooltip, validation and docking) and applies them to the widget. It
 * enrolls each control in the focus arbiter so that Validate, GotFocus and LostFocus are raised.
 * It passes property changes and docking on to the FormHost when one is attached. Geometry set in
 * pixels from outside is turned back into twips in event. Without a host, the control acts as at
 * run time and falls back to default ambient values.
 */
#include "controls/form/Control.h"

#include "controls/form/FormHost.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"
#include "platform/ui/FocusArbiter.h"

#include <QCoreApplication>
#include <QEvent>

Control::Control(QWidget *parent)
    : QWidget(parent)
{
    initMetrics();
    ui::FocusArbiter::Participant p;
    // The arbiter calls this before the focus leaves. A handler that sets Cancel makes it return
    // false, and the focus stays here.
    p.validate = [this] {
        bool cancel = false;
        emit Validate(cancel);
        return !cancel;
    };
    p.entered = [this] { emit GotFocus(); };
    p.left = [this] { emit LostFocus(); };
    ui::FocusArbiter::instance().enroll(this, std::move(p));
}

Control::~Control()
{
    // The subclass's part is gone: its slots and lambdas must not run again.
    disconnectOwnParts(this);
    // Withdrawn so that the arbiter no longer holds the lambdas that capture this control.
    ui::FocusArbiter::instance().withdraw(this);
}

void disconnectOwnParts(QObject *receiver)
{
    receiver->disconnect(receiver);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->disconnect(receiver);
    // The descendants include the inner widgets and any nested controls, so their signals stop
    // reaching the receiver.
    for (QObject *part : receiver->findChildren<QObject *>())
        part->disconnect(receiver);
}

void Control::attach(FormHost *host, const QString &kind, const QString &name, int index)
{
    m_host = host;
    m_kind = kind;
    m_name = name;
    m_index = index;
    // An element of an array is named like "zbb(2)"; any other control keeps its plain name.
    setObjectName(index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index));
}

bool Control::userMode() const
{
    return !m_host || m_host->userMode();
}

void Control::initProperties() {}

void Control::readProperties(const PropertyBag &) {}

void Control::writeProperties(PropertyBag &) const {}

void Control::readHostProperties(const PropertyBag &bag)
{
    m_left = bag.read("Left", 0, readLimit::twips);
    m_top = bag.read("Top", 0, readLimit::twips);
    m_width = bag.read("Width", 0, readLimit::twips);
    m_height = bag.read("Height", 0, readLimit::twips);
    applyGeometry();
    m_tabIndex = bag.read("TabIndex", 0);
    setTabStop(bag.read("TabStop", true));
    setVisible(bag.read("Visible", true));
    // QWidget::setEnabled is called directly, so reading sends no propertyChanged. A control that
    // owns Enabled reads it in its own readProperties.
    if (!ownsEnabled()) {
        m_enabled = bag.read("Enabled", true);
        if (userMode())
            QWidget::setEnabled(m_enabled);
    }
    setToolTipText(bag.read("ToolTipText", ""));
    setCausesValidation(bag.read("CausesValidation", true));
    if (canAlign())
        m_align = bag.read("Align", 0);
}

void Control::writeHostProperties(PropertyBag &bag) const
{
    bag.write("Left", m_left, 0);
    bag.write("Top", m_top, 0);
    bag.write("Width", m_width, 0);
    bag.write("Height", m_height, 0);
    bag.write("TabIndex", m_tabIndex, 0);
    bag.write("TabStop", m_tabStop, true);
    bag.write("Visible", m_visible, true);
    if (!ownsEnabled())
        bag.write("Enabled", m_enabled, true);
    bag.write("ToolTipText", m_toolTipText, "");
    bag.write("CausesValidation", m_causesValidation, true);
    if (canAlign())
        bag.write("Align", m_align, 0);
}

void Control::applyGeometry()
{
    // A twips-per-pixel that is not above 0 falls back to 15. For example, a Left of 1500 twips
    // becomes 100 pixels.
    const int tx = twipsPerPixelX > 0 ? twipsPerPixelX : 15;
    const int ty = twipsPerPixelY > 0 ? twipsPerPixelY : 15;
    // The resize and move events raised by this setGeometry are not turned back into twips.
    m_syncing = true;
    setGeometry(m_left / tx, m_top / ty, m_width / tx, m_height / ty);
    m_syncing = false;
    geometryApplied();
}

void Control::Move(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    if (width >= 0)
        m_width = width;
    if (height >= 0)
        m_height = height;
    applyGeometry();
    // A docked control makes the host lay out the docked controls again.
    if (m_host && m_align != 0)
        m_host->layoutDocked();
}

bool Control::event(QEvent *e)
{
    // Geometry set in pixels (docking, layouts) updates the twips it came from.
    if (!m_syncing && (e->type() == QEvent::Resize || e->type() == QEvent::Move)) {
        const int tx = twipsPerPixelX > 0 ? twipsPerPixelX : 15;
        const int ty = twipsPerPixelY > 0 ? twipsPerPixelY : 15;
        // Each twips value is rewritten only when its pixel value no longer matches, so a
        // remainder is kept. At 15 twips a pixel, Left 1000 shows as x 66 and stays 1000 while x
        // is 66; moving to x 70 makes it 1050.
        if (x() != m_left / tx)
            m_left = x() * tx;
        if (y() != m_top / ty)
            m_top = y() * ty;
        if (width() != m_width / tx)
            m_width = width() * tx;
        if (height() != m_height / ty)
            m_height = height() * ty;
    }
    return QWidget::event(e);
}

void Control::setTabIndex(int index)
{
    m_tabIndex = index;
    propertyChanged(QStringLiteral("TabIndex"));
    if (m_host)
        m_host->applyTabOrder();
}

void Control::setTabStop(bool on)
{
    m_tabStop = on;
    applyTabStop();
}

void Control::applyTabStop()
{
    QWidget *target = this;
    while (target->focusProxy())
        target = target->focusProxy();
    // The first call records the policy of the innermost focus proxy, and later calls only add or
    // remove TabFocus from it. A target without Tab focus is left unchanged.
    if (m_tabPolicy == Qt::NoFocus)
        m_tabPolicy = target->focusPolicy();
    if (m_tabPolicy & Qt::TabFocus)
        target->setFocusPolicy(m_tabStop ? m_tabPolicy : Qt::FocusPolicy(m_tabPolicy & ~Qt::TabFocus));
}

void Control::setVisible(bool visible)
{
    m_visible = visible;
    // In the design tool the widget is always shown, while m_visible still keeps the stored value.
    QWidget::setVisible(visible || !userMode());
}

void Control::setEnabled(bool on)
{
    m_enabled = on;
    propertyChanged(QStringLiteral("Enabled"));
    if (userMode()) {
        QWidget::setEnabled(on);
        update();
    }
}

void Control::setToolTipText(const QString &text)
{
    m_toolTipText = text;
    setToolTip(text);
}

void Control::setCausesValidation(bool on)
{
    m_causesValidation = on;
    ui::FocusArbiter::instance().setCausesValidation(this, on);
}

void Control::setAlign(int align)
{
    m_align = align;
    if (m_host)
        m_host->layoutDocked();
}

void Control::setMouseIcon(const Picture &icon)
{
    m_mouseIcon = icon;
    propertyChanged(QStringLiteral("MouseIcon"));
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void Control::setMousePointer(int pointer)
{
    m_mousePointer = pointer;
    propertyChanged(QStringLiteral("MousePointer"));
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void Control::readMouseProperties(const PropertyBag &bag)
{
    m_mouseIcon = bag.readPicture("MouseIcon");
    m_mousePointer = bag.read("MousePointer", 0);
    applyMousePointer(this, m_mousePointer, m_mouseIcon);
}

void Control::writeMouseProperties(PropertyBag &bag) const
{
    bag.writePicture("MouseIcon", m_mouseIcon);
    bag.write("MousePointer", m_mousePointer, 0);
}

bool Control::SetFocus()
{
    return ui::FocusArbiter::instance().setFocus(this);
}

FontSpec Control::ambientFont() const
{
    return m_host ? m_host->ambientFont() : FontSpec();
}

OleColor Control::ambientForeColor() const
{
    return m_host ? m_host->ambientForeColor() : SysColor::ButtonText;
}

OleColor Control::ambientBackColor() const
{
    return m_host ? m_host->ambientBackColor() : SysColor::ButtonFace;
}

OleColor Control::containerBackColor() const
{
    // Walks up the parents, and the first Control that offers a contentBackColor wins. The walk
    // stops after the host's form, and the ambient colour is the fallback.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *c = qobject_cast<Control *>(w))
            if (std::optional<OleColor> color = c->contentBackColor())
                return *color;
        if (m_host && w == m_host->form())
            break;
    }
    return ambientBackColor();
}

QColor Control::screenColor(OleColor c) const
{
    return toQColor(c, palette());
}

void Control::propertyChanged(const QString &key)
{
    // Without a host, the change is not reported to anyone.
    if (m_host)
        m_host->notifyPropertyChanged(this, key);
}
