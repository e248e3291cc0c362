/*
 * Fills a code pick list from its query through the shared dbClass->listRs. Subclasses build each
 * row and decide which code the given key preselects, and fill() returns that row to the frame.
 */
#include "registry/CodeList.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "platform/db/Recordset.h"
#include "registry/PickFrame.h"

// PickFrame searches with 0 as the row text, one less than descriptionColumn: a descriptionColumn
// of 1 becomes search column 0.
CodeList::CodeList(QWidget *parent, const QString &form, QString query, int descriptionColumn)
    : PickList(parent, form, descriptionColumn - 1), m_query(std::move(query)), m_descriptionColumn(descriptionColumn)
{
}

QTreeWidgetItem *CodeList::fill()
{
    const QString given = nullToStr(modalClass->Key);
    db::Recordset &rs = dbClass->listRs;
    // The recordset is shared through dbClass, so it is closed again once read.
    dbClass->listRsOpen(m_query);
    QList<ListView::Row> rows;
    int chosen = -1;
    if (rs.isOpen()) {
        rows.reserve(rs.recordCount());
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString code = nullToStr(rs.value(0));
            ListView::Row r = row(code, nullToStr(rs.value(1)));
            // Keys follow position (K0, K1, and so on), so duplicate codes still get distinct
            // keys.
            r.key = QStringLiteral("K%1").arg(rows.size());
            rows << r;
            // Only the first row the key preselects is kept.
            if (chosen < 0 && preselects(code, given))
                chosen = int(rows.size()) - 1;
        }
        rs.close();
    }
    ListView *lv = frame().lv();
    lv->addRows(rows);
    adattaColonna(lv->view(), m_descriptionColumn, 0, false, 0);
    // With no match, nullptr lets the frame select the first row.
    return chosen >= 0 ? lv->item(chosen) : nullptr;
}
