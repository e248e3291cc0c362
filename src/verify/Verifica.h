#pragma once

#include "controls/form/FixedDialog.h"
#include "controls/form/FormHost.h"
#include "verify/VerificaRun.h"

#include <QTimer>

class CheckBox;
class Label;
class OptionButton;
class ProgressBar;
class zebButton;
class zebLabel;
class zebText;

// "Verifica": checks one declaration, those of a chamber of commerce or all of them,
// stand-alone (checkMode -1: the user chooses, nothing is marked) or for the export
// (checkMode 1 or 2: starts by itself and marks). One run per opening; results go back
// through modalClass (Status, checkOk, checkKo, checkErrore). Only its own buttons close it.
class Verifica : public FixedDialog
{
    Q_OBJECT
public:
    explicit Verifica(QWidget *parent = nullptr);
    ~Verifica() override;

    zebLabel *zbl(int i) const;
    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    OptionButton *optVer(int i) const;
    Label *Label1(int i) const;
    CheckBox *chkExp() const;
    ProgressBar *pb() const;
    QTimer &Timer1() { return m_timer; }
    VerificaRun &run() { return m_run; }

    void avviaVerifica();
    void preparaVerifica();
    void verificaDichiarazioni(int mode, int code, bool includeExported, bool marking);

private:
    void optVerClick(int index);
    void zbbClick(int index);
    void timer1Timer();
    void showCount(int box, int value);

    FormHost m_host{this};
    VerificaRun m_run;
    QTimer m_timer;
};

// Registers the dialog under FormId::Verifica.
void registerVerifyForms();
