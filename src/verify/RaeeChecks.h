#pragma once

#include "verify/CheckContext.h"
#include "verify/Kg.h"

#include <QList>
#include <QString>

class CodeSums;
struct ModuliScheda;

// The WEEE checks of the current declaration: every TRA and CR card against its
// waste rows and its RT, DR, TE and MG modules. True when the declaration has a
// WEEE card (the only-registry flag is then cleared).
bool controllaRaee(const CheckContext &ctx);

// A waste row of a card in position 1 or 2 (received).
struct RigaRicevuta
{
    SqlOrder codice;
    qint64 id = 0;
    QString code;
    Kg qta;
};

// Origin: all the card's waste rows, in kilograms; adds them to `byCode` and, when
// given, the received rows to `received`.
Kg sommaCodiciRaee(const CheckContext &ctx, qint64 srID, CodeSums &byCode, QList<RigaRicevuta> *received);
// The received codes of a TRA card against its RT modules.
void controllaRicevutiRaee(const CheckContext &ctx, const ModuliScheda &moduli, QList<RigaRicevuta> received,
                           const QString &cardHeading);
void confrontaRicevutiRaee(const CheckContext &ctx, Kg received, Kg rtSum, const QString &code,
                           const QString &cardHeading);
// Each DR module against its destinations; returns the DR total.
Kg controllaConferitiRaee(const CheckContext &ctx, const ModuliScheda &moduli, const QString &cardHeading);
// 1 when an MG module of the card holds a quantity above 0, else 0.
int esisteGestioneRaee(const ModuliScheda &moduli);
