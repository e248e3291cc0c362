#pragma once

#include "vfu/ModuleForm.h"

#include <memory>

class MgPanel;
class zebLabel;

// What tells the management module of a vehicle card from its WEEE twin; the
// tables come with the family's communication.
struct MgDescriptor
{
    QString form;        // the family row, "MG_VEIC"
    QString definition;  // the form definition (resource path)
    QString elimina;     // what the delete question names: "modulo MG-VEIC"
    QString titolo;      // the title strip zbl(0); empty keeps the definition's
};
const MgDescriptor &mgVeic();

// The waste management done in the local unit for each code of a card: at most one
// module row per code (tipoMod 4) with its operation rows, on the shared MG panel
// under the module frame's code list. A delete shows the code's empty module.
//
// While the code list is empty no code is shown: the buttons, the boxes, options
// and grids of every panel are disabled together with cmbRif, ts and zbg(0).
class MG_VEIC : public ModuleForm
{
    Q_OBJECT
public:
    explicit MG_VEIC(const MgDescriptor &descriptor, QWidget *parent = nullptr);
    ~MG_VEIC() override;

    MgPanel &panel() const { return *m_panel; }
    zebButton *zbb(int i) const;
    zebLabel *zbl(int i) const;
    // The key of the module shown; 0 while the code has none.
    qint64 idModulo() const { return m_idModulo; }

    // True when nothing was saved (no code shown, or the database refused: shown).
    bool salvaModulo() override;
    void eliminaModulo();

protected:
    bool chiediSalvataggio() override;
    void caricaModuli(const QString &codice) override;
    void abilitaComandi(bool on) override;
    void resizeEvent(QResizeEvent *event) override;
    void disponi() override;

private:
    void segnaModificato();
    bool controllaModulo() const { return true; }

    const MgDescriptor &m_descriptor;
    std::unique_ptr<MgPanel> m_panel;
    qint64 m_idModulo = 0;
    QString m_codice;
};
