#include "controls/OptionButton/OptionButton.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"

#include <QRadioButton>

QUV_REGISTER_CONTROL(OptionButton)

namespace {

// A click anywhere on the control counts, not only on the circle and its caption.
class Radio : public QRadioButton
{
protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace

OptionButton::OptionButton(QWidget *parent)
    : ToggleControl(new Radio, parent)
{
    // Each button sits in its own control: the group is the container, kept here.
    button()->setAutoExclusive(false);
}

void OptionButton::setValue(bool value)
{
    change(value);
}

void OptionButton::buttonToggled()
{
    // A click on the chosen button leaves it chosen.
    if (!button()->isChecked() && m_value) {
        showChecked(Qt::Checked);
        return;
    }
    change(button()->isChecked());
}

void OptionButton::change(bool value)
{
    showChecked(value ? Qt::Checked : Qt::Unchecked);
    propertyChanged(QStringLiteral("Value"));
    if (value == m_value)
        return;
    m_value = value;
    emit Click();
    if (!value || !parentWidget())
        return;
    for (OptionButton *other : parentWidget()->findChildren<OptionButton *>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->m_value)
            other->change(false);
    }
}

void OptionButton::readValue(const PropertyBag &bag)
{
    m_value = bag.read("Value", false);
    showChecked(m_value ? Qt::Checked : Qt::Unchecked);
}

void OptionButton::writeValue(PropertyBag &bag) const
{
    bag.write("Value", m_value, false);
}
