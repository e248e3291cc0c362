#pragma once

#include "vfu/CounterpartyModule.h"

#include <memory>

class OperationGrids;
class TabStrip;
class zebGrid;

// Module DR-VEIC: per waste code of a vehicle card, to whom it was delivered and,
// on two more tabs, the recovery and disposal operations at destination. Its WEEE
// twin is the same form on another descriptor.
class DR_VEIC : public CounterpartyModule
{
    Q_OBJECT
public:
    explicit DR_VEIC(const CounterpartyModuleDescriptor &descriptor, QWidget *parent = nullptr);
    ~DR_VEIC() override;

    static const CounterpartyModuleDescriptor &veicoli();

    TabStrip *ts() const;
    zebGrid *zbg(int i) const;
    int tabCorrente() const { return m_tabCorrente; }

protected:
    void disponi() override;
    void compatta() override;
    void larghezze(int w) override;
    void compactShow(Origine origine) override;
    void moduloMostrato() override;
    void primaDelFuoco() override;
    bool scriviRighe(qint64 idModulo, ErrorInfo &error) override;
    void righeSalvate() override;

private:
    void tsClick();
    void selezionaPrimoTab();
    void mostraTab(int tab, bool visible);

    std::unique_ptr<OperationGrids> m_griglie;
    int m_tabCorrente = 1;
};
