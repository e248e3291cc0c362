#pragma once

#include "controls/form/PropertyPage.h"

class QCheckBox;
class QComboBox;

// The text box's page "Dati": type, alignment, text, number and date settings, AutoTab,
// Locked and the data field. Loads from the first selected text box and writes into
// every selected one, ControlType first (which resets each box's Value).
class zebTextData : public PropertyPage
{
    Q_OBJECT
public:
    explicit zebTextData(QWidget *parent = nullptr);

    void Initialize() override;
    void SelectionChanged() override;
    void ApplyChanges() override;

    QComboBox *cmbType = nullptr;
    QComboBox *cmbAlign = nullptr;
    QComboBox *cmbMulti = nullptr;
    QComboBox *cmbScroll = nullptr;
    QComboBox *cmbData = nullptr;
    // 0 MaxLength, 1 DisplayMask, 2 IntDigits, 3 DecDigits, 4 Field.
    PageTextBox *zbt(int i) const { return m_zbt[i]; }
    // 0 NegativeNumbers, 1 ShowThouSep, 2 ShowZero, 3 AutoTab, 4 Locked.
    QCheckBox *chk(int i) const { return m_chk[i]; }

private:
    PageTextBox *m_zbt[5] = {};
    QCheckBox *m_chk[5] = {};
};
