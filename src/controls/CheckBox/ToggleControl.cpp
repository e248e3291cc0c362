/*
 * Wraps a Qt button in a form control. The constructor adopts the button, routes focus to it and
 * listens for its state changes and key presses. Subclasses set the state through showChecked,
 * which raises m_showing so that the change handlers skip buttonToggled for changes made by code.
 * Each property setter stores its value, reports the change and calls applyLook, which sets the
 * palette, caption and direction and refits the caption font. readProperties loads the shared
 * keys, then the subclass's Value through readValue, and only then applies the look.
 */
#include "controls/CheckBox/ToggleControl.h"

#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/WinKeys.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>

ToggleControl::ToggleControl(QAbstractButton *button, QWidget *parent)
    : Control(parent)
    , m_button(button)
{
    // The control becomes the button's parent, so the button is deleted with it and can be laid
    // over it in resizeEvent.
    m_button->setParent(this);
    m_button->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the control passes to the button, and the control copies the button's
    // StrongFocus so tabbing still reaches it.
    setFocusProxy(m_button);
    setFocusPolicy(m_button->focusPolicy());
    // Key presses on the button reach eventFilter first, where KeyPress is raised.
    m_button->installEventFilter(this);
    connect(m_button, &QAbstractButton::toggled, this, [this] {
        if (!m_showing)
            buttonToggled();
    });
    // A check box's stateChanged is also followed, so a move between greyed and ticked still
    // reaches buttonToggled; one click can therefore call buttonToggled twice.
    if (auto *box = qobject_cast<QCheckBox *>(m_button)) {
        connect(box, &QCheckBox::stateChanged, this, [this] {
            if (!m_showing)
                buttonToggled();
        });
    }
}

void ToggleControl::showChecked(Qt::CheckState state)
{
    // The flag stays set only for the synchronous signals this call emits, so they are not taken
    // for the user's change.
    m_showing = true;
    // A check box takes all three states; any other button is checked only for Qt::Checked, so
    // PartiallyChecked shows as unchecked.
    if (auto *box = qobject_cast<QCheckBox *>(m_button))
        box->setCheckState(state);
    else
        m_button->setChecked(state == Qt::Checked);
    m_showing = false;
}

void ToggleControl::resizeEvent(QResizeEvent *)
{
    m_button->setGeometry(rect());
    fitCaption();
}

void ToggleControl::fitCaption()
{
    // The room the button's own size leaves its caption beside the box.
    const QFont font = m_font.toQFont();
    // The unfitted font is set first so that sizeHint below measures the caption in that font.
    m_button->setFont(font);
    const int text = QFontMetrics(font).size(Qt::TextShowMnemonic, m_caption).width();
    // Example: a size hint 120 wide with a caption 90 wide leaves 30 for the box; a control 100
    // wide then gives the caption 70.
    const int room = width() - (m_button->sizeHint().width() - text);
    m_button->setFont(fittedFont(font, m_caption, QSize(room, height()), Qt::TextShowMnemonic));
}

bool ToggleControl::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_button && e->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(e);
        int ascii = winkeys::keyAscii(key);
        // Only a non-negative code raises KeyPress.
        if (ascii >= 0) {
            emit KeyPress(ascii);
            // Zero stops the key here; any other value, even a changed one, lets the button
            // receive the original event.
            if (ascii == 0)
                return true;
        }
    }
    return Control::eventFilter(watched, e);
}

void ToggleControl::applyLook()
{
    QPalette pal = m_button->palette();
    // Window and Button take the same colour so the whole face paints alike, and
    // autoFillBackground makes the Window colour actually painted.
    pal.setColor(QPalette::Window, screenColor(m_backColor));
    pal.setColor(QPalette::Button, screenColor(m_backColor));
    pal.setColor(QPalette::WindowText, screenColor(m_foreColor));
    pal.setColor(QPalette::ButtonText, screenColor(m_foreColor));
    m_button->setPalette(pal);
    m_button->setAutoFillBackground(true);
    m_button->setText(m_caption);
    fitCaption();
    // Alignment 1 mirrors the button so the box sits right of the caption; any other value keeps
    // it left.
    m_button->setLayoutDirection(m_alignment == 1 ? Qt::RightToLeft : Qt::LeftToRight);
}

void ToggleControl::setAlignment(int v)
{
    m_alignment = v;
    propertyChanged(QStringLiteral("Alignment"));
    applyLook();
}

void ToggleControl::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    applyLook();
}

void ToggleControl::setCaption(const QString &caption)
{
    m_caption = caption;
    propertyChanged(QStringLiteral("Caption"));
    applyLook();
}

void ToggleControl::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    applyLook();
}

void ToggleControl::setForeColor(OleColor c)
{
    m_foreColor = c;
    propertyChanged(QStringLiteral("ForeColor"));
    applyLook();
}

void ToggleControl::initProperties()
{
    m_backColor = containerBackColor();
    m_foreColor = ambientForeColor();
    m_font = ambientFont();
    m_caption = name();
    applyLook();
}

void ToggleControl::readProperties(const PropertyBag &bag)
{
    // These defaults match those given to writeProperties.
    m_alignment = bag.read("Alignment", 0);
    m_backColor = bag.read("BackColor", containerBackColor());
    m_caption = bag.read("Caption", "");
    m_font = bag.read("Font", ambientFont());
    m_foreColor = bag.read("ForeColor", ambientForeColor());
    readValue(bag);
    applyLook();
}

void ToggleControl::writeProperties(PropertyBag &bag) const
{
    bag.write("Alignment", m_alignment, 0);
    bag.write("BackColor", m_backColor, containerBackColor());
    bag.write("Caption", m_caption, "");
    bag.write("Font", m_font, ambientFont());
    bag.write("ForeColor", m_foreColor, ambientForeColor());
    writeValue(bag);
}
