#pragma once

#include "vfu/ModuleFamily.h"

#include <QString>

// The tables a module form works on, by communication: the vehicle cards' modules
// hang under SezVfu, the WEEE cards' under SezRaee, with the same columns.
struct ModuleTables
{
    QString moduli;       // "ModVfu"
    QString chiave;       // its key, "mvID"
    QString scheda;       // the card's key in it, "vfuID"
    QString righeModulo;  // the operation rows, "RecModVfu" (key `chiave`)
    QString righeScheda;  // the card's waste rows, "RecVfu"
};

const ModuleTables &moduleTables(Comunicazione comunicazione);

// The picture a code's entry takes when its first module is saved: 20 when the card
// holds the code (a vehicle card any row of it; a WEEE card a first row, by
// Posizione, above 0), else 21. Errors count as "not held".
int immagineCodice(Comunicazione comunicazione, qint64 idScheda, const QString &codice);
