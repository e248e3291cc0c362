/*
 * Runs one counterparty module form over a row set of modules, with the navigator's value as the
 * position of the row shown. prepara sets the button pictures and connects the controls once. apri
 * then opens the rows and shows the last one, or starts a new module. mostraModulo copies a row
 * into the controls and nuovoModulo fills defaults. The three origin options enable their own
 * controls and clear the other origin's values. m_inCaricamento keeps the clearing and the marking
 * from happening while a row is being shown. Leaving a field validates it and enables the save
 * button, which is the modified flag. salvaModulo checks the module, then writes its row and the
 * hooks' rows in one transaction, restoring the rows as read when the write fails.
 */
#include "rif/CounterpartyPart.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/Lookups.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "app/core/TaxCode.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/comboCom/comboCom.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/form/FormHost.h"
#include "controls/hNav/hNav.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebCombo/zebCombo.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "rif/BottomStrip.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>

namespace {

const QString Modified = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
const QString RegCEWrong = QStringLiteral("Attenzione, Codice regolamento (CE) 1013/2006 errato.");
const QString CapWrong = QStringLiteral("Attenzione, C.A.P. digitato formalmente errato.");

// Boxes of the Italian seat: province, street, number, CAP.
const int ItalyBoxes[] = {2, 3, 4, 5};

} // namespace

// Default hooks: with no rows of its own, a form commits the module row alone.
bool CounterpartyPart::Hooks::scriviRighe(qint64, ErrorInfo &)
{
    return true;
}

void CounterpartyPart::Hooks::moduliPresenti(bool) {}

CounterpartyPart::CounterpartyPart(FormHost &host, const CounterpartyDescriptor &descriptor, db::Recordset &records,
                                   Hooks &hooks, QObject *parent)
    : QObject(parent), m_host(host), m_d(descriptor), m_rs(records), m_hooks(hooks)
{
}

void CounterpartyPart::prepara()
{
    // Both flags start false; apri sets them again from the rows it opens.
    m_privatiPresente = false;
    m_dittaTrovata = false;
    const struct { int button; int picture; } pictures[] = {
        {m_d.btnList, 4}, {m_d.btnRegistry, 3}, {m_d.btnRegCE, 5}, {m_d.btnSave, 6},
        {m_d.btnNew, 15}, {m_d.btnClose, 2}, {m_d.btnDelete, 7},
    };
    // A button index below 0 means the form has no such button, and its picture is skipped.
    for (const auto &p : pictures)
        if (p.button >= 0)
            zbb(p.button)->setPicture(Picture::fromPixmap(pictures::img16(p.picture)));
    // Each call connects every signal again and installs the event filter again, so prepara runs
    // once per form.
    connectControls();
    cmbNaz()->Refresh();
    // Italy is selected quietly: its controls are enabled, but nothing is cleared and nothing is
    // marked modified.
    selectQuietly(Origine::Italia);
}

void CounterpartyPart::apri(const QString &sql, const QVariantList &params)
{
    m_dittaTrovata = false;
    // The private-persons module of the previous rows is not among these.
    if (m_privatiPresente) {
        // Switched back quietly, so the options that a shown private module had disabled are
        // enabled again.
        selectQuietly(Origine::Italia);
        m_privatiPresente = false;
    }
    // An empty code box leaves nuovoModulo an empty tax code when there are no rows.
    zbt(0)->setValue(QVariant());
    m_rs.close();
    if (!m_rs.open(dbClass->quvCnn, sql, params, db::LockType::Optimistic))
        showError(QStringLiteral("Apertura moduli"), m_rs.lastError());
    if (m_rs.recordCount() == 0) {
        nav()->setMax(0);
        nav()->setValue(0);
        nuovoModulo();
    } else {
        m_rs.moveFirst();
        // Only the first row is tested for the private-persons flag, the position that
        // salvaModulo's re-read gives that row.
        m_privatiPresente = rowIsPrivati();
        m_rs.moveLast();
        // The navigator counts from 1 to the row count and shows the last row, where the row set
        // stands; for 3 rows, Max and Value are both 3.
        nav()->setMax(m_rs.recordCount());
        nav()->setCaption(QString());
        nav()->setValue(nav()->Max());
        mostraModulo(false);
    }
}

void CounterpartyPart::sovrapponiPannelli()
{
    // The abroad panel takes the Italy panel's place and size, and the quantity panel moves up to
    // the abroad panel's old top; mostraPannelloOrigine then shows one of the two.
    zebLabel *italy = zbl(m_d.panelItaly);
    zebLabel *abroad = zbl(m_d.panelAbroad);
    zbl(m_d.panelQuantity)->setTop(abroad->Top());
    abroad->Move(abroad->Left(), italy->Top(), abroad->Width(), italy->Height());
    abroad->setVisible(false);
}

void CounterpartyPart::mostraPannelloOrigine(Origine origine)
{
    const bool estero = origine == Origine::Estero;
    zbl(m_d.panelItaly)->setVisible(!estero);
    zbl(m_d.panelAbroad)->setVisible(estero);
}

void CounterpartyPart::spaziaPulsanti(int inner)
{
    spaziaStriscia(inner, zbb(m_d.btnSave), zbb(m_d.btnNew), zbb(m_d.btnDelete), zbb(m_d.btnClose));
}

void CounterpartyPart::connectControls()
{
    // Each box's index is captured in its handler, so a single zbtValidate serves the whole array.
    for (zebText *t : m_host.array<zebText>(QStringLiteral("zbt")))
        connect(t, &Control::Validate, this, [this, i = t->index()](bool &cancel) { zbtValidate(i, cancel); });
    // A new tax code leads to the module of that code.
    nonSegnaModifica(zbt(0));
    connect(cmbCom(), &Control::Validate, this, &CounterpartyPart::cmbComValidate);
    connect(cmbNaz(), &Control::Validate, this, &CounterpartyPart::cmbNazValidate);
    for (comboKgt *unit : unitLists()) {
        // A unit list marks the module modified only when its value changed on leaving.
        connect(unit, &Control::Validate, this, [this, unit](bool &) {
            if (unit->Changed())
                segnaModificato();
        });
    }
    for (OptionButton *o : m_host.array<OptionButton>(QStringLiteral("opt")))
        connect(o, &OptionButton::Click, this, [this, i = o->index()] { optClick(i); });
    // Before the focus handling sees the window's press (filters run newest first).
    qApp->installEventFilter(this);
    for (zebButton *b : m_host.array<zebButton>(QStringLiteral("zbb")))
        connect(b, &zebButton::Click, this, [this, i = b->index()] { zbbClick(i); });
    connect(nav(), &hNav::NavClick, this, &CounterpartyPart::navClick);
}

// Controls ------------------------------------------------------------------

zebText *CounterpartyPart::zbt(int i) const
{
    // Controls are looked up on the host by name and index on every call; none is cached here.
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *CounterpartyPart::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

zebLabel *CounterpartyPart::zbl(int i) const
{
    return m_host.control<zebLabel>(QStringLiteral("zbl"), i);
}

OptionButton *CounterpartyPart::opt(int i) const
{
    return m_host.control<OptionButton>(QStringLiteral("opt"), i);
}

// A form with one unit list names it `kgt` outside an array: kgt(0).
comboKgt *CounterpartyPart::kgt(int i) const
{
    // The indexed lookup comes first; only index 0 falls back to a control named plainly kgt.
    if (comboKgt *k = m_host.control<comboKgt>(QStringLiteral("kgt"), i))
        return k;
    return i == 0 ? m_host.control<comboKgt>(QStringLiteral("kgt")) : nullptr;
}

comboCom *CounterpartyPart::cmbCom() const
{
    return m_host.control<comboCom>(QStringLiteral("cmbCom"));
}

zebCombo *CounterpartyPart::cmbNaz() const
{
    return m_host.control<zebCombo>(QStringLiteral("cmbNaz"));
}

hNav *CounterpartyPart::nav() const
{
    return m_host.control<hNav>(QStringLiteral("nav"));
}

QList<comboKgt *> CounterpartyPart::unitLists() const
{
    QList<comboKgt *> out;
    // Indices 0 through the number of activity boxes are tried; with 2 boxes these are kgt(0),
    // kgt(1) and kgt(2), and any that the form lacks is left out.
    for (int k = 0; k <= m_d.activityBoxes.size(); ++k)
        if (comboKgt *unit = kgt(k))
            out << unit;
    return out;
}

bool CounterpartyPart::modified() const
{
    return zbb(m_d.btnSave)->Enabled();
}

CounterpartyPart::Origine CounterpartyPart::origine() const
{
    // An optPrivati below 0 means the form has no private-persons option.
    if (m_d.optPrivati >= 0 && opt(m_d.optPrivati)->Value())
        return Origine::Privati;
    return opt(m_d.optEstero)->Value() ? Origine::Estero : Origine::Italia;
}

bool CounterpartyPart::rowIsPrivati() const
{
    // Any nonzero Privati value counts; scrivi stores -1 for true.
    return m_d.optPrivati >= 0 && m_rs.value(QStringLiteral("Privati")).toInt() != 0;
}

void CounterpartyPart::segnaModificato()
{
    if (!zbb(m_d.btnSave)->Enabled())
        zbb(m_d.btnSave)->setEnabled(true);
}

// Showing and starting modules ----------------------------------------------

void CounterpartyPart::mostraModulo(bool posiziona)
{
    // While this flag is set, selectOrigin clears nothing and marks nothing modified.
    m_inCaricamento = true;
    const db::Recordset &rs = m_rs;
    auto v = [&rs](const char *column) { return rs.value(QLatin1String(column)); };
    m_idModulo = rs.value(m_d.key).toInt();
    zbt(0)->setValue(v("codFisc"));
    // The tax code as loaded; validaCodiceFiscale restores the box from it when the user declines
    // to leave the module.
    m_codFiscModulo = nullToStr(zbt(0)->Value());
    zbt(1)->setValue(v("ragSoc"));
    // The municipality is set from its ISTAT codes, and the province box is then taken from the
    // combo rather than from the row.
    cmbCom()->letValue(v("prvIstat"), v("comIstat"));
    zbt(2)->setValue(strToNull(cmbCom()->Sigla()));
    zbt(3)->setValue(v("via"));
    zbt(4)->setValue(v("civico"));
    zbt(5)->setValue(v("cap"));
    cmbNaz()->setValue(v("nazID").toInt());
    if (m_d.boxRegCE >= 0)
        zbt(m_d.boxRegCE)->setValue(v("regCE"));
    // Every other box and unit list by the column it names.
    QList<int> bound = {m_d.boxQuantity};
    bound << m_d.activityBoxes;
    // The quantity and activity boxes are each read from the column named in their own Field.
    for (int i : bound)
        zbt(i)->setValue(rs.value(zbt(i)->Field()));
    for (comboKgt *unit : unitLists())
        unit->setValue(rs.value(unit->Field()));

    Origine o = Origine::Italia;
    // The Privati flag wins. Otherwise comIstat 0 means abroad, while a NULL comIstat or any other
    // code means Italy.
    if (rowIsPrivati())
        o = Origine::Privati;
    else if (!v("comIstat").isNull() && v("comIstat").toInt() == 0)
        o = Origine::Estero;
    selectOrigin(o);

    zbb(m_d.btnDelete)->setEnabled(true);
    // A freshly shown row is unmodified, so saving stays disabled until a field changes.
    zbb(m_d.btnSave)->setEnabled(false);
    zbb(m_d.btnNew)->setEnabled(true);
    m_hooks.moduloMostrato();
    if (posiziona) {
        // A private module's code box is disabled, so the focus goes to the quantity instead.
        if (o == Origine::Privati) {
            zbt(m_d.boxQuantity)->SetFocus();
            zbt(m_d.boxQuantity)->SelectAll();
        } else {
            // The code box is enabled before taking the focus, since an earlier private module may
            // have disabled it.
            zbt(0)->setEnabled(true);
            zbt(0)->SetFocus();
            zbt(0)->SelectAll();
        }
    }
    m_inCaricamento = false;
}

void CounterpartyPart::nuovoModulo()
{
    // m_idModulo 0 is what makes salvaModulo add a row; the tax code already typed in the box
    // becomes the new module's code.
    nav()->setCaption(QStringLiteral("Nuovo modulo"));
    m_idModulo = 0;
    if (m_d.nuovoInItalia)
        selectQuietly(Origine::Italia);
    m_codFiscModulo = nullToStr(zbt(0)->Value());
    // cercaCodiceFiscale sets this flag when the registry had the firm, whose name and address are
    // copied from modalClass.
    if (m_dittaTrovata) {
        zbt(1)->setValue(modalClass->ragioneSociale);
        zbt(3)->setValue(modalClass->via);
        zbt(4)->setValue(modalClass->civico);
        zbt(5)->setValue(modalClass->cap);
        cmbCom()->letValue(modalClass->istatProvincia, modalClass->istatComune);
        zbt(2)->setValue(strToNull(cmbCom()->Sigla()));
    } else {
        zbt(1)->setValue(QVariant());
        for (int i : ItalyBoxes)
            zbt(i)->setValue(QVariant());
        cmbCom()->setValue(0);
    }
    cmbNaz()->setValue(0);
    if (m_d.boxRegCE >= 0)
        zbt(m_d.boxRegCE)->setValue(QVariant());
    // A new module starts with quantities of 0 and every unit list on 1.
    zbt(m_d.boxQuantity)->setValue(0);
    for (int i : m_d.activityBoxes)
        zbt(i)->setValue(0);
    for (comboKgt *unit : unitLists())
        unit->setValue(1);
    m_hooks.moduloMostrato();
    // With no row yet, deleting is disabled; saving waits for an edit, and New stays off until the
    // module is saved.
    zbb(m_d.btnDelete)->setEnabled(false);
    zbb(m_d.btnSave)->setEnabled(false);
    zbb(m_d.btnNew)->setEnabled(false);
}

// "Nuovo modulo", and what is left after deleting the only module: always an
// Italian counterparty.
void CounterpartyPart::nuovoDaCapo()
{
    // The code box is emptied before nuovoModulo reads it, so the new module has no tax code.
    zbt(0)->setValue(QVariant());
    m_dittaTrovata = false;
    selectQuietly(Origine::Italia);
    nuovoModulo();
    zbt(0)->SetFocus();
}

// The origin -----------------------------------------------------------------

// Selects an option from code and applies its rules, also when it was selected.
void CounterpartyPart::selectOrigin(Origine origine)
{
    const int i = origine == Origine::Privati ? m_d.optPrivati
                  : origine == Origine::Italia ? m_d.optItalia
                                               : m_d.optEstero;
    // While the flag is set, optClick ignores any Click that setValue raises, so originChosen runs
    // once, from here.
    m_settingOption = true;
    opt(i)->setValue(true);
    m_settingOption = false;
    originChosen(origine);
}

// The same while a module is being put into the controls: nothing cleared or marked.
void CounterpartyPart::selectQuietly(Origine origine)
{
    // The previous value is restored, so a call made during mostraModulo keeps the flag set.
    const bool was = m_inCaricamento;
    m_inCaricamento = true;
    selectOrigin(origine);
    m_inCaricamento = was;
}

void CounterpartyPart::optClick(int i)
{
    // Clicks raised from code are ignored, and so is any option whose Value is false, so only the
    // option turned on picks the origin.
    if (m_settingOption || !opt(i)->Value())
        return;
    originChosen(i == m_d.optPrivati ? Origine::Privati : i == m_d.optItalia ? Origine::Italia : Origine::Estero);
}

// A click on an origin is always taken and moves no focus: the control that has it
// keeps it with its edit text, and is validated by the chosen origin's rules when
// the focus leaves it. The keyboard still validates before an option takes the focus.
bool CounterpartyPart::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The release that follows a swallowed press is swallowed as well, so no control sees half a
    // click.
    if (type == QEvent::MouseButtonRelease && m_eatRelease && watched->isWindowType()) {
        m_eatRelease = false;
        return true;
    }
    // Only presses on window objects are looked at, before they reach any widget.
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick) || !watched->isWindowType())
        return false;
    auto *press = static_cast<QMouseEvent *>(event);
    QWidget *form = m_host.form();
    QWidget *focus = QApplication::focusWidget();
    // Only left presses on this form's window, while the focus is inside the form and no popup is
    // open, are taken over.
    if (press->button() != Qt::LeftButton || form->window()->windowHandle() != watched || !focus
        || !form->isAncestorOf(focus) || QApplication::activePopupWidget())
        return false;
    QWidget *top = form->window();
    // The press position is relative to the top-level widget, and childAt returns the deepest
    // widget there; the option matches when it is that widget or contains it.
    QWidget *under = top->childAt(press->position().toPoint());
    for (OptionButton *o : m_host.array<OptionButton>(QStringLiteral("opt"))) {
        if (under && (o == under || o->isAncestorOf(under)) && o->isEnabled() && o->isVisible()) {
            m_eatRelease = true;
            // Setting the option's value selects it while the focus stays where it was.
            o->setValue(true);
            return true;
        }
    }
    return false;
}

void CounterpartyPart::enableOrigin(Origine origine)
{
    const bool italia = origine == Origine::Italia;
    const bool estero = origine == Origine::Estero;
    const bool privati = origine == Origine::Privati;
    zbt(0)->setEnabled(!privati);
    zbt(1)->setEnabled(!privati);
    cmbCom()->setEnabled(italia);
    for (int i : ItalyBoxes)
        zbt(i)->setEnabled(italia && (i != 5 || m_d.capTyped));
    cmbNaz()->setEnabled(estero);
    if (m_d.boxRegCE >= 0)
        zbt(m_d.boxRegCE)->setEnabled(estero);
    for (int i : m_d.activityBoxes)
        zbt(i)->setEnabled(estero);
    // kgt(1) through kgt(n) follow the activity boxes; kgt(0) is left enabled for every origin.
    for (int k = 1; k <= m_d.activityBoxes.size(); ++k)
        kgt(k)->setEnabled(estero);
    zbb(m_d.btnList)->setEnabled(!privati);
    zbb(m_d.btnRegistry)->setEnabled(italia);
    if (m_d.btnRegCE >= 0)
        zbb(m_d.btnRegCE)->setEnabled(estero);
    // The tax code is required (level 2) only for an Italian counterparty.
    zbt(0)->setRequired(italia ? 2 : 0);
    if (m_compact)
        m_hooks.compactShow(origine);
}

void CounterpartyPart::originChosen(Origine origine)
{
    if (origine == Origine::Privati) {
        // A saved private-persons module keeps its origin.
        if (m_inCaricamento) {
            opt(m_d.optItalia)->setEnabled(false);
            opt(m_d.optEstero)->setEnabled(false);
        }
        enableOrigin(origine);
        if (m_inCaricamento)
            return;
        // Never a second private-persons module; the module shown is dropped unasked.
        m_dittaTrovata = false;
        // At most one private module exists; when there is one, the navigator moves to position 1
        // and shows it, and privatiConvertibile decides whether it may become Italian or foreign.
        if (m_privatiPresente) {
            m_rs.moveFirst();
            nav()->setCaption(QString());
            nav()->setValue(1);
            mostraModulo(true);
            opt(m_d.optItalia)->setEnabled(m_d.privatiConvertibile);
            opt(m_d.optEstero)->setEnabled(m_d.privatiConvertibile);
        } else {
            zbt(0)->setValue(QVariant());
            nuovoModulo();
        }
        return;
    }
    // Both options are re-enabled, since a private module may have locked them.
    opt(m_d.optItalia)->setEnabled(true);
    opt(m_d.optEstero)->setEnabled(true);
    enableOrigin(origine);
    if (m_inCaricamento)
        return;
    // Picking an origin clears the other's data. Italy resets the nation, the EC code, the
    // activity boxes to 0 and their units to 1; abroad empties the municipality and the Italian
    // boxes.
    if (origine == Origine::Italia) {
        cmbNaz()->setValue(0);
        if (m_d.boxRegCE >= 0)
            zbt(m_d.boxRegCE)->setValue(QVariant());
        for (int i : m_d.activityBoxes)
            zbt(i)->setValue(0);
        for (int k = 1; k <= m_d.activityBoxes.size(); ++k)
            kgt(k)->setValue(1);
    } else {
        cmbCom()->setValue(0);
        for (int i : ItalyBoxes)
            zbt(i)->setValue(QVariant());
    }
    // Only a saved module becomes modified here; a new one stays unmodified until a field is
    // edited.
    if (m_idModulo > 0)
        segnaModificato();
}

// Leaving a field -------------------------------------------------------------

void CounterpartyPart::zbtValidate(int i, bool &cancel)
{
    zebText *box = zbt(i);
    bool changed = false;
    // A value that fails the box's Match keeps the focus in the box.
    if (!box->Match(changed)) {
        cancel = true;
        return;
    }
    if (i == 0) {
        // The code box is checked only when its value changed, and cancel follows the result.
        if (changed)
            cancel = validaCodiceFiscale();
        return;
    }
    if (!changed)
        return;
    if (i == m_d.boxRegCE && !box->isEmpty() && !esisteCodRegCE(nullToStr(box->Value()))) {
        // cancel takes msgInfo's result, and oldValue is cleared, so the refused value no longer
        // counts as the one last accepted.
        cancel = msgInfo(RegCEWrong);
        box->oldValue = QVariant();
        return;
    }
    if (i == 5 && m_d.capTyped) {
        const QString cap = nullToStr(box->Value());
        // A typed postcode must be empty or exactly 5 characters; "2010" is refused.
        if (!cap.isEmpty() && cap.length() != 5) {
            // Let through at the next exit unchanged: the module holds it as a change.
            cancel = msgInfo(CapWrong);
            segnaModificato();
            return;
        }
    }
    segnaModificato();
}

void CounterpartyPart::cmbComValidate(bool &cancel)
{
    bool changed = false;
    cancel = !cmbCom()->Match(changed);
    if (cancel || !changed)
        return;
    // A changed municipality also sets the province box and the postcode from the combo.
    zbt(2)->setValue(strToNull(cmbCom()->Sigla()));
    zbt(5)->setValue(strToNull(cmbCom()->cap()));
    segnaModificato();
}

void CounterpartyPart::cmbNazValidate(bool &cancel)
{
    bool changed = false;
    cancel = !cmbNaz()->Match(changed);
    if (!cancel && changed)
        segnaModificato();
}

bool CounterpartyPart::validaCodiceFiscale()
{
    zebText *box = zbt(0);
    // An invalid Italian code puts the module's own code back as oldValue and keeps the focus, its
    // text selected.
    if (origine() == Origine::Italia && !controllaCodiceFiscale(box->Value(), false, false)) {
        box->oldValue = strToNull(m_codFiscModulo);
        box->SelectAll();
        return true;
    }
    if (!box->isEmpty()) {
        // A changed, non-empty code leads to another module: if the current one may be left, the
        // code is looked up and the focus may go; otherwise the old code is put back.
        if (chiediSalvataggio()) {
            cercaCodiceFiscale();
            return false;
        }
        box->setValue(strToNull(m_codFiscModulo));
        box->SelectAll();
        return true;
    }
    // Emptied abroad: the module no longer has a tax code.
    if (!m_codFiscModulo.isEmpty()) {
        m_codFiscModulo.clear();
        segnaModificato();
    }
    return false;
}

void CounterpartyPart::cercaCodiceFiscale()
{
    const QString code = nullToStr(zbt(0)->Value());
    db::Recordset &rs = m_rs;
    // The rows are scanned from 1 to Max; a match at the third row gives found 3. When nothing
    // matches, the scan ends on the last row, matching the navigator's Max.
    const int max = nav()->Max();
    int found = 0;
    if (max > 0) {
        rs.moveFirst();
        const int column = rs.fieldIndex(QStringLiteral("codFisc"));
        for (int position = 1; position <= max; ++position) {
            if (nullToStr(rs.value(column)) == code) {
                found = position;
                break;
            }
            if (position < max)
                rs.moveNext();
        }
    }
    if (found == 0) {
        nav()->setValue(max);
    } else {
        nav()->setCaption(QString());
        nav()->setValue(found);
        // usaModuloEsistente decides whether the module already holding the code is shown;
        // otherwise a new module with the same code is started.
        if (usaModuloEsistente(rs)) {
            mostraModulo(true);
            return;
        }
    }
    // The registry is searched only for an Italian code; nuovoModulo copies what getDitta leaves
    // in modalClass.
    m_dittaTrovata = origine() == Origine::Italia && modalClass->getDitta(code);
    nuovoModulo();
}

bool CounterpartyPart::chiediSalvataggio()
{
    bool cancel = false;
    // If the user chose to save, the caller may go on only when salvaModulo saved; otherwise it
    // may go on unless the question was cancelled.
    if (chiediSalva(cancel, modified(), Modified, m_host.form()))
        return !salvaModulo();
    return !cancel;
}

// Saving and deleting ---------------------------------------------------------

bool CounterpartyPart::controllaModulo()
{
    // Shows the message, runs the primaDelFuoco hook, moves the focus to the failing control and
    // reports the check failed.
    auto refuse = [this](Control *control, const QString &text) {
        msgInfo(text);
        m_hooks.primaDelFuoco();
        control->SetFocus();
        return false;
    };
    const Origine o = origine();
    // Checks run in order, with the first gap refused: Italy needs code, name, municipality and
    // street; abroad needs name and nation; private persons skip both.
    if (o == Origine::Italia) {
        if (zbt(0)->isEmpty())
            return refuse(zbt(0), zbt(0)->MsgRequired());
        if (zbt(1)->isEmpty())
            return refuse(zbt(1), zbt(1)->MsgRequired());
        if (cmbCom()->Value() == 0)
            return refuse(cmbCom(), cmbCom()->MsgRequired);
        if (zbt(3)->isEmpty())
            return refuse(zbt(3), zbt(3)->MsgRequired());
    } else if (o == Origine::Estero) {
        if (zbt(1)->isEmpty())
            return refuse(zbt(1), zbt(1)->MsgRequired());
        if (cmbNaz()->Value().toInt() == 0)
            return refuse(cmbNaz(), cmbNaz()->MsgRequired);
    }
    zebText *quantity = zbt(m_d.boxQuantity);
    if (quantity->isEmpty())
        return refuse(quantity, quantity->MsgRequired());
    // With two activity boxes at 0 and 0, the sum is 0 and the first box gets activityMessage.
    if (o == Origine::Estero && !m_d.activityBoxes.isEmpty()) {
        // Typed quantities are never negative: the sum is 0 only when all are.
        double sum = 0;
        for (int i : m_d.activityBoxes)
            sum += zbt(i)->Value().toDouble();
        if (sum == 0)
            return refuse(zbt(m_d.activityBoxes.first()), m_d.activityMessage);
    }
    return true;
}

// The module row and the form's own rows, all or nothing.
bool CounterpartyPart::scrivi(bool adding, bool privati, ErrorInfo &error)
{
    db::Recordset &rs = m_rs;
    db::Transaction transaction(dbClass->quvCnn);
    // Every return before commit leaves the transaction uncommitted.
    if (!transaction.isActive()) {
        error = dbClass->quvCnn.lastError();
        return false;
    }
    if (adding) {
        // A new row gets its parent key, its kind and whatever the nuovaRiga hook adds.
        rs.addNew();
        rs.setValue(m_d.parentKey, m_d.parentId());
        rs.setValue(m_d.kindColumn, m_d.kind);
        m_hooks.nuovaRiga(rs);
    }
    // The code comes from m_codFiscModulo, not from box 0, which the loop below skips; every other
    // box with a Field writes its value.
    rs.setValue(QStringLiteral("codFisc"), strToNull(m_codFiscModulo));
    for (zebText *box : m_host.array<zebText>(QStringLiteral("zbt"))) {
        if (box->index() != 0 && !box->Field().isEmpty())
            rs.setValue(box->Field(), box->Value());
    }
    rs.setValue(QStringLiteral("prvIstat"), cmbCom()->istatProvincia());
    rs.setValue(QStringLiteral("comIstat"), cmbCom()->istatComune());
    rs.setValue(QStringLiteral("nazID"), cmbNaz()->Value().toInt());
    for (comboKgt *unit : unitLists())
        rs.setValue(unit->Field(), unit->Value());
    if (m_d.optPrivati >= 0)
        rs.setValue(QStringLiteral("Privati"), privati ? -1 : 0);
    if (!rs.update()) {
        error = rs.lastError();
        rs.cancelUpdate();
        return false;
    }
    // The hooks' rows are written with the module row's key, read after update so that a new row
    // has its own.
    if (!m_hooks.scriviRighe(rs.value(m_d.key).toLongLong(), error))
        return false;
    if (!transaction.commit()) {
        error = dbClass->quvCnn.lastError();
        return false;
    }
    return true;
}

bool CounterpartyPart::salvaModulo()
{
    // A failed check counts as a refused save.
    if (!controllaModulo())
        return true;
    db::Recordset &rs = m_rs;
    const bool adding = m_idModulo == 0;
    const bool privati = origine() == Origine::Privati;
    // The row's flag is read before writing, to tell afterwards whether the saved row changed
    // between private and not.
    const bool privatiPrima = !adding && rowIsPrivati();
    ErrorInfo error;
    // A snapshot of the rows as read is taken before any write, so a failed save can be undone.
    const db::Recordset::Snapshot letti = rs.snapshot();
    if (!scrivi(adding, privati, error)) {
        // Rolled back: the rows as read (a row another program changed since stays
        // refused), on the module shown, which stays as the user left it.
        rs.restore(letti);
        if (rs.recordCount() > 0)
            rs.setAbsolutePosition(nav()->Value() > 0 ? nav()->Value() : rs.recordCount());
        showError(QStringLiteral("Salvataggio modulo"), error);
        return true;
    }
    m_hooks.righeSalvate();
    if (!adding) {
        if (privatiPrima != privati)
            m_privatiPresente = privati;
    } else {
        // A new row's key is known only after update.
        m_idModulo = rs.value(m_d.key).toInt();
        if (privati) {
            // Re-read so that the private persons come first.
            m_privatiPresente = true;
            // After a new private module, the rows are read again and position 1 is shown.
            if (!rs.requery())
                showError(QStringLiteral("Lettura moduli"), rs.lastError());
            rs.moveFirst();
            nav()->setMax(rs.recordCount());
            nav()->setCaption(QString());
            nav()->setValue(1);
            // When Max reaches 1, the module just saved is the first one, and the hooks are told
            // modules now exist.
            if (nav()->Max() == 1)
                m_hooks.moduliPresenti(true);
            mostraModulo(true);
            return false;
        }
        // An added row is counted at the end, so the navigator grows by one and shows that last
        // position.
        nav()->setMax(nav()->Max() + 1);
        nav()->setCaption(QString());
        nav()->setValue(nav()->Max());
        // An Italian firm not found in the registry is registered after its first save.
        if (origine() == Origine::Italia && !m_dittaTrovata)
            registraDitta();
        if (nav()->Max() == 1)
            m_hooks.moduliPresenti(true);
    }
    zbb(m_d.btnSave)->setEnabled(false);
    zbb(m_d.btnNew)->setEnabled(true);
    zbb(m_d.btnDelete)->setEnabled(true);
    // Only while its tab is shown.
    if (focusAfterSave()->isVisible())
        focusAfterSave()->SetFocus();
    return false;
}

// An Italian firm reaches the registry with its name and address, once.
void CounterpartyPart::registraDitta()
{
    modalClass->CodiceFiscale = m_codFiscModulo;
    modalClass->ragioneSociale = zbt(1)->Value();
    modalClass->istatProvincia = cmbCom()->istatProvincia();
    modalClass->istatComune = cmbCom()->istatComune();
    modalClass->via = zbt(3)->Value();
    modalClass->civico = zbt(4)->Value();
    modalClass->cap = zbt(5)->Value();
    // salvaDitta's result becomes m_dittaTrovata, so a firm that has been registered is not
    // registered again.
    m_dittaTrovata = modalClass->salvaDitta(1);
}

Control *CounterpartyPart::focusAfterSave() const
{
    return origine() == Origine::Privati ? static_cast<Control *>(zbt(m_d.boxQuantity)) : zbt(0);
}

void CounterpartyPart::eliminaModulo()
{
    if (!confermaElimina(QStringLiteral("modulo corrente,")))
        return;
    // The flag is read before the row is deleted.
    const bool privati = rowIsPrivati();
    if (!m_rs.deleteRecord()) {
        showError(QStringLiteral("Eliminazione modulo"), m_rs.lastError());
        return;
    }
    if (privati)
        m_privatiPresente = false;
    nav()->setMax(nav()->Max() - 1);
    // When no row is left, the hooks are told and a fresh Italian module starts.
    if (nav()->Max() == 0) {
        nav()->setValue(0);
        m_hooks.moduliPresenti(false);
        nuovoDaCapo();
        return;
    }
    nav()->setCaption(QString());
    // After deleting the last position, for example Max 3 and Value 4, the row set goes to its
    // last row. Otherwise the same position now holds the following row; deleting row 2 of 4 shows
    // the old third row at position 2.
    if (nav()->Max() < nav()->Value()) {
        m_rs.moveLast();
        nav()->setValue(nav()->Max());
    } else {
        m_rs.setAbsolutePosition(nav()->Value());
        nav()->refreshBarra();
    }
    mostraModulo(true);
}

// Buttons and navigator -------------------------------------------------------

void CounterpartyPart::zbbClick(int i)
{
    // Each click is matched against the descriptor's indices; a missing button's index, below 0,
    // matches no click.
    if (i == m_d.btnList)
        listaModuli();
    else if (i == m_d.btnRegistry)
        listaDitte();
    else if (i == m_d.btnRegCE)
        listaRegCE();
    else if (i == m_d.btnSave)
        salvaModulo();
    else if (i == m_d.btnNew) {
        // A new module is started only once the current one has been saved or its changes dropped.
        if (chiediSalvataggio())
            nuovoDaCapo();
    } else if (i == m_d.btnDelete)
        eliminaModulo();
    else if (i == m_d.btnClose)
        m_hooks.chiudi();
}

void CounterpartyPart::navClick(bool &cancel, int &button)
{
    // When the current module may not be left, the navigator's move is cancelled.
    if (!chiediSalvataggio()) {
        cancel = true;
        return;
    }
    switch (button) {
    // Button 0 moves to the first row, 1 to the previous and 2 to the next; any other button moves
    // to the last.
    case 0: m_rs.moveFirst(); break;
    case 1: m_rs.movePrevious(); break;
    case 2: m_rs.moveNext(); break;
    default: m_rs.moveLast(); break;
    }
    nav()->setCaption(QString());
    mostraModulo(true);
}

void CounterpartyPart::listaModuli()
{
    if (modalClass->showModuli(m_d.listCaption, m_rs) && chiediSalvataggio()) {
        // The list returns the row as a bookmark and its position in Key, which become the row
        // set's row and the navigator's value.
        m_rs.setBookmark(qint64(modalClass->cursorBookMark));
        nav()->setCaption(QString());
        nav()->setValue(modalClass->Key.toInt());
        mostraModulo(true);
    }
    // For an Italian or foreign counterparty, the focus goes back to the code box whatever the
    // list returned.
    if (origine() != Origine::Privati) {
        zbt(0)->SelectAll();
        zbt(0)->SetFocus();
    }
}

void CounterpartyPart::listaDitte()
{
    const QString shown = zbt(0)->Text().trimmed();
    if (modalClass->showDitte(strToNull(shown))) {
        const QString chosen = nullToStr(modalClass->CodiceFiscale);
        // Only a code different from the one in the box leads to a lookup, once the current module
        // may be left.
        if (chosen != shown && chiediSalvataggio()) {
            zbt(0)->setValue(strToNull(chosen));
            cercaCodiceFiscale();
        }
    }
    zbt(0)->SelectAll();
    zbt(0)->SetFocus();
}

void CounterpartyPart::listaRegCE()
{
    zebText *box = zbt(m_d.boxRegCE);
    box->SetFocus();
    if (modalClass->showRegCE(box->Text().trimmed())) {
        // The chosen EC code goes into the box, and the module is marked modified.
        box->setValue(strToNull(nullToStr(modalClass->Key)));
        segnaModificato();
    }
}
