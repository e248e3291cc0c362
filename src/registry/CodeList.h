#pragma once

#include "controls/ListView/ListView.h"
#include "registry/PickList.h"

// A pick list of a code table: a row for each code, read in code order with its
// description. The description's column is the one searched and fitted to its texts;
// the first row whose code the given modalClass->Key preselects is selected.
class CodeList : public PickList
{
    Q_OBJECT
protected:
    // `query` reads the code, then its description; `descriptionColumn` is the
    // description's column (1 the row text).
    CodeList(QWidget *parent, const QString &form, QString query, int descriptionColumn);

    // The row of a code; the list numbers the keys.
    virtual ListView::Row row(const QString &code, const QString &description) const = 0;
    // Whether the given Key preselects the row of `code`.
    virtual bool preselects(const QString &code, const QString &given) const = 0;

    QTreeWidgetItem *fill() override;

private:
    QString m_query;
    int m_descriptionColumn;
};
