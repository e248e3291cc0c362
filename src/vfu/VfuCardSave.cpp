// The save of a vehicle card: its SezVfu row and RecVfu rows, in one transaction.

#include "vfu/VfuCard.h"

#include "app/core/DbClass.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "vfu/VfuKind.h"

#include <QSet>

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
    m_caricate = m_scritte;
    ricordaRighe();
}

VfuCard::RigaLetta VfuCard::rigaLetta(const db::Recordset &rs, int grid, int row)
{
    return {grid, row, {rs.stored(QStringLiteral("qta")), rs.stored(QStringLiteral("Umi"))}};
}

// Each stored row of Posizione 1 or 2 goes with the first grid row of its code;
// a row with no grid row (a code off the card's list) stays as stored.
bool VfuCard::salvaRighe(qint64 vfuID, ErrorInfo &error)
{
    for (int g = 0; g < 2; ++g)
        for (int r = 1; r <= zbg(g)->Rows(); ++r)
            zbg(g)->setRowID(r, rigaSpeciale(g, r) ? -1 : 0);
    m_scritte = m_caricate;
    const auto cambiata = [&error] {
        error = db::rowChangedError(QStringLiteral("RecVfu"));
        return false;
    };

    db::Recordset rs;
    if (!rs.open(dbClass->quvCnn, QStringLiteral("SELECT * FROM RecVfu WHERE (vfuID = ?) ORDER BY Posizione, rifCod"),
                 {vfuID}, db::LockType::Optimistic)) {
        error = rs.lastError();
        return false;
    }
    QSet<qint64> ritrovate; // loaded rows still shown where they were
    for (; !rs.eof(); rs.moveNext()) {
        const int pos = rs.value(QStringLiteral("Posizione")).toInt();
        if (pos != 1 && pos != 2)
            continue;
        const int g = pos - 1;
        const int row = rigaDelCodice(g, rs.value(QStringLiteral("rifCod")).toString());
        if (row == 0)
            continue;
        zbg(g)->setRowID(row, -1);
        const qint64 id = rs.value(QStringLiteral("rvID")).toLongLong();
        const RigaLetta ora = rigaLetta(rs, g, row);
        const auto letta = m_caricate.constFind(id);
        const bool alSuoPosto = letta != m_caricate.constEnd() && letta->grid == g && letta->row == row;
        if (alSuoPosto)
            ritrovate.insert(id);
        if (rigaInvariata(g, row))
            continue;
        const Currency qta = Currency::fromDouble(zbg(g)->TextMatrix(row, ColQta).toDouble());
        const int umi = zbg(g)->TextMatrix(row, ColUmi).toInt();
        const bool elimina = qta.isZero();
        if (!elimina && schede::storedCurrency(rs.value(QStringLiteral("qta"))) == qta
            && !rs.value(QStringLiteral("Umi")).isNull() && rs.value(QStringLiteral("Umi")).toInt() == umi) {
            m_scritte.insert(id, ora);
            continue;
        }
        // Written over or deleted only as it was loaded.
        if (!alSuoPosto || letta->stored != ora.stored)
            return cambiata();
        bool ok = true;
        if (elimina) {
            ok = rs.deleteRecord();
            m_scritte.remove(id);
        } else {
            rs.setValue(QStringLiteral("qta"), QVariant::fromValue(qta));
            rs.setValue(QStringLiteral("Umi"), umi);
            ok = rs.update();
            m_scritte.insert(id, rigaLetta(rs, g, row));
        }
        if (!ok) {
            error = rs.lastError();
            return false;
        }
    }
    // The row of a grid row the user changed is gone; one left as it was is not written back.
    for (auto it = m_caricate.cbegin(); it != m_caricate.cend(); ++it) {
        if (ritrovate.contains(it.key()))
            continue;
        if (!rigaInvariata(it->grid, it->row))
            return cambiata();
        zbg(it->grid)->setRowID(it->row, -1);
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
            m_scritte.insert(rs.value(QStringLiteral("rvID")).toLongLong(), rigaLetta(rs, g, r));
        }
    }
    return true;
}
