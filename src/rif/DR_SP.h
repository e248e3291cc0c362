#pragma once

#include "rif/Counterparty.h"

// Module DR-SP: to whom the card's waste was delivered, with the quantities by
// activity of a destination abroad.
class DR_SP : public Counterparty
{
    Q_OBJECT
public:
    explicit DR_SP(QWidget *parent = nullptr);

    static CounterpartyDescriptor descrittore();

protected:
    void compactOpen() override;
    void compactShow(Origine origine) override;
};
