#pragma once

#include "platform/db/StoredValue.h"
#include "vfu/TabbedCard.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QVariant>

#include <memory>

class ModuleHandOver;
class zebGrid;
struct VfuKind;

// The vehicle cards AUT, ROT and FRA of the current declaration: one form, laid out
// by its kind's definition, with the received and produced waste grids (RecVfu
// rows, Posizione 1 and 2) and the card's quantities (the SezVfu row).
//
// The save writes the SezVfu row and its RecVfu rows in one transaction; a stored
// row the grids do not show (a code off the card's list, a Posizione other than 1
// and 2) is neither shown nor touched, and a grid row left as loaded is not rewritten.
// A stored row the save updates or deletes must be as the card loaded it (quantity
// and unit as stored), and the row of a grid row the user changed must still be
// there: else the save fails as changed by another program.
class VfuCard : public TabbedCard
{
    Q_OBJECT
public:
    VfuCard(const VfuKind &kind, QWidget *parent = nullptr);
    ~VfuCard() override;

    const VfuKind &kind() const { return m_kind; }
    // The height, in twips, collapsed to the title strip; collapsed() while it has it.
    int altezzaRidotta() const { return m_altezzaRidotta; }
    bool collapsed() const;
    // The card activated again once its module form is gone.
    void resume() override;

    zebLabel *zblPan(int i) const;
    zebLabel *zblRT() const;
    zebLabel *zblRot() const;
    zebGrid *zbg(int i) const;

private:
    // A stored row shown in a grid row: where, and its qta and Umi as stored.
    struct RigaLetta
    {
        int grid = 0;
        int row = 0;
        QList<db::StoredValue> stored;
    };
    static RigaLetta rigaLetta(const db::Recordset &rs, int grid, int row);

    void layoutCard();
    void caricaRighe();
    void caricaScheda();
    void ricordaRighe();
    bool rigaInvariata(int grid, int row) const;
    bool rigaSpeciale(int grid, int row) const;
    int rigaDelCodice(int grid, const QString &code) const;
    void enableSaved(bool on);

    zebLabel *pannelloTab(int i) const override { return zblPan(i); }
    void scriviCampi() override;
    bool salvaRighe(qint64 vfuID, ErrorInfo &error) override;
    void dopoSalvataggio(qint64 vfuID, bool nuova) override;
    void eliminaScheda() override;
    void apriModulo(int index) override;

    const VfuKind &m_kind;
    int m_altezzaRidotta = 0;
    std::unique_ptr<ModuleHandOver> m_consegna;
    QVariant m_valoreCella;
    // The quantity and unit texts of each grid row as last loaded or saved.
    QList<QPair<QString, QString>> m_shown[2];
    // By rvID: the rows shown as loaded (or as last saved), and as the pending save left them.
    QHash<qint64, RigaLetta> m_caricate, m_scritte;
};
