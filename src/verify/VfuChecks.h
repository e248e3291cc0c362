#pragma once

#include "verify/Kg.h"

#include <QString>

struct CheckContext;
class CodeSums;
struct ModuliScheda;

// The vehicle checks of the current declaration: every AUT, ROT and FRA card against
// its waste rows and its RT, DR, TE and MG modules. True when the declaration has a
// vehicle card (the only-registry flag is then cleared).
bool controllaVfu(const CheckContext &ctx);

// The received codes of a card against its RT modules; returns origin, the sum of
// all its waste rows, and adds them to `byCode`. `split`: the AUT card's 1980 split.
Kg controllaRicevutiVfu(const CheckContext &ctx, const ModuliScheda &moduli, qint64 vfuID, const QString &cardName,
                        Kg split, CodeSums &byCode);
// Each DR module against its destinations; returns the DR total and sets the three
// sums by destination.
Kg controllaConferitiVfu(const CheckContext &ctx, const ModuliScheda &moduli, const QString &cardName, Kg &drSmalt,
                         Kg &drRecMateria, Kg &drRecEnergia);
// The MG total: stock, landfill quantities and every operation row of the MG modules.
Kg sommaGestioneVfu(const ModuliScheda &moduli);
