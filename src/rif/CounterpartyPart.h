#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

class comboCom;
class comboKgt;
class Control;
class FormHost;
class hNav;
class OptionButton;
class zebButton;
class zebCombo;
class zebLabel;
class zebText;
struct ErrorInfo;
namespace db {
class Recordset;
}

// What tells one module form with a counterparty from another: its rows, its
// controls' indices and texts. The forms own the layout in their definitions.
struct CounterpartyDescriptor
{
    QString definition;        // resource of the form definition
    // Rows: SELECT * FROM table WHERE (parentKey = parentId() AND kindColumn = kind) ORDER BY orderBy.
    QString table;
    QString key;
    QString parentKey;
    QString kindColumn;
    int kind = 0;
    QString orderBy;
    std::function<qint64()> parentId;
    // Option buttons opt(i) of the origin; optPrivati -1 without private persons.
    int optPrivati = -1;
    int optItalia = 0;
    int optEstero = 1;
    // A new module always starts in Italy (else it keeps the origin shown).
    bool nuovoInItalia = false;
    // The private-persons module reached by choosing "Privati" keeps the other two
    // options enabled, so that it can become a firm module.
    bool privatiConvertibile = false;
    // Text boxes beyond the fixed ones (0 tax code, 1 name, 2 province, 3 street,
    // 4 number, 5 CAP); -1 when the form has none.
    int boxRegCE = -1;
    int boxQuantity = 0;
    bool capTyped = true;
    // Quantities by activity of a counterparty abroad, each with the unit list
    // kgt(k + 1); at least one must be above 0.
    QList<int> activityBoxes;
    QString activityMessage;
    // Buttons zbb(i); btnRegCE -1 without the regulation-code list.
    int btnList = 0, btnRegistry = 1, btnRegCE = 2, btnSave = 3, btnNew = 4, btnDelete = 6, btnClose = 5;
    // Panels zbl(i).
    int panelItaly = 2, panelAbroad = 3, panelQuantity = 4;
    QString listCaption;       // caption of the list of modules
    int compactBelow = 0;      // available height (twips) under which the layout is compact
};

// The counterparty of a navigator module: modules identified by their tax code,
// found in and registered into the firm registry, with a seat in Italy or a country
// abroad (and, for some forms, private persons as a whole). It works on the controls
// of the host it is given, over the recordset it is given; the form that owns both
// places itself and answers the hooks.
class CounterpartyPart : public QObject
{
    Q_OBJECT
public:
    enum class Origine { Privati, Italia, Estero };

    // What the owning form adds to the shared behaviour.
    class Hooks
    {
    public:
        virtual ~Hooks() = default;
        // The panel an origin shows in the compact layout.
        virtual void compactShow(Origine origine) = 0;
        // "Chiudi".
        virtual void chiudi() = 0;
        // Columns of a new module row beyond its parent key and kind.
        virtual void nuovaRiga(db::Recordset &) {}
        // Rows written with the module row, in its transaction; false undoes the save.
        virtual bool scriviRighe(qint64 idModulo, ErrorInfo &error);
        // That transaction committed.
        virtual void righeSalvate() {}
        // A module was shown or started, before any focus is given.
        virtual void moduloMostrato() {}
        // The checks are about to put the focus on a control of the module.
        virtual void primaDelFuoco() {}
        // The code's first module was saved (true) or its last one deleted (false).
        virtual void moduliPresenti(bool presenti);
    };

    CounterpartyPart(FormHost &host, const CounterpartyDescriptor &descriptor, db::Recordset &records, Hooks &hooks,
                     QObject *parent = nullptr);

    // Button pictures, the controls' handlers, the countries, the origin's rules.
    void prepara();
    // Opens the modules of `sql` (bound `params`) and shows the last, or starts a new one.
    void apri(const QString &sql, const QVariantList &params);
    // The bottom buttons spread evenly between "Salva modulo" and "Chiudi" over `inner` twips.
    void spaziaPulsanti(int inner);
    void setCompact(bool compact) { m_compact = compact; }
    // The usual compact arrangement: the panel abroad takes the Italian panel's place
    // and the quantity strip moves up to where the panel abroad was.
    void sovrapponiPannelli();
    // In that arrangement, the panel of `origine`.
    void mostraPannelloOrigine(Origine origine);

    int idModulo() const { return m_idModulo; }
    QString codFiscModulo() const { return m_codFiscModulo; }
    bool dittaTrovata() const { return m_dittaTrovata; }
    bool privatiPresente() const { return m_privatiPresente; }
    bool compact() const { return m_compact; }
    bool modified() const;
    Origine origine() const;
    const CounterpartyDescriptor &descriptor() const { return m_d; }
    db::Recordset &records() const { return m_rs; }

    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    zebLabel *zbl(int i) const;
    OptionButton *opt(int i) const;
    comboKgt *kgt(int i) const;
    comboCom *cmbCom() const;
    zebCombo *cmbNaz() const;
    hNav *nav() const;

    void mostraModulo(bool posiziona);
    void nuovoModulo();
    // True when the caller may leave the module shown.
    bool chiediSalvataggio();
    // True when the focus stays in the tax-code box.
    bool validaCodiceFiscale();
    void cercaCodiceFiscale();
    bool controllaModulo();
    // True when nothing was saved (refused by the checks or by the database).
    bool salvaModulo();
    void eliminaModulo();
    void segnaModificato();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void connectControls();
    void selectOrigin(Origine origine);
    void selectQuietly(Origine origine);
    void optClick(int i);
    void originChosen(Origine origine);
    void enableOrigin(Origine origine);
    void zbtValidate(int i, bool &cancel);
    void cmbComValidate(bool &cancel);
    void cmbNazValidate(bool &cancel);
    void navClick(bool &cancel, int &button);
    void zbbClick(int i);
    void listaModuli();
    void listaDitte();
    void listaRegCE();
    void nuovoDaCapo();
    bool scrivi(bool adding, bool privati, ErrorInfo &error);
    void registraDitta();
    bool rowIsPrivati() const;
    Control *focusAfterSave() const;
    QList<comboKgt *> unitLists() const;

    FormHost &m_host;
    CounterpartyDescriptor m_d;
    db::Recordset &m_rs;
    Hooks &m_hooks;
    int m_idModulo = 0;
    QString m_codFiscModulo;
    bool m_dittaTrovata = false;
    bool m_privatiPresente = false;
    bool m_inCaricamento = false;
    bool m_compact = false;
    bool m_settingOption = false;
    bool m_eatRelease = false; // the release of a click taken by an option
};
