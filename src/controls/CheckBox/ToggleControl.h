#pragma once

#include "controls/form/Control.h"

class QAbstractButton;

// The shared part of the check box and the option button: a Qt button with its
// caption, colours, font and alignment (0 box at the left, 1 box at the right).
// Click is raised on every change of Value, by the user or by code; KeyPress
// carries the typed character code, and a handler that sets it to 0 swallows the key.
class ToggleControl : public Control
{
    Q_OBJECT
public:
    int Alignment() const { return m_alignment; }
    void setAlignment(int v);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);

    QAbstractButton *button() const { return m_button; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void Click();
    void KeyPress(int &KeyAscii);

protected:
    ToggleControl(QAbstractButton *button, QWidget *parent);
    // The subclass's Value, read and written in the bag after the shared keys.
    virtual void readValue(const PropertyBag &bag) = 0;
    virtual void writeValue(PropertyBag &bag) const = 0;
    // The user changed the button's state.
    virtual void buttonToggled() = 0;

    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // Sets the button's state without taking it for a user's change.
    void showChecked(Qt::CheckState state);

private:
    void applyLook();
    // The caption's font, narrowed to fit the room beside the box.
    void fitCaption();

    QAbstractButton *m_button;
    int m_alignment = 0;
    OleColor m_backColor = SysColor::ButtonFace;
    QString m_caption;
    FontSpec m_font;
    OleColor m_foreColor = SysColor::ButtonText;
    bool m_showing = false;
};
