#pragma once

#include "registry/CodeList.h"

// The pick list of the codes of regulation (CE) 1013/2006 (CodRegCE). In
// modalClass: Key (the code to preselect) in; Key (the code) and Codice (its
// description) out.
class listRegCE : public CodeList
{
    Q_OBJECT
public:
    explicit listRegCE(QWidget *parent = nullptr);

protected:
    QTreeWidgetItem *fill() override;
    ListView::Row row(const QString &code, const QString &description) const override;
    bool preselects(const QString &code, const QString &given) const override;
    void select(QTreeWidgetItem *row) override;
};
