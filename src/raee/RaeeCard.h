#pragma once

#include "vfu/TabbedCard.h"

#include <QString>
#include <QVariant>

#include <memory>

class CheckBox;
class ImageCombo;
class ModuleHandOver;
class OptionButton;
class RaeeGrid;
class zebGrid;
struct RaeeKind;

// The WEEE cards TRA and CR of the current declaration: one card per WEEE category
// 1 to 10, chosen in cmbCat, each a SezRaee row with its waste rows (RecRaee) in one
// grid per panel (RaeeGrid) and its modules opened below the card.
//
// The save writes the card row, its waste rows and the deletion of the modules of the
// removed codes in one transaction.
class RaeeCard : public TabbedCard
{
    Q_OBJECT
public:
    RaeeCard(const RaeeKind &kind, QWidget *parent = nullptr);
    ~RaeeCard() override;

    // The category each card type showed last is kept for the run; this forgets it,
    // as at the program's start.
    static void dimenticaCategorie();

    const RaeeKind &kind() const { return m_kind; }
    QString chiaveCategoria() const;
    QString titoloScheda() const { return m_titoloScheda; }
    int altezzaRidotta() const { return m_altezzaRidotta; }
    bool collapsed() const;
    void resume() override;

    zebLabel *pannello(int i) const;
    ImageCombo *cmbCat() const;
    CheckBox *chkStima() const;
    OptionButton *optAtt(int i) const;
    // TRA: 0 received, 1 produced; CR: 0, the one grid.
    zebGrid *zbg(int i) const;
    zebLabel *zblMess(int i) const;
    RaeeGrid *griglia(int i) const;

private:
    void layoutCard();
    void segnaCategorie();
    void mostraScheda();
    void mostraCampi();
    void caricaCodici();
    void caricaRighe();
    void cmbCatClick();
    void selezionaCategoria(const QString &key);
    void abilitaPulsanti(bool salvata, bool mg);
    void optAttClick();
    bool eliminaModuliRifiuti(qint64 srID, const QString &codici, ErrorInfo &error);
    QVariant quantitaDaSalvare(int i) const;

    zebLabel *pannelloTab(int i) const override { return pannello(i); }
    void scriviCampi() override;
    bool salvaRighe(qint64 srID, ErrorInfo &error) override;
    void dopoRipristino() override;
    void dopoSalvataggio(qint64 srID, bool nuova) override;
    void eliminaScheda() override;
    void apriModulo(int index) override;

    const RaeeKind &m_kind;
    std::unique_ptr<ModuleHandOver> m_consegna;
    std::unique_ptr<RaeeGrid> m_griglie[2];
    QString m_titoloScheda;
    int m_altezzaRidotta = 0;
    bool m_inCaricamento = false;
    bool m_apertura = false;
    QString m_chiaveInMostra;
    // The card's two quantities as stored and as shown: a box left as shown writes
    // the stored value back, whatever the box can hold.
    QVariant m_qtaSalvata[2];
    QVariant m_qtaMostrata[2];
};
