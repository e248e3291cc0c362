/*
 * Maps a communication to the vehicle or WEEE table names and decides the picture for a code's
 * list entry. The picture depends on whether the card holds that code, judged from the first waste
 * row read for it.
 */
#include "vfu/ModuleTables.h"

#include "app/core/DbClass.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"

const ModuleTables &moduleTables(Comunicazione comunicazione)
{
    static const ModuleTables veicoli{QStringLiteral("ModVfu"), QStringLiteral("mvID"), QStringLiteral("vfuID"),
                                      QStringLiteral("RecModVfu"), QStringLiteral("RecVfu")};
    static const ModuleTables raee{QStringLiteral("ModRaee"), QStringLiteral("msrID"), QStringLiteral("srID"),
                                   QStringLiteral("RecModRaee"), QStringLiteral("RecRaee")};
    // Any communication other than Veicoli gets the WEEE tables.
    return comunicazione == Comunicazione::Veicoli ? veicoli : raee;
}

int immagineCodice(Comunicazione comunicazione, qint64 idScheda, const QString &codice)
{
    const bool veicoli = comunicazione == Comunicazione::Veicoli;
    const QString sql = veicoli
        ? QStringLiteral("SELECT qta FROM RecVfu WHERE (vfuID = ? AND rifCod = ?)")
        : QStringLiteral("SELECT qta FROM RecRaee WHERE (srID = ? AND rifCod = ?) ORDER BY Posizione, rsrID");
    bool held = false;
    // Only the first row read counts: a vehicle card holds the code by having any row, while a
    // WEEE card needs that row's qta above zero; a failed open leaves held false.
    if (dbClass->listRsOpen(sql, {idScheda, codice})) {
        const QVariant qta = dbClass->listRs.value(0);
        held = veicoli || (qta.metaType() == QMetaType::fromType<Currency>() ? qta.value<Currency>() > Currency()
                                                                              : qta.toDouble() > 0);
    }
    // Closed whether or not the open succeeded.
    dbClass->listRs.close();
    return held ? 20 : 21;
}
