/*
 * Builds the transporters module form. specOf turns the descriptor and family into a list spec
 * over the family's module table. The constructor loads the definition, wires the list part to the
 * transporter entry, and ties the code's mark to the part's first add and last delete before
 * calling avvia. Each code chosen in the frame reaches caricaModuli, which reloads the part for
 * the card, kind and code.
 */
#include "vfu/TE_VEIC.h"

#include "controls/zebModule/zebModule.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "rif/Trasportatori.h"
#include "tables/TableSet.h"

namespace {

ListModuleSpec specOf(const TeDescriptor &d, const ModuleFamily &family)
{
    const TableSet &t = tableSet(family.comunicazione);
    ListModuleSpec s;
    s.tipoMod = family.tipoMod;
    s.definition = d.definition;
    s.caption = family.caption;
    // Table and column names are the program's own, never input.
    s.query = QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND tipoMod = ? AND rifCod = ?) ORDER BY RagSoc")
                  .arg(t.moduli, t.scheda);
    s.idField = t.chiave;
    s.columns[0] = {QStringLiteral("Codice fiscale"), 2700};
    s.columns[1] = {QStringLiteral("Ragione sociale"), 4000};
    s.columns[2] = {QStringLiteral("N°"), 750};
    s.fittedColumn = 2;
    s.save = 1;
    s.nuovo = 2;
    s.elimina = 3;
    s.chiudi = 4;
    s.panel = 2;
    s.strip = 3;
    s.mostraUltimo = false;
    return s;
}

} // namespace

const TeDescriptor &teVeic()
{
    static const TeDescriptor d{QStringLiteral("TE_VEIC"), QStringLiteral(":/forms/TE_VEIC.form"), true};
    return d;
}

// m_spec and m_idModulo are declared before m_part, so they are initialized by the time m_part
// takes them; the same order gives m_trasportatori a built m_part.
TE_VEIC::TE_VEIC(const TeDescriptor &descriptor, QWidget *parent)
    : ModuleForm(*moduleFamily(descriptor.form), parent), m_descriptor(descriptor),
      m_spec(specOf(descriptor, family())), m_part(this, host(), m_spec, m_idModulo),
      m_trasportatori(new Trasportatori(m_part, descriptor.quantita))
{
    // The definition is loaded before any wiring and before avvia, as ModuleForm requires.
    host().load(m_spec.definition);
    m_part.setHooks(m_trasportatori);
    m_part.collega();
    m_trasportatori->collega();
    // Marks only when the count reaches 1, so a second transporter of the same code leaves the
    // mark untouched.
    connect(&m_part, &ListModulePart::moduloAggiunto, this, [this] {
        if (m_part.moduli() == 1)
            marcaRifiuto(true);
    });
    // Only the deletion that leaves no transporter clears the mark.
    connect(&m_part, &ListModulePart::moduloEliminato, this, [this] {
        if (m_part.moduli() == 0)
            marcaRifiuto(false);
    });
    avvia();
}

TE_VEIC::~TE_VEIC() = default;

zebText *TE_VEIC::zbt(int i) const
{
    return m_trasportatori->zbt(i);
}

comboKgt *TE_VEIC::kgt() const
{
    return m_trasportatori->kgt();
}

zebText *TE_VEIC::tappo() const
{
    return m_trasportatori->tappo();
}

bool TE_VEIC::dittaTrovata() const
{
    return m_trasportatori->dittaTrovata();
}

// A code chosen: the code's transporters by name, the first one shown.
void TE_VEIC::caricaModuli(const QString &codice)
{
    const TableSet &t = tableSet(family().comunicazione);
    m_part.carica({idScheda(), family().tipoMod, codice}, {{t.scheda, idScheda()},
                                                          {QStringLiteral("tipoMod"), family().tipoMod},
                                                          {QStringLiteral("rifCod"), codice}});
}

void TE_VEIC::resizeEvent(QResizeEvent *event)
{
    // The base handles the event first, then the strip and box follow the new width before the
    // list part resizes.
    ModuleForm::resizeEvent(event);
    disponi();
    m_part.ridimensionato();
}

// The code strip over the inner width, its description box 8 pixels short of it.
void TE_VEIC::disponi()
{
    zebLabel *strip = m_part.zbl(1);
    zebText *box = descrizione();
    if (!strip || !box)
        return;
    // Ensures twipsPerPixelX is set before the width is converted to twips.
    initMetrics();
    const int innerWidth = width() * twipsPerPixelX;
    strip->Move(strip->Left(), strip->Top(), innerWidth, strip->Height());
    // Clamped at 0, so a narrow window gives no negative width; for example, 600 pixels at 15
    // gives 9000 twips, and a box at Left 1200 gets 9000 − 120 − 1200 = 7680.
    box->Move(box->Left(), box->Top(), std::max(0, innerWidth - 8 * twipsPerPixelX - box->Left()), box->Height());
}
