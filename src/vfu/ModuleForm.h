#pragma once

#include "controls/form/FormHost.h"
#include "vfu/ModuleFamily.h"

#include <QWidget>

#include <climits>
#include <memory>

class CheckBox;
class Control;
class ImageCombo;
class zebButton;
class zebText;
namespace db {
class Recordset;
}
namespace modulelist {
struct Entry;
}

// What a module form keeps while it is closed: our windows are destroyed when
// they close, so these live outside the widget, one set per form name.
struct ModuleState
{
    QString chiaveRifiuto;  // key of the entry shown last, "" at first
    bool ignoraClick = false;
};
ModuleState &moduleState(const QString &form);
// Forgets what every module form kept, as at the program's start.
void forgetModuleStates();

// The frame of the vehicle and WEEE module forms: docked below the card that opened
// it (the form loaded just before), it lists that card's waste codes in cmbRif,
// marks those that have modules of its kind, and asks before a change of code,
// a change of list or closing loses a changed module.
//
// A module form loads its definition into host(), then calls avvia() at the end of
// its constructor. It supplies the three steps that are its own.
class ModuleForm : public QWidget
{
    Q_OBJECT
public:
    ModuleForm(const ModuleFamily &family, QWidget *parent = nullptr);
    ~ModuleForm() override;

    const ModuleFamily &family() const { return m_family; }
    ModuleState &stato() const { return moduleState(m_family.form); }
    // The card's key and code list, as the card handed them over.
    qint64 idScheda() const { return m_idScheda; }
    int tipoScheda() const { return m_tipoScheda; }
    // The card this form is docked below.
    QWidget *scheda() const { return m_scheda; }

    ImageCombo *cmbRif() const;
    CheckBox *chkAll() const;
    zebText *descrizione() const;
    zebButton *pulsanteSalva() const;
    // A control named as the family table names them: "zbt(0)", "kgt".
    Control *controllo(const QString &ref) const;
    // False while the list is empty.
    bool listaPiena() const { return m_piena; }
    // The entry of the code shown: its mark once its first module is saved
    // (true: 20 or 21, by what the card holds) or after its last is deleted.
    void marcaRifiuto(bool conModuli);

    FormHost &host() { return m_host; }

    // The click of "Tutti i CER": asks the save question, then builds the list again.
    void chkAllClick();
    // A change of selection in the list: the question, then the code's modules.
    void cmbRifClick();

protected:
    // Places the form below its card and builds the list. The last step of the
    // subclass's constructor.
    void avvia();

    // True when the module may be left: nothing changed, No, or Yes and saved.
    virtual bool chiediSalvataggio() = 0;
    // True when the module was NOT saved (its checks refused it).
    virtual bool salvaModulo() = 0;
    // Shows the modules of the card's code `codice`.
    virtual void caricaModuli(const QString &codice) = 0;
    // Lays the controls out in the place the form got below its card, before the
    // list is built.
    virtual void disponi() {}

    // The form's recordset over the modules of the code shown.
    std::unique_ptr<db::Recordset> &rsModuli() { return m_rsModuli; }
    // Switches the controls of the family row with the list's state.
    virtual void abilitaComandi(bool on);

private:
    void costruisciLista();
    void costruisciRicevuti();
    void riempi(const QList<modulelist::Entry> &entries, int notable = INT_MAX);

    const ModuleFamily &m_family;
    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rsModuli;
    QWidget *m_scheda = nullptr;
    qint64 m_idScheda = 0;
    int m_tipoScheda = 0;
    bool m_piena = false;
};
