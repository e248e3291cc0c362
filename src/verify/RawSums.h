#pragma once

#include "verify/Kg.h"

#include <QString>

struct CheckContext;

// Raw sums of stored quantities (units not looked at) over the rows of one vehicle
// or WEEE card with a given waste code, compared exactly. Only their sign is used.
struct RawSums
{
    const CheckContext &ctx;
    QString rowTable;   // RecVfu, RecRaee
    QString cardKey;    // vfuID, srID
    qint64 card = 0;

    // The card's waste rows with the code, whatever their position.
    Kg cardRows(const QString &code) const;
    // The operation rows of the card's MG modules (tipoMod 4) with the code.
    Kg operationRows(const QString &moduleTable, const QString &operationTable, const QString &moduleKey,
                     const QString &code) const;
};
