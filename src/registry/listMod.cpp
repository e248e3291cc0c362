/*
 * Builds the module pick list over the caller's open recordset. The constructor adds the three
 * columns and loads the form. fill walks every record, makes one row per record and remembers the
 * row of the record the cursor stood on. select sends back the position of a different row. The
 * starting bookmark is kept in modalClass and restored after the walk, and each row's tag holds
 * its own bookmark, so select can tell the current record from the others.
 */
#include "registry/listMod.h"

#include "app/core/FormProcedures.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "controls/ListView/ListView.h"
#include "platform/db/Recordset.h"
#include "platform/text/ItalianFormat.h"
#include "registry/PickFrame.h"

#include <QTreeWidgetItem>

listMod::listMod(QWidget *parent)
    : PickList(parent, QStringLiteral(":/forms/listMod.form"), 1)
{
    ListView *lv = frame().lv();
    lv->addColumn(QStringLiteral("Codice fiscale"), 2700);
    lv->addColumn(QStringLiteral("Ragione sociale"), 3000);
    lv->addColumn(QStringLiteral("N°"), 600, 1);
    load();
}

QTreeWidgetItem *listMod::fill()
{
    setWindowTitle(nullToStr(modalClass->Codice));
    ListView *lv = frame().lv();
    // Column 3 is "N°", the record's 1-based position, so the number is shown before the tax code
    // and the name.
    lv->moveColumnToFront(3);
    db::Recordset *rs = modalClass->Cursore;
    if (!rs || !rs->isOpen())
        return nullptr;
    const qint64 current = rs->bookmark();
    modalClass->cursorBookMark = double(current);
    QList<ListView::Row> rows;
    int chosen = -1;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const qint64 mark = rs->bookmark();
        const QVariant name = rs->value(QStringLiteral("ragSoc"));
        // n is the 1-based position of this record. It makes both the row key ("K1", "K2", ...)
        // and the "N°" text.
        const int n = int(rows.size()) + 1;
        rows << ListView::Row{QStringLiteral("K%1").arg(n), nullToStr(rs->value(QStringLiteral("codFisc"))),
                              {name.isNull() ? QStringLiteral("*** Privati ***") : nullToStr(name),
                               italian::formatInteger(n)},
                              QString::number(mark)};
        // chosen is 0-based: the third record gives n = 3 and chosen = 2, so the row returned is
        // lv->item(2).
        if (mark == current)
            chosen = n - 1;
    }
    // The walk leaves the cursor at eof, so it goes back to the record it stood on for the caller.
    rs->setBookmark(current);
    lv->addRows(rows);
    adattaColonna(lv->view(), 2, 0, false, 0);
    // No row is preselected when no record's bookmark matched the starting one.
    return chosen >= 0 ? lv->item(chosen) : nullptr;
}

void listMod::select(QTreeWidgetItem *row)
{
    const double mark = ListView::tag(row).toDouble();
    // Choosing the current record leaves Status, Key and the bookmark unchanged.
    if (mark != modalClass->cursorBookMark) {
        modalClass->Status = true;
        // Key is 1-based, the same number as the row's "N°": the second row gives Key = 2.
        modalClass->Key = frame().lv()->indexOf(row) + 1;
        modalClass->cursorBookMark = mark;
    }
}
