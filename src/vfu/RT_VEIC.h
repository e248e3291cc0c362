#pragma once

#include "vfu/CounterpartyModule.h"

// Module RT-VEIC: per waste code received by a vehicle card, who delivered it, with
// private persons as a whole first. Its WEEE twin is the same form on another
// descriptor.
class RT_VEIC : public CounterpartyModule
{
    Q_OBJECT
public:
    explicit RT_VEIC(const CounterpartyModuleDescriptor &descriptor, QWidget *parent = nullptr);

    static const CounterpartyModuleDescriptor &veicoli();

protected:
    void compatta() override;
    void larghezze(int w) override;
    void compactShow(Origine origine) override;
};
