#pragma once

#include "controls/form/FormHost.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class comboCom;
class comboKgt;
class hNav;
class OptionButton;
class zebButton;
class zebCombo;
class zebLabel;
class zebText;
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
    std::function<int()> parentId;
    // Option buttons opt(i) of the origin; optPrivati -1 without private persons.
    int optPrivati = -1;
    int optItalia = 0;
    int optEstero = 1;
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

// A navigator module whose modules are counterparties identified by their tax
// code, found in and registered into the firm registry, with a seat in Italy or a
// country abroad (and, for some forms, private persons as a whole). Docks itself
// below the card that opened it.
class Counterparty : public QWidget
{
    Q_OBJECT
public:
    enum class Origine { Privati, Italia, Estero };

    ~Counterparty() override;

    // State shown to tests and to the twin forms.
    int idModulo() const { return m_idModulo; }
    QString codFiscModulo() const { return m_codFiscModulo; }
    bool dittaTrovata() const { return m_dittaTrovata; }
    bool privatiPresente() const { return m_privatiPresente; }
    int altezzaDisponibile() const { return m_altezzaDisponibile; }
    bool compact() const { return m_compact; }
    bool modified() const;
    Origine origine() const;
    const CounterpartyDescriptor &descriptor() const { return m_d; }
    db::Recordset &records() const { return *m_rs; }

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
    Counterparty(const CounterpartyDescriptor &descriptor, QWidget *parent);
    // Builds, docks and fills the form; the subclass calls it from its constructor.
    void carica();
    // The compact layout when the form opens, and the panel an origin shows in it.
    virtual void compactOpen() = 0;
    virtual void compactShow(Origine origine) = 0;
    void resizeEvent(QResizeEvent *event) override;
    const FormHost &host() const { return m_host; }

private:
    void connectControls();
    void placeControls();
    void placeWidths();
    void selectOrigin(Origine origine);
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
    void queryUnload(bool &cancel, int unloadMode);
    bool rowIsPrivati() const;
    Control *focusAfterSave() const;
    QList<comboKgt *> unitLists() const;

    CounterpartyDescriptor m_d;
    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    int m_idModulo = 0;
    QString m_codFiscModulo;
    bool m_dittaTrovata = false;
    bool m_privatiPresente = false;
    bool m_inCaricamento = false;
    bool m_compact = false;
    bool m_settingOption = false;
    int m_altezzaDisponibile = 0;
};
