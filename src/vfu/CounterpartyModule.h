#pragma once

#include "rif/CounterpartyPart.h"
#include "rif/OperationRows.h"
#include "vfu/ModuleForm.h"

#include <functional>

struct ControlNode;
struct FormDefinition;

// What sets the module forms with a counterparty per waste code apart: the
// received and delivered waste of the vehicle cards, and their WEEE twins.
struct CounterpartyModuleDescriptor
{
    QString form;                 // family row (ModuleFamily.form)
    CounterpartyDescriptor parte; // the module rows, the controls' indices and texts
    QString codeColumn;           // the waste code of a module row
    // The picture of the code's entry once its first module is saved (20 or 21).
    std::function<int(qint64 idScheda, const QString &codice)> figuraPrimoModulo;
    // Forms with operations at destination: their rows and the code list of each grid.
    OperationTable righe;
    QList<int> listeOperazioni;
    // Changes to the shared definition before it is built (title, design size,
    // places); none keeps it as it is.
    std::function<void(FormDefinition &)> adatta;
};

// The module tables of `comunicazione` (rows of kind `kind`) and the controls'
// indices that every vehicle and WEEE counterparty form definition shares.
void impostaModulo(CounterpartyModuleDescriptor &m, Comunicazione comunicazione, int kind);

// The control `name(index)` of a definition, searched through the containers;
// nullptr when there is none.
ControlNode *nodoDefinizione(FormDefinition &definition, const QString &name, int index = -1);

// A module form of the vehicle and WEEE cards whose modules are counterparties:
// the frame's waste-code list over the counterparty part, on one code at a time.
class CounterpartyModule : public ModuleForm, protected CounterpartyPart::Hooks
{
    Q_OBJECT
public:
    using Origine = CounterpartyPart::Origine;

    ~CounterpartyModule() override;

    int idModulo() const { return m_part.idModulo(); }
    QString codFiscModulo() const { return m_part.codFiscModulo(); }
    bool dittaTrovata() const { return m_part.dittaTrovata(); }
    bool privatiPresente() const { return m_part.privatiPresente(); }
    bool compact() const { return m_part.compact(); }
    bool modified() const { return m_part.modified(); }
    Origine origine() const { return m_part.origine(); }
    int altezzaDisponibile() const { return m_altezzaDisponibile; }
    const CounterpartyDescriptor &descriptor() const { return m_part.descriptor(); }
    const CounterpartyModuleDescriptor &moduleDescriptor() const { return m_d; }
    CounterpartyPart &part() { return m_part; }

    zebText *zbt(int i) const { return m_part.zbt(i); }
    zebButton *zbb(int i) const { return m_part.zbb(i); }
    zebLabel *zbl(int i) const { return m_part.zbl(i); }
    OptionButton *opt(int i) const { return m_part.opt(i); }
    comboKgt *kgt() const { return m_part.kgt(0); }
    comboCom *cmbCom() const { return m_part.cmbCom(); }
    zebCombo *cmbNaz() const { return m_part.cmbNaz(); }
    hNav *nav() const { return m_part.nav(); }

protected:
    CounterpartyModule(const CounterpartyModuleDescriptor &descriptor, QWidget *parent);
    // Loads the definition and opens the form below its card; the subclass's
    // constructor calls it last.
    void carica();
    // The compact arrangement, once, when the form opens below the threshold.
    virtual void compatta() = 0;
    // Widths and places that follow the inner width `w` (twips).
    virtual void larghezze(int w) = 0;
    void resizeEvent(QResizeEvent *event) override;

    bool chiediSalvataggio() override { return m_part.chiediSalvataggio(); }
    bool salvaModulo() override { return m_part.salvaModulo(); }
    void caricaModuli(const QString &codice) override;
    void disponi() override;

    void chiudi() override;
    void nuovaRiga(db::Recordset &rs) override;
    void moduliPresenti(bool presenti) override;

private:
    static CounterpartyDescriptor parteDi(const CounterpartyModuleDescriptor &d, const CounterpartyModule *self);

    CounterpartyModuleDescriptor m_d;
    CounterpartyPart m_part;
    int m_altezzaDisponibile = 0;
    bool m_disposto = false;
};
