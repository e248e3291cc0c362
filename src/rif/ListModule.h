#pragma once

#include "controls/form/FormHost.h"
#include "rif/ListModulePart.h"

#include <QString>
#include <QWidget>

class ListView;
class QTreeWidgetItem;
class zebButton;
class zebLabel;
namespace db {
class Recordset;
}

// A list module of a RIF card: a form of its own, docked below the card, over the
// card's module rows of one kind (ListModulePart).
//
// The entry panel (the hooks) is given to apri(), which a subclass calls at the end
// of its constructor: the subclass itself, or a component that fills the panel.
class ListModule : public QWidget
{
    Q_OBJECT
public:
    ~ListModule() override;

    ListView *lv() const { return m_part.lv(); }
    zebButton *zbb(int i) const { return m_part.zbb(i); }
    zebLabel *zbl(int i) const { return m_part.zbl(i); }

    QString chiaveCorrente() const { return m_part.chiaveCorrente(); }
    int righeVisibili() const { return m_part.righeVisibili(); }
    // The row of a key, nullptr when none.
    QTreeWidgetItem *rigaDi(const QString &key) const { return m_part.rigaDi(key); }

    // The buttons' jobs, also run by the tests' clicks.
    // True when nothing was saved (a check refused it or the database did).
    bool salvaModulo() { return m_part.salvaModulo(); }
    void nuovoModulo() { m_part.nuovoModulo(); }
    void eliminaModulo() { m_part.eliminaModulo(); }
    // Yes, No, Cancel on a changed module; false to stay (Cancel or a refused save).
    bool chiediSalvataggio() { return m_part.chiediSalvataggio(); }

protected:
    // `idModulo` lives as long as the program and names the module shown last.
    ListModule(QWidget *parent, const ListModuleSpec &spec, int &idModulo);

    // Loads the definition, docks, lays out, fills the list with the card's rows
    // and shows a row; `hooks` fills the entry panel.
    void apri(ListModuleHooks &hooks);

    ListModulePart &part() { return m_part; }
    const ListModuleSpec &spec() const { return m_part.spec(); }
    FormHost &host() { return m_host; }
    const FormHost &host() const { return m_host; }
    db::Recordset &rs() const { return m_part.rs(); }
    bool inCaricamento() const { return m_part.inCaricamento(); }
    void segnaModificato() { m_part.segnaModificato(); }
    bool modificato() const { return m_part.modificato(); }

    void resizeEvent(QResizeEvent *event) override;

private:
    FormHost m_host{this};
    ListModulePart m_part;
};
