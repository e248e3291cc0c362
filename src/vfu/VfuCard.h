#pragma once

#include "app/core/Docking.h"
#include "controls/form/FormHost.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

#include <memory>

class ModuleHandOver;
class comboKgt;
class Label;
class TabStrip;
class zebButton;
class zebGrid;
class zebLabel;
class zebText;
struct ErrorInfo;
struct VfuKind;
namespace db {
class Recordset;
}

// The vehicle cards AUT, ROT and FRA of the current declaration: one form, laid out
// by its kind's definition, with the received and produced waste grids (RecVfu
// rows, Posizione 1 and 2) and the card's quantities (the SezVfu row).
//
// The save writes the SezVfu row and its RecVfu rows in one transaction; a stored
// row the grids do not show (a code off the card's list, a Posizione other than 1
// and 2) is neither shown nor touched, and a grid row left as loaded is not rewritten.
class VfuCard : public QWidget, public DockHost
{
    Q_OBJECT
public:
    VfuCard(const VfuKind &kind, QWidget *parent = nullptr);
    ~VfuCard() override;

    const VfuKind &kind() const { return m_kind; }
    // vfuID of the card shown; 0 while it has no SezVfu row.
    qint64 idScheda() const { return m_idScheda; }
    int tabCorrente() const { return m_tabCorrente; }
    // The height, in twips, collapsed to the title strip; collapsed() while it has it.
    int altezzaRidotta() const { return m_altezzaRidotta; }
    bool collapsed() const;
    // The card activated again once its module form is gone.
    void resume() override;

    zebLabel *zbl(int i) const;
    zebLabel *zblPan(int i) const;
    zebLabel *zblRT() const;
    zebLabel *zblRot() const;
    TabStrip *ts() const;
    zebGrid *zbg(int i) const;
    zebText *zbt(int i) const;
    comboKgt *kgt(int i) const;
    zebButton *zbb(int i) const;
    FormHost &host() { return m_host; }

    // False when saved; true when not (a database error, shown, leaves the card as it was).
    bool salvaScheda();

private:
    void layoutCard();
    void caricaRighe();
    void caricaScheda();
    void ricordaRighe();
    bool rigaInvariata(int grid, int row) const;
    bool rigaSpeciale(int grid, int row) const;
    int rigaDelCodice(int grid, const QString &code) const;
    bool salvaRighe(qint64 vfuID, ErrorInfo &error);
    bool controllaScheda() const { return true; }
    void segnaModificato();
    void tsClick();
    void zbbClick(int index);
    void eliminaScheda();
    void apriModulo(int index);
    void enableSaved(bool on);

    const VfuKind &m_kind;
    FormHost m_host{this};
    std::unique_ptr<db::Recordset> m_rs;
    qint64 m_idScheda = 0;
    int m_tabCorrente = 0;
    int m_altezzaRidotta = 0;
    std::unique_ptr<ModuleHandOver> m_consegna;
    QVariant m_valoreCella;
    // The quantity and unit texts of each grid row as last loaded or saved.
    QList<QPair<QString, QString>> m_shown[2];
};
