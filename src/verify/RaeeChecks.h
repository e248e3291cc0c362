#pragma once

#include "verify/Kg.h"

#include <QString>

struct CheckContext;
class CodeSums;

// The WEEE checks of the current declaration: every TRA and CR card against its
// waste rows and its RT, DR, TE and MG modules. True when the declaration has a
// WEEE card (the only-registry flag is then cleared).
bool controllaRaee(const CheckContext &ctx);

// Origin: all the card's waste rows, in kilograms; adds them to `byCode`.
Kg sommaCodiciRaee(const CheckContext &ctx, qint64 srID, CodeSums &byCode);
// The received codes of a TRA card against its RT modules.
void controllaRicevutiRaee(const CheckContext &ctx, qint64 srID, const QString &cardHeading);
void confrontaRicevutiRaee(const CheckContext &ctx, Kg received, Kg rtSum, const QString &code,
                           const QString &cardHeading);
// Each DR module against its destinations; returns the DR total.
Kg controllaConferitiRaee(const CheckContext &ctx, qint64 srID, const QString &cardHeading);
// 1 when an MG module of the card holds a quantity above 0, else 0.
int esisteGestioneRaee(const CheckContext &ctx, qint64 srID);
