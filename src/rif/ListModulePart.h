#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

class FormHost;
class ListView;
class QTreeWidgetItem;
class QWidget;
class zebButton;
class zebLabel;
namespace db {
class Recordset;
}

// What tells one list module from another: its module rows, its list and its buttons.
struct ListModuleSpec
{
    int tipoMod = 0;          // tipoMod of the rows it lists
    QString definition;       // the form definition (resource path)
    QString caption;          // "Modulo TE-SP"; also the context of its error boxes
    // The module rows, with "?" for the values carica() binds. Other tables may
    // join in, but only the module table's columns are written back.
    QString query;
    QString idField = QStringLiteral("mrID"); // the module table's key
    struct Column
    {
        QString header;
        int twips;
    };
    Column columns[3];        // row text, sub-item, and the position, shown first
    int fittedColumn = 1;     // 1-based column that takes the list's free width
    int save = 0, nuovo = 1, elimina = 2, chiudi = 3; // indices in zbb()
    int panel = 1, strip = 2; // indices in zbl(): the entry panel, the bottom strip
    // A load shows the row of the module shown last (else "[Nuovo]"); false shows
    // the first row.
    bool mostraUltimo = true;
};

// What a list module's entry panel does for the part.
class ListModuleHooks
{
public:
    virtual ~ListModuleHooks() = default;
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
};

// The list module's work over a form it is given: the list ("N°" first, then one
// row per module, then "[Nuovo]"), the entry panel right above the bottom strip of
// four buttons (save, new, delete, close), the row choice with its save question,
// saving, "Nuovo modulo" and the delete with the renumbering. The form owns the
// host and the docking; the part owns the module recordset.
//
// The save button's Enabled state is the modified flag.
class ListModulePart : public QObject
{
    Q_OBJECT
public:
    // `idModulo` lives as long as the program and names the module shown last.
    ListModulePart(QWidget *form, FormHost &host, const ListModuleSpec &spec, int &idModulo);
    ~ListModulePart() override;

    void setHooks(ListModuleHooks *hooks) { m_hooks = hooks; }

    const ListModuleSpec &spec() const { return m_spec; }
    FormHost &host() const { return m_host; }
    ListView *lv() const;
    zebButton *zbb(int i) const;
    zebLabel *zbl(int i) const;
    db::Recordset &rs() const { return *m_rs; }

    // The buttons' pictures, the list's columns and the buttons' clicks; once the
    // definition is loaded.
    void collega();
    // Fills the list with the rows of the query over `params` and shows a row; every
    // record added later gets the `chiavi` fields (the card's key, the kind...).
    void carica(const QVariantList &params, const QList<std::pair<QString, QVariant>> &chiavi);

    QString chiaveCorrente() const { return m_chiaveCorrente; }
    void setChiaveCorrente(const QString &key) { m_chiaveCorrente = key; }
    int righeVisibili() const { return m_righeVisibili; }
    int idModulo() const { return m_idModulo; }
    bool inCaricamento() const { return m_inCaricamento; }
    // The row of a key, nullptr when none.
    QTreeWidgetItem *rigaDi(const QString &key) const;
    // The module rows, "[Nuovo]" left out.
    int moduli() const;

    void segnaModificato();
    bool modificato() const;

    // The buttons' jobs, also run by the tests' clicks.
    // True when nothing was saved (a check refused it or the database did).
    bool salvaModulo();
    void nuovoModulo();
    void eliminaModulo();
    // Yes, No, Cancel on a changed module; false to stay (Cancel or a refused save).
    bool chiediSalvataggio();

    // Shows a row as a click does; `prompt` false skips the save prompt.
    void mostraRiga(QTreeWidgetItem *item, bool prompt = true);
    // Selects and shows the row of `item` without raising its click.
    void selezionaRiga(QTreeWidgetItem *item);
    // Refits the fitted column after a row was added (true) or removed.
    void adatta(bool added);
    // The panel right above the bottom strip, the list down to it, the buttons
    // spread over the strip.
    void disponi();
    // The form's new size: disponi(), then the rows that fit measured again.
    void ridimensionato();

signals:
    // A module was saved for the first time / deleted.
    void moduloAggiunto();
    void moduloEliminato();

private:
    void riselezionaCorrente();
    void aggiungiVoceNuovo();
    void numera(int from);
    void riempiLista(const QVariantList &params);

    QWidget *m_form;
    FormHost &m_host;
    const ListModuleSpec &m_spec;
    int &m_idModulo;
    ListModuleHooks *m_hooks = nullptr;
    std::unique_ptr<db::Recordset> m_rs;
    QList<std::pair<QString, QVariant>> m_chiavi;
    QString m_chiaveCorrente;
    int m_righeVisibili = 0;
    bool m_inCaricamento = false;
};
