#pragma once

#include "rif/ListModule.h"

#include <QHash>
#include <QStringList>

class comboCom;
class comboKgt;
class OptionButton;
class zebText;

// Module RE-SP: the municipalities where the card's waste was produced outside
// the local unit, one ModRif row each (tipoMod 5) with the activity that produced
// it (Privati 1 to 3) and the quantity with its unit. A municipality may be listed
// once; rows whose municipality the reference tables lack are not listed.
class RE_SP : public ListModule, private ListModuleHooks
{
    Q_OBJECT
public:
    explicit RE_SP(QWidget *parent = nullptr);

    comboCom *cmbComune() const;
    zebText *zbt(int i) const;
    comboKgt *kgt() const;
    OptionButton *optAtt(int i) const;

    // The module shown last, for the program's run.
    static int idModulo;

protected:
    bool rigaModulo(QString &key, QString &text, QString &subItem, QString &tag) override;
    qint64 bookmarkDi(const QTreeWidgetItem *item) const override;
    void mostraModulo() override;
    void mostraNuovo() override;
    bool controllaModulo() override;
    void scriviModulo(bool nuovo) override;
    void rigaSalvata(QTreeWidgetItem *item, bool nuovo) override;
    void focusNuovo() override;

private:
    QString tagComune() const;
    int attivita() const;
    void leggiNomi();

    // Municipality and province names of the card's rows, by mrID.
    QHash<qint64, QStringList> m_nomi;
    bool m_nomiLetti = false;
};
