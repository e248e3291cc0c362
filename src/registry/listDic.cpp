/*
 * Fills the pick list of declarations, sorted by company name and then by ID. The rows come from
 * the current year's SezAnag, with town and province joined in. When modalClass->Key is -1 they
 * come instead from the previous year's file, whose rows carry blanks for town and province. The
 * row preselected is the one whose ID equals Key, or else the first whose tax code equals Codice.
 * The chosen row goes back through modalClass as ID, tax code and company name.
 */
#include "registry/listDic.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "controls/ListView/ListView.h"
#include "platform/db/Recordset.h"
#include "platform/text/ItalianFormat.h"
#include "registry/PickFrame.h"

#include <QTreeWidgetItem>

namespace {

const char *const currentYear =
    "SELECT SezAnag.saID, SezAnag.codFisc, SezAnag.ragSoc, SezAnag.via, SezAnag.civico, SezAnag.ExpID, "
    "Comuni.comDesc, Province.prvSigla "
    "FROM (SezAnag LEFT JOIN Province ON SezAnag.prvIstat = Province.prvIstat) "
    "LEFT JOIN Comuni ON (SezAnag.comIstat = Comuni.comIstat AND SezAnag.prvIstat = Comuni.prvIstat) "
    "ORDER BY SezAnag.ragSoc, SezAnag.saID";

const char *const previousYear =
    "SELECT saID, saCodFisc, saRagSoc, saVia, saCivico, expID, ' ' AS comDesc, ' ' AS prvSigla "
    "FROM sezAnag ORDER BY saRagSoc, saID";

} // namespace

listDic::listDic(QWidget *parent)
    : PickList(parent, QStringLiteral(":/forms/listDic.form"), 0)
{
    ListView *lv = frame().lv();
    lv->addColumn(QStringLiteral("Ragione sociale"), 3000);
    lv->addColumn(QStringLiteral("Ubicazione U.L."), 4950);
    lv->addColumn(QStringLiteral("Exp."), 900, 2);
    lv->addColumn(QStringLiteral("N°"), 900, 1);
    lv->addColumn(QStringLiteral("Comune"), 4650);
    lv->addColumn(QStringLiteral("Prov."), 900, 2);
    load();
}

QTreeWidgetItem *listDic::fill()
{
    const QVariant key = modalClass->Key;
    const QString codice = nullToStr(modalClass->Codice);
    db::Recordset &rs = dbClass->listRs;
    bool read = true;
    // With -1, a failed open of the previous year's file leaves read false and the list empty,
    // with no message.
    if (key.toInt() == -1) {
        setWindowTitle(QStringLiteral("Lista delle dichiarazioni dell'anno precedente"));
        read = dbClass->oldRsOpen(QString::fromLatin1(previousYear), false);
    } else if (!dbClass->listRsOpen(QString::fromLatin1(currentYear)) && !rs.isOpen()) {
        // A file damaged or replaced under the program: said, not shown as an empty list.
        showError(windowTitle(), rs.lastError());
    }
    ListView *lv = frame().lv();
    lv->moveColumnToFront(4);
    QList<ListView::Row> rows;
    int keyRow = -1;
    int codeRow = -1;
    // For the current year only whether the record set is open counts.
    if (read && rs.isOpen()) {
        const QString wanted = nullToStr(key);
        rows.reserve(rs.recordCount());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString saID = nullToStr(rs.value(0));
            const QString codFisc = nullToStr(rs.value(1));
            const QVariant expID = rs.value(5);
            // A null or zero ExpID leaves the column empty; any nonzero number shows "si".
            const bool exported = expID.isValid() && !expID.isNull() && expID.toDouble() != 0;
            // The key is "K" plus the ID, which select strips back off. The row number counts from
            // 1 in the order read.
            rows << ListView::Row{
                QStringLiteral("K") + saID,
                nullToStr(rs.value(2)),
                {nullToStr(rs.value(3)) + QLatin1Char(' ') + nullToStr(rs.value(4)),
                 exported ? QStringLiteral("si") : QString(), italian::formatInteger(rows.size() + 1),
                 nullToStr(rs.value(6)), nullToStr(rs.value(7))},
                codFisc};
            // An ID match wins over a tax code match. Of the tax code matches only the first read
            // is kept, so with several local units of one declarant the earliest in name and ID
            // order is preselected.
            if (saID == wanted)
                keyRow = int(rows.size()) - 1;
            else if (codeRow < 0 && codFisc == codice)
                codeRow = int(rows.size()) - 1;
        }
    }
    // The shared record set is closed once read, including when the reading was skipped.
    if (rs.isOpen())
        rs.close();
    lv->addRows(rows);
    adattaColonna(lv->view(), 1, 0, false, 4);
    const int chosen = keyRow >= 0 ? keyRow : codeRow;
    // With neither match, nullptr: no row is preselected.
    return chosen >= 0 ? lv->item(chosen) : nullptr;
}

void listDic::select(QTreeWidgetItem *row)
{
    modalClass->Status = true;
    modalClass->Key = ListView::key(row).mid(1);
    modalClass->Codice = ListView::tag(row);
    modalClass->ragioneSociale = ListView::text(row, 1);
}
