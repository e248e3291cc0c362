/*
 * Drives the transporter entry of a list module part: it wires the boxes' checks and the registry
 * button, fills the boxes from the part's current row (or empty for a new one) and writes them
 * back on save. A typed or picked tax code first goes through lasciaModulo, which may ask about
 * unsaved changes. It then goes through cercaCodiceFiscale, which selects a listed row with that
 * code or switches to the new row under NewKey. m_dittaTrovata carries the registry lookup's
 * result from there to dopoSalvataggio, which registers a missing firm once. m_qta keeps the
 * stored quantity apart from what its box shows.
 */
#include "rif/Trasportatori.h"

#include "app/core/FormProcedures.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "app/core/TaxCode.h"
#include "controls/ListView/ListView.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/form/FormHost.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "rif/StoredQuantity.h"

#include <QTreeWidgetItem>

namespace {

// The key of the list's row for a module not yet saved. Saved rows get "K" plus their id, so id 42
// gives "K42".
const QString NewKey = QStringLiteral("K0");

} // namespace

// Parented to the part's object, so it lives as long as the part. m_part is held by reference.
Trasportatori::Trasportatori(ListModulePart &part, bool quantita)
    : QObject(&part), m_part(part), m_quantita(quantita)
{
}

zebText *Trasportatori::zbt(int i) const
{
    return m_part.host().control<zebText>(QStringLiteral("zbt"), i);
}

comboKgt *Trasportatori::kgt() const
{
    return m_part.host().control<comboKgt>(QStringLiteral("kgt"));
}

zebText *Trasportatori::tappo() const
{
    return m_part.host().control<zebText>(QStringLiteral("tappo"));
}

void Trasportatori::collega()
{
    m_part.zbb(0)->setPicture(Picture::fromPixmap(pictures::img16(3)));
    // The code box gets its own check. The loop below skips it when connecting the shared Match
    // check.
    connect(zbt(0), &Control::Validate, this, [this](bool &cancel) { codFiscValidate(cancel); });
    nonSegnaModifica(zbt(0));
    QList<zebText *> boxes{zbt(0), zbt(1)};
    if (m_quantita) {
        boxes << zbt(2);
        connect(kgt(), &Control::Validate, this, [this](bool &) {
            // The unit combo marks the module modified only when its value actually changed.
            if (kgt()->Changed())
                m_part.segnaModificato();
        });
        m_qta = new StoredQuantity(zbt(2), this);
    }
    for (zebText *box : boxes) {
        // Enter works as Tab in every box, the code box included. Only the other boxes share this
        // check.
        if (box != zbt(0))
            connect(box, &Control::Validate, this, [this, box](bool &cancel) {
                // A stored quantity the box cannot hold reads back otherwise:
                // untouched, it stays as shown.
                if (m_quantita && box == zbt(2) && m_qta->intatta()) {
                    m_qta->ripristina();
                    return;
                }
                bool changed = false;
                // A failed Match keeps the focus in the box. A changed, valid value enables saving
                // through segnaModificato.
                if (!box->Match(changed))
                    cancel = true;
                else if (changed)
                    m_part.segnaModificato();
            });
        connect(box, &zebText::KeyPress, this, [](int &key) { enterToTab(key); });
    }
    connect(m_part.zbb(0), &zebButton::Click, this, [this] { listaDitte(); });
}

bool Trasportatori::rigaModulo(QString &key, QString &text, QString &subItem, QString &tag)
{
    const db::Recordset &rs = m_part.rs();
    // The tag holds the record's bookmark as text, which bookmarkDi reads back to find the row
    // again.
    key = QStringLiteral("K") + QString::number(rs.value(m_part.spec().idField).toLongLong());
    text = nullToStr(rs.value(QStringLiteral("codFisc")));
    subItem = nullToStr(rs.value(QStringLiteral("ragSoc")));
    tag = QString::number(rs.bookmark());
    // Every record gets a list row.
    return true;
}

qint64 Trasportatori::bookmarkDi(const QTreeWidgetItem *item) const
{
    return ListView::tag(item).toLongLong();
}

void Trasportatori::mostraModulo()
{
    const db::Recordset &rs = m_part.rs();
    zbt(0)->setValue(rs.value(QStringLiteral("codFisc")));
    zbt(1)->setValue(rs.value(QStringLiteral("ragSoc")));
    if (m_quantita)
        mostraQuantita(rs.value(QStringLiteral("qtaMod")), rs.value(QStringLiteral("umiMod")));
    // A saved module's tax code is shown but locked, along with its registry button.
    abilitaCodice(false);
}

void Trasportatori::mostraNuovo()
{
    zbt(0)->setValue(QVariant());
    zbt(1)->setValue(QVariant());
    // A new module starts at quantity 0 with unit value 1, the same as a new code found by
    // cercaCodiceFiscale.
    if (m_quantita)
        mostraQuantita(0, 1);
    abilitaCodice(true);
}

// A missing quantity shows 0.
void Trasportatori::mostraQuantita(const QVariant &qta, const QVariant &umi)
{
    m_qta->mostra(qta);
    kgt()->setValue(umi);
}

void Trasportatori::dopoMostra()
{
    // A module just shown counts as a known firm, so saving it registers nothing.
    m_dittaTrovata = true;
}

void Trasportatori::abilitaCodice(bool on)
{
    zbt(0)->setEnabled(on);
    m_part.zbb(0)->setEnabled(on);
}

void Trasportatori::codFiscValidate(bool &cancel)
{
    zebText *box = zbt(0);
    bool changed = false;
    if (!box->Match(changed)) {
        cancel = true;
        return;
    }
    // An unchanged code needs no lookup and no prompt.
    if (!changed)
        return;
    if (!controllaCodiceFiscale(box->Value(), false, true)) {
        // Clearing oldValue makes the same rejected text count as changed on the next check, so it
        // is checked again instead of passing.
        box->oldValue = QVariant();
        cancel = true;
        return;
    }
    // A kept module puts its own code back into the box, and the new code is dropped.
    if (!lasciaModulo()) {
        cancel = true;
        return;
    }
    cercaCodiceFiscale();
}

bool Trasportatori::lasciaModulo()
{
    const QString key = m_part.chiaveCorrente();
    // No prompt is needed for the new row or for a module without changes.
    if (key == NewKey || !m_part.modificato())
        return true;
    bool cancel = false;
    const bool yes = chiediSalva(cancel, true, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    // A cancelled prompt skips this block: the code goes back to the row's and the focus stays.
    if (yes ? !m_part.salvaModulo() : !cancel) {
        // No: the module's changes are dropped by what follows.
        m_part.zbb(m_part.spec().save)->setEnabled(false);
        return true;
    }
    QTreeWidgetItem *item = m_part.rigaDi(key);
    // The row's column 1 holds the code. Setting oldValue to it lets the next check see no change.
    zbt(0)->setValue(item ? strToNull(ListView::text(item, 1)) : QVariant());
    zbt(0)->oldValue = zbt(0)->Value();
    // Also after the key or click that was leaving the box: the box the prompt
    // opened on may let it through.
    auto keep = [this] {
        zbt(0)->SelectAll();
        zbt(0)->SetFocus();
    };
    keep();
    QMetaObject::invokeMethod(this, keep, Qt::QueuedConnection);
    return false;
}

bool Trasportatori::cercaCodiceFiscale()
{
    const QString code = nullToStr(zbt(0)->Value());
    ListView *list = m_part.lv();
    // Compares column 1 of each row except the last one. The first match is selected through the
    // part and the search stops there.
    for (int i = 0; i < list->count() - 1; ++i) {
        QTreeWidgetItem *item = list->item(i);
        if (ListView::text(item, 1) == code) {
            m_part.selezionaRiga(item);
            return true;
        }
    }
    // With no listed match, the new row becomes current and takes the typed code.
    QTreeWidgetItem *nuovo = m_part.rigaDi(NewKey);
    list->setSelectedItem(nuovo);
    list->ensureVisible(nuovo);
    m_part.setChiaveCorrente(NewKey);
    // Only codes of 11 or 16 characters are looked up. A found firm fills the name, a missing one
    // clears it. Any other length counts as found, so nothing gets registered.
    if (code.length() == 11 || code.length() == 16) {
        m_dittaTrovata = modalClass->getDitta(code);
        zbt(1)->setValue(m_dittaTrovata ? modalClass->ragioneSociale : QVariant());
    } else {
        m_dittaTrovata = true;
    }
    if (m_quantita)
        mostraQuantita(0, 1);
    m_part.segnaModificato();
    // Until the new module is saved, New and Delete stay off.
    m_part.zbb(m_part.spec().nuovo)->setEnabled(false);
    m_part.zbb(m_part.spec().elimina)->setEnabled(false);
    return false;
}

// A picked firm leaves the focus in the box that follows the name's.
void Trasportatori::listaDitte()
{
    if (!modalClass->showDitte(zbt(0)->Value())) {
        zbt(0)->SetFocus();
        return;
    }
    // The picked key is taken before lasciaModulo runs, since that may prompt and save.
    const QVariant picked = modalClass->Key;
    if (!lasciaModulo())
        return;
    zbt(0)->setValue(picked);
    // oldValue is set equal to the value so that leaving the box does not run codFiscValidate on
    // the picked code again.
    zbt(0)->oldValue = zbt(0)->Value();
    cercaCodiceFiscale();
    zbt(m_quantita ? 2 : 1)->SetFocus();
}

// Checks run in order and stop at the first missing box, which shows its message and takes the
// focus. The code is required only on the new row. The quantity entry has no box when there is no
// quantity, but then its missing flag is false, so that box is never used.
bool Trasportatori::controllaModulo()
{
    const struct {
        zebText *box;
        bool missing;
        const char *message;
    } checks[] = {
        {zbt(0), m_part.chiaveCorrente() == NewKey && zbt(0)->isEmpty(), "Attenzione, Codice fiscale richiesto."},
        {zbt(1), zbt(1)->isEmpty(), "Attenzione, campo nome o ragione sociale richiesto."},
        {m_quantita ? zbt(2) : nullptr, m_quantita && zbt(2)->isEmpty(), "Attenzione, quantità richiesta."},
    };
    for (const auto &c : checks) {
        if (c.missing) {
            msgInfo(QString::fromUtf8(c.message));
            c.box->SetFocus();
            return false;
        }
    }
    return true;
}

void Trasportatori::scriviModulo(bool nuovo)
{
    db::Recordset &rs = m_part.rs();
    // The code is written only for a new module, in line with the code box being locked on saved
    // ones.
    if (nuovo)
        rs.setValue(QStringLiteral("codFisc"), strToNull(nullToStr(zbt(0)->Value())));
    rs.setValue(QStringLiteral("ragSoc"), strToNull(nullToStr(zbt(1)->Value())));
    if (m_quantita) {
        // While the quantity box is untouched, the stored value goes back unchanged, even if the
        // box could not show it.
        rs.setValue(QStringLiteral("qtaMod"), QVariant::fromValue(m_qta->valore()));
        rs.setValue(QStringLiteral("umiMod"), kgt()->Value());
    }
}

void Trasportatori::rigaSalvata(QTreeWidgetItem *item, bool nuovo)
{
    if (nuovo) {
        // A new row switches from NewKey to "K" plus the saved module's id and gets its bookmark
        // tag, as rigaModulo would have built them.
        ListView::setKey(item, QStringLiteral("K") + QString::number(m_part.idModulo()));
        ListView::setTag(item, QString::number(m_part.rs().bookmark()));
        ListView::setText(item, 1, nullToStr(zbt(0)->Value()));
    }
    ListView::setText(item, 2, nullToStr(zbt(1)->Value()));
}

void Trasportatori::dopoSalvataggio()
{
    // What was just written becomes the stored quantity for the next untouched save.
    if (m_quantita)
        m_qta->salvata();
    if (m_dittaTrovata)
        return;
    modalClass->CodiceFiscale = zbt(0)->Value();
    modalClass->ragioneSociale = zbt(1)->Value();
    // Registers the missing firm with the saved code and name. Setting the flag afterwards stops a
    // second save from registering it again.
    modalClass->salvaDitta(0);
    m_dittaTrovata = true;
}

void Trasportatori::focusNuovo()
{
    zbt(0)->SetFocus();
}
