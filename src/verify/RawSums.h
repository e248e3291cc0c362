#pragma once

#include "verify/Kg.h"

#include <QString>

#include <functional>

struct CheckContext;
struct TableSet;
class VerificaReport;

// Raw sums of stored quantities (units not looked at) over the rows of one vehicle
// or WEEE card with a given waste code, compared exactly. Only their sign is used.
struct RawSums
{
    const CheckContext &ctx;
    const TableSet &tables; // the vehicle or WEEE cards'
    qint64 card = 0;

    // The card's waste rows with the code, whatever their position.
    Kg cardRows(const QString &code) const;
    // The operation rows of the card's MG modules (tipoMod 4) with the code.
    Kg operationRows(const QString &code) const;

    // Warns of the card's DR, TE and MG modules whose code has no quantity on the
    // card; `origineZero` and `conTrasporto` are the first line and the TE line of
    // the DR/TE warning. True when a TE module was among them.
    bool moduliSenzaOrigine(VerificaReport &r, const std::function<QString(const QString &)> &codeHeading,
                            const QString &origineZero, const QString &conTrasporto) const;
};
