#pragma once

#include "registry/PickList.h"

// The pick list of ISTAT activity codes (Attivita). In modalClass: Key (a code or
// its beginning, to preselect) in; Key (the stored code) and Codice (the code as
// shown, in pairs with points) out.
class listAtt : public PickList
{
    Q_OBJECT
public:
    explicit listAtt(QWidget *parent = nullptr);

    // "011100" shows as "01.11.00"; a shorter code leaves blanks at the end
    // ("0111" as "01.11.  ").
    static QString formatCode(const QString &code);

protected:
    QTreeWidgetItem *fill() override;
    void select(QTreeWidgetItem *row) override;
};
