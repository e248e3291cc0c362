#pragma once

#include "controls/form/FormHost.h"

#include "controls/form/FixedDialog.h"

#include <memory>

class ListView;
class QTreeWidget;
class QTreeWidgetItem;
class comboCom;
class fndBar;
class tbButton;
class zebButton;
class zebLabel;
class zebText;
namespace db {
class Recordset;
}

// "Anagrafiche": the firm registry (table Ditte). The user browses the firms, finds
// one by name, picks one for the caller, corrects a firm in the edit panel or
// deletes it. In modalClass: Key (the tax code to preselect, null as "") in; on a
// choice Status true and Key the chosen tax code.
//
// The dialog's help topic is its "HelpContextID" property: 83 over the list, 84
// once "Modifica" opened the panel.
class Anagrafiche : public FixedDialog
{
    Q_OBJECT
public:
    explicit Anagrafiche(QWidget *parent = nullptr);
    ~Anagrafiche() override;

    ListView *lv() const;
    fndBar *fb() const;
    tbButton *tbb(int i) const;
    zebLabel *zblEdit() const;
    zebText *zbt(int i) const;
    comboCom *cmbCom() const;
    zebButton *zbb(int i) const;

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    void caricaLista();
    void aggiornaPulsanti();
    void abilitaLista(bool on);
    void selezionaDitta();
    void modificaDitta();
    // False when nothing was written (name missing, or the update failed).
    bool salvaModifica();
    void chiudiModifica();
    void eliminaDitta();
    void zbtValidate(int index, bool &cancel);
    void cmbComValidate(bool &cancel);
    void setHelpContext(int topic);

    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    QTreeWidget *m_listView = nullptr;
};
