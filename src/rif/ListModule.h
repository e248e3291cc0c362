#pragma once

#include "controls/form/FormHost.h"

#include <QString>
#include <QWidget>

#include <memory>

class ListView;
class QTreeWidgetItem;
class zebButton;
class zebLabel;
namespace db {
class Recordset;
}

// What tells one list module from another: its module rows, its list and its buttons.
struct ListModuleSpec
{
    int tipoMod = 0;          // ModRif.tipoMod of the rows it lists
    QString definition;       // the form definition (resource path)
    QString caption;          // "Modulo TE-SP"; also the context of its error boxes
    // The card's rows, "?" the card's key, in mrID order. Other tables may join in,
    // but only ModRif's columns are written back.
    QString query;
    struct Column
    {
        QString header;
        int twips;
    };
    Column columns[3];        // row text, sub-item, and the position, shown first
    int fittedColumn = 1;     // 1-based column that takes the list's free width
    int save = 0, nuovo = 1, elimina = 2, chiudi = 3; // indices in zbb()
};

// A module that lists the card's module rows of one kind above an entry panel for
// the row shown: the list ("N°" first, then one row per module, then "[Nuovo]"),
// the panel right above the bottom strip of four buttons (save, new, delete, close).
//
// A subclass names its own entry fields: it shows the current record or empties
// them, checks them, writes them into the current record, and builds a list row
// from the current record. It calls apri() at the end of its constructor.
//
// The save button's Enabled state is the modified flag.
class ListModule : public QWidget
{
    Q_OBJECT
public:
    ~ListModule() override;

    ListView *lv() const;
    zebButton *zbb(int i) const;
    zebLabel *zbl(int i) const;

    QString chiaveCorrente() const { return m_chiaveCorrente; }
    int righeVisibili() const { return m_righeVisibili; }
    // The row of a key, nullptr when none.
    QTreeWidgetItem *rigaDi(const QString &key) const;

    // The buttons' jobs, also run by the tests' clicks.
    // True when nothing was saved (a check refused it or the database did).
    bool salvaModulo();
    void nuovoModulo();
    void eliminaModulo();
    // Yes, No, Cancel on a changed module; false to stay (Cancel or a refused save).
    bool chiediSalvataggio();

protected:
    // `idModulo` lives as long as the program and names the module shown last.
    ListModule(QWidget *parent, const ListModuleSpec &spec, int &idModulo);

    // Loads the definition, docks, lays out, fills the list and shows a row.
    void apri();

    const ListModuleSpec &spec() const { return m_spec; }
    FormHost &host() { return m_host; }
    const FormHost &host() const { return m_host; }
    db::Recordset &rs() const { return *m_rs; }
    int idModulo() const { return m_idModulo; }
    bool inCaricamento() const { return m_inCaricamento; }
    void setChiaveCorrente(const QString &key) { m_chiaveCorrente = key; }
    void segnaModificato();
    bool modificato() const;

    // The list row of the current record: key, text, sub-item and tag; false leaves
    // the record out of the list.
    virtual bool rigaModulo(QString &key, QString &text, QString &subItem, QString &tag) = 0;
    // The bookmark of the record of a module row.
    virtual qint64 bookmarkDi(const QTreeWidgetItem *item) const = 0;
    // The panel for the current record / for a new entry.
    virtual void mostraModulo() = 0;
    virtual void mostraNuovo() = 0;
    // Runs after any row was shown.
    virtual void dopoMostra() {}
    // Shows its message and moves the focus when the entry is incomplete.
    virtual bool controllaModulo() = 0;
    // Writes the entry into the current record; `nuovo` for a record being added.
    virtual void scriviModulo(bool nuovo) = 0;
    // After a write: key, text, sub-item and tag of the row saved.
    virtual void rigaSalvata(QTreeWidgetItem *item, bool nuovo) = 0;
    // After a save that wrote the record.
    virtual void dopoSalvataggio() {}
    // The control that takes the focus after "Nuovo modulo".
    virtual void focusNuovo() = 0;

    // Shows a row as a click does; `prompt` false skips the save prompt.
    void mostraRiga(QTreeWidgetItem *item, bool prompt = true);
    // Selects and shows the row of `item` without raising its click.
    void selezionaRiga(QTreeWidgetItem *item);
    // Refits the fitted column after a row was added (true) or removed.
    void adatta(bool added);
    void resizeEvent(QResizeEvent *event) override;

private:
    void disponi();
    void riselezionaCorrente();
    void aggiungiVoceNuovo();
    void numera(int from);
    void riempiLista();

    const ListModuleSpec &m_spec;
    int &m_idModulo;
    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    QString m_chiaveCorrente;
    int m_righeVisibili = 0;
    bool m_inCaricamento = false;
};
