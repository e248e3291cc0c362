#pragma once

#include "controls/form/FormHost.h"

#include <QDialog>
#include <QString>

class CheckBox;
class zebButton;
class zebText;

// What "Stampa delle dichiarazioni" keeps for the whole program run, across its
// openings: the section flags (one "1" or "0" per check box, all "1" at start), and
// the declaration shown (0 and empty until one is loaded).
struct PrnDichScelte
{
    QString sezioniScelte = QStringLiteral("111111111");
    int saIDScelto = 0;
    QString codFiscScelto;
};
PrnDichScelte &prnDichScelte();
// Back to the values of a program start.
void resetPrnDichScelte();

// "Stampa delle dichiarazioni": one declaration (the current one at opening, another
// picked from the list of declarations) and the sections of it to print.
class PrnDich : public QDialog
{
    Q_OBJECT
public:
    explicit PrnDich(QWidget *parent = nullptr);
    ~PrnDich() override;

    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    CheckBox *chk(int i) const;
    static constexpr int Sezioni = 9;

    // Shows the declaration `saID` when it exists with a known municipality and
    // province; otherwise empties the fields and disables "Stampa".
    void caricaDichiarazione(int saID);
    // The section flags from the check boxes.
    void leggiSezioni();

    // Every close reads the check boxes back.
    void done(int result) override;

private:
    void zbbClick(int index);
    void selezionaTutte(bool ticked);

    FormHost m_host{this};
};
