#pragma once

#include "rif/ListModulePart.h"
#include "platform/text/Currency.h"

#include <QObject>

class comboKgt;
class zebText;

// The transporter entry of the TE modules, for a list module part: tax code zbt(0)
// with the registry button zbb(0), name zbt(1) and, when the module has one, the
// quantity zbt(2) with its unit kgt. A typed code already listed shows its row; one
// of 11 or 16 characters is looked up in the firm registry, and a firm missing there
// is registered with code and name (salvaDitta 0) when its module is first saved.
// The tax code of a saved module is never rewritten.
class Trasportatori : public QObject, public ListModuleHooks
{
    Q_OBJECT
public:
    Trasportatori(ListModulePart &part, bool quantita);

    // The boxes' checks, Enter as Tab and the registry button; once the definition
    // is loaded.
    void collega();

    zebText *zbt(int i) const;
    comboKgt *kgt() const;
    zebText *tappo() const;
    bool dittaTrovata() const { return m_dittaTrovata; }
    // The registry button's job.
    void listaDitte();

    bool rigaModulo(QString &key, QString &text, QString &subItem, QString &tag) override;
    qint64 bookmarkDi(const QTreeWidgetItem *item) const override;
    void mostraModulo() override;
    void mostraNuovo() override;
    void dopoMostra() override;
    bool controllaModulo() override;
    void scriviModulo(bool nuovo) override;
    void rigaSalvata(QTreeWidgetItem *item, bool nuovo) override;
    void dopoSalvataggio() override;
    void focusNuovo() override;

private:
    void codFiscValidate(bool &cancel);
    // A saved module with unsaved changes is asked about before another code takes
    // its place; false puts its own code back.
    bool lasciaModulo();
    bool cercaCodiceFiscale();
    void abilitaCodice(bool on);
    void mostraQuantita(const QVariant &qta, const QVariant &umi);

    ListModulePart &m_part;
    const bool m_quantita;
    bool m_dittaTrovata = false;
    // The stored quantity and what the box showed of it: written back as stored
    // until a key edits the box (it may not hold every stored value).
    Currency m_qtaLetta;
    QVariant m_qtaMostrata;
    bool m_qtaToccata = false;
};
