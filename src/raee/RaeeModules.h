#pragma once

struct CounterpartyModuleDescriptor;
struct MgDescriptor;
struct TeDescriptor;

// The WEEE cards' modules of waste received (RT-RAEE, TRA cards only) and delivered
// (DR-RAEE): the vehicle forms RT_VEIC and DR_VEIC on these descriptors.
const CounterpartyModuleDescriptor &moduloRtRaee();
const CounterpartyModuleDescriptor &moduloDrRaee();

// The transporters (TE-RAEE, its own definition without the quantity) and the waste
// management (MG-RAEE, the vehicle definition under its own title): the vehicle forms
// TE_VEIC and MG_VEIC on these descriptors.
const TeDescriptor &teRaee();
const MgDescriptor &mgRaee();
