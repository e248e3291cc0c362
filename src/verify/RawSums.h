#pragma once

#include "verify/Kg.h"

#include <QHash>
#include <QString>

#include <functional>

class CheckRows;
struct ModuliScheda;
class VerificaReport;

// Raw sums of stored quantities (units not looked at) by waste code, compared
// exactly: only their sign is used. Filled row by row by the query that reads the
// rows anyway.
class CodeSums
{
public:
    // Adds the current row's quantity to its code's sum; a row without a code adds
    // to no code's sum.
    void add(const CheckRows &rs, int codeColumn, int quantityColumn);
    void add(bool hasCode, const QString &code, Kg raw)
    {
        if (hasCode)
            m_sums[code] += raw;
    }
    // The sum of the rows with exactly this code.
    Kg of(const QString &code) const { return m_sums.value(code); }

private:
    QHash<QString, Kg> m_sums;
};

// The modules of one vehicle or WEEE card against the raw sums of its waste rows.
struct RawSums
{
    const ModuliScheda &moduli; // the card's
    const CodeSums &cardRows;   // the card's waste rows, whatever their position

    // Warns of the card's DR, TE and MG modules whose code has no quantity on the
    // card (MG modules only when their operation rows add up above 0), the codes in
    // byte order, DR before TE, MG last; `origineZero` and `conTrasporto` are the first
    // line and the TE line of the DR/TE warning. True when a TE module was among them.
    bool moduliSenzaOrigine(VerificaReport &r, const std::function<QString(const QString &)> &codeHeading,
                            const QString &origineZero, const QString &conTrasporto) const;
};
