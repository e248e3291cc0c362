#pragma once

#include "registry/PickList.h"

// The pick list of the modules of a card, over the caller's recordset. In
// modalClass: Codice (the caption), Cursore and cursorBookMark in; Key (the chosen
// module's 1-based position) and cursorBookMark out, only for another module than
// the current one. Cursore is left on the record it stood on.
class listMod : public PickList
{
    Q_OBJECT
public:
    explicit listMod(QWidget *parent = nullptr);

protected:
    QTreeWidgetItem *fill() override;
    void select(QTreeWidgetItem *row) override;
};
