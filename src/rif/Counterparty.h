#pragma once

#include "controls/form/FormHost.h"
#include "rif/CounterpartyPart.h"

#include <QWidget>

#include <memory>

// A counterparty module of the RIF and INT cards: the counterparty part on the
// form's own controls, docked below the card that opened it.
class Counterparty : public QWidget, protected CounterpartyPart::Hooks
{
    Q_OBJECT
public:
    using Origine = CounterpartyPart::Origine;

    ~Counterparty() override;

    // State shown to tests and to the twin forms.
    int idModulo() const { return m_part.idModulo(); }
    QString codFiscModulo() const { return m_part.codFiscModulo(); }
    bool dittaTrovata() const { return m_part.dittaTrovata(); }
    bool privatiPresente() const { return m_part.privatiPresente(); }
    int altezzaDisponibile() const { return m_altezzaDisponibile; }
    bool compact() const { return m_part.compact(); }
    bool modified() const { return m_part.modified(); }
    Origine origine() const { return m_part.origine(); }
    const CounterpartyDescriptor &descriptor() const { return m_part.descriptor(); }
    db::Recordset &records() const { return m_part.records(); }
    CounterpartyPart &part() { return m_part; }

    zebText *zbt(int i) const { return m_part.zbt(i); }
    zebButton *zbb(int i) const { return m_part.zbb(i); }
    zebLabel *zbl(int i) const { return m_part.zbl(i); }
    OptionButton *opt(int i) const { return m_part.opt(i); }
    comboKgt *kgt(int i) const { return m_part.kgt(i); }
    comboCom *cmbCom() const { return m_part.cmbCom(); }
    zebCombo *cmbNaz() const { return m_part.cmbNaz(); }
    hNav *nav() const { return m_part.nav(); }

    void mostraModulo(bool posiziona) { m_part.mostraModulo(posiziona); }
    void nuovoModulo() { m_part.nuovoModulo(); }
    bool chiediSalvataggio() { return m_part.chiediSalvataggio(); }
    bool validaCodiceFiscale() { return m_part.validaCodiceFiscale(); }
    void cercaCodiceFiscale() { m_part.cercaCodiceFiscale(); }
    bool controllaModulo() { return m_part.controllaModulo(); }
    bool salvaModulo() { return m_part.salvaModulo(); }
    void eliminaModulo() { m_part.eliminaModulo(); }
    void segnaModificato() { m_part.segnaModificato(); }

protected:
    Counterparty(const CounterpartyDescriptor &descriptor, QWidget *parent);
    // Builds, docks and fills the form; the subclass calls it from its constructor.
    void carica();
    // The compact layout when the form opens.
    virtual void compactOpen() = 0;
    void chiudi() override;
    void resizeEvent(QResizeEvent *event) override;
    const FormHost &host() const { return m_host; }

private:
    void placeWidths();
    void queryUnload(bool &cancel, int unloadMode);

    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    CounterpartyPart m_part;
    int m_altezzaDisponibile = 0;
};
