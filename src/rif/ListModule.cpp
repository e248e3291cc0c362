/*
 * Hosts a list module as its own form: it owns the FormHost and the ListModulePart working over
 * it, and apri() wires them in a fixed order: hooks, form definition, docking, close guard,
 * layout, handlers, then the card's rows. Resizes are passed on to the part so the layout and the
 * rows that fit follow the docked size.
 */
#include "rif/ListModule.h"

#include "app/core/Docking.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormWindow.h"
#include "app/core/QuvClass.h"

// m_host is declared before m_part, so it is built before the part receives a reference to it.
ListModule::ListModule(QWidget *parent, const ListModuleSpec &spec, int &idModulo)
    : QWidget(parent), m_part(this, m_host, spec, idModulo)
{
}

ListModule::~ListModule() = default;

void ListModule::apri(ListModuleHooks &hooks)
{
    // The hooks must be set before carica(), because filling the list and showing a row call them.
    m_part.setHooks(&hooks);
    m_host.load(spec().definition);
    setWindowTitle(spec().caption);

    // Docked below the card: the frame's size fixes the form's, and the resize
    // lays the panel, the list and the buttons out.
    dock(this, DockKind::Module);
    FormWindow *frame = FormWindow::of(this);
    // When the user chooses to save on close but salvaModulo() reports nothing saved, the close is
    // cancelled so the module is not lost.
    frame->setQueryUnload([this](bool &cancel, int unloadMode) {
        if (chiediSalvaChiusura(cancel, unloadMode, modificato(),
                                QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"), this)
            && salvaModulo())
            cancel = true;
    });
    m_part.disponi();
    m_part.collega();
    // The first list binds the query's parameter; the pairs are the columns written into each new
    // module row when it is saved.
    m_part.carica({quvClass->RifID}, {{QStringLiteral("rifID"), quvClass->RifID},
                                      {QStringLiteral("tipoMod"), spec().tipoMod}});
}

void ListModule::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_part.ridimensionato();
}
