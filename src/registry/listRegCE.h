#pragma once

#include "registry/PickList.h"

// The pick list of the codes of regulation (CE) 1013/2006 (CodRegCE). In
// modalClass: Key (the code to preselect) in; Key (the code) and Codice (its
// description) out.
class listRegCE : public PickList
{
    Q_OBJECT
public:
    explicit listRegCE(QWidget *parent = nullptr);

protected:
    QTreeWidgetItem *fill() override;
    void select(QTreeWidgetItem *row) override;
};
