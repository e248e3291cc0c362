#pragma once

struct CounterpartyModuleDescriptor;

// The WEEE cards' modules of waste received (RT-RAEE, TRA cards only) and delivered
// (DR-RAEE): the vehicle forms RT_VEIC and DR_VEIC on these descriptors.
const CounterpartyModuleDescriptor &moduloRtRaee();
const CounterpartyModuleDescriptor &moduloDrRaee();
