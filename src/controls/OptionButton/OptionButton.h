#pragma once

#include "controls/CheckBox/ToggleControl.h"

// The option button: choosing one clears the other option buttons of the same
// container. Click is raised on each button whose Value changes, by the user or
// by code (the one chosen first, then the one cleared).
class OptionButton : public ToggleControl
{
    Q_OBJECT
public:
    explicit OptionButton(QWidget *parent = nullptr);

    bool Value() const { return m_value; }
    void setValue(bool value);

protected:
    void readValue(const PropertyBag &bag) override;
    void writeValue(PropertyBag &bag) const override;
    void buttonToggled() override;

private:
    void change(bool value);

    bool m_value = false;
};
