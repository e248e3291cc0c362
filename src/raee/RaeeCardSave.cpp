// The save of a WEEE card: its SezRaee row, its RecRaee rows and the deletion of the
// modules of the codes it no longer holds, in one transaction.

#include "raee/RaeeCard.h"

#include "app/core/DbClass.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/ImageCombo/ImageCombo.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "raee/RaeeGrid.h"
#include "raee/RaeeKind.h"

// The card row: category, estimate, activity and the two quantities.
void RaeeCard::scriviCampi()
{
    if (cmbCat()->selectedIndex() < 0)
        selezionaCategoria(chiaveCategoria());
    m_rs->setValue(QStringLiteral("srRAEE"), chiaveCategoria().mid(1).toInt());
    m_rs->setValue(QStringLiteral("srStima"), chkStima()->Value() == 1);
    if (m_kind.attivita)
        m_rs->setValue(QStringLiteral("srUL"), optAtt(1)->Value());
    for (int i = 0; i < 2; ++i) {
        m_rs->setValue(zbt(i)->Field(), quantitaDaSalvare(i));
        m_rs->setValue(kgt(i)->Field(), kgt(i)->Value());
    }
}

// The code rows of each grid, then the modules of the codes removed.
bool RaeeCard::salvaRighe(qint64 srID, ErrorInfo &error)
{
    QString rimossi;
    for (int g = 0; g < m_kind.grids; ++g)
        if (!m_griglie[g]->salvaRigheRifiuti(dbClass->quvCnn, srID, rimossi, error))
            return false;
    return eliminaModuliRifiuti(srID, rimossi, error);
}

void RaeeCard::dopoRipristino()
{
    segnaCategorie();
    if (m_idScheda > 0)
        m_rs->find(QStringLiteral("srID"), m_idScheda);
}

// The grids and boxes now hold what is stored; a new card gets its key and its mark.
void RaeeCard::dopoSalvataggio(qint64 srID, bool nuova)
{
    for (int g = 0; g < m_kind.grids; ++g)
        m_griglie[g]->salvataggioRiuscito();
    for (int i = 0; i < 2; ++i) {
        m_qtaSalvata[i] = m_rs->value(zbt(i)->Field());
        m_qtaMostrata[i] = zbt(i)->Value();
    }
    if (nuova) {
        m_idScheda = srID;
        const int index = cmbCat()->findKey(chiaveCategoria());
        cmbCat()->setPicture(index, 20);
        cmbCat()->setTag(index, QString::number(m_rs->bookmark()));
    }
    abilitaPulsanti(true, !m_kind.attivita || optAtt(1)->Value());
}

// A box left as shown writes back what was stored, a value the box cannot hold included.
QVariant RaeeCard::quantitaDaSalvare(int i) const
{
    if (!m_qtaSalvata[i].isNull() && zbt(i)->Value() == m_qtaMostrata[i])
        return m_qtaSalvata[i];
    return QVariant::fromValue(Currency::fromDouble(zbt(i)->Value().toDouble()));
}

// The modules of each removed code go, unless a grid of the card still shows the code
// (an added row, or a code row of the list in another section).
bool RaeeCard::eliminaModuliRifiuti(qint64 srID, const QString &codici, ErrorInfo &error)
{
    if (codici.isEmpty())
        return true;
    const QStringList parts = codici.split(QLatin1Char(';'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &code = parts.at(i);
        bool shown = false;
        for (int g = 0; g < m_kind.grids && !shown; ++g)
            shown = m_griglie[g]->mostraCodice(code);
        if (shown)
            continue;
        if (!dbClass->quvCnn.execute(QStringLiteral("DELETE FROM ModRaee WHERE (srID = ? AND rifCod = ?)"),
                                     {srID, code})) {
            error = dbClass->quvCnn.lastError();
            return false;
        }
    }
    return true;
}
