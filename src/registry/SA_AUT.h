#pragma once

#include "controls/form/FormHost.h"

#include <QVariant>
#include <QWidget>

#include <memory>

class zebButton;
class zebText;
namespace db {
class Recordset;
}

// Working form 2, "Scheda SA-AUT": the release dates of the current declaration's
// vehicle and WEEE authorizations and its EMAS and ISO 14000 certifications, seven
// columns of its SezAnag row, edited in place through a recordset open on that row.
class SA_AUT : public QWidget
{
    Q_OBJECT
public:
    // The form on the row of quvClass->Sa1ID; without that row (or when it cannot be
    // read) says so, shows the home screen again and gives nullptr.
    static QWidget *create(QWidget *parent);

    explicit SA_AUT(QWidget *parent = nullptr);
    ~SA_AUT() override;

    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    // True once the row was read.
    bool hasRow() const { return m_hasRow; }

private:
    void caricaScheda();
    void zbtValidate(int index, bool &cancel);
    void emasValidate(bool &cancel);
    void segnaModificato();
    // False when the row could not be written (the reason is shown).
    bool salvaScheda();

    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    bool m_hasRow = false;
    // A stored registration number that is not a whole number (written by an import):
    // shown as text and written back as stored unless the user replaces it.
    bool m_rawEmas = false;
    QVariant m_storedEmas;
};
