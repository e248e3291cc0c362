#pragma once

#include "rif/Counterparty.h"

// Module RT-SP: from whom the card's waste was received, with the module of
// private persons always first.
class RT_SP : public Counterparty
{
    Q_OBJECT
public:
    explicit RT_SP(QWidget *parent = nullptr);

    static CounterpartyDescriptor descrittore();

protected:
    void compactOpen() override;
    void compactShow(Origine origine) override;
};
