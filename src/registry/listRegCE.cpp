/*
 * Shows the CodRegCE codes on the CodeList base, which runs the query given to its constructor.
 * This class only sets the columns, the row shape, the preselection rule and what select sends
 * back. row puts the description in column 1 and the code in column 2, which is where select reads
 * Key and Codice.
 */
#include "registry/listRegCE.h"

#include "app/core/ModalClass.h"
#include "registry/PickFrame.h"

listRegCE::listRegCE(QWidget *parent)
    : CodeList(parent, QStringLiteral(":/forms/listRegCE.form"),
               QStringLiteral("SELECT crcCod, crcDesc FROM CodRegCE ORDER BY crcCod"), 1)
{
    ListView *lv = frame().lv();
    lv->addColumn(QStringLiteral("Descrizione"), 3000);
    lv->addColumn(QStringLiteral("Codice"), 1200, 2);
    load();
}

// The code's column is shown first.
QTreeWidgetItem *listRegCE::fill()
{
    frame().lv()->moveColumnToFront(2);
    return CodeList::fill();
}

ListView::Row listRegCE::row(const QString &code, const QString &description) const
{
    // There is no row key or tag here. The code is the only extra column, so it becomes column 2.
    return {QString(), description, {code}, QString()};
}

// Only the code itself.
bool listRegCE::preselects(const QString &code, const QString &given) const
{
    return code == given;
}

void listRegCE::select(QTreeWidgetItem *row)
{
    modalClass->Status = true;
    modalClass->Key = ListView::text(row, 2);
    modalClass->Codice = ListView::text(row, 1);
}
