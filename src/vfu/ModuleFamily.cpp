/*
 * Holds the fixed family rows of the eight module forms, four for each communication, and looks
 * them up by form name. The control lists that each row switches are built by the helpers below.
 * immagineCodice asks the card's rows for one code through the shared list recordset and returns
 * one of two picture numbers.
 */
#include "vfu/ModuleFamily.h"

#include "app/core/DbClass.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"

namespace {

// The quantity pair is added only for the vehicle TE row, so the WEEE row lists six names and the
// vehicle row eight.
QStringList te(bool quantity)
{
    QStringList c{QStringLiteral("cmbRif"), QStringLiteral("zbt(0)"), QStringLiteral("zbt(1)")};
    if (quantity)
        c << QStringLiteral("zbt(2)") << QStringLiteral("kgt");
    return c << QStringLiteral("zbb(0)") << QStringLiteral("zbb(2)") << QStringLiteral("zbb(3)");
}

QStringList counterparty(bool tabs)
{
    // DR rows pass true and RT rows false, giving eight names and seven names.
    QStringList c{QStringLiteral("cmbRif"), QStringLiteral("zbl(2)"), QStringLiteral("zbl(3)"), QStringLiteral("zbl(4)"),
                  QStringLiteral("zbl(5)"), QStringLiteral("zbt(7)"), QStringLiteral("kgt")};
    if (tabs)
        c << QStringLiteral("ts");
    return c;
}

const QStringList Mg{QStringLiteral("cmbRif"), QStringLiteral("ts"), QStringLiteral("zbg(0)")};

// moduleFamily returns pointers into this array, which lives for the whole program.
const ModuleFamily Families[] = {
    {QStringLiteral("TE_VEIC"), QStringLiteral("Modulo TE-VEIC"), Comunicazione::Veicoli, 3, false, 0,
     QStringLiteral("zbtRif"), QStringLiteral("zbb(1)"), te(true)},
    {QStringLiteral("MG_VEIC"), QStringLiteral("Modulo MG-VEIC"), Comunicazione::Veicoli, 4, false, 24,
     QStringLiteral("zbt(3)"), QStringLiteral("zbb(0)"), Mg},
    {QStringLiteral("DR_VEIC"), QStringLiteral("Modulo DR-VEIC"), Comunicazione::Veicoli, 2, false, 0,
     QStringLiteral("zbtRif"), QStringLiteral("zbb(4)"), counterparty(true)},
    {QStringLiteral("RT_VEIC"), QStringLiteral("Modulo RT-VEIC"), Comunicazione::Veicoli, 1, true, 0,
     QStringLiteral("zbtRif"), QStringLiteral("zbb(4)"), counterparty(false)},
    {QStringLiteral("TE_RAEE"), QStringLiteral("Modulo TE-RAEE"), Comunicazione::Raee, 3, false, 0,
     QStringLiteral("zbtRif"), QStringLiteral("zbb(1)"), te(false)},
    {QStringLiteral("MG_RAEE"), QStringLiteral("Modulo MG-RAEE"), Comunicazione::Raee, 4, false, 34,
     QStringLiteral("zbt(3)"), QStringLiteral("zbb(0)"), Mg},
    {QStringLiteral("DR_RAEE"), QStringLiteral("Modulo DR-RAEE"), Comunicazione::Raee, 2, false, 0,
     QStringLiteral("zbtRif"), QStringLiteral("zbb(4)"), counterparty(true)},
    {QStringLiteral("RT_RAEE"), QStringLiteral("Modulo RT-RAEE"), Comunicazione::Raee, 1, true, 0,
     QStringLiteral("zbtRif"), QStringLiteral("zbb(4)"), counterparty(false)},
};

} // namespace

const ModuleFamily *moduleFamily(const QString &form)
{
    // A linear scan where the first exact match wins; QString comparison is case-sensitive, and an
    // unknown name falls through to nullptr.
    for (const ModuleFamily &f : Families)
        if (f.form == form)
            return &f;
    return nullptr;
}

int immagineCodice(Comunicazione comunicazione, qint64 idScheda, const QString &codice)
{
    const bool veicoli = comunicazione == Comunicazione::Veicoli;
    const QString sql = veicoli
        ? QStringLiteral("SELECT qta FROM RecVfu WHERE (vfuID = ? AND rifCod = ?)")
        : QStringLiteral("SELECT qta FROM RecRaee WHERE (srID = ? AND rifCod = ?) ORDER BY Posizione, rsrID");
    bool held = false;
    // Only the first row is read. For vehicles, any row is enough. For WEEE, the row ordered by
    // Posizione must have a qta above zero, compared as Currency when the value holds one and as a
    // double otherwise.
    if (dbClass->listRsOpen(sql, {idScheda, codice})) {
        const QVariant qta = dbClass->listRs.value(0);
        held = veicoli || (qta.metaType() == QMetaType::fromType<Currency>() ? qta.value<Currency>() > Currency()
                                                                              : qta.toDouble() > 0);
    }
    // The recordset is closed on both paths, so the shared listRs is left closed for the next
    // caller.
    dbClass->listRs.close();
    return held ? 20 : 21;
}
