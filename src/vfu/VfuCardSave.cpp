// The save of a vehicle card: its SezVfu row and RecVfu rows, in one transaction.

#include "vfu/VfuCard.h"

#include "app/core/DbClass.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "vfu/VfuKind.h"

namespace {

constexpr int ColCodice = 1, ColQta = 3, ColUmi = 4;

QVariant currencyOf(const QVariant &number)
{
    return QVariant::fromValue(Currency::fromDouble(number.toDouble()));
}

} // namespace

// The card row: the boxes with their units and the production-year rows.
void VfuCard::scriviCampi()
{
    for (int i = 0; i < m_kind.boxes; ++i) {
        m_rs->setValue(zbt(i)->Field(), currencyOf(zbt(i)->Value()));
        m_rs->setValue(kgt(i)->Field(), kgt(i)->Value());
    }
    if (m_kind.productionYearRows && zbg(0)->Rows() >= 3) {
        m_rs->setValue(QStringLiteral("qtaPre80"), currencyOf(zbg(0)->TextMatrix(2, ColQta)));
        m_rs->setValue(QStringLiteral("umiPre80"), zbg(0)->TextMatrix(2, ColUmi).toInt());
        m_rs->setValue(QStringLiteral("qtaPost80"), currencyOf(zbg(0)->TextMatrix(3, ColQta)));
        m_rs->setValue(QStringLiteral("umiPost80"), zbg(0)->TextMatrix(3, ColUmi).toInt());
    }
}

void VfuCard::dopoSalvataggio(qint64 vfuID, bool nuova)
{
    if (nuova) {
        m_idScheda = vfuID;
        enableSaved(true);
    }
    ricordaRighe();
}

// Each stored row of Posizione 1 or 2 goes with the first grid row of its code;
// a row with no grid row (a code off the card's list) stays as stored.
bool VfuCard::salvaRighe(qint64 vfuID, ErrorInfo &error)
{
    for (int g = 0; g < 2; ++g)
        for (int r = 1; r <= zbg(g)->Rows(); ++r)
            zbg(g)->setRowID(r, rigaSpeciale(g, r) ? -1 : 0);

    db::Recordset rs;
    if (!rs.open(dbClass->quvCnn, QStringLiteral("SELECT * FROM RecVfu WHERE (vfuID = ?) ORDER BY Posizione, rifCod"),
                 {vfuID}, db::LockType::Optimistic)) {
        error = rs.lastError();
        return false;
    }
    for (; !rs.eof(); rs.moveNext()) {
        const int pos = rs.value(QStringLiteral("Posizione")).toInt();
        if (pos != 1 && pos != 2)
            continue;
        const int g = pos - 1;
        const int row = rigaDelCodice(g, rs.value(QStringLiteral("rifCod")).toString());
        if (row == 0)
            continue;
        zbg(g)->setRowID(row, -1);
        if (rigaInvariata(g, row))
            continue;
        const Currency qta = Currency::fromDouble(zbg(g)->TextMatrix(row, ColQta).toDouble());
        const int umi = zbg(g)->TextMatrix(row, ColUmi).toInt();
        bool ok = true;
        if (qta.isZero()) {
            ok = rs.deleteRecord();
        } else if (schede::storedCurrency(rs.value(QStringLiteral("qta"))) != qta || rs.value(QStringLiteral("Umi")).isNull()
                   || rs.value(QStringLiteral("Umi")).toInt() != umi) {
            rs.setValue(QStringLiteral("qta"), QVariant::fromValue(qta));
            rs.setValue(QStringLiteral("Umi"), umi);
            ok = rs.update();
        }
        if (!ok) {
            error = rs.lastError();
            return false;
        }
    }
    for (int g = 0; g < 2; ++g) {
        for (int r = 1; r <= zbg(g)->Rows(); ++r) {
            const Currency qta = Currency::fromDouble(zbg(g)->TextMatrix(r, ColQta).toDouble());
            const QVariant code = zbg(g)->TextMatrix(r, ColCodice);
            // A row without a code could never be found again.
            if (zbg(g)->rowID(r) != 0 || qta <= Currency() || code.isNull())
                continue;
            rs.addNew();
            rs.setValue(QStringLiteral("vfuID"), vfuID);
            rs.setValue(QStringLiteral("Posizione"), g + 1);
            rs.setValue(QStringLiteral("rifCod"), code);
            rs.setValue(QStringLiteral("qta"), QVariant::fromValue(qta));
            rs.setValue(QStringLiteral("Umi"), zbg(g)->TextMatrix(r, ColUmi).toInt());
            if (!rs.update()) {
                error = rs.lastError();
                return false;
            }
        }
    }
    return true;
}
