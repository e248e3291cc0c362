/*
 * Picks the picture from the quantity of the card's first RecRaee row for the code.
 */
#include "raee/RaeeRecords.h"

#include "platform/db/Connection.h"
#include "platform/text/Currency.h"

int immaginePrimoModulo(db::Connection &cnn, qint64 srID, const QString &rifCod)
{
    const QVariant qta = cnn.scalar(QStringLiteral("SELECT qta FROM RecRaee WHERE (srID = ? AND rifCod = ?) "
                                                   "ORDER BY Posizione, rsrID LIMIT 1"),
                                    {srID, rifCod});
    // A Currency value is taken as is, and any other type goes through a double. When no row is
    // found, the invalid QVariant converts to 0.0, which yields 21.
    const Currency value = qta.metaType() == QMetaType::fromType<Currency>() ? qta.value<Currency>()
                                                                             : Currency::fromDouble(qta.toDouble());
    // The test is strictly above zero, so a quantity of exactly 0 gives 21.
    return value > Currency() ? 20 : 21;
}
