#pragma once

#include "controls/zebCombo/ComboControl.h"

#include <QVariant>
#include <array>

class QTimer;

// The municipality picker: the user types the beginning of a name, validation
// looks it up in Comuni (the list drops down when several names begin so), and the
// chosen municipality gives its codes, postcode, chamber of commerce and province.
// `Value` is the province code times 1000 plus the municipality code.
class comboCom : public ComboControl
{
    Q_OBJECT
public:
    explicit comboCom(QWidget *parent = nullptr);

    // Plain fields the form reads and writes (stored too).
    QString MsgRequired;
    int Required = 0; // <= 0 not required, 2 every time, other values once

    void setBackColor(OleColor c);
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style);
    // The control's own window.
    QWidget *hWnd() const { return const_cast<comboCom *>(this); }
    // The selected entry's combined code, 0 when none.
    int Value() const;
    // A number (or a text that reads as one) loads that municipality; anything
    // else empties the control.
    void setValue(const QVariant &value);
    // Loads the municipality with these codes; its combined code, or 0 (the control
    // is then empty) when a code is not above 0 or no row is found.
    int letValue(const QVariant &myProv, const QVariant &myCom);

    int istatComune() const;
    int istatProvincia() const;
    QString cap() const { return detail(Cap); }
    int CCIAA() const { return detail(Chamber).toInt(); }
    QString Provincia() const { return detail(Province); }
    QString Sigla() const { return detail(Abbreviation); }

    // Commits the typed text; Modificato tells whether the text or selection
    // changed since the focus entered. False (after a message, or with the list
    // of several names dropping down) keeps the focus here.
    bool Match(bool &Modificato);

    // The text last searched (or the name last loaded).
    QString lastSearch() const { return m_lastSearch; }
    bool dropDownPending() const;

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

protected:
    int keyTyped(int keyAscii) override;
    void textEdited() override { m_textChanged = true; }
    void indexChanged() override { m_textChanged = true; }

private:
    enum Detail { Cap, Chamber, Province, Abbreviation };
    QString detail(Detail d) const;
    bool findComune(const QString &text);
    bool checkRequired();
    void clearList();
    void showColors(bool focused);
    void dropDown();

    int m_backStyle = 1;
    QString m_lastSearch;
    bool m_textChanged = false;
    bool m_requiredWarned = false;
    QList<std::array<QString, 4>> m_comDetails;
    QTimer *m_timer1;
};
