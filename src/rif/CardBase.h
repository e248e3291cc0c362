#pragma once

#include "app/core/Docking.h"
#include "controls/form/FormHost.h"
#include "rif/BottomStrip.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <utility>

class comboKgt;
class hNav;
class zebButton;
class zebLabel;
class zebText;
namespace db {
class Recordset;
}

// What tells one card of the special-waste communication from another: its table,
// its controls by index, its codes and its texts. The card's definition names the
// controls zbt(0) (waste code), zbt(1) (description), zbb(0) (list), zbb(1) (tree),
// nav, the panels zbl(n) and the quantity boxes zbt(i) with their unit lists
// kgt(i - quantities.first), each bound to its column through Field.
struct CardDescriptor
{
    int formId = 0;
    QString definition;   // ":/forms/SezRif.form"
    QString table;        // "SezRif"
    QString key;          // "rifID"
    int listCode = 0;     // 80, 81
    int treeCode = 0;     // 90, 91
    QString listCaption;  // "Lista delle schede RIF inserite"
    QString newCaption;   // navigator caption of a new card
    QString existsPrompt; // first line of the question on a code already entered
    QString deleteWhat;   // "scheda RIF e relativi moduli,"
    int firstPanel = 1;   // zbl index of the first panel below the header
    int strip = 0;        // zbl index of the bottom button strip
    int saveButton = 0, newButton = 0, deleteButton = 0, closeButton = 2;
    // Module buttons (zbb index, module code); a code listed in `newCardModules`
    // may be opened on a new card with a code, which is saved first.
    QList<std::pair<int, int>> moduleButtons;
    QList<int> newCardModules;
    QList<int> quantities; // zbt indices of the quantity boxes, in order
    // A quantity of 0 is refused at saving (with the box's MsgRequired) instead of
    // asked about; a new card is saved with the code box's value, the check
    // reporting an empty code.
    bool quantitaObbligatoria = false;
};

// A card of the special-waste communication: one row of its table at a time, with
// a navigator over the rows of the current declaration, a waste code typed or taken
// from the tree or the list of cards, and the modules opened below itself
// (app/core/Docking.h). The save button's Enabled is the modified flag.
//
// A subclass passes its descriptor, then calls carica() at the end of its
// constructor; it sets its own hand-over key in consegnaScheda() and, in its
// destructor, what the card leaves behind.
class CardBase : public QWidget, public DockHost
{
    Q_OBJECT
public:
    CardBase(QWidget *parent, const CardDescriptor &descriptor);
    ~CardBase() override;

    zebText *zbt(int i) const;
    zebButton *zbb(int i) const;
    zebLabel *zbl(int i) const;
    comboKgt *kgt(int i) const;
    hNav *nav() const;
    const CardDescriptor &descriptor() const { return m_d; }

    int idScheda() const { return m_idScheda; }
    QString codScheda() const { return m_codScheda; }
    // Collapsed height in twips: the first panel's top plus the caption bar and the
    // border of this form's frame.
    int altezzaRidotta() const { return m_altezzaRidotta; }
    bool collapsed() const;
    bool modified() const;

    void mostraScheda();
    // 0 a new card of the code in the code box, 1 without code (the box keeps the
    // text), 2 with the code box emptied.
    void nuovaScheda(int mode);
    void nuovaSchedaPerCodice();
    void posizionaScheda();
    bool controllaScheda();
    // True when the save was refused.
    bool salvaScheda();
    void eliminaScheda();
    // True when the caller may go on (saved, or the changes dropped).
    bool chiediSalvataggio();
    void segnaModificato();
    void apriModulo(int code);
    void resume() override;

protected:
    // Loading steps from the row set on: opens the rows and shows the card the
    // hand-over key names, the last one otherwise.
    void carica(int idCorrente);
    // Hands the card shown to the modules (quvClass.RifID, IntID).
    virtual void consegnaScheda() {}

private:
    void connectControls();
    void layoutControls();
    void collapse();
    void expand();
    void setHeaderEnabled(bool on);
    void aggiornaPulsanti();
    void codiceValidate(bool &cancel);
    void quantitaValidate(int i, bool &cancel);
    void unitaValidate(int i, bool &cancel);
    void navClick(bool &cancel, int &button);
    void zbbClick(int i);
    void queryUnload(bool &cancel, int unloadMode);
    bool scriviRiga(bool adding);
    QString sqlLista() const;

    const CardDescriptor &m_d;
    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    int m_idScheda = 0;
    QString m_codScheda;
    int m_altezzaRidotta = 0;
    bool m_loading = false;
    bool m_opening = false;
};
