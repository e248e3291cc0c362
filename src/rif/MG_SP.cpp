#include "rif/MG_SP.h"

#include "app/core/DbClass.h"
#include "app/core/Docking.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "platform/db/Recordset.h"
#include "platform/text/ErrorInfo.h"
#include "rif/MgPanel.h"

namespace {

const QString Caption = QStringLiteral("Modulo MG-SP");
const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

const MgPanelSpec Spec{tableSet(Comunicazione::Rifiuti).chiave, tableSet(Comunicazione::Rifiuti).operazioni, OleColor(64), 9};

} // namespace

MG_SP::MG_SP(QWidget *parent)
    : QWidget(parent)
{
    const bool wasBusy = setHourglass(true);
    m_host.load(QStringLiteral(":/forms/MG_SP.form"));
    setWindowTitle(Caption);
    setProperty("HelpContextID", m_host.formProperties().read("HelpContextID", 0));
    const int pictureOf[] = {6, 7, 2};
    for (int i = 0; i < 3; ++i)
        zbb(i)->setPicture(Picture::fromPixmap(pictures::img16(pictureOf[i])));
    m_panel = std::make_unique<MgPanel>(m_host, Spec);

    // Docked below the card; the resize lays the panels and the bar out.
    dock(this, DockKind::Module);
    FormWindow::of(this)->setQueryUnload([this](bool &cancel, int unloadMode) {
        if (chiediSalvaChiusura(cancel, unloadMode, zbb(0)->Enabled(), Prompt, this) && salvaModulo())
            cancel = true;
    });
    disponi();

    // The panels with their lists.
    ErrorInfo error;
    if (!m_panel->riempi(error))
        showError(Caption, error);
    // The card's stock module, if it has one.
    moduloAperto = 4;
    m_idModulo = 0;
    m_rs = dbClass->quvRs(QStringLiteral("SELECT * FROM ModRif WHERE (rifID = ? AND tipoMod = 4) ORDER BY mrID"),
                          db::LockType::Optimistic, {quvClass->RifID});
    if (!m_rs->isOpen())
        showError(Caption, m_rs->lastError());
    if (!m_panel->mostra(*m_rs, error))
        showError(Caption, error);
    if (m_rs->isOpen() && !m_rs->eof()) {
        m_idModulo = m_rs->value(QStringLiteral("mrID")).toLongLong();
        zbb(1)->setEnabled(true);
    }

    connect(m_panel.get(), &MgPanel::modificato, this, &MG_SP::segnaModificato);
    connect(zbb(0), &zebButton::Click, this, [this] { salvaModulo(); });
    connect(zbb(1), &zebButton::Click, this, &MG_SP::eliminaModulo);
    connect(zbb(2), &zebButton::Click, this, [this] {
        if (FormWindow *frame = FormWindow::find(this))
            frame->unload();
    });
    setHourglass(wasBusy);
}

MG_SP::~MG_SP()
{
    if (m_rs)
        m_rs->close();
}

zebButton *MG_SP::zbb(int i) const { return m_host.control<zebButton>(QStringLiteral("zbb"), i); }
zebLabel *MG_SP::zbl(int i) const { return m_host.control<zebLabel>(QStringLiteral("zbl"), i); }

void MG_SP::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_panel)
        disponi();
}

// The panels between the tab strip and the button bar; in the bar the save button
// keeps its margin, "Elimina modulo" is centred and "Chiudi" takes the margin on the right.
void MG_SP::disponi()
{
    initMetrics();
    const int width = this->width() * twipsPerPixelX;
    m_panel->disponi(width, this->height() * twipsPerPixelY - zbl(1)->Height());
    const int margin = zbb(0)->Left();
    zbb(1)->setLeft((width - zbb(1)->Width()) / 2);
    zbb(2)->setLeft(width - margin - zbb(2)->Width());
}

void MG_SP::segnaModificato()
{
    if (!zbb(0)->Enabled())
        zbb(0)->setEnabled(true);
}

bool MG_SP::salvaModulo()
{
    // A module the checks refuse stays unsaved.
    if (!controllaModulo())
        return true;
    // The module and its rows, in one transaction.
    const bool nuovo = m_idModulo == 0;
    ErrorInfo error;
    if (!m_rs->isOpen() || !m_panel->scrivi(*m_rs, m_idModulo, [](db::Recordset &rs) {
            rs.setValue(QStringLiteral("rifID"), quvClass->RifID);
            rs.setValue(QStringLiteral("tipoMod"), 4);
        }, error)) {
        showError(Caption, m_rs->isOpen() ? error : m_rs->lastError());
        return true;
    }
    if (nuovo)
        zbb(1)->setEnabled(true);
    // Saved: nothing left to save.
    zbb(0)->setEnabled(false);
    return false;
}

void MG_SP::eliminaModulo()
{
    if (m_idModulo == 0 || !confermaElimina(QStringLiteral("modulo MG-SP")))
        return;
    // The schema's relation takes the RecRif rows along.
    if (!m_rs->deleteRecord()) {
        showError(Caption, m_rs->lastError());
        return;
    }
    zbb(0)->setEnabled(false);
    if (FormWindow *frame = FormWindow::find(this))
        frame->unload();
}
