/*
 * Fills the activity pick list from Attivita, code and description sorted by code, and gives the
 * chosen row back through modalClass.
 */
#include "registry/listAtt.h"

#include "app/core/ModalClass.h"
#include "registry/PickFrame.h"

listAtt::listAtt(QWidget *parent)
    : CodeList(parent, QStringLiteral(":/forms/listAtt.form"),
               QStringLiteral("SELECT attCod, attDesc FROM Attivita ORDER BY attCod"), 2)
{
    ListView *lv = frame().lv();
    lv->addColumn(QStringLiteral("Codice"), 1200);
    lv->addColumn(QStringLiteral("Descrizione"), 3000);
    load();
}

QString listAtt::formatCode(const QString &code)
{
    // The code is cut to six characters and padded with blanks before being split into three
    // pairs, so "1234567" shows as "12.34.56".
    const QString padded = code.left(6).leftJustified(6, QLatin1Char(' '));
    return padded.mid(0, 2) + QLatin1Char('.') + padded.mid(2, 2) + QLatin1Char('.') + padded.mid(4, 2);
}

ListView::Row listAtt::row(const QString &code, const QString &description) const
{
    return {QString(), formatCode(code), {description}, code};
}

// The first code that begins with the given one.
bool listAtt::preselects(const QString &code, const QString &given) const
{
    return !given.isEmpty() && code.startsWith(given, Qt::CaseSensitive);
}

void listAtt::select(QTreeWidgetItem *row)
{
    modalClass->Status = true;
    // Key gets the code as stored, kept as the row's tag, and Codice gets the dotted form shown.
    modalClass->Key = ListView::tag(row);
    modalClass->Codice = ListView::text(row, 1);
}
