#pragma once

#include "controls/form/PropertyPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The text box's page "Caratteri": the classes of characters a box accepts
// (Characters: 1 above 127, 2 capitals, 4 small letters, 8 digits, 16 spaces;
// 32 every other character, 64 those of CharTable) and CharTable.
class zebTextChars : public PropertyPage
{
    Q_OBJECT
public:
    explicit zebTextChars(QWidget *parent = nullptr);

    void SelectionChanged() override;
    void ApplyChanges() override;

    // The character set the page stands for now.
    int characters() const;

    QCheckBox *chkChars(int i) const { return m_chkChars[i]; }
    // 0 "Si", 1 "No", 2 "Lista".
    QRadioButton *optAlt(int i) const { return m_optAlt[i]; }
    QLineEdit *txtAlt = nullptr;
    QPushButton *cmdAll = nullptr;

private:
    QCheckBox *m_chkChars[5] = {};
    QRadioButton *m_optAlt[3] = {};
};
