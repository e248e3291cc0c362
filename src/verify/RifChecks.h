#pragma once

#include "verify/Kg.h"

#include <QString>

struct CheckContext;

// Module totals of one RIF card, in kilograms.
struct TotaliRif
{
    Kg rt;          // RT modules
    Kg dr;          // DR modules, Italian and foreign
    Kg re;          // RE modules
    Kg mgRecupero;  // MG rows in position 1 other than "R0"
    Kg mgSmalt;     // MG rows in any other position, plus qtaDep and qta191
    Kg mgR0;        // the MG "R0" row
    Kg mgGiacenza;  // qtaMod of the MG module
    Kg mgStock() const { return mgR0 + mgGiacenza; }
};

// The special-waste checks of the current declaration: every RIF card against
// itself and its modules, every INT card against its UO and UD modules. Each clears
// the only-registry flag when the declaration has a card of its kind.
void controllaRif(const CheckContext &ctx);
void controllaInt(const CheckContext &ctx);

// The module totals of a card; reports the foreign DR modules whose split differs.
TotaliRif sommaModuliRif(const CheckContext &ctx, qint64 rifID, const QString &entryText);
// Adds the operation rows of one MG module (mrID) into the totals.
void sommaOperazioniMG(const CheckContext &ctx, qint64 mrID, TotaliRif &totals);
