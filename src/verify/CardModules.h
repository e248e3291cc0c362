#pragma once

#include "verify/Kg.h"

#include <QString>

#include <functional>

struct CheckContext;
struct TableSet;

// The heading of a vehicle or WEEE card's entry about one of its waste codes.
QString codeHeading(const QString &cardHeading, const QString &code);

// What tells the DR modules of one kind of card apart: the name a warning gives them
// ("DR-VEIC", "DR-RAEE") and whether their number starts again at 1 with each new
// waste code, or runs on over the whole card.
struct ModuliDR
{
    const char *nome;
    bool numeroPerCodice;
};

// A destination row of a DR module: Posizione (1 recovery, else disposal), the
// operation's code and its quantity in kilograms.
using DestinazioneDR = std::function<void(int posizione, const QString &codice, Kg qta)>;

// Each DR module of a card, by code, against the sum of its destination rows: beyond
// tolerance a warning under the code's heading and the module's number. Returns the
// modules' total; `destinazione`, when given, sees every destination row.
Kg controllaConferiti(const CheckContext &ctx, const TableSet &tables, const ModuliDR &moduli, qint64 card,
                      const QString &cardHeading, const DestinazioneDR &destinazione = {});
