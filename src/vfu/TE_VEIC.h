#pragma once

#include "rif/ListModulePart.h"
#include "vfu/ModuleForm.h"

class comboKgt;
class ListView;
class Trasportatori;
class zebText;

// What tells a transporters module of a vehicle card from its WEEE twin; the
// tables come with the family's communication.
struct TeDescriptor
{
    QString form;        // the family row, "TE_VEIC"
    QString definition;  // the form definition (resource path)
    bool quantita;       // the quantity zbt(2) with its unit kgt
};
const TeDescriptor &teVeic();

// The transporters of a card's waste code, one module row each (tipoMod 3), by
// name: the list module part with the transporter entry, under the module frame's
// code list. Each code shows its first transporter, else "[Nuovo]"; the code's
// entry takes its mark with the first transporter and loses it with the last.
class TE_VEIC : public ModuleForm
{
    Q_OBJECT
public:
    explicit TE_VEIC(const TeDescriptor &descriptor, QWidget *parent = nullptr);
    ~TE_VEIC() override;

    ListView *lv() const { return m_part.lv(); }
    zebLabel *zbl(int i) const { return m_part.zbl(i); }
    zebButton *zbb(int i) const { return m_part.zbb(i); }
    zebText *zbt(int i) const;
    comboKgt *kgt() const;
    zebText *tappo() const;
    QString chiaveCorrente() const { return m_part.chiaveCorrente(); }
    bool dittaTrovata() const;
    int righeVisibili() const { return m_part.righeVisibili(); }

protected:
    bool chiediSalvataggio() override { return m_part.chiediSalvataggio(); }
    bool salvaModulo() override { return m_part.salvaModulo(); }
    void caricaModuli(const QString &codice) override;
    void resizeEvent(QResizeEvent *event) override;
    void disponi() override;

private:

    const TeDescriptor &m_descriptor;
    ListModuleSpec m_spec;
    int m_idModulo = 0;
    ListModulePart m_part;
    Trasportatori *m_trasportatori;
};
