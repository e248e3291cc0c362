/*
 * Edits the registry rows (SezAnag) of one tax code: m_rs holds all rows for m_codFisc in saID
 * order, the navigator moves through them, and mostraScheda copies the current row into the boxes,
 * pickers and check boxes. m_key is the saID of the shown row, or 0 for an unsaved new declaration
 * or local unit, and aggiornaStato passes it to quvClass whenever it changes. The enabled state of
 * the Salva button is the modified flag: field handlers set it through segnaModificato, and
 * m_loading keeps the form's own value changes from setting it. Saving checks the required fields,
 * writes the row and, for a new row, reloads the tax code's rows; salvaScheda returns true when it
 * did not save, and every caller reads it that way.
 */
#include "registry/SezAnag.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Lookups.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "app/core/TaxCode.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/Label/Label.h"
#include "controls/comboCom/comboCom.h"
#include "controls/hNav/hNav.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"

#include <QDate>

namespace {

const QString Modified = QStringLiteral("Attenzione, anagrafica modificata, vuoi salvarla?");

// Columns written from text boxes zbt(i), in the order they are written.
const struct
{
    int box;
    const char *column;
} BoxColumns[] = {
    {1, "ragSoc"},      {2, "REA"},         {4, "via"},        {5, "civico"},     {6, "cap"},
    {7, "prefTel"},     {8, "telefono"},    {9, "attIstat"},   {10, "Addetti"},   {11, "Mesi"},
    {13, "slVia"},      {14, "slCivico"},   {15, "slCap"},     {16, "slPrefTel"}, {17, "slTelefono"},
    {18, "saCognome"},  {19, "saNome"},     {20, "saDataComp"}, {21, "saDataPrec"},
};

// The required controls in the order the save visits them: a text box index, or
// -1 and -2 for the two municipality pickers.
const int RequiredOrder[] = {1, -1, 4, 9, 10, 11, -2, 13, 18, 19, 20};

} // namespace

SezAnag::SezAnag(QWidget *parent)
    : QWidget(parent)
{
    // Kept in m_wasBusy and restored at the end of construction.
    m_wasBusy = setHourglass(true);
    formAttivo = FormId::SA1;
    m_host.load(QStringLiteral(":/forms/SezAnag.form"));
    setFixedSize(size());
    setWindowTitle(m_host.formProperties().read("Caption", QString()));
    setWindowIcon(QIcon(pictures::imgMenu(FormId::SA1)));
    FormWindow *frame = FormWindow::of(this);
    frame->setMovable(false);
    frame->setQueryUnload([this](bool &cancel, int mode) { queryUnload(cancel, mode); });
    frame->adjustSize();
    centerForm(this);

    m_host.control<zebLabel>(QStringLiteral("zbl"), 0)
        ->setCaption(QStringLiteral("Anno di dichiarazione: ") + QString::number(quvClass->AnnoDichiarazione()));
    tbb(2)->setCaption(QStringLiteral("SA1 anno prec."));
    // The previous-year copy is only available when the previous year's data is linked.
    tbb(2)->setEnabled(dbClass->oldDataLinked);

    // pictureOf[i] is the icon of tbb(i).
    const int pictureOf[] = {16, 15, 18, 7, 17, 2, 5, 3, 5};
    for (int i = 0; i < 9; ++i)
        tbb(i)->setPicture(Picture::fromPixmap(pictures::img16(pictureOf[i])));
    Salva()->setPicture(Picture::fromPixmap(pictures::img16(6)));
    labCopy()->setCursor(Qt::PointingHandCursor);
    FontSpec font = labCopy()->Font();
    font.underline = true;
    labCopy()->setFont(font);
    // Handlers are connected before the first load; the load runs with m_loading set, so the
    // handlers it triggers do not mark changes.
    connectControls();

    m_rs = std::make_unique<db::Recordset>();
    // The form starts on the declaration that the rest of the program has as current.
    m_codFisc = quvClass->CodiceFiscale;
    m_key = quvClass->Sa1ID;
    caricaDichiarante();
    setHourglass(m_wasBusy);
}

SezAnag::~SezAnag()
{
    if (m_rs)
        m_rs->close();
    mostraLogo();
}

zebText *SezAnag::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

comboCom *SezAnag::cmbCom(int i) const
{
    return m_host.control<comboCom>(QStringLiteral("cmbCom"), i);
}

CheckBox *SezAnag::chk(int i) const
{
    return m_host.control<CheckBox>(QStringLiteral("chk"), i);
}

tbButton *SezAnag::tbb(int i) const
{
    return m_host.control<tbButton>(QStringLiteral("tbb"), i);
}

hNav *SezAnag::nav() const
{
    return m_host.control<hNav>(QStringLiteral("nav"));
}

zebButton *SezAnag::Salva() const
{
    return m_host.control<zebButton>(QStringLiteral("Salva"));
}

Label *SezAnag::labCopy() const
{
    return m_host.control<Label>(QStringLiteral("labCopy"));
}

bool SezAnag::modified() const
{
    // Salva is enabled exactly when the shown row has unsaved changes, so its state serves as the
    // modified flag.
    return Salva()->Enabled();
}

void SezAnag::connectControls()
{
    for (zebText *t : m_host.array<zebText>(QStringLiteral("zbt")))
        connect(t, &Control::Validate, this, [this, i = t->index()](bool &cancel) { zbtValidate(i, cancel); });
    // A new tax code loads that declarant.
    nonSegnaModifica(zbt(0));
    // Keys below 32, such as backspace, pass through; any other non-digit is dropped by setting it
    // to 0, so 'A' never reaches the activity code box.
    connect(zbt(9), &zebText::KeyPress, this, [](int &key) {
        if (key >= 32 && (key < '0' || key > '9'))
            key = 0;
    });
    for (int i = 0; i < 2; ++i)
        connect(cmbCom(i), &Control::Validate, this, [this, i](bool &cancel) { cmbComValidate(i, cancel); });
    for (int i = 0; i < 2; ++i) {
        connect(chk(i), &CheckBox::Click, this, [this, i] { chkClick(i); });
        connect(chk(i), &CheckBox::KeyPress, this, [](int &key) { enterToTab(key); });
    }
    for (tbButton *b : m_host.array<tbButton>(QStringLiteral("tbb")))
        connect(b, &tbButton::Click, this, [this, i = b->index()] { tbbClick(i); });
    connect(nav(), &hNav::NavClick, this, &SezAnag::navClick);
    connect(Salva(), &zebButton::Click, this, [this] { salvaScheda(); });
    connect(labCopy(), &Label::Click, this, &SezAnag::labCopyClick);
}

void SezAnag::caricaDichiarante()
{
    // Any earlier query on m_rs is closed before it reopens on the current tax code.
    m_rs->close();
    if (!m_rs->open(dbClass->quvCnn, QStringLiteral("SELECT * FROM SezAnag WHERE (codFisc = ?) ORDER BY saID"),
                    {m_codFisc}, db::LockType::Optimistic)) {
        showError(QStringLiteral("Apertura dichiarazioni"), m_rs->lastError());
        // The registry is not read from the file that just failed: one box for one error.
        nuovaScheda(0, false);
        return;
    }
    if (m_rs->recordCount() == 0) {
        // A tax code with no rows starts a new declaration for that code.
        nuovaScheda(0);
        return;
    }
    // Positions are 1-based: with rows of saID 3, 7 and 9 and m_key 7, the navigator shows 2.
    nav()->setMax(m_rs->recordCount());
    int position = 1;
    for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext(), ++position) {
        if (m_rs->value(QStringLiteral("saID")).toInt() == m_key) {
            nav()->setValue(position);
            mostraScheda();
            return;
        }
    }
    // When m_key is not among the rows (for example 0 after a new tax code), the last row is
    // shown.
    m_rs->moveLast();
    nav()->setValue(nav()->Max());
    mostraScheda();
}

void SezAnag::mostraScheda()
{
    // Stays true until the end, so the values set here, and the check-box handlers they trigger,
    // do not enable Salva.
    m_loading = true;
    labCopy()->setVisible(false);
    const db::Recordset &rs = *m_rs;
    // The tax code and key are taken from the row, so they match whatever row navigation reached.
    m_codFisc = nullToStr(rs.value(QStringLiteral("codFisc")));
    m_key = rs.value(QStringLiteral("saID")).toInt();
    zbt(0)->setValue(strToNull(m_codFisc));
    zbt(1)->setValue(rs.value(QStringLiteral("ragSoc")));
    zbt(2)->setValue(rs.value(QStringLiteral("REA")));
    cmbCom(0)->letValue(rs.value(QStringLiteral("prvIstat")), rs.value(QStringLiteral("comIstat")));
    // The abbreviation box is filled from the picker, not from a column.
    zbt(3)->setValue(strToNull(cmbCom(0)->Sigla()));
    const char *unit[] = {"via", "civico", "cap", "prefTel", "telefono", "attIstat", "Addetti", "Mesi"};
    for (int i = 0; i < 8; ++i)
        zbt(4 + i)->setValue(rs.value(QLatin1String(unit[i])));
    cmbCom(1)->letValue(rs.value(QStringLiteral("slPrvIstat")), rs.value(QStringLiteral("slComIstat")));
    zbt(12)->setValue(strToNull(cmbCom(1)->Sigla()));
    const char *seat[] = {"slVia", "slCivico", "slCap", "slPrefTel", "slTelefono", "saCognome", "saNome",
                          "saDataComp", "saDataPrec"};
    for (int i = 0; i < 9; ++i)
        zbt(13 + i)->setValue(rs.value(QLatin1String(seat[i])));
    // Only a row that annuls an earlier declaration can have a previous-declaration date.
    const bool annulla = rs.value(QStringLiteral("saAnnulla")).toInt() != 0;
    zbt(21)->setEnabled(annulla);
    const bool exported = rs.value(QStringLiteral("ExpID")).toInt() != 0;
    chk(0)->setValue(exported ? 1 : 0);
    // The exported box is enabled only when it is checked, so the user can only clear it; storeRow
    // then resets ExpID to 0.
    chk(0)->setEnabled(exported);
    chk(1)->setValue(annulla ? 1 : 0);
    // Buttons 1, 3 and 4 need a saved row, and nuovaScheda disables them.
    tbb(1)->setEnabled(true);
    tbb(3)->setEnabled(true);
    tbb(4)->setEnabled(true);
    Salva()->setEnabled(false);
    nav()->refreshBarra();
    // Runs after the boxes are filled, because the status text is built from them.
    aggiornaStato();
    m_loading = false;
}

void SezAnag::clearUnit()
{
    // Clears the local unit: its municipality and boxes 3 to 8, from the abbreviation to the phone
    // number.
    cmbCom(0)->setValue(0);
    for (int i = 3; i <= 8; ++i)
        zbt(i)->setValue(QVariant());
}

void SezAnag::nuovaScheda(int mode, bool lookUpFirm)
{
    m_loading = true;
    bool found = false;
    // A non-zero mode starts a new local unit: the shown declaration's tax code, firm name, seat,
    // person and dates stay, and only the unit is cleared.
    if (mode != 0) {
        nav()->setCaption(QStringLiteral("Nuova unità locale"));
        labCopy()->setVisible(false);
    } else {
        // The firm is looked up only for a new declaration and only when lookUpFirm is set;
        // caricaDichiarante turns it off after an open failure.
        found = lookUpFirm && modalClass->getDitta(m_codFisc);
        nav()->setMax(0);
        nav()->setValue(0);
        nav()->setCaption(QStringLiteral("Nuova dichiarazione"));
        labCopy()->setVisible(true);
        if (found) {
            zbt(1)->setValue(modalClass->ragioneSociale);
            // The firm's address fills the seat: picker 1 and boxes 12 to 17.
            indirizzoDitta(1, 12);
        } else {
            zbt(1)->setValue(QVariant());
            for (int i = 12; i <= 17; ++i)
                zbt(i)->setValue(QVariant());
            cmbCom(1)->setValue(0);
        }
        zbt(18)->setValue(QVariant());
        zbt(19)->setValue(QVariant());
        zbt(21)->setValue(QVariant());
        zbt(20)->setValue(QDate::currentDate());
    }
    // Zero marks the row as new, so storeRow adds a row instead of updating one.
    m_key = 0;
    zbt(2)->setValue(0);
    if (mode == 0 && found)
        indirizzoDitta(0, 3);
    else
        clearUnit();
    zbt(9)->setValue(QVariant());
    zbt(10)->setValue(0);
    // New rows default to 0 employees and 12 months of activity.
    zbt(11)->setValue(12);
    chk(0)->setValue(0);
    chk(0)->setEnabled(false);
    chk(1)->setValue(0);
    zbt(21)->setValue(QVariant());
    zbt(21)->setEnabled(false);
    tbb(1)->setEnabled(false);
    tbb(3)->setEnabled(false);
    tbb(4)->setEnabled(false);
    Salva()->setEnabled(false);
    m_loading = false;
}

void SezAnag::indirizzoDitta(int comune, int sigla)
{
    // comune chooses the picker and sigla the abbreviation box; the five boxes after it get
    // street, number, postal code, prefix and phone, so sigla 3 fills 4 to 8 and sigla 12 fills 13
    // to 17.
    cmbCom(comune)->letValue(modalClass->istatProvincia, modalClass->istatComune);
    zbt(sigla)->setValue(strToNull(cmbCom(comune)->Sigla()));
    const QVariant address[] = {modalClass->via, modalClass->civico, modalClass->cap, modalClass->prefisso,
                                modalClass->telefono};
    for (int i = 0; i < 5; ++i)
        zbt(sigla + 1 + i)->setValue(address[i]);
}

void SezAnag::segnaModificato()
{
    // Ignored during loads, and the button is only ever switched from disabled to enabled here.
    if (!m_loading && !Salva()->Enabled())
        Salva()->setEnabled(true);
}

void SezAnag::aggiornaStato()
{
    QString declarant;
    // A new, unsaved row has no declarant text, so an empty text is passed on.
    if (m_key != 0)
        declarant = zbt(1)->Text() + QStringLiteral(" - U. L.: ") + zbt(4)->Text() + QLatin1Char(' ')
                    + zbt(5)->Text() + QLatin1Char(' ') + cmbCom(0)->Text() + QStringLiteral(" (")
                    + zbt(3)->Text() + QLatin1Char(')');
    // Each of the two callbacks is called only when it is set.
    if (modalClass->setDeclarantText)
        modalClass->setDeclarantText(declarant);
    // A changed key also resets the waste and intermediation selections in quvClass and lets the
    // menu update.
    if (quvClass->Sa1ID != m_key) {
        quvClass->Sa1ID = m_key;
        quvClass->CodiceFiscale = m_codFisc;
        quvClass->RifID = 0;
        quvClass->IntID = 0;
        if (modalClass->abilitaMenu)
            modalClass->abilitaMenu();
    }
}

bool SezAnag::chiediSalvataggio()
{
    bool cancel = false;
    // Returns true when the caller may go on: after a save choice it goes on only if the save
    // succeeded (salvaScheda false); otherwise it goes on unless the prompt was cancelled.
    if (chiediSalva(cancel, modified(), Modified, this))
        return !salvaScheda();
    return !cancel;
}

// Field exits ---------------------------------------------------------------

void SezAnag::zbtValidate(int i, bool &cancel)
{
    // The tax code box has its own path, because a change there loads another declarant.
    if (i == 0) {
        taxCodeValidate(cancel);
        return;
    }
    zebText *box = zbt(i);
    bool changed = false;
    cancel = !box->Match(changed);
    // Field checks run only on changed values that passed the box's own Match.
    if (!cancel && changed)
        checkField(i, cancel);
    if (cancel)
        box->SelectAll();
    else if (changed)
        segnaModificato();
}

// The check of one field whose value changed; sets `cancel` to keep the focus.
bool SezAnag::checkField(int i, bool &cancel)
{
    zebText *box = zbt(i);
    switch (i) {
    case 10:
        // More than 99 employees asks for confirmation; answering yes keeps the focus so the
        // number can be corrected.
        if (box->Value().toInt() > 99)
            cancel = showMessage(QStringLiteral("Attenzione, verificare numero addetti."),
                                 ui::MbYesNo | ui::MbIconQuestion) == ui::IdYes;
        break;
    case 11: {
        const int months = box->Value().toInt();
        // Months outside 1 to 12 are refused with a message, and the box's old value is reset to
        // 0.
        if (months < 1 || months > 12) {
            cancel = msgInfo(QStringLiteral("Attenzione, mesi di attività errati."));
            box->oldValue = 0;
        }
        break;
    }
    case 9:
        // An empty activity code is allowed here; controllaObbligatori requires it on save.
        if (!box->isEmpty() && !esisteAttivita(nullToStr(box->Value()))) {
            cancel = msgInfo(QStringLiteral("Attenzione, codice Istat Attività errato."));
            box->oldValue = QVariant();
        }
        break;
    case 20: {
        const QDate date = box->Value().toDate();
        // Only the year is checked, against quvClass->AnnoElaborazione; an invalid or empty date
        // passes.
        if (date.isValid() && date.year() != quvClass->AnnoElaborazione())
            cancel = showMessage(QStringLiteral("Attenzione, verificare la data della dichiarazione."),
                                 ui::MbYesNo | ui::MbIconQuestion) == ui::IdYes;
        break;
    }
    case 6:
    case 15: {
        const QString cap = nullToStr(box->Value());
        // A postal code must have 5 characters, so "2010" is refused; an empty one passes.
        if (!cap.isEmpty() && cap.length() != 5)
            cancel = msgInfo(QStringLiteral("Attenzione, C.A.P. digitato formalmente errato."));
        break;
    }
    default:
        break;
    }
    return !cancel;
}

bool SezAnag::taxCodeValidate(bool &cancel)
{
    zebText *box = zbt(0);
    bool changed = false;
    if (!box->Match(changed)) {
        cancel = true;
        box->SelectAll();
        return false;
    }
    // An unchanged tax code leaves the loaded rows as they are.
    if (!changed)
        return true;
    if (!controllaCodiceFiscale(box->Value(), false, false)) {
        // The refused code is not kept as the box's old value.
        box->oldValue = QVariant();
        cancel = true;
        box->SelectAll();
        return false;
    }
    bool cancelSave = false;
    // Unsaved edits to the shown row are offered for saving before another declarant replaces
    // them; a failed save or a cancelled prompt keeps the focus here.
    if (chiediSalva(cancelSave, modified(), QStringLiteral("Attenzione dati cambiati, vuoi salvarli?"))) {
        if (salvaScheda()) {
            cancel = true;
            return false;
        }
    } else if (cancelSave) {
        cancel = true;
        box->SelectAll();
        return false;
    }
    m_codFisc = nullToStr(box->Value());
    // Key 0 matches no row, so the new tax code shows its last row, or a new declaration when it
    // has none.
    m_key = 0;
    caricaDichiarante();
    return true;
}

void SezAnag::cmbComValidate(int i, bool &cancel)
{
    comboCom *picker = cmbCom(i);
    bool changed = false;
    cancel = !picker->Match(changed);
    if (cancel || !changed)
        return;
    segnaModificato();
    // Picker 0 fills the unit's abbreviation and postal code (boxes 3 and 6); picker 1 fills the
    // seat's (12 and 15).
    zbt(i == 0 ? 3 : 12)->setValue(strToNull(picker->Sigla()));
    zbt(i == 0 ? 6 : 15)->setValue(strToNull(picker->cap()));
}

// Runs on a click and on every change of the value made by the form.
void SezAnag::chkClick(int i)
{
    if (i == 1) {
        const bool checked = chk(1)->Value() == 1;
        // Unchecking annul clears the previous-declaration date and disables its box.
        if (!checked)
            zbt(21)->setValue(QVariant());
        zbt(21)->setEnabled(checked);
    }
    // During loads segnaModificato ignores this call, so chk(1)->setValue in mostraScheda and
    // nuovaScheda marks nothing.
    segnaModificato();
}

// Buttons -------------------------------------------------------------------

void SezAnag::tbbClick(int i)
{
    switch (i) {
    case 0: nuovaDichiarazione(); break;
    case 1: nuovaUnitaLocale(); break;
    case 2: annoPrecedente(); break;
    case 3: eliminaScheda(); break;
    case 4:
        if (hasForm(FormId::Riepilogo))
            showForm(FormId::Riepilogo);
        break;
    case 5:
        if (FormWindow *w = FormWindow::find(this))
            w->unload(1);
        break;
    case 6: listaDichiarazioni(); break;
    case 7: listaDitte(); break;
    case 8: listaAttivita(); break;
    default: break;
    }
}

void SezAnag::nuovaDichiarazione()
{
    // Each switch first offers to save; it stops when the prompt is cancelled or the save fails.
    if (!chiediSalvataggio())
        return;
    // The tax code is cleared before nuovaScheda, so the new declaration starts without one.
    m_codFisc.clear();
    zbt(0)->setValue(QVariant());
    nuovaScheda(0);
    zbt(0)->SetFocus();
}

void SezAnag::nuovaUnitaLocale()
{
    if (!chiediSalvataggio())
        return;
    nuovaScheda(-1);
    zbt(1)->SetFocus();
}

void SezAnag::navClick(bool &cancel, int &button)
{
    // A cancelled prompt or a failed save keeps the navigator on the current row.
    if (!chiediSalvataggio()) {
        cancel = true;
        return;
    }
    switch (button) {
    case 0: m_rs->moveFirst(); break;
    case 1: m_rs->movePrevious(); break;
    case 2: m_rs->moveNext(); break;
    // Buttons 0 to 2 go to first, previous and next; any other value moves to the last row.
    default: m_rs->moveLast(); break;
    }
    // Clears a "new" caption that nuovaScheda may have left.
    nav()->setCaption(QString());
    mostraScheda();
    zbt(0)->SelectAll();
    zbt(0)->SetFocus();
}

bool SezAnag::controllaObbligatori()
{
    const QString title = quvClass->Caption();
    // Shows the message, focuses the control and returns false, so the first missing field ends
    // the check.
    auto refuse = [&](Control *control, const QString &text) {
        ui::messageBox(text, ui::MbOk | ui::MbIconInformation, title);
        control->SetFocus();
        return false;
    };
    // The tax code is checked before the RequiredOrder list.
    if (zbt(0)->isEmpty())
        return refuse(zbt(0), zbt(0)->MsgRequired());
    for (int i : RequiredOrder) {
        if (i < 0) {
            comboCom *picker = cmbCom(-i - 1);
            if (picker->Value() == 0)
                return refuse(picker, picker->MsgRequired);
            continue;
        }
        zebText *box = zbt(i);
        if (box->isEmpty())
            return refuse(box, i == 11 ? QStringLiteral("Attenzione, mesi di attività errati.") : box->MsgRequired());
    }
    // Annulling needs a previous date that is not later than the declaration date.
    if (chk(1)->Value() == 1) {
        const QVariant previous = zbt(21)->Value();
        if (!previous.isValid())
            return refuse(zbt(21), QStringLiteral("Attenzione, data precedente dichiarazione da annullare richiesta."));
        if (previous.toDate() > zbt(20)->Value().toDate())
            return refuse(zbt(21), QStringLiteral("Attenzione, data precedente dichiarazione > data dichiarazione."));
    }
    return true;
}

bool SezAnag::storeRow()
{
    db::Recordset &rs = *m_rs;
    // Only a new row gets the tax code and declaration year; later saves never rewrite them.
    const bool adding = m_key == 0;
    if (adding) {
        rs.addNew();
        rs.setValue(QStringLiteral("codFisc"), zbt(0)->Value());
        rs.setValue(QStringLiteral("saAnno"), quvClass->AnnoDichiarazione());
    }
    for (const auto &bc : BoxColumns) {
        const QVariant v = zbt(bc.box)->Value();
        // Text values pass through strToNull before they are written; other values are written as
        // they are.
        rs.setValue(QLatin1String(bc.column), v.typeId() == QMetaType::QString ? strToNull(v.toString()) : v);
    }
    rs.setValue(QStringLiteral("prvIstat"), cmbCom(0)->istatProvincia());
    rs.setValue(QStringLiteral("comIstat"), cmbCom(0)->istatComune());
    rs.setValue(QStringLiteral("slPrvIstat"), cmbCom(1)->istatProvincia());
    rs.setValue(QStringLiteral("slComIstat"), cmbCom(1)->istatComune());
    // ExpID is only ever reset here, never set.
    if (chk(0)->Value() == 0)
        rs.setValue(QStringLiteral("ExpID"), 0);
    // The annul flag is stored as -1 when checked and 0 otherwise.
    rs.setValue(QStringLiteral("saAnnulla"), chk(1)->Value() == 1 ? -1 : 0);
    if (!rs.update()) {
        // The error is taken before cancelUpdate, so the message shows the update's failure.
        const ErrorInfo error = rs.lastError();
        rs.cancelUpdate();
        // After a failed add, the recordset moves back to the navigator's row, or to the last row
        // when the navigator is at 0.
        if (adding && rs.recordCount() > 0)
            rs.setAbsolutePosition(nav()->Value() > 0 ? nav()->Value() : rs.recordCount());
        showError(QStringLiteral("Salvataggio dichiarazione"), error);
        return false;
    }
    return true;
}

bool SezAnag::salvaScheda()
{
    // Returns true, meaning not saved, when a required field is missing; the focus is already on
    // that field.
    if (!controllaObbligatori())
        return true;
    const bool adding = m_key == 0;
    if (!storeRow())
        return true;
    if (adding) {
        // Reloaded on its tax code: a copy from the previous year may be of another
        // declarant than the rows loaded.
        m_key = m_rs->value(QStringLiteral("saID")).toInt();
        m_codFisc = nullToStr(zbt(0)->Value());
        nav()->setCaption(QString());
        caricaDichiarante();
    } else {
        // An updated row keeps its place, so only the status is refreshed.
        aggiornaStato();
    }
    zbt(0)->SetFocus();
    Salva()->setEnabled(false);
    // False means saved, the convention that chiediSalvataggio, queryUnload and taxCodeValidate
    // rely on.
    return false;
}

void SezAnag::eliminaScheda()
{
    if (!confermaElimina(QStringLiteral("dichiarazione corrente")))
        return;
    if (!m_rs->deleteRecord()) {
        showError(QStringLiteral("Eliminazione dichiarazione"), m_rs->lastError());
        return;
    }
    // Example: with 3 rows, deleting row 3 leaves Max 2 below Value 3, so the last row is shown;
    // deleting row 2 keeps position 2, which now holds the former row 3.
    nav()->setMax(nav()->Max() - 1);
    if (nav()->Max() > 0) {
        if (nav()->Max() < nav()->Value()) {
            m_rs->moveLast();
            nav()->setValue(nav()->Max());
        } else {
            m_rs->setAbsolutePosition(nav()->Value());
            nav()->refreshBarra();
        }
        mostraScheda();
    } else {
        // The tax code's last row is gone, so a blank declaration follows.
        nav()->setValue(0);
        m_codFisc.clear();
        zbt(0)->setValue(QVariant());
        nuovaScheda(0);
    }
    zbt(0)->SetFocus();
    // Passes the new key to quvClass, or 0 after the last row was deleted.
    aggiornaStato();
}

void SezAnag::labCopyClick()
{
    const bool loading = m_loading;
    // The unit address is copied into the seat (picker 1 and boxes 12 to 17) with m_loading set
    // and its earlier value restored afterwards, so the copy alone does not enable Salva.
    m_loading = true;
    cmbCom(1)->setValue(cmbCom(0)->Value());
    for (int i = 0; i < 6; ++i)
        zbt(12 + i)->setValue(zbt(3 + i)->Value());
    m_loading = loading;
}

void SezAnag::queryUnload(bool &cancel, int unloadMode)
{
    // When the user chooses to save on close and the save fails (salvaScheda true), the close is
    // cancelled.
    if (chiediSalvaChiusura(cancel, unloadMode, modified(),
                            QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"), this)
        && salvaScheda())
        cancel = true;
}

// Declarant choice ----------------------------------------------------------

void SezAnag::listaDichiarazioni()
{
    if (modalClass->showDichiarazioni(m_key, m_codFisc)) {
        // The list leaves the chosen key in modalClass->Key and its tax code in
        // modalClass->Codice.
        const int chosen = modalClass->Key.toInt();
        if (chosen != m_key && chiediSalvataggio()) {
            m_codFisc = nullToStr(modalClass->Codice);
            m_key = chosen;
            caricaDichiarante();
        }
    }
    zbt(0)->SetFocus();
}

void SezAnag::listaDitte()
{
    if (!modalClass->showDitte(strToNull(m_codFisc)))
        return;
    const QString chosen = nullToStr(modalClass->CodiceFiscale);
    if (chosen != m_codFisc && chiediSalvataggio()) {
        m_codFisc = chosen;
        zbt(0)->setValue(strToNull(chosen));
        caricaDichiarante();
        // Hidden even when the chosen tax code had no rows and a new declaration was started.
        labCopy()->setVisible(false);
    }
    zbt(1)->SelectAll();
    zbt(1)->SetFocus();
}

void SezAnag::listaAttivita()
{
    // Nothing happens until a tax code has been entered.
    if (zbt(0)->isEmpty())
        return;
    const QString shown = nullToStr(zbt(9)->Value());
    if (modalClass->showAttEco(shown)) {
        const QString chosen = nullToStr(modalClass->Key);
        if (chosen != shown) {
            zbt(9)->setValue(strToNull(chosen));
            segnaModificato();
        }
    }
    zbt(9)->SetFocus();
}

void SezAnag::annoPrecedente()
{
    // The choice is made before the save prompt, and the chosen saID is left in modalClass->Key
    // for the copy.
    if (!modalClass->showDichiarazioni(-1, m_codFisc))
        return;
    if (!chiediSalvataggio())
        return;
    copiaAnnoPrecedente();
}

void SezAnag::copiaAnnoPrecedente()
{
    m_loading = true;
    m_codFisc.clear();
    zbt(0)->setValue(QVariant());
    nuovaScheda(0);
    // nuovaScheda ends by clearing m_loading, so it is set again to keep the copied values from
    // marking changes.
    m_loading = true;
    labCopy()->setVisible(false);
    db::Recordset &rs = dbClass->listRs;
    // The previous year's table uses other column names (SaCodFisc, SaRagSoc and so on), read
    // through v below.
    if (!dbClass->oldRsOpen(QStringLiteral("SELECT * FROM sezAnag WHERE (SaID = ?)"), false, {modalClass->Key})) {
        ui::messageBox(QStringLiteral("Errore apertura database dichiarazioni anno precedente"),
                       ui::MbOk | ui::MbIconError, quvClass->Caption());
    } else if (rs.recordCount() == 0) {
        zbt(0)->SetFocus();
    } else {
        auto v = [&rs](const char *column) { return rs.value(QLatin1String(column)); };
        m_codFisc = nullToStr(v("SaCodFisc"));
        zbt(0)->setValue(strToNull(m_codFisc));
        zbt(1)->setValue(v("SaRagSoc"));
        zbt(2)->setValue(v("SaREA"));
        // convertiComune turns the stored province and municipality pair into the pair that the
        // picker takes.
        const auto unit = convertiComune(v("prvIstat"), v("comIstat"));
        cmbCom(0)->letValue(unit.first, unit.second);
        const auto seat = convertiComune(v("SaSlPrv"), v("SaSlCom"));
        cmbCom(1)->letValue(seat.first, seat.second);
        zbt(3)->setValue(strToNull(cmbCom(0)->Sigla()));
        zbt(4)->setValue(v("SaVia"));
        zbt(5)->setValue(v("SaCivico"));
        zbt(6)->setValue(v("SaCap"));
        // Prefixes are cut to their first 4 characters.
        zbt(7)->setValue(strToNull(nullToStr(v("SaPref")).left(4)));
        zbt(8)->setValue(v("SaTel"));
        // The activity code is not copied and the months keep the 12 set by nuovaScheda, so the
        // activity code, which save requires, must be entered again.
        zbt(9)->setValue(QVariant());
        zbt(10)->setValue(v("SaAddetti"));
        zbt(12)->setValue(strToNull(cmbCom(1)->Sigla()));
        zbt(13)->setValue(v("SaSlVia"));
        zbt(14)->setValue(v("SaSlCivico"));
        zbt(15)->setValue(v("SaSlCAP"));
        zbt(16)->setValue(strToNull(nullToStr(v("SaSlPref")).left(4)));
        zbt(17)->setValue(v("SaSlTel"));
        zbt(18)->setValue(v("saCognome"));
        zbt(19)->setValue(v("saNome"));
        zbt(1)->SetFocus();
        // Enabled directly, since segnaModificato is blocked while loading; m_key stays 0, so
        // saving adds a new row.
        Salva()->setEnabled(true);
    }
    // Closed on every branch, including the error branch.
    rs.close();
    m_loading = false;
}
