/*
 * Builds a docked counterparty module on its own form and hands the work to a CounterpartyPart.
 * The constructor creates the row set and the part; the part uses this object as its hooks. carica
 * then loads the definition and docks the form. It picks the compact layout when room is short,
 * spreads the widths, prepares the part and opens the rows of one parent and kind. Resizing
 * spreads the widths again. Closing goes through the frame's unload, where a modified module can
 * be saved or can block the close.
 */
#include "rif/Counterparty.h"

#include "app/core/DbClass.h"
#include "app/core/Docking.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormWindow.h"
#include "app/core/Messages.h"
#include "controls/hNav/hNav.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "platform/db/Recordset.h"

// m_host, m_rs and m_part are declared in this order, so the part is built after the host and the
// row set that it holds references to.
Counterparty::Counterparty(const CounterpartyDescriptor &descriptor, QWidget *parent)
    : QWidget(parent), m_rs(std::make_unique<db::Recordset>()), m_part(m_host, descriptor, *m_rs, *this)
{
}

Counterparty::~Counterparty()
{
    // The row set is closed here, in the destructor body, while the part that reads it is still
    // alive.
    m_rs->close();
}

void Counterparty::carica()
{
    // setHourglass returns the previous state, which is put back at the end, so a caller that was
    // already busy keeps its hourglass.
    const bool wasBusy = setHourglass(true);
    const CounterpartyDescriptor &d = descriptor();
    m_host.load(d.definition);
    setWindowTitle(m_host.formProperties().read("Caption", QString()));
    FormWindow *frame = FormWindow::of(this);
    frame->setQueryUnload([this](bool &cancel, int mode) { queryUnload(cancel, mode); });
    dock(this, DockKind::Module);
    // dockedRoom is in pixels; multiplying by twipsPerPixelY gives twips, the unit of
    // compactBelow.
    m_altezzaDisponibile = dockedRoom(this) * twipsPerPixelY;

    // Compact layout when the space below the card is short.
    if (m_altezzaDisponibile < d.compactBelow) {
        // The compact flag is set before prepara, so the origin that prepara selects already goes
        // through the part's compact hook.
        m_part.setCompact(true);
        compactOpen();
    }
    placeWidths();
    m_part.prepara();
    // The rows are those of the parent and of this form's kind, bound in order to the two
    // placeholders and sorted by the descriptor's column.
    m_part.apri(QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND %3 = ?) ORDER BY %4")
                    .arg(d.table, d.parentKey, d.kindColumn, d.orderBy),
                {d.parentId(), d.kind});
    setHourglass(wasBusy);
}

// Panels to the form's width, the navigator to its right edge, the bottom buttons
// spread evenly between "Salva modulo" and "Chiudi".
void Counterparty::placeWidths()
{
    const int inner = width() * twipsPerPixelX;
    for (zebLabel *panel : m_host.array<zebLabel>(QStringLiteral("zbl"))) {
        if (panel->Align() == 0)
            panel->setWidth(inner - 2 * panel->Left());
    }
    nav()->setWidth(inner - nav()->Left());
    m_part.spaziaPulsanti(inner);
}

void Counterparty::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can arrive before carica has loaded the form; nav() is then null and the widths are
    // skipped.
    if (nav())
        placeWidths();
}

void Counterparty::chiudi()
{
    // unload(1) runs the query-unload handler installed in carica, which can still cancel the
    // close.
    if (FormWindow *w = FormWindow::find(this))
        w->unload(1);
}

void Counterparty::queryUnload(bool &cancel, int unloadMode)
{
    // The close is cancelled only when chiediSalvaChiusura returns true and salvaModulo then
    // reports the save refused, so unsaved changes stay on screen.
    if (chiediSalvaChiusura(cancel, unloadMode, modified(), QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"),
                            this)
        && salvaModulo())
        cancel = true;
}
