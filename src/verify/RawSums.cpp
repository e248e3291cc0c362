#include "verify/RawSums.h"

#include "platform/db/Recordset.h"
#include "verify/CheckContext.h"

namespace {

// Added here rather than by SQL's sum(), which stops at 64 bits.
Kg addUp(db::Recordset &rs)
{
    Kg total;
    for (; !rs.eof(); rs.moveNext())
        total += rawQuantity(rs.value(0));
    return total;
}

} // namespace

Kg RawSums::cardRows(const QString &code) const
{
    // Table and key names come from the checks themselves, never from data.
    auto rs = ctx.open(QStringLiteral("SELECT qta FROM %1 WHERE (%2 = ?) AND (rifCod = ? COLLATE BINARY)")
                           .arg(rowTable, cardKey),
                       {card, code});
    return addUp(*rs);
}

Kg RawSums::operationRows(const QString &moduleTable, const QString &operationTable, const QString &moduleKey,
                          const QString &code) const
{
    auto rs = ctx.open(QStringLiteral("SELECT d.qta FROM %1 m INNER JOIN %2 d ON d.%3 = m.%3 "
                                      "WHERE (m.%4 = ?) AND (m.tipoMod = 4) AND (m.rifCod = ? COLLATE BINARY)")
                           .arg(moduleTable, operationTable, moduleKey, cardKey),
                       {card, code});
    return addUp(*rs);
}
