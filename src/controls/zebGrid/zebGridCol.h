#pragma once

#include "controls/form/PropertyPage.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class zebGrid;

// The grid's page "Colonne": edits one column descriptor of the first selected grid
// at a time, moves between its columns, inserts and deletes columns, and writes the
// edited descriptor back through RefreshColumn when applied.
class zebGridCol : public PropertyPage
{
    Q_OBJECT
public:
    explicit zebGridCol(QWidget *parent = nullptr);

    void Initialize() override;
    void SelectionChanged() override;
    void ApplyChanges() override;
    // The column shown, over the grid's whole height.
    QRect designMark() const override;

    // The column shown (1-based) and the selected grid's column count.
    int currentColumn() const { return m_col; }
    int columnCount() const { return m_cols; }

    // 0 previous, 1 next, 2 "Inserisci colonna", 3 "Elimina colonna".
    QAbstractButton *zbb(int i) const { return m_zbb[i]; }
    QLineEdit *txtCol = nullptr;
    // 0 Caption, 1 Width, 2 FieldName, 3 FieldFormat, 4 FieldLen, 5 FieldDec.
    PageTextBox *zbt(int i) const { return m_zbt[i]; }
    // 0 CaptionAlign, 1 FieldType, 2 FieldAlign.
    QComboBox *cmb(int i) const { return m_cmb[i]; }
    // 0 Visible, 1 Editable.
    QCheckBox *chk(int i) const { return m_chk[i]; }

private:
    zebGrid *grid() const;
    void showColumn();
    void previousColumn();
    void nextColumn();
    void insertColumn();
    void deleteColumn();

    int m_col = 1;
    int m_cols = 0;
    QAbstractButton *m_zbb[4] = {};
    PageTextBox *m_zbt[6] = {};
    QComboBox *m_cmb[3] = {};
    QCheckBox *m_chk[2] = {};
    QLabel *m_label[9] = {};
};
