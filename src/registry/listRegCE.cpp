#include "registry/listRegCE.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "controls/ListView/ListView.h"
#include "platform/db/Recordset.h"
#include "registry/PickFrame.h"

#include <QTreeWidgetItem>

namespace {

QString &keptText()
{
    static QString text;
    return text;
}

} // namespace

listRegCE::listRegCE(QWidget *parent)
    : PickList(parent, QStringLiteral(":/forms/listRegCE.form"), 0, &keptText())
{
    ListView *lv = frame().lv();
    lv->addColumn(QStringLiteral("Descrizione"), 3000);
    lv->addColumn(QStringLiteral("Codice"), 1200, 2);
    load();
}

QTreeWidgetItem *listRegCE::fill()
{
    const QString given = nullToStr(modalClass->Key);
    ListView *lv = frame().lv();
    lv->moveColumnToFront(2);
    db::Recordset &rs = dbClass->listRs;
    dbClass->listRsOpen(QStringLiteral("SELECT crcCod, crcDesc FROM CodRegCE ORDER BY crcCod"));
    QList<ListView::Row> rows;
    int chosen = -1;
    if (rs.isOpen()) {
        rows.reserve(rs.recordCount());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString code = nullToStr(rs.value(0));
            rows << ListView::Row{QStringLiteral("K%1").arg(rows.size()), nullToStr(rs.value(1)), {code}, QString()};
            if (code == given)
                chosen = int(rows.size()) - 1;
        }
        rs.close();
    }
    lv->addRows(rows);
    adattaColonna(lv->view(), 1, 0, false, 0);
    return chosen >= 0 ? lv->item(chosen) : nullptr;
}

void listRegCE::select(QTreeWidgetItem *row)
{
    modalClass->Status = true;
    modalClass->Key = ListView::text(row, 2);
    modalClass->Codice = ListView::text(row, 1);
}
