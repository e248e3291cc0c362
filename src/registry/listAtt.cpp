#include "registry/listAtt.h"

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

listAtt::listAtt(QWidget *parent)
    : PickList(parent, QStringLiteral(":/forms/listAtt.form"), 1, &keptText())
{
    ListView *lv = frame().lv();
    lv->addColumn(QStringLiteral("Codice"), 1200);
    lv->addColumn(QStringLiteral("Descrizione"), 3000);
    load();
}

QString listAtt::formatCode(const QString &code)
{
    const QString padded = code.left(6).leftJustified(6, QLatin1Char(' '));
    return padded.mid(0, 2) + QLatin1Char('.') + padded.mid(2, 2) + QLatin1Char('.') + padded.mid(4, 2);
}

QTreeWidgetItem *listAtt::fill()
{
    const QString given = nullToStr(modalClass->Key);
    db::Recordset &rs = dbClass->listRs;
    dbClass->listRsOpen(QStringLiteral("SELECT attCod, attDesc FROM Attivita ORDER BY attCod"));
    QList<ListView::Row> rows;
    int chosen = -1;
    if (rs.isOpen()) {
        rows.reserve(rs.recordCount());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString code = nullToStr(rs.value(0));
            rows << ListView::Row{QStringLiteral("K%1").arg(rows.size()), formatCode(code), {nullToStr(rs.value(1))},
                                  code};
            if (chosen < 0 && !given.isEmpty() && code.startsWith(given, Qt::CaseSensitive))
                chosen = int(rows.size()) - 1;
        }
        rs.close();
    }
    ListView *lv = frame().lv();
    lv->addRows(rows);
    adattaColonna(lv->view(), 2, 0, false, 0);
    return chosen >= 0 ? lv->item(chosen) : nullptr;
}

void listAtt::select(QTreeWidgetItem *row)
{
    modalClass->Status = true;
    modalClass->Key = ListView::tag(row);
    modalClass->Codice = ListView::text(row, 1);
}
