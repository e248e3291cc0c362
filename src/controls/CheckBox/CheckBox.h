#pragma once

#include "controls/CheckBox/ToggleControl.h"

// The check box: Value 0 unticked, 1 ticked, 2 greyed.
class CheckBox : public ToggleControl
{
    Q_OBJECT
public:
    explicit CheckBox(QWidget *parent = nullptr);

    int Value() const { return m_value; }
    // Raises Click when the value changes.
    void setValue(int value);

protected:
    void readValue(const PropertyBag &bag) override;
    void writeValue(PropertyBag &bag) const override;
    void buttonToggled() override;

private:
    int m_value = 0;
};
