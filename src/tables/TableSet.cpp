/*
 * Maps each communication to the fixed names of its card, row, module and operation tables and
 * their keys. The three sets are built once on the first call and live for the run, so the
 * returned references stay valid. The special-waste set has no card rows table, so its righeScheda
 * and key are empty strings.
 */
#include "tables/TableSet.h"

const TableSet &tableSet(Comunicazione comunicazione)
{
    static const TableSet rifiuti{QStringLiteral("SezRif"), QStringLiteral("rifID"), QString(), QString(),
                                  QStringLiteral("ModRif"), QStringLiteral("mrID"),
                                  {QStringLiteral("RecRif"), QStringLiteral("mrID"), QStringLiteral("rrID")},
                                  QStringLiteral("rrID")};
    static const TableSet veicoli{QStringLiteral("SezVfu"), QStringLiteral("vfuID"), QStringLiteral("RecVfu"),
                                  QStringLiteral("rvID"), QStringLiteral("ModVfu"), QStringLiteral("mvID"),
                                  {QStringLiteral("RecModVfu"), QStringLiteral("mvID"), QStringLiteral("rmvID")},
                                  QStringLiteral("rmvID")};
    static const TableSet raee{QStringLiteral("SezRaee"), QStringLiteral("srID"), QStringLiteral("RecRaee"),
                               QStringLiteral("rsrID"), QStringLiteral("ModRaee"), QStringLiteral("msrID"),
                               {QStringLiteral("RecModRaee"), QStringLiteral("msrID"), QStringLiteral("rmrID")},
                               QStringLiteral("rmrID")};
    switch (comunicazione) {
    case Comunicazione::Rifiuti: return rifiuti;
    case Comunicazione::Veicoli: return veicoli;
    // Raee leaves the switch and takes the final return. So does any value outside the three
    // cases, which gets the WEEE set.
    case Comunicazione::Raee: break;
    }
    return raee;
}
