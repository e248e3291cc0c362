/*
 * Edits the program's user, the single row of table Setup, in a dialog built from a form
 * definition plus hand-placed labels. loadUser fills the fields from Setup, or, when Setup is
 * empty, from the previous year's Setup and offers the import check box. The Validate handlers
 * enable the save button, whose enabled state then serves as the "changed" flag. salvaUtente
 * writes the row back and updates quvClass->Utente and the home screen. Every way of closing goes
 * through queryUnload, and done either hands over to the import through modalClass->Status or
 * returns the program to the home screen.
 */
#include "app/shell/Registra.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "app/core/TaxCode.h"
#include "app/shell/Logo.h"
#include "controls/comboCom/comboCom.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/WindowFlags.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Form coordinates are divided by this: a width of 2610 becomes 174 pixels.
constexpr int Twips = 15;

// The Setup fields of text boxes 3 to 8.
const char *const AddressFields[] = {"via", "civico", "cap", "prefTel", "telefono", "email"};

} // namespace

Registra::Registra(QWidget *parent)
    : QDialog(parent, ui::fixedDialogFlags(true))
{
    formAttivo = FormId::Registra;
    // The previous hourglass state is kept for done() to restore.
    m_wasBusy = setHourglass(true);
    m_host.load(QStringLiteral(":/forms/Registra.form"));
    // The loaded definition set the size; fixing it keeps the hand-placed controls in place.
    setFixedSize(size());
    ui::keepOnScreen(this);
    addPlainControls();
    zbb(0)->setPicture(Picture::fromPixmap(pictures::save16()));
    zbb(1)->setPicture(Picture::fromPixmap(pictures::close16()));
    // Each text box's index is captured at connect time, so one handler serves them all.
    for (zebText *t : m_host.array<zebText>(QStringLiteral("zbt")))
        connect(t, &Control::Validate, this, [this, i = t->index()](bool &cancel) { zbtValidate(i, cancel); });
    connect(cmbCom(), &Control::Validate, this, &Registra::cmbComValidate);
    connect(zbb(0), &zebButton::Click, this, [this] { salvaUtente(); });
    connect(zbb(1), &zebButton::Click, this, [this] { close(); });
    // The controls are connected before loading, so every check and handler is in place by the
    // time the data arrives.
    loadUser();
    setHourglass(false);
}

Registra::~Registra() = default;

zebText *Registra::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *Registra::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

comboCom *Registra::cmbCom() const
{
    return m_host.control<comboCom>(QStringLiteral("cmbCom"));
}

// The plain labels, the separator line and the import check box.
void Registra::addPlainControls()
{
    // Positions are in form units, converted below through Twips.
    const struct { int left, top, width; const char *text; } labels[] = {
        {180, 180, 2610, "Codice fiscale:"}, {180, 540, 2610, "Nome o ragione sociale:"},
        {180, 900, 2610, "Comune:"}, {8580, 900, 810, "Prov.:"}, {180, 1260, 2610, "Via:"},
        {8100, 1260, 750, "Civico:"}, {180, 1620, 2610, "C.A.P.:"},
        {4380, 1620, 2730, "Prefisso e N° telefonico:"}, {180, 1980, 2610, "E-Mail:"},
    };
    QPalette white = palette();
    white.setColor(QPalette::WindowText, Qt::white);
    for (const auto &l : labels) {
        auto *label = new QLabel(QString::fromUtf8(l.text), this);
        // Right-aligned: a caption wider than its box (the substitute font is wider) grows leftwards.
        const int right = (l.left + l.width) / Twips;
        const int width = std::max(l.width / Twips, label->fontMetrics().horizontalAdvance(label->text()) + 2);
        // min(width, right) together with max(0, ...) keeps a very wide label from starting left
        // of the dialog's edge.
        label->setGeometry(std::max(0, right - width), l.top / Twips, std::min(width, right), 240 / Twips);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setPalette(white);
    }
    auto *line = new QFrame(this);
    // A one-pixel white rule from x 192 to 668, coloured through its background palette.
    line->setGeometry(2880 / Twips, 2400 / Twips, (10020 - 2880) / Twips, 1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, Qt::white);
    line->setPalette(linePalette);
    m_chkImport = new QCheckBox(QStringLiteral("Importa anagrafiche anno precedente"), this);
    m_chkImport->setGeometry(180 / Twips, 2640 / Twips, 4515 / Twips, 240 / Twips);
    // Puts the box to the right of its caption, matching the right-aligned labels above.
    m_chkImport->setLayoutDirection(Qt::RightToLeft);
    m_chkImport->setPalette(white);
    m_chkImport->setObjectName(QStringLiteral("chkImport"));
    // Shown only by loadUser, when Setup is still empty and the previous year's registry is
    // linked.
    m_chkImport->hide();
    // The filter turns Enter on the check box into a move to the next control.
    m_chkImport->installEventFilter(this);
    // Its stop comes where it stands: after the e-mail, before the buttons.
    QWidget::setTabOrder(zbt(8), m_chkImport);
}

void Registra::loadUser()
{
    // The recordset stays open in m_rs for salvaUtente and is closed in done.
    m_rs = dbClass->quvRs(QStringLiteral("SELECT * FROM Setup"), db::LockType::Optimistic);
    // Without a recordset the fields stay empty and salvaUtente saves nothing.
    if (!m_rs || !m_rs->isOpen())
        return;
    if (m_rs->eof()) {
        // No user yet: the import choice is offered only when the old registry is linked.
        m_chkImport->setVisible(dbClass->oldAnagLinked);
        if (dbClass->oldDataLinked && dbClass->oldRsOpen(QStringLiteral("SELECT * FROM Setup"), false)
            && !dbClass->listRs.eof()) {
            db::Recordset &old = dbClass->listRs;
            // The null entry skips zbt(2), the province, which is derived from the comune below.
            // The other entries line up with text boxes 0 to 7.
            const char *const fields[] = {"SuCodFisc", "SuRagSoc", nullptr, "SuVia", "SuCivico", "SuCap", "SuPrefTel", "SuTelefono"};
            for (int i = 0; i < 8; ++i)
                if (fields[i])
                    zbt(i)->setValue(old.value(QString::fromLatin1(fields[i])));
            cmbCom()->letValue(old.value(QStringLiteral("prvIstat")), old.value(QStringLiteral("comIstat")));
            zbt(2)->setValue(cmbCom()->Sigla());
            // Prefilled data counts as unsaved, so the save button starts enabled.
            zbb(0)->setEnabled(true);
            old.close();
        }
        return;
    }
    zbt(0)->setValue(m_rs->value(QStringLiteral("codFisc")));
    zbt(1)->setValue(m_rs->value(QStringLiteral("ragSoc")));
    // Text box 3 + i takes AddressFields[i], so zbt(5) holds the CAP.
    for (int i = 0; i < 6; ++i)
        zbt(3 + i)->setValue(m_rs->value(QString::fromLatin1(AddressFields[i])));
    // The comune is set by its ISTAT codes, and the province box shows its Sigla.
    cmbCom()->letValue(m_rs->value(QStringLiteral("prvIstat")), m_rs->value(QStringLiteral("comIstat")));
    zbt(2)->setValue(cmbCom()->Sigla());
}

void Registra::zbtValidate(int index, bool &cancel)
{
    bool changed = false;
    // A value that fails its pattern cancels validation, and focus stays in the box.
    if (!zbt(index)->Match(changed)) {
        cancel = true;
        return;
    }
    // An unchanged value needs no check and does not enable saving.
    if (!changed)
        return;
    // A rejected fiscal code keeps focus and is selected for retyping.
    if (index == 0 && !controllaCodiceFiscale(zbt(0)->Value(), false, false)) {
        cancel = true;
        zbt(0)->SelectAll();
    }
    // This line is reached whether the fiscal-code check passes or fails, so saving is enabled in
    // both cases.
    segnaModificato();
}

void Registra::cmbComValidate(bool &cancel)
{
    bool changed = false;
    if (!cmbCom()->Match(changed)) {
        cancel = true;
        return;
    }
    if (changed) {
        // A new comune sets the province. The CAP is filled only when empty, so a typed CAP is
        // kept.
        zbt(2)->setValue(cmbCom()->Sigla());
        if (zbt(5)->isEmpty())
            zbt(5)->setValue(cmbCom()->cap());
        segnaModificato();
    }
}

void Registra::segnaModificato()
{
    // The button's enabled state is the change flag read by queryUnload and done's callers.
    if (!zbb(0)->Enabled())
        zbb(0)->setEnabled(true);
}

bool Registra::controllaObbligatori()
{
    // Checks the fiscal code, then the name, then the comune; the first one missing gets focus.
    for (int i : {0, 1}) {
        if (zbt(i)->isEmpty()) {
            msgInfo(zbt(i)->MsgRequired());
            zbt(i)->SetFocus();
            return false;
        }
    }
    // A comune value of 0 means none chosen.
    if (cmbCom()->Value() == 0) {
        msgInfo(cmbCom()->MsgRequired);
        cmbCom()->SetFocus();
        return false;
    }
    return true;
}

bool Registra::salvaUtente()
{
    // Returns true, "nothing saved", so a close in progress is cancelled.
    if (!controllaObbligatori())
        return true;
    if (!m_rs || !m_rs->isOpen())
        return true;
    // The first save creates the row.
    if (m_rs->eof())
        m_rs->addNew();
    // strToNull turns the box's text into the stored value; the same conversion is used for each
    // text field.
    m_rs->setValue(QStringLiteral("codFisc"), strToNull(zbt(0)->Text()));
    m_rs->setValue(QStringLiteral("ragSoc"), strToNull(zbt(1)->Text()));
    m_rs->setValue(QStringLiteral("prvIstat"), cmbCom()->istatProvincia());
    m_rs->setValue(QStringLiteral("comIstat"), cmbCom()->istatComune());
    for (int i = 0; i < 6; ++i)
        m_rs->setValue(QString::fromLatin1(AddressFields[i]), strToNull(zbt(3 + i)->Text()));
    // A failed write keeps the dialog open with the user's data, and says why.
    if (!m_rs->update()) {
        showError(QStringLiteral("Registrazione dati utente"), m_rs->lastError());
        // Dropping the pending edits leaves the recordset ready for another attempt.
        m_rs->cancelUpdate();
        return true;
    }
    // resync rereads the row before the stored name is copied.
    m_rs->resync();
    zbb(0)->setEnabled(false);
    // The user's name is taken from the stored row, not from the text box.
    quvClass->Utente = nullToStr(m_rs->value(QStringLiteral("ragSoc")));
    if (Logo *logo = currentLogo())
        logo->labUser()->setText(quvClass->Utente);
    return false;
}

bool Registra::queryUnload(int unloadMode)
{
    bool cancel = false;
    // The enabled save button tells chiediSalvaChiusura whether there is anything to save. A
    // failed save returns true and so cancels the close.
    if (chiediSalvaChiusura(cancel, unloadMode, zbb(0)->Enabled(),
                            QStringLiteral("Attenzione dati cambiati, vuoi salvarli?")))
        cancel = salvaUtente();
    return !cancel;
}

void Registra::closeEvent(QCloseEvent *event)
{
    // A close from the window system counts as mode 0; a programmatic close(), as from "Chiudi",
    // counts as mode 1.
    if (!queryUnload(event->spontaneous() ? 0 : 1)) {
        event->ignore();
        return;
    }
    // m_asked is set while QDialog::closeEvent runs, because that can call reject(), which would
    // otherwise ask the question a second time.
    m_asked = true;
    QDialog::closeEvent(event);
    m_asked = false;
}

void Registra::reject()
{
    // Escape and other rejects ask with mode 1 unless the close event has already asked.
    if (m_asked || queryUnload(1))
        QDialog::reject();
}

void Registra::done(int result)
{
    // With the import checked and a saved row, the dialog hands over by setting
    // modalClass->Status. Otherwise the active form returns to the home screen and the hourglass
    // is restored.
    if (m_chkImport->isChecked() && m_rs && m_rs->isOpen() && m_rs->recordCount() > 0) {
        modalClass->Status = true;
    } else {
        formAttivo = FormId::Logo;
        setHourglass(m_wasBusy);
    }
    // The Setup recordset is released on every way out.
    if (m_rs)
        m_rs->close();
    QDialog::done(result);
}

bool Registra::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chkImport && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Return and Enter both become 13 for enterToTab. Consuming them keeps the key from
        // reaching the check box or the dialog's own key handling.
        int code = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) ? 13 : 0;
        if (code == 13) {
            enterToTab(code);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
