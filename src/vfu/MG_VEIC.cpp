#include "vfu/MG_VEIC.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormWindow.h"
#include "app/core/Messages.h"
#include "app/core/Pictures.h"
#include "controls/ImageCombo/ImageCombo.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/text/ErrorInfo.h"
#include "rif/MgPanel.h"
#include "tables/TableSet.h"

#include <algorithm>

namespace {

const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

MgPanelSpec panelSpec(const ModuleFamily &family)
{
    const TableSet &t = tableSet(family.comunicazione);
    return {t.chiave, t.operazioni, OleColor(0x00400000), 0};
}

} // namespace

const MgDescriptor &mgVeic()
{
    static const MgDescriptor d{QStringLiteral("MG_VEIC"), QStringLiteral(":/forms/MG_VEIC.form"),
                                QStringLiteral("modulo MG-VEIC"), {}};
    return d;
}

MG_VEIC::MG_VEIC(const MgDescriptor &descriptor, QWidget *parent)
    : ModuleForm(*moduleFamily(descriptor.form), parent), m_descriptor(descriptor)
{
    const bool wasBusy = setHourglass(true);
    // The form, its title, the button pictures and the panels with their lists.
    host().load(descriptor.definition);
    if (!descriptor.titolo.isEmpty())
        zbl(0)->setCaption(descriptor.titolo);
    const int pictureOf[] = {6, 7, 2};
    for (int i = 0; i < 3; ++i)
        zbb(i)->setPicture(Picture::fromPixmap(pictures::img16(pictureOf[i])));
    m_panel = std::make_unique<MgPanel>(host(), panelSpec(family()));
    ErrorInfo error;
    if (!m_panel->riempi(error))
        showError(family().caption, error);
    connect(m_panel.get(), &MgPanel::modificato, this, &MG_VEIC::segnaModificato);
    connect(zbb(0), &zebButton::Click, this, [this] { salvaModulo(); });
    connect(zbb(1), &zebButton::Click, this, &MG_VEIC::eliminaModulo);
    connect(zbb(2), &zebButton::Click, this, [this] {
        if (FormWindow *frame = FormWindow::find(this))
            frame->unload();
    });
    // Placed below the card, the list built, a code loaded.
    avvia();
    setHourglass(wasBusy);
}

MG_VEIC::~MG_VEIC() = default;

zebButton *MG_VEIC::zbb(int i) const
{
    return const_cast<MG_VEIC *>(this)->host().control<zebButton>(QStringLiteral("zbb"), i);
}

zebLabel *MG_VEIC::zbl(int i) const
{
    return const_cast<MG_VEIC *>(this)->host().control<zebLabel>(QStringLiteral("zbl"), i);
}

void MG_VEIC::resizeEvent(QResizeEvent *event)
{
    ModuleForm::resizeEvent(event);
    if (m_panel)
        disponi();
}

// The code strip and the tabs over the inner width, the description box 4 pixels
// short of the right edge; the panels down to the button bar, where "Elimina
// modulo" is centred and "Chiudi" keeps the save button's margin on the right.
void MG_VEIC::disponi()
{
    initMetrics();
    const int width = this->width() * twipsPerPixelX;
    zebLabel *strip = zbl(4);
    strip->Move(strip->Left(), strip->Top(), width, strip->Height());
    zebText *box = descrizione();
    box->Move(box->Left(), box->Top(), std::max(0, width - 4 * twipsPerPixelX - box->Left()), box->Height());
    m_panel->disponi(width, this->height() * twipsPerPixelY - zbl(1)->Height());
    const int margin = zbb(0)->Left();
    zbb(1)->setLeft((width - zbb(1)->Width()) / 2);
    zbb(2)->setLeft(width - margin - zbb(2)->Width());
}

void MG_VEIC::segnaModificato()
{
    if (!zbb(0)->Enabled())
        zbb(0)->setEnabled(true);
}

// A code chosen: the first module of the code by key, when the table holds more.
void MG_VEIC::caricaModuli(const QString &codice)
{
    const TableSet &t = tableSet(family().comunicazione);
    m_codice = codice;
    // Table and column names are the program's own, never input.
    rsModuli() = dbClass->quvRs(QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND tipoMod = ? AND rifCod = ?) ORDER BY %3")
                                    .arg(t.moduli, t.scheda, t.chiave),
                                db::LockType::Optimistic, {idScheda(), family().tipoMod, codice});
    db::Recordset &rs = *rsModuli();
    if (!rs.isOpen())
        showError(family().caption, rs.lastError());
    ErrorInfo error;
    if (!m_panel->mostra(rs, error))
        showError(family().caption, error);
    const bool stored = rs.isOpen() && !rs.eof();
    m_idModulo = stored ? rs.value(t.chiave).toLongLong() : 0;
    zbb(1)->setEnabled(stored);
    zbb(0)->setEnabled(false);
    m_panel->selezionaPrimoTab();
}

bool MG_VEIC::chiediSalvataggio()
{
    bool cancel = false;
    if (chiediSalva(cancel, zbb(0)->Enabled(), Prompt, this))
        return !salvaModulo();
    if (cancel)
        return false;
    zbb(0)->setEnabled(false);
    return true;
}

// E, in one transaction; a refused write stays modified, a new module stays new.
bool MG_VEIC::salvaModulo()
{
    if (!controllaModulo())
        return true;
    db::Recordset *rs = rsModuli().get();
    if (!listaPiena() || !rs || !rs->isOpen())
        return true;
    const bool nuovo = m_idModulo == 0;
    const TableSet &t = tableSet(family().comunicazione);
    ErrorInfo error;
    if (!m_panel->scrivi(*rs, m_idModulo, [this, &t](db::Recordset &r) {
            r.setValue(t.scheda, idScheda());
            r.setValue(QStringLiteral("tipoMod"), family().tipoMod);
            r.setValue(QStringLiteral("rifCod"), m_codice);
        }, error)) {
        showError(family().caption, error);
        return true;
    }
    if (nuovo) {
        zbb(1)->setEnabled(true);
        marcaRifiuto(true);
    }
    zbb(0)->setEnabled(false);
    return false;
}

// F: the code's empty module afterwards, not modified.
void MG_VEIC::eliminaModulo()
{
    db::Recordset *rs = rsModuli().get();
    if (m_idModulo == 0 || !listaPiena() || !rs || !rs->isOpen()
        || !confermaElimina(m_descriptor.elimina))
        return;
    // The schema's relation takes the operation rows along.
    if (!rs->deleteRecord()) {
        showError(family().caption, rs->lastError());
        return;
    }
    zbb(0)->setEnabled(false);
    marcaRifiuto(false);
    stato().chiaveRifiuto.clear();
    cmbRifClick();
}

// The frame switches cmbRif, ts and zbg(0); with no code shown nothing of the
// module may change or be saved. Enabled again, the buttons keep what the
// loaded code gave them.
void MG_VEIC::abilitaComandi(bool on)
{
    ModuleForm::abilitaComandi(on);
    QList<Control *> controls{m_panel->zbg(1), m_panel->zbg(2)};
    for (int i = 0; i < 3; ++i)
        controls << m_panel->zbt(i) << m_panel->optDisc(i) << m_panel->opt191(i);
    for (Control *c : controls)
        c->setEnabled(on);
    if (!on) {
        zbb(0)->setEnabled(false);
        zbb(1)->setEnabled(false);
    }
}
