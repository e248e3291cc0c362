#pragma once

#include "controls/form/FormHost.h"

#include <QWidget>

#include <memory>

class CheckBox;
class comboCom;
class hNav;
class Label;
class tbButton;
class zebButton;
class zebText;
namespace db {
class Recordset;
}

// The registry section SA1: the declarations of one declarant, one local unit at a
// time, with the navigator over them. The declaration shown becomes the program's
// current one (quvClass.Sa1ID).
class SezAnag : public QWidget
{
    Q_OBJECT
public:
    explicit SezAnag(QWidget *parent = nullptr);
    ~SezAnag() override;

    void caricaDichiarante();
    void mostraScheda();
    // 0 a new declaration, the firm of the tax code filled in from the registry unless
    // `lookUpFirm` is false; any other value a new local unit of the declarant shown.
    void nuovaScheda(int mode, bool lookUpFirm = true);
    // True when the declaration was not saved.
    bool salvaScheda();
    bool controllaObbligatori();
    void eliminaScheda();
    void segnaModificato();
    void aggiornaStato();
    // True when the caller may leave the declaration shown.
    bool chiediSalvataggio();
    void copiaAnnoPrecedente();

    zebText *zbt(int i) const;
    comboCom *cmbCom(int i) const;
    CheckBox *chk(int i) const;
    tbButton *tbb(int i) const;
    hNav *nav() const;
    zebButton *Salva() const;
    Label *labCopy() const;

    QString currentTaxCode() const { return m_codFisc; }
    int currentKey() const { return m_key; }
    bool modified() const;

private:
    void connectControls();
    void zbtValidate(int i, bool &cancel);
    bool checkField(int i, bool &cancel);
    bool taxCodeValidate(bool &cancel);
    void cmbComValidate(int i, bool &cancel);
    void chkClick(int i);
    void navClick(bool &cancel, int &button);
    void tbbClick(int i);
    void nuovaDichiarazione();
    void nuovaUnitaLocale();
    void listaDichiarazioni();
    void listaDitte();
    void listaAttivita();
    void annoPrecedente();
    void labCopyClick();
    void queryUnload(bool &cancel, int unloadMode);
    void clearUnit();
    // The firm found by getDitta into the town list `comune` and the boxes from
    // `sigla` on: sigla, street, number, CAP, area code, telephone.
    void indirizzoDitta(int comune, int sigla);
    // Writes the controls into the current row; false with the database's reason shown.
    bool storeRow();

    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    QString m_codFisc;
    int m_key = 0;
    bool m_loading = false;
    bool m_wasBusy = false;
};
