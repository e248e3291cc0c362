#pragma once

#include "rif/ListModule.h"

class zebText;

// Module TE-SP: the card's transporters, one ModRif row each (tipoMod 3), by tax
// code and name. A typed code already listed shows its row; one of 11 or 16
// characters is looked up in the firm registry, and a firm missing there is
// registered with code and name when its module is first saved.
class TE_SP : public ListModule
{
    Q_OBJECT
public:
    explicit TE_SP(QWidget *parent = nullptr);

    zebText *zbt(int i) const;
    zebText *tappo() const;
    bool dittaTrovata() const { return m_dittaTrovata; }
    // The registry button's job.
    void listaDitte();

    // The module shown last, for the program's run.
    static int idModulo;

protected:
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

    bool m_dittaTrovata = false;
};
