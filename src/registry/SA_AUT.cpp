/*
 * Edits seven columns of the current declaration's SezAnag row in place. create builds the form
 * and keeps it only when the constructor found the row. The constructor opens an optimistic
 * recordset on that row, wires each text box's Validate to zbtValidate and the two buttons to save
 * and close, then calls caricaScheda to fill the boxes. Any accepted change enables zbb(0), which
 * is both the save button and the flag the close prompt reads; salvaScheda writes all seven boxes
 * back and disables it again. The EMAS registration number takes its own path, because a stored
 * value may not be a whole number.
 */
#include "registry/SA_AUT.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Desktop.h"

#include <QRegularExpression>

namespace {

// The columns of zbt(0) to zbt(6).
const char *const Fields[] = {"vfuAut208", "vfuAut216", "raeeAut208", "raeeAut216", "emasData", "emasNumb", "iso14000"};
constexpr int EmasNumb = 5;
const QString Context = QStringLiteral("Scheda SA-AUT");

bool isWholeNumber(const QVariant &v)
{
    // At most nine digits, so a matching value stays within int range when read with toInt; "0012"
    // passes, while "12A" and "" do not.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return v.toLongLong() >= 0 && v.toLongLong() <= 999999999;
    case QMetaType::QString:
        return digits.match(v.toString()).hasMatch();
    // Other types, such as doubles or dates, never count as whole numbers here.
    default:
        return false;
    }
}

} // namespace

QWidget *SA_AUT::create(QWidget *parent)
{
    auto *form = new SA_AUT(parent);
    // hasRow is false when the query failed or found no row; the form is then deleted, and its
    // destructor shows the home screen again.
    if (form->hasRow())
        return form;
    delete form;
    return nullptr;
}

SA_AUT::SA_AUT(QWidget *parent) : QWidget(parent)
{
    formAttivo = FormId::SA_AUT;
    const bool wasBusy = setHourglass(true);
    m_host.load(QStringLiteral(":/forms/SA_AUT.form"));
    setFixedSize(size());
    m_rs = dbClass->quvRs(QStringLiteral("SELECT saID, vfuAut208, vfuAut216, raeeAut208, raeeAut216, emasData, "
                                         "emasNumb, iso14000 FROM SezAnag WHERE (saID = ?)"),
                          db::LockType::Optimistic, {quvClass->Sa1ID});
    // Restored before the checks below, so each early return leaves the hourglass as it was.
    setHourglass(wasBusy);
    if (!m_rs->isOpen()) {
        showError(Context, m_rs->lastError());
        return;
    }
    if (m_rs->eof()) {
        msgInfo(QStringLiteral("Attenzione, dichiarazione corrente non trovata."));
        return;
    }
    // Set only after both checks pass; the early returns above leave the form with no handlers and
    // no data.
    m_hasRow = true;

    setWindowTitle(QStringLiteral("Scheda SA-AUT"));
    setWindowIcon(QIcon(pictures::imgMenu(FormId::SA_AUT)));
    zbb(0)->setPicture(Picture::fromPixmap(pictures::img16(6)));
    zbb(1)->setPicture(Picture::fromPixmap(pictures::img16(2)));
    FormWindow *frame = FormWindow::of(this);
    frame->setFixed(true);
    // When the user chooses to save on close and the save fails, the close is cancelled so the
    // edits stay.
    frame->setQueryUnload([this](bool &cancel, int unloadMode) {
        if (chiediSalvaChiusura(cancel, unloadMode, zbb(0)->Enabled(),
                                QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"), this)
            && !salvaScheda())
            cancel = true;
    });
    centerForm(this);

    for (zebText *t : m_host.array<zebText>(QStringLiteral("zbt")))
        connect(t, &Control::Validate, this, [this, i = t->index()](bool &cancel) { zbtValidate(i, cancel); });
    connect(zbb(0), &zebButton::Click, this, [this] { salvaScheda(); });
    connect(zbb(1), &zebButton::Click, this, [this] {
        if (FormWindow *frame = FormWindow::find(this))
            frame->unload();
    });
    // Called after the handlers are connected; it ends by disabling zbb(0), so the values it sets
    // do not count as changes.
    caricaScheda();
}

SA_AUT::~SA_AUT()
{
    // The recordset is released before the home screen is shown.
    m_rs.reset();
    mostraLogo();
}

zebText *SA_AUT::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *SA_AUT::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

void SA_AUT::caricaScheda()
{
    for (int i = 0; i < 7; ++i) {
        if (i != EmasNumb)
            zbt(i)->setValue(m_rs->value(QString::fromLatin1(Fields[i])));
    }
    m_storedEmas = m_rs->value(QString::fromLatin1(Fields[EmasNumb]));
    // Example: a stored "A12" is raw and shown as text; a stored null is not raw and shows 0; a
    // stored 345 shows 345.
    m_rawEmas = !m_storedEmas.isNull() && !isWholeNumber(m_storedEmas);
    if (m_rawEmas) {
        zbt(EmasNumb)->setControlType(0);
        zbt(EmasNumb)->setValue(m_storedEmas.toString());
    } else {
        zbt(EmasNumb)->setValue(m_storedEmas.isNull() ? QVariant(0) : QVariant(m_storedEmas.toInt()));
    }
    zbb(0)->setEnabled(false);
}

void SA_AUT::zbtValidate(int index, bool &cancel)
{
    // A raw number is checked by emasValidate; once it is replaced, m_rawEmas is false and the box
    // takes the normal path.
    if (index == EmasNumb && m_rawEmas) {
        emasValidate(cancel);
        return;
    }
    bool changed = false;
    if (!zbt(index)->Match(changed)) {
        cancel = true;
        return;
    }
    if (changed)
        segnaModificato();
}

// The box holds the stored text as text: a replacement must be a whole number of
// at most 9 digits (or nothing), and then the box is a number box again.
void SA_AUT::emasValidate(bool &cancel)
{
    zebText *box = zbt(EmasNumb);
    bool changed = false;
    if (!box->Match(changed)) {
        cancel = true;
        return;
    }
    const QString typed = box->Value().toString().trimmed();
    // Leaving the stored text unchanged neither marks the card as modified nor converts the box.
    if (typed == m_storedEmas.toString())
        return;
    if (!typed.isEmpty() && !isWholeNumber(typed)) {
        ui::beep();
        // Setting oldValue back to the stored value makes the box show it again while the focus
        // stays.
        box->oldValue = m_storedEmas;
        cancel = true;
        return;
    }
    // An empty entry also gets here and becomes 0, since toInt of empty text is 0.
    m_rawEmas = false;
    box->setControlType(2);
    box->setValue(typed.toInt());
    segnaModificato();
}

void SA_AUT::segnaModificato()
{
    if (!zbb(0)->Enabled())
        zbb(0)->setEnabled(true);
}

bool SA_AUT::salvaScheda()
{
    // Nothing is written when the recordset is gone, closed or past its row.
    if (!m_rs || !m_rs->isOpen() || m_rs->eof())
        return false;
    for (int i = 0; i < 7; ++i) {
        const QString field = QString::fromLatin1(Fields[i]);
        if (i != EmasNumb)
            m_rs->setValue(field, zbt(i)->isEmpty() ? QVariant() : zbt(i)->Value());
        else if (m_rawEmas)
            m_rs->setValue(field, m_storedEmas);
        else
            m_rs->setValue(field, qlonglong(zbt(i)->Value().toInt()));
    }
    if (!m_rs->update()) {
        showError(Context, m_rs->lastError());
        // The pending edit is dropped and zbb(0) stays enabled, so the card still counts as
        // modified.
        m_rs->cancelUpdate();
        return false;
    }
    zbb(0)->setEnabled(false);
    return true;
}
