/*
 * Shared base of the waste cards, driven by a CardDescriptor that gives the table, the key column,
 * the control indexes and the module codes. m_rs holds the current declaration's cards in code
 * order, and the hNav control shows the 1-based position in it. mostraScheda copies the current
 * record into the controls, while m_loading stops those writes from marking the card as modified.
 * An enabled save button is the only modified flag. A changed code passes through getRifiuto and
 * chiediSalvataggio before it becomes a new card. Modules open below a collapsed card through
 * apriModulo, and resume reads back what the list or the tree left in modalClass.
 */
#include "rif/CardBase.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "app/core/TaxCode.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/hNav/hNav.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>

namespace {

const QString Modified = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

} // namespace

CardBase::CardBase(QWidget *parent, const CardDescriptor &descriptor)
    : QWidget(parent)
    , m_d(descriptor)
    , m_rs(std::make_unique<db::Recordset>())
{
    formAttivo = m_d.formId;
    // 0 means no module is open below the card.
    moduloAperto = 0;
    initMetrics();
    m_host.load(m_d.definition);
    setWindowTitle(m_host.formProperties().read("Caption", QString()));
    setWindowIcon(QIcon(pictures::imgMenu(m_d.formId)));
    FormWindow *frame = FormWindow::of(this);
    frame->setMovable(false);
    frame->setQueryUnload([this](bool &cancel, int mode) { queryUnload(cancel, mode); });
    // The height in twips that keeps only the area above the first panel, plus the caption and
    // border. collapse resizes the window to it, and collapsed compares against it.
    m_altezzaRidotta =
        zbl(m_d.firstPanel)->Top() + (frame->captionHeight() + frame->borderHeight()) * twipsPerPixelY;
    frame->fillClient();

    // Pairs of button index and picture number. Buttons 0 and 1 are the list and the tree, as
    // zbbClick shows.
    const std::pair<int, int> pictureOf[] = {{0, 5},
                                             {1, 19},
                                             {m_d.saveButton, 6},
                                             {m_d.newButton, 15},
                                             {m_d.deleteButton, 7},
                                             {m_d.closeButton, 2}};
    for (const auto &[button, picture] : pictureOf)
        zbb(button)->setPicture(Picture::fromPixmap(pictures::img16(picture)));
    layoutControls();
    connectControls();
}

CardBase::~CardBase()
{
    m_rs->close();
    mostraLogo();
}

zebText *CardBase::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *CardBase::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

zebLabel *CardBase::zbl(int i) const
{
    return m_host.control<zebLabel>(QStringLiteral("zbl"), i);
}

comboKgt *CardBase::kgt(int i) const
{
    return m_host.control<comboKgt>(QStringLiteral("kgt"), i);
}

hNav *CardBase::nav() const
{
    return m_host.control<hNav>(QStringLiteral("nav"));
}

bool CardBase::modified() const
{
    // The save button doubles as the modified flag: segnaModificato enables it, and loading or
    // saving disables it.
    return zbb(m_d.saveButton)->Enabled();
}

bool CardBase::collapsed() const
{
    const FormWindow *frame = FormWindow::find(this);
    // The check on twipsPerPixelY avoids a division by zero.
    return frame && twipsPerPixelY > 0 && frame->height() == m_altezzaRidotta / twipsPerPixelY;
}

void CardBase::connectControls()
{
    connect(zbt(0), &Control::Validate, this, &CardBase::codiceValidate);
    // A new code leads to another card: it never marks this one.
    nonSegnaModifica(zbt(0));
    for (int i : m_d.quantities) {
        connect(zbt(i), &Control::Validate, this, [this, i](bool &cancel) { quantitaValidate(i, cancel); });
        // The unit combo's index is the quantity box's index minus the first quantity index: with
        // quantities {5, 6}, box 6 pairs with kgt(1).
        const int unit = i - m_d.quantities.first();
        connect(kgt(unit), &Control::Validate, this, [this, unit](bool &cancel) { unitaValidate(unit, cancel); });
    }
    for (zebButton *b : m_host.array<zebButton>(QStringLiteral("zbb")))
        connect(b, &zebButton::Click, this, [this, i = b->index()] { zbbClick(i); });
    connect(nav(), &hNav::NavClick, this, &CardBase::navClick);
}

// The panels take the inner width; the navigator and the description reach to 4
// pixels from the right edge; the bottom strip spreads its four buttons.
void CardBase::layoutControls()
{
    const FormWindow *frame = FormWindow::find(this);
    // The frame's width minus its side margins, converted to twips.
    const int innerWidth = (frame ? frame->width() - frame->contentsMargins().left() - frame->contentsMargins().right()
                                  : width())
                           * twipsPerPixelX;
    for (zebLabel *panel : m_host.array<zebLabel>(QStringLiteral("zbl"))) {
        // Only panels whose Align is 0 are stretched to the inner width.
        if (panel->Align() == 0)
            panel->Move(0, panel->Top(), innerWidth, panel->Height());
    }
    for (Control *c : {static_cast<Control *>(nav()), static_cast<Control *>(zbt(1))})
        c->setWidth(std::max(0, innerWidth - c->Left() - 4 * twipsPerPixelX));
    spaziaStriscia(innerWidth, zbb(m_d.saveButton), zbb(m_d.newButton), zbb(m_d.deleteButton), zbb(m_d.closeButton));
}

QString CardBase::sqlLista() const
{
    // Every card is listed, a code missing from Rifiuti with an empty description.
    return QStringLiteral("SELECT %1.%2, %1.rifCod, Rifiuti.rifDesc, Rifiuti.rifClass FROM %1 "
                          "LEFT JOIN Rifiuti ON %1.rifCod = Rifiuti.rifCod "
                          "WHERE (%1.saID = ?) ORDER BY %1.rifCod, %1.%2")
        .arg(m_d.table, m_d.key);
}

void CardBase::carica(int idCorrente)
{
    // Same order as sqlLista (rifCod, then key), so the card list and the navigator list the cards
    // alike.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE (saID = ?) ORDER BY rifCod, %2").arg(m_d.table, m_d.key);
    // A failed open, like an empty result, leaves an empty new card.
    if (!m_rs->open(dbClass->quvCnn, sql, {quvClass->Sa1ID}, db::LockType::Optimistic)) {
        showError(QStringLiteral("Apertura schede"), m_rs->lastError());
        nuovaScheda(0);
        return;
    }
    if (m_rs->recordCount() == 0) {
        nuovaScheda(0);
        return;
    }
    nav()->setMax(m_rs->recordCount());
    // The last card is shown when idCorrente is 0 or matches no card.
    int position = m_rs->recordCount();
    if (idCorrente != 0) {
        int at = 1;
        for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext(), ++at) {
            if (m_rs->value(m_d.key).toInt() == idCorrente) {
                position = at;
                break;
            }
        }
    }
    m_rs->setAbsolutePosition(position);
    nav()->setValue(position);
    mostraScheda();
}

void CardBase::mostraScheda()
{
    // Raised while the controls are written, so their handlers do not enable the save button.
    m_loading = true;
    const db::Recordset &rs = *m_rs;
    m_idScheda = rs.value(m_d.key).toInt();
    consegnaScheda();
    m_codScheda = nullToStr(rs.value(QStringLiteral("rifCod")));
    zbt(0)->setValue(strToNull(m_codScheda));
    // An imported card without code may be left for the other fields, passed and
    // deleted; its save still asks for the code.
    zbt(0)->setRequired(m_codScheda.isEmpty() ? 0 : 2);
    // A code missing from Rifiuti (an imported card) shows no description.
    const bool found = !m_codScheda.isEmpty() && modalClass->getRifiuto(m_codScheda);
    // getRifiuto puts the description into modalClass->descRifiuto, which is read here only when
    // the code was found.
    zbt(1)->setValue(found ? strToNull(modalClass->descRifiuto) : QVariant());
    for (int i : m_d.quantities) {
        // Quantities are stored as Currency and shown as doubles.
        zbt(i)->setValue(rs.value(zbt(i)->Field()).value<Currency>().toDouble());
        comboKgt *unit = kgt(i - m_d.quantities.first());
        unit->setValue(rs.value(unit->Field()));
    }
    nav()->setCaption(QString());
    nav()->refreshBarra();
    aggiornaPulsanti();
    zbb(m_d.saveButton)->setEnabled(false);
    m_loading = false;
}

void CardBase::nuovaScheda(int mode)
{
    m_loading = true;
    m_idScheda = 0;
    zbt(0)->setRequired(2);
    // Mode 0 keeps the typed code as the new card's code. Mode 1 clears the code and description
    // but leaves the typed text in the box. Mode 2 also empties the code box.
    if (mode == 0) {
        m_codScheda = zbt(0)->Text().trimmed();
    } else {
        m_codScheda.clear();
        zbt(1)->setValue(QVariant());
        if (mode == 2)
            zbt(0)->setValue(QVariant());
    }
    for (int i : m_d.quantities) {
        zbt(i)->setValue(0);
        // Every quantity goes to 0 and its unit to 1.
        kgt(i - m_d.quantities.first())->setValue(1);
    }
    aggiornaPulsanti();
    zbb(m_d.saveButton)->setEnabled(false);
    nav()->setCaption(m_d.newCaption);
    m_loading = false;
}

// Enabled buttons by state: a saved card opens every module and may be deleted; a
// new card with a code opens only the modules that save it first.
void CardBase::aggiornaPulsanti()
{
    const bool saved = m_idScheda != 0;
    for (const auto &[button, code] : m_d.moduleButtons)
        zbb(button)->setEnabled(saved || (!m_codScheda.isEmpty() && m_d.newCardModules.contains(code)));
    zbb(m_d.deleteButton)->setEnabled(saved);
}

void CardBase::nuovaSchedaPerCodice()
{
    const QString code = zbt(0)->Text().trimmed();
    // An existing card with the same code triggers a prompt. No shows that card, while Yes goes on
    // to a new card.
    if (m_rs->recordCount() > 0) {
        int at = 1;
        for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext(), ++at) {
            if (nullToStr(m_rs->value(QStringLiteral("rifCod"))) != code)
                continue;
            const int answer = showMessage(m_d.existsPrompt + QStringLiteral("\nvuoi inserirne una nuova?"),
                                           ui::MbYesNo | ui::MbIconQuestion);
            if (answer == ui::IdNo) {
                // The loop stopped on the matching record, so mostraScheda shows that card and the
                // navigator moves to its position.
                nav()->setValue(at);
                mostraScheda();
                return;
            }
            break;
        }
        // The cursor and navigator wait on the last card, which is where the new card will appear
        // once it is saved.
        m_rs->moveLast();
        nav()->setValue(nav()->Max());
    }
    // The description was already loaded into modalClass by the code check or by the tree's
    // choice.
    zbt(1)->setValue(strToNull(modalClass->descRifiuto));
    nuovaScheda(0);
}

void CardBase::posizionaScheda()
{
    if (m_rs->recordCount() == 0)
        return;
    const qint64 remembered = m_rs->bookmark();
    // Key is the card key sent back by the card list.
    const int wanted = modalClass->Key.toInt();
    int at = 1;
    for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext(), ++at) {
        if (m_rs->value(m_d.key).toInt() == wanted) {
            nav()->setValue(at);
            mostraScheda();
            return;
        }
    }
    // When no card has that key, the cursor returns to where it was.
    m_rs->setBookmark(remembered);
}

bool CardBase::controllaScheda()
{
    if (zbt(0)->isEmpty()) {
        msgInfo(zbt(0)->MsgRequired());
        zbt(0)->SetFocus();
        return false;
    }
    // With quantitaObbligatoria, every quantity must be above 0. Otherwise one positive quantity
    // is enough, and with none the user confirms, with No as the default.
    if (m_d.quantitaObbligatoria) {
        for (int i : m_d.quantities) {
            if (zbt(i)->Value().toDouble() <= 0) {
                msgInfo(zbt(i)->MsgRequired());
                zbt(i)->SetFocus();
                return false;
            }
        }
        return true;
    }
    for (int i : m_d.quantities) {
        if (zbt(i)->Value().toDouble() > 0)
            return true;
    }
    return showMessage(QStringLiteral("Attenzione, nessuna quantità inserita, salvo lo stesso la scheda?"),
                       ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2)
           == ui::IdYes;
}

bool CardBase::scriviRiga(bool adding)
{
    db::Recordset &rs = *m_rs;
    if (adding) {
        rs.addNew();
        rs.setValue(QStringLiteral("saID"), quvClass->Sa1ID);
        // Which source gives the stored code depends on the descriptor: the box's value or the
        // code kept for the card.
        rs.setValue(QStringLiteral("rifCod"), m_d.quantitaObbligatoria ? zbt(0)->Value() : QVariant(m_codScheda));
    }
    for (int i : m_d.quantities) {
        rs.setValue(zbt(i)->Field(), QVariant::fromValue(Currency::fromDouble(zbt(i)->Value().toDouble())));
        const comboKgt *unit = kgt(i - m_d.quantities.first());
        rs.setValue(unit->Field(), unit->Value());
    }
    if (rs.update())
        return true;
    // The error is read before cancelUpdate, so the message reports the failed update.
    const ErrorInfo error = rs.lastError();
    rs.cancelUpdate();
    if (adding && rs.recordCount() > 0)
        rs.setAbsolutePosition(nav()->Value() > 0 ? nav()->Value() : rs.recordCount());
    showError(QStringLiteral("Salvataggio scheda"), error);
    return false;
}

bool CardBase::salvaScheda()
{
    // A new card without a valid code has nothing to save; a saved card always
    // goes through the check, so that an empty stored code is reported.
    if (!m_d.quantitaObbligatoria && m_idScheda == 0 && m_codScheda.isEmpty())
        return false;
    // A return of true means stop: the check failed, or the write failed. The callers then keep
    // the user on the card.
    if (!controllaScheda())
        return true;
    const bool adding = m_idScheda == 0;
    if (!scriviRiga(adding))
        return true;
    if (adding) {
        // The new card's key is read back from the record just written.
        m_idScheda = m_rs->value(m_d.key).toInt();
        nav()->setMax(nav()->Max() + 1);
        nav()->setCaption(QString());
        // The navigator grows by one and moves to the new card, the last one.
        nav()->setValue(nav()->Max());
        aggiornaPulsanti();
    }
    consegnaScheda();
    zbb(m_d.saveButton)->setEnabled(false);
    return false;
}

void CardBase::eliminaScheda()
{
    if (!confermaElimina(m_d.deleteWhat))
        return;
    if (!m_rs->deleteRecord()) {
        showError(QStringLiteral("Eliminazione scheda"), m_rs->lastError());
        return;
    }
    nav()->setMax(nav()->Max() - 1);
    if (nav()->Max() > 0) {
        // With 5 cards, deleting the 5th gives Max 4, below Value 5, so the last card is shown.
        // Deleting the 2nd gives Max 4 with Value 2, so position 2 shows the card that followed.
        if (nav()->Max() < nav()->Value()) {
            m_rs->moveLast();
            nav()->setValue(nav()->Max());
        } else {
            m_rs->setAbsolutePosition(nav()->Value());
            nav()->refreshBarra();
        }
        mostraScheda();
    } else {
        nav()->setValue(0);
        // With no cards left, an empty new card with an empty code box is shown.
        nuovaScheda(2);
    }
    zbt(0)->SetFocus();
}

bool CardBase::chiediSalvataggio()
{
    bool cancel = false;
    // When chiediSalva returns true, the caller may go on only if the save went through. Otherwise
    // it may go on unless cancel was set.
    if (chiediSalva(cancel, modified(), Modified, this))
        return !salvaScheda();
    return !cancel;
}

void CardBase::segnaModificato()
{
    // Ignored while a card is loading, so only the user's edits mark the card.
    if (!m_loading && !zbb(m_d.saveButton)->Enabled())
        zbb(m_d.saveButton)->setEnabled(true);
}

// Field exits ---------------------------------------------------------------

void CardBase::codiceValidate(bool &cancel)
{
    zebText *box = zbt(0);
    bool changed = false;
    if (!box->Match(changed)) {
        cancel = true;
        return;
    }
    const QString typed = box->Text().trimmed();
    const QString code = nullToStr(box->Value());
    // Leaving the box with the card's own code changes nothing.
    if (code == m_codScheda)
        return;
    bool refused = false;
    if (!modalClass->getRifiuto(code)) {
        msgInfo(QStringLiteral("Attenzione, codice rifiuto non trovato: ") + typed);
        refused = true;
    } else if (!rifiutoSelezionabile(code, false)) {
        refused = true;
    }
    if (refused) {
        // A refused code empties the card but keeps the typed text selected, and the focus stays
        // in the box.
        nuovaScheda(1);
        box->SelectAll();
        cancel = true;
        return;
    }
    if (chiediSalvataggio()) {
        // The current card was saved or dropped, so the code leads either to its existing card or
        // to a new one.
        nuovaSchedaPerCodice();
        return;
    }
    // The user kept the unsaved card, so its code goes back into the box.
    box->setValue(strToNull(m_codScheda));
    box->SelectAll();
    cancel = true;
}

void CardBase::quantitaValidate(int i, bool &cancel)
{
    bool changed = false;
    // A value that fails Match keeps the focus in the box. Only a real change marks the card.
    cancel = !zbt(i)->Match(changed);
    if (!cancel && changed)
        segnaModificato();
}

void CardBase::unitaValidate(int i, bool &)
{
    if (kgt(i)->Changed())
        segnaModificato();
}

void CardBase::navClick(bool &cancel, int &button)
{
    // Navigation is cancelled when the unsaved card is kept.
    if (!chiediSalvataggio()) {
        cancel = true;
        return;
    }
    switch (button) {
    // Button 0 goes to the first card, 1 to the previous, 2 to the next, and any other to the
    // last.
    case 0: m_rs->moveFirst(); break;
    case 1: m_rs->movePrevious(); break;
    case 2: m_rs->moveNext(); break;
    default: m_rs->moveLast(); break;
    }
    mostraScheda();
    zbt(0)->SelectAll();
    zbt(0)->SetFocus();
}

// Buttons -------------------------------------------------------------------

void CardBase::zbbClick(int i)
{
    if (i == 0) {
        // The card list opens only when there are at least two cards.
        if (nav()->Max() >= 2)
            apriModulo(m_d.listCode);
        else
            riprendiModifica(this);
    } else if (i == 1) {
        apriModulo(m_d.treeCode);
    } else if (i == m_d.saveButton) {
        salvaScheda();
    } else if (i == m_d.newButton) {
        if (chiediSalvataggio()) {
            nuovaScheda(2);
            zbt(0)->SetFocus();
        }
    } else if (i == m_d.deleteButton) {
        eliminaScheda();
    } else if (i == m_d.closeButton) {
        if (FormWindow *w = FormWindow::find(this))
            w->unload(1);
    } else {
        for (const auto &[button, code] : m_d.moduleButtons) {
            if (button == i)
                apriModulo(code);
        }
    }
}

// Modules and docked lists --------------------------------------------------

void CardBase::setHeaderEnabled(bool on)
{
    // Buttons 0 and 1 and the navigator stay disabled while a module is open below the card.
    zbb(0)->setEnabled(on);
    zbb(1)->setEnabled(on);
    nav()->setEnabled(on);
}

void CardBase::collapse()
{
    // The bottom strip is hidden, and the window shrinks to the header above the first panel.
    zbl(m_d.strip)->setVisible(false);
    if (FormWindow *frame = FormWindow::find(this))
        frame->resize(frame->width(), m_altezzaRidotta / twipsPerPixelY);
}

void CardBase::expand()
{
    if (FormWindow *frame = FormWindow::find(this))
        frame->fillClient();
    zbl(m_d.strip)->setVisible(true);
    setHeaderEnabled(true);
}

// A request that comes while another opening is under way (a click waiting in the
// queue when the card pumps events) is dropped: one form below the card at a time.
void CardBase::apriModulo(int code)
{
    // The request is also dropped when that module is already open, or when hasDocked rejects the
    // code.
    if (m_opening || moduloAperto == code || !hasDocked(code))
        return;
    m_opening = true;
    const bool saveFirst = m_d.newCardModules.contains(code) && m_idScheda == 0;
    // A new card has to be saved before such a module opens. The module does not open when the
    // save stopped or when nothing was saved (m_idScheda still 0).
    if (saveFirst && (salvaScheda() || m_idScheda == 0)) {
        m_opening = false;
        return;
    }
    collapse();
    // The collapse is processed before the docked form is opened below the card.
    QApplication::processEvents();
    consegnaScheda();
    moduloAperto = code;
    DockRequest request;
    request.code = code;
    request.caption = m_d.listCaption;
    request.key = m_idScheda;
    request.sql = sqlLista();
    request.params = {quvClass->Sa1ID};
    request.codRifiuto = zbt(0)->Text().trimmed();
    // On failure, the card is expanded again and no module is recorded.
    if (!openDocked(request)) {
        moduloAperto = 0;
        expand();
        m_opening = false;
        return;
    }
    setHeaderEnabled(false);
    // The card stays disabled until resume runs.
    enableForm(this, false);
    m_opening = false;
}

// The card comes back once the form below it is gone.
void CardBase::resume()
{
    // Does nothing unless the card is collapsed, so a repeated call has no effect.
    if (!collapsed())
        return;
    expand();
    // Only the card list and the tree send a choice back. Other modules just give the card back.
    if (moduloAperto != m_d.listCode && moduloAperto != m_d.treeCode)
        return;
    // Status is true only for a choice other than the current one. The user may still keep an
    // unsaved card, which drops the choice.
    if (modalClass->Status && chiediSalvataggio()) {
        if (moduloAperto == m_d.listCode) {
            posizionaScheda();
        } else {
            // The tree's code goes into the box and follows the same path as a typed code.
            zbt(0)->setValue(strToNull(modalClass->codiceRifiuto));
            nuovaSchedaPerCodice();
        }
    }
    zbt(0)->SelectAll();
    zbt(0)->SetFocus();
    moduloAperto = 0;
}

void CardBase::queryUnload(bool &cancel, int unloadMode)
{
    // A save that stops keeps the window open.
    if (chiediSalvaChiusura(cancel, unloadMode, modified(), Modified, this) && salvaScheda())
        cancel = true;
}
