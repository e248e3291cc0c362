#pragma once

#include "app/core/Docking.h"
#include "controls/form/FormHost.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class Currency;
class TabStrip;
class comboKgt;
class zebButton;
class zebLabel;
class zebText;
struct ErrorInfo;
namespace db {
class Recordset;
}

// Stored quantities of the vehicle and WEEE cards and their rows.
namespace schede {
// The number a stored quantity holds (Currency or a plain number).
double numberOf(const QVariant &v);
// A stored quantity as Currency, whatever type the column gave.
Currency storedCurrency(const QVariant &v);
// Vertical pixels in twips (15 a pixel before the metrics are measured).
int twips(int pixels);
} // namespace schede

// What the vehicle and WEEE cards share: one row of their table, the tab strip `ts`
// over one panel a tab, the buttons zbb(0) "Salva scheda", zbb(1) "Elimina scheda",
// zbb(2) "Chiudi" and the module buttons after them, the question on closing a
// modified card, and the save of the card row with its rows in one transaction.
class TabbedCard : public QWidget, public DockHost
{
public:
    // The card's table: SezVfu with vfuTipo and vfuID, SezRaee with srTipo and srID.
    struct Tabella
    {
        QString caption;
        QString campoTipo;
        int tipo = 0;
        QString chiave;
    };

    ~TabbedCard() override;

    // The key of the card shown; 0 while it has no row.
    qint64 idScheda() const { return m_idScheda; }
    int tabCorrente() const { return m_tabCorrente; }
    // The check run before a save: never refuses.
    bool controllaScheda() const { return true; }
    // False when saved; true when not (a database error, shown, leaves the card as it was).
    bool salvaScheda();

    zebLabel *zbl(int i) const;
    TabStrip *ts() const;
    zebText *zbt(int i) const;
    comboKgt *kgt(int i) const;
    zebButton *zbb(int i) const;
    FormHost &host() { return m_host; }

protected:
    TabbedCard(Tabella tabella, QWidget *parent);

    // Loads the definition: caption, icon and button pictures; the frame fixed over
    // the client area, asking to save a modified card when it closes.
    void caricaForm(const QString &definition, int formId);
    // Tab strip, buttons, and text boxes and unit lists that mark the card modified.
    void collegaControlli();
    void segnaModificato();

    virtual zebLabel *pannelloTab(int i) const = 0;
    // The save's steps in the transaction: the card row's own fields, then its rows.
    virtual void scriviCampi() = 0;
    virtual bool salvaRighe(qint64 id, ErrorInfo &error) = 0;
    // After a rolled back save, the recordset read again.
    virtual void dopoRipristino() {}
    // After the save of the row `id` (`nuova` when the save added it).
    virtual void dopoSalvataggio(qint64 id, bool nuova) = 0;
    virtual void eliminaScheda() = 0;
    virtual void apriModulo(int index) = 0;

    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    qint64 m_idScheda = 0;
    int m_tabCorrente = 0;

private:
    void tsClick();
    void zbbClick(int index);

    Tabella m_tabella;
};
