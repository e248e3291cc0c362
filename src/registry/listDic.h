#pragma once

#include "registry/PickList.h"

// The pick list of declarations: the current database's SezAnag rows, or the
// previous year's (Key -1), ordered by name and key. In modalClass: Key (the saID to
// preselect) and Codice (a tax code) in; Key (the saID as text), Codice and
// ragioneSociale out.
class listDic : public PickList
{
    Q_OBJECT
public:
    explicit listDic(QWidget *parent = nullptr);

protected:
    QTreeWidgetItem *fill() override;
    void select(QTreeWidgetItem *row) override;
};
