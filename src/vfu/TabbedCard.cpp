/*
 * Base of the tabbed cards. It loads the definition into a fixed, unmovable window and reaches
 * controls by name and index through the host. It wires tabs, buttons and validation. Button 0
 * saves and is enabled by any change, 1 deletes, 2 closes, and higher indexes open modules. Saving
 * writes the card's row and its rows in one transaction, and a failure restores the row as it was
 * read.
 */
#include "vfu/TabbedCard.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Messages.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"

#include <QIcon>

namespace schede {

double numberOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDouble();
    return v.toDouble();
}

// A Currency is kept as it is; other values pass through double, so 1.5 becomes
// Currency::fromDouble(1.5).
Currency storedCurrency(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>() : Currency::fromDouble(v.toDouble());
}

// Pixels to twips, using 15 per pixel while the metric is unset; for example, 30 pixels give 450.
int twips(int pixels)
{
    return pixels * (twipsPerPixelY > 0 ? twipsPerPixelY : 15);
}

} // namespace schede

TabbedCard::TabbedCard(Tabella tabella, QWidget *parent)
    : QWidget(parent), m_tabella(std::move(tabella))
{
}

TabbedCard::~TabbedCard()
{
    // The recordset is released before mostraLogo runs.
    m_rs.reset();
    mostraLogo();
}

zebLabel *TabbedCard::zbl(int i) const { return m_host.control<zebLabel>(QStringLiteral("zbl"), i); }
TabStrip *TabbedCard::ts() const { return m_host.control<TabStrip>(QStringLiteral("ts")); }
zebText *TabbedCard::zbt(int i) const { return m_host.control<zebText>(QStringLiteral("zbt"), i); }
comboKgt *TabbedCard::kgt(int i) const { return m_host.control<comboKgt>(QStringLiteral("kgt"), i); }
zebButton *TabbedCard::zbb(int i) const { return m_host.control<zebButton>(QStringLiteral("zbb"), i); }

void TabbedCard::caricaForm(const QString &definition, int formId)
{
    m_host.load(definition);
    setWindowTitle(m_tabella.caption);
    setWindowIcon(QIcon(pictures::imgMenu(formId)));
    // Pictures for buttons 0 to 2, which zbbClick uses for save, delete and close.
    const int pictureOf[] = {6, 7, 2};
    for (int i = 0; i < 3; ++i)
        zbb(i)->setPicture(Picture::fromPixmap(pictures::img16(pictureOf[i])));

    FormWindow *frame = FormWindow::of(this);
    frame->setFixed(true);
    frame->setMovable(false);
    // On closing, the save question is asked only while button 0 is enabled; a save that fails
    // returns true, which cancels the close.
    frame->setQueryUnload([this](bool &cancel, int unloadMode) {
        if (chiediSalvaChiusura(cancel, unloadMode, zbb(0)->Enabled(),
                                QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"), this))
            cancel = salvaScheda();
    });
    frame->fillClient();
    resize(frame->size().shrunkBy(frame->contentsMargins()));
}

void TabbedCard::collegaControlli()
{
    connect(ts(), &TabStrip::Click, this, &TabbedCard::tsClick);
    for (zebButton *b : m_host.array<zebButton>(QStringLiteral("zbb")))
        connect(b, &zebButton::Click, this, [this, i = b->index()] { zbbClick(i); });
    for (zebText *t : m_host.array<zebText>(QStringLiteral("zbt"))) {
        // A text that fails Match cancels validation; only an actual change enables saving.
        connect(t, &Control::Validate, this, [this, t](bool &cancel) {
            bool changed = false;
            if (!t->Match(changed)) {
                cancel = true;
                return;
            }
            if (changed)
                segnaModificato();
        });
    }
    for (comboKgt *k : m_host.array<comboKgt>(QStringLiteral("kgt"))) {
        // A kgt combo never cancels validation and only enables saving when changed.
        connect(k, &Control::Validate, this, [this, k](bool &) {
            if (k->Changed())
                segnaModificato();
        });
    }
}

void TabbedCard::segnaModificato()
{
    if (!zbb(0)->Enabled())
        zbb(0)->setEnabled(true);
}

void TabbedCard::tsClick()
{
    // Tabs count from 1 and panels from 0; choosing the current tab again, or no tab (giving -1),
    // does nothing.
    const int index = ts()->SelectedIndex() - 1;
    if (index == m_tabCorrente || index < 0)
        return;
    pannelloTab(m_tabCorrente)->setVisible(false);
    m_tabCorrente = index;
    pannelloTab(m_tabCorrente)->setVisible(true);
}

void TabbedCard::zbbClick(int index)
{
    switch (index) {
    case 0:
        salvaScheda();
        break;
    case 1:
        eliminaScheda();
        break;
    case 2:
        if (FormWindow *frame = FormWindow::find(this))
            frame->unload();
        break;
    // Buttons from index 3 on each open the module of their index.
    default:
        apriModulo(index);
        break;
    }
}

bool TabbedCard::salvaScheda()
{
    // Returns true when not saved, as the query-unload handler needs in order to cancel; a refused
    // check returns before touching the database.
    if (!controllaScheda())
        return true;
    db::Connection &cnn = dbClass->quvCnn;
    ErrorInfo error;
    const bool nuova = m_idScheda == 0;
    qint64 id = m_idScheda;
    bool saved = false;
    // Taken before any change, so a failure can put the row back as it was read.
    const db::Recordset::Snapshot letta = m_rs ? m_rs->snapshot() : db::Recordset::Snapshot();
    {
        db::Transaction transaction(cnn);
        // Each later step runs only if every earlier one succeeded, and error keeps the first
        // failure's reason.
        bool ok = transaction.isActive() && m_rs && m_rs->isOpen();
        if (!ok)
            error = m_rs && !m_rs->isOpen() ? m_rs->lastError() : cnn.lastError();
        if (ok && nuova) {
            ok = m_rs->addNew();
            // A new card's row gets saID and the table's type field before scriviCampi fills in
            // the rest.
            m_rs->setValue(QStringLiteral("saID"), quvClass->Sa1ID);
            m_rs->setValue(m_tabella.campoTipo, m_tabella.tipo);
        }
        if (ok) {
            scriviCampi();
            ok = m_rs->update();
            if (!ok)
                error = m_rs->lastError();
        }
        if (ok) {
            // The key is read back after update, so a new card's rows get its key.
            id = m_rs->value(m_tabella.chiave).toLongLong();
            ok = salvaRighe(id, error);
        }
        if (ok) {
            ok = transaction.commit();
            if (!ok)
                error = cnn.lastError();
        }
        saved = ok;
    }
    if (!saved) {
        // Rolled back: the card's row goes back to what was read (a row another program
        // changed since stays refused), and a card never saved keeps no key; the card
        // stays modified.
        if (m_rs)
            m_rs->restore(letta);
        dopoRipristino();
        showError(m_tabella.caption, error);
        return true;
    }
    // Reached only after commit: focus moves to the close button and Save stays disabled until the
    // next change.
    dopoSalvataggio(id, nuova);
    zbb(2)->SetFocus();
    zbb(0)->setEnabled(false);
    return false;
}
