#pragma once

#include "controls/zebCombo/ComboControl.h"

#include <QVariant>

// The unit picker: a drop-down list of exactly "Kg" (code 1) and "t" (code 2).
// `Field` names the unit field it edits; `Changed` tells whether the unit differs
// from the one shown when the inner box last got the focus.
//
// As the grid's in-cell editor: set Font, set and read Value, handle KeyPress
// (Enter is turned into a Tab after it), and turn cell texts into codes and back
// with Value4Text and Text4Value.
class comboKgt : public ComboControl
{
    Q_OBJECT
public:
    explicit comboKgt(QWidget *parent = nullptr);

    void setBackColor(OleColor c);
    bool Changed() const;
    QString Field() const { return m_field; }
    void setField(const QString &field);
    // The control's own window.
    QWidget *hWnd() const { return const_cast<comboKgt *>(this); }
    // 1 "Kg", 2 "t".
    int Value() const;
    // "t" for 2 (a number or a text that reads as one), "Kg" for anything else.
    void setValue(const QVariant &value);

    // 2 "t", 1 "Kg", any other value "".
    static QString Text4Value(const QVariant &Valore);
    // "t" 2, "Kg" 1, any other text 0 (case counts).
    static int Value4Text(const QString &Testo);

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    // Every character key pressed in the inner box, before the control acts.
    void KeyPress(int &KeyAscii);

protected:
    int keyTyped(int keyAscii) override;

private:
    QString m_field;
    int m_focusIndex = 0;
};
