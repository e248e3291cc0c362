/*
 * Implements the unit picker over the inner combo box. Index 0 is "Kg" (code 1) and index 1 is "t"
 * (code 2), so Value is the index plus one. The index saved when the focus enters is the baseline
 * that Changed compares against. The stored properties keep the colours, Enabled, Field, Font,
 * Locked and the code.
 */
#include "controls/comboKgt/comboKgt.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"

#include <QComboBox>

QUV_REGISTER_CONTROL(comboKgt)

comboKgt::comboKgt(QWidget *parent)
    : ComboControl(false, parent)
{
    cmb()->addItems({QStringLiteral("Kg"), QStringLiteral("t")});
    cmb()->setCurrentIndex(0);
    connect(this, &Control::GotFocus, this, [this] { m_focusIndex = cmb()->currentIndex(); });
}

void comboKgt::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    applyColors(c, c);
}

bool comboKgt::Changed() const
{
    return cmb()->currentIndex() != m_focusIndex;
}

void comboKgt::setField(const QString &field)
{
    m_field = field;
    propertyChanged(QStringLiteral("Field"));
}

int comboKgt::Value() const
{
    return cmb()->currentIndex() + 1;
}

void comboKgt::setValue(const QVariant &value)
{
    bool numeric = false;
    const double v = value.toDouble(&numeric);
    // Only a value that converts to exactly 2 picks "t": "2" gives index 1, while 1, 2.5 or "abc"
    // all give index 0.
    select(numeric && v == 2 ? 1 : 0);
    propertyChanged(QStringLiteral("Value"));
}

QString comboKgt::Text4Value(const QVariant &Valore)
{
    bool numeric = false;
    const double v = Valore.toDouble(&numeric);
    if (numeric && v == 2)
        return QStringLiteral("t");
    if (numeric && v == 1)
        return QStringLiteral("Kg");
    return QString();
}

int comboKgt::Value4Text(const QString &Testo)
{
    if (Testo == QLatin1String("t"))
        return 2;
    if (Testo == QLatin1String("Kg"))
        return 1;
    return 0;
}

int comboKgt::keyTyped(int keyAscii)
{
    // Negative codes are returned as they are, without raising KeyPress.
    if (keyAscii < 0)
        return keyAscii;
    // A handler may change keyAscii through its reference, and the code after the emit is the one
    // returned.
    emit KeyPress(keyAscii);
    return keyAscii;
}

void comboKgt::initProperties()
{
    m_font = ambientFont();
    m_enabled = true;
    applyLoaded();
    select(0);
}

void comboKgt::readProperties(const PropertyBag &bag)
{
    m_backColor = bag.read("BackColor", SysColor::WindowBackground);
    m_foreColor = bag.read("ForeColor", SysColor::WindowText);
    m_enabled = bag.read("Enabled", true);
    m_field = bag.read("Field", "");
    m_font = bag.read("Font", ambientFont());
    m_locked = bag.read("Locked", false);
    applyLoaded();
    // The value is selected after applyLoaded. A missing key gives 1, which is "Kg".
    setValue(bag.read("Value", 1));
}

void comboKgt::writeProperties(PropertyBag &bag) const
{
    bag.write("BackColor", m_backColor, SysColor::WindowBackground);
    bag.write("ForeColor", m_foreColor, SysColor::WindowText);
    bag.write("Enabled", m_enabled, true);
    bag.write("Field", m_field, "");
    bag.write("Font", m_font, ambientFont());
    bag.write("Locked", m_locked, false);
    bag.write("Value", Value(), 1);
}
