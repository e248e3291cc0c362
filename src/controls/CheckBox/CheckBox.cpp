#include "controls/CheckBox/CheckBox.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"

#include <QCheckBox>

QUV_REGISTER_CONTROL(CheckBox)

namespace {

// A click anywhere on the control counts, not only on the box and its caption.
class Box : public QCheckBox
{
protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

Qt::CheckState stateOf(int value)
{
    return value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

CheckBox::CheckBox(QWidget *parent)
    : ToggleControl(new Box, parent)
{
}

void CheckBox::setValue(int value)
{
    value = value == 1 || value == 2 ? value : 0;
    auto *box = static_cast<QCheckBox *>(button());
    box->setTristate(value == 2);
    showChecked(stateOf(value));
    propertyChanged(QStringLiteral("Value"));
    if (value != m_value) {
        m_value = value;
        emit Click();
    }
}

void CheckBox::buttonToggled()
{
    auto *box = static_cast<QCheckBox *>(button());
    // A click on a greyed box ticks it; it never turns grey by the user's hand.
    const int value = box->checkState() == Qt::Unchecked ? 0 : 1;
    box->setTristate(false);
    showChecked(stateOf(value));
    if (value != m_value) {
        m_value = value;
        emit Click();
    }
}

void CheckBox::readValue(const PropertyBag &bag)
{
    m_value = bag.read("Value", 0);
    static_cast<QCheckBox *>(button())->setTristate(m_value == 2);
    showChecked(stateOf(m_value));
}

void CheckBox::writeValue(PropertyBag &bag) const
{
    bag.write("Value", m_value, 0);
}
