#pragma once

#include "registry/CodeList.h"

// The pick list of ISTAT activity codes (Attivita). In modalClass: Key (a code or
// its beginning, to preselect) in; Key (the stored code) and Codice (the code as
// shown, in pairs with points) out.
class listAtt : public CodeList
{
    Q_OBJECT
public:
    explicit listAtt(QWidget *parent = nullptr);

    // "011100" shows as "01.11.00"; a shorter code leaves blanks at the end
    // ("0111" as "01.11.  ").
    static QString formatCode(const QString &code);

protected:
    ListView::Row row(const QString &code, const QString &description) const override;
    bool preselects(const QString &code, const QString &given) const override;
    void select(QTreeWidgetItem *row) override;
};
