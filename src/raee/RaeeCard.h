#pragma once

#include "app/core/Docking.h"
#include "controls/form/FormHost.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <memory>

class CheckBox;
class ImageCombo;
class ModuleHandOver;
class OptionButton;
class RaeeGrid;
class TabStrip;
class comboKgt;
class zebButton;
class zebGrid;
class zebLabel;
class zebText;
struct ErrorInfo;
struct RaeeKind;
namespace db {
class Recordset;
}

// The WEEE cards TRA and CR of the current declaration: one card per WEEE category
// 1 to 10, chosen in cmbCat, each a SezRaee row with its waste rows (RecRaee) in one
// grid per panel (RaeeGrid) and its modules opened below the card.
//
// The save writes the card row, its waste rows and the deletion of the modules of the
// removed codes in one transaction.
class RaeeCard : public QWidget, public DockHost
{
    Q_OBJECT
public:
    RaeeCard(const RaeeKind &kind, QWidget *parent = nullptr);
    ~RaeeCard() override;

    // The category each card type showed last is kept for the run; this forgets it,
    // as at the program's start.
    static void dimenticaCategorie();

    const RaeeKind &kind() const { return m_kind; }
    qint64 idScheda() const { return m_idScheda; }
    QString chiaveCategoria() const;
    QString titoloScheda() const { return m_titoloScheda; }
    int altezzaRidotta() const { return m_altezzaRidotta; }
    int tabCorrente() const { return m_tabCorrente; }
    bool collapsed() const;
    // The check run before a save: never refuses.
    bool controllaScheda() const { return true; }
    // False when saved; true when not (a database error, shown, leaves the card as it was).
    bool salvaScheda();
    void resume() override;

    zebLabel *zbl(int i) const;
    zebLabel *pannello(int i) const;
    TabStrip *ts() const;
    ImageCombo *cmbCat() const;
    CheckBox *chkStima() const;
    OptionButton *optAtt(int i) const;
    zebText *zbt(int i) const;
    comboKgt *kgt(int i) const;
    zebButton *zbb(int i) const;
    // TRA: 0 received, 1 produced; CR: 0, the one grid.
    zebGrid *zbg(int i) const;
    zebLabel *zblMess(int i) const;
    RaeeGrid *griglia(int i) const;
    FormHost &host() { return m_host; }

private:
    void layoutCard();
    void segnaCategorie();
    void mostraScheda();
    void mostraCampi();
    void caricaCodici();
    void caricaRighe();
    void cmbCatClick();
    void selezionaCategoria(const QString &key);
    void segnaModificato();
    void abilitaPulsanti(bool salvata, bool mg);
    void zbbClick(int index);
    void eliminaScheda();
    void apriModulo(int index);
    void tsClick();
    void optAttClick();
    bool eliminaModuliRifiuti(qint64 srID, const QString &codici, ErrorInfo &error);
    QVariant quantitaDaSalvare(int i) const;

    const RaeeKind &m_kind;
    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    std::unique_ptr<ModuleHandOver> m_consegna;
    std::unique_ptr<RaeeGrid> m_griglie[2];
    qint64 m_idScheda = 0;
    QString m_titoloScheda;
    int m_altezzaRidotta = 0;
    int m_tabCorrente = 0;
    bool m_inCaricamento = false;
    bool m_apertura = false;
    QString m_chiaveInMostra;
    // The card's two quantities as stored and as shown: a box left as shown writes
    // the stored value back, whatever the box can hold.
    QVariant m_qtaSalvata[2];
    QVariant m_qtaMostrata[2];
};
