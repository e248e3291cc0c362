/*
 * Runs the firm registry dialog. The constructor loads the form, sets the icons and list columns,
 * wires the controls, then fills the list from ListQuery. "Modifica", or F2 on the list, swaps the
 * list for the edit panel and reads the firm into m_rs, which stays open until the panel closes or
 * the dialog ends. While the panel is open, the enabled state of zbb(0) marks unsaved changes:
 * validations turn it on, and a successful save turns it off. The find text outlives the dialog in
 * keptText, which done() stores.
 */
#include "registry/Anagrafiche.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "controls/ListView/ListView.h"
#include "controls/comboCom/comboCom.h"
#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"

#include <QKeyEvent>
#include <QTreeWidget>

namespace {

constexpr int TopicList = 83;
constexpr int TopicEdit = 84;

// The find text when the dialog last closed, kept for the program run.
QString &keptText()
{
    // Function-local static, so every Anagrafiche dialog in the run reads and writes the same
    // text.
    static QString text;
    return text;
}

// The firms by name (ties by tax code), with the municipality's name and the
// province's abbreviation; codes that match nothing leave those two null.
const char *const ListQuery =
    "SELECT Ditte.CodFisc, Ditte.RagSoc, Ditte.Via, Ditte.Civico, Comuni.comDesc, Province.prvSigla "
    "FROM (Ditte LEFT JOIN Province ON Ditte.prvIstat = Province.prvIstat) "
    "LEFT JOIN Comuni ON (Ditte.prvIstat = Comuni.prvIstat AND Ditte.comIstat = Comuni.comIstat) "
    "ORDER BY Ditte.RagSoc, Ditte.CodFisc";

// Edit panel boxes and the Ditte columns they edit (the key and "Prov." excepted).
const struct { int box; const char *column; } PanelFields[] = {
    {1, "ragSoc"}, {2, "via"}, {3, "civico"}, {5, "prefTel"}, {6, "telefono"}, {7, "cap"},
};

const QString RagSocColumn = QStringLiteral("ragSoc");

} // namespace

Anagrafiche::Anagrafiche(QWidget *parent)
    : FixedDialog(parent, true)
{
    // The previous busy state is saved here and restored at the end, so a caller that was already
    // busy stays busy.
    const bool wasBusy = setHourglass(true);
    m_host.load(QStringLiteral(":/forms/Anagrafiche.form"));
    // Fixes the dialog at the size its form definition gave it.
    setFixedSize(size());

    fb()->setText(keptText());
    const int pictures[] = {9, 10, 7, 2};
    for (int i = 0; i < 4; ++i)
        tbb(i)->setPicture(Picture::fromPixmap(pictures::img16(pictures[i])));
    zbb(0)->setPicture(Picture::fromPixmap(pictures::img16(6)));
    zbb(1)->setPicture(Picture::fromPixmap(pictures::img16(2)));

    ListView *list = lv();
    list->addColumn(QStringLiteral("Codice fiscale"), 2700);
    list->addColumn(QStringLiteral("Ragione sociale"), 3000);
    list->addColumn(QStringLiteral("Ubicazione"), 4620);
    list->addColumn(QStringLiteral("Comune"), 4620);
    list->addColumn(QStringLiteral("Prov."), 900, 2);
    // The filter sits on the inner tree view, because that is where F2 key presses arrive.
    m_listView = list->view();
    m_listView->installEventFilter(this);

    connect(tbb(0), &tbButton::Click, this, &Anagrafiche::selezionaDitta);
    connect(tbb(1), &tbButton::Click, this, [this] {
        setHelpContext(TopicEdit);
        modificaDitta();
    });
    connect(tbb(2), &tbButton::Click, this, &Anagrafiche::eliminaDitta);
    connect(tbb(3), &tbButton::Click, this, &QDialog::reject);
    // "Seleziona" is disabled on an empty list and while the panel is open, so a double-click does
    // nothing then.
    connect(list, &ListView::DblClick, this, [this] {
        if (tbb(0)->Enabled())
            selezionaDitta();
    });
    // Search column 1 is the first sub-item, the firm name, since the row text holds the tax code.
    connect(fb(), &fndBar::FindClick, this, [this](int &mode) { fb()->findListView(lv()->view(), 1, mode); });
    for (const auto &f : PanelFields)
        connect(zbt(f.box), &zebText::Validate, this, [this, i = f.box](bool &cancel) { zbtValidate(i, cancel); });
    connect(cmbCom(), &comboCom::Validate, this, &Anagrafiche::cmbComValidate);
    connect(zbb(0), &zebButton::Click, this, [this] { salvaModifica(); });
    connect(zbb(1), &zebButton::Click, this, [this] {
        setHelpContext(TopicList);
        chiudiModifica();
    });

    // The list must be filled first, because aggiornaPulsanti reads its row count.
    caricaLista();
    aggiornaPulsanti();
    setHelpContext(TopicList);
    setHourglass(wasBusy);
}

Anagrafiche::~Anagrafiche() = default;

ListView *Anagrafiche::lv() const
{
    return m_host.control<ListView>(QStringLiteral("lv"));
}

fndBar *Anagrafiche::fb() const
{
    return m_host.control<fndBar>(QStringLiteral("fb"));
}

tbButton *Anagrafiche::tbb(int i) const
{
    return m_host.control<tbButton>(QStringLiteral("tbb"), i);
}

zebLabel *Anagrafiche::zblEdit() const
{
    return m_host.control<zebLabel>(QStringLiteral("zblEdit"));
}

zebText *Anagrafiche::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

comboCom *Anagrafiche::cmbCom() const
{
    return m_host.control<comboCom>(QStringLiteral("cmbCom"));
}

zebButton *Anagrafiche::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

void Anagrafiche::setHelpContext(int topic)
{
    setProperty("HelpContextID", topic);
}

// Fills the list and makes the firm of modalClass->Key current (else the first).
// The rows go straight from the query into the list's items.
void Anagrafiche::caricaLista()
{
    // A null Key becomes "", which matches only a firm whose tax code is empty.
    const QString wanted = nullToStr(modalClass->Key);
    ListView *list = lv();
    int current = -1;
    db::Statement st(dbClass->quvCnn);
    QList<QTreeWidgetItem *> items;
    if (st.prepare(QString::fromLatin1(ListQuery))) {
        // One Row object is reused, and every field the list reads is reassigned on each step.
        for (ListView::Row row; st.next();) {
            const QString codFisc = nullToStr(st.value(0));
            QString ubicazione = nullToStr(st.value(2));
            const QVariant civico = st.value(3);
            // The house number is appended only when the column yields a valid value: "Roma" and 5
            // give "Roma, 5".
            if (civico.isValid())
                ubicazione += QStringLiteral(", ") + nullToStr(civico);
            row.key = row.text = codFisc;
            row.subItems = {nullToStr(st.value(1)), ubicazione, nullToStr(st.value(4)), nullToStr(st.value(5))};
            items << list->newItem(row);
            // Only the first matching row is kept as the current one.
            if (current < 0 && codFisc == wanted)
                current = int(items.size()) - 1;
        }
    }
    // If the query fails, the rows read so far are deleted, because the list does not own them
    // yet, and the list is left without rows.
    if (st.failed()) {
        qDeleteAll(items);
        items.clear();
        current = -1;
        showError(windowTitle(), dbClass->quvCnn.lastError());
    }
    list->addItems(items);
    adattaColonna(list->view(), 2, 0, false, 2);
    if (list->count() > 0) {
        // With no match, current is -1 and qMax turns it into 0, the first row.
        QTreeWidgetItem *row = list->item(qMax(current, 0));
        list->setSelectedItem(row);
        list->ensureVisible(row);
    }
}

void Anagrafiche::aggiornaPulsanti()
{
    const bool rows = lv()->count() > 0;
    // Only a change between an empty and a filled list toggles the controls.
    if (tbb(0)->Enabled() == rows)
        return;
    abilitaLista(rows);
}

void Anagrafiche::abilitaLista(bool on)
{
    // Only the first three toolbar buttons are toggled, so "Chiudi", tbb(3), stays usable.
    for (int i = 0; i < 3; ++i)
        tbb(i)->setEnabled(on);
    fb()->setEnabled(on);
}

void Anagrafiche::selezionaDitta()
{
    QTreeWidgetItem *row = lv()->selectedItem();
    if (!row)
        return;
    modalClass->Status = true;
    // ListView::text counts columns from 1, and 1 is the row text, the tax code.
    modalClass->Key = ListView::text(row, 1);
    accept();
}

void Anagrafiche::modificaDitta()
{
    QTreeWidgetItem *row = lv()->selectedItem();
    if (!row)
        return;
    // Save starts disabled and is enabled only by a field change. The list controls are off while
    // the panel covers the list.
    zbb(0)->setEnabled(false);
    abilitaLista(false);
    zblEdit()->setVisible(true);
    lv()->setVisible(false);

    // The row is read with optimistic locking and held in m_rs, which salvaModifica writes through
    // and chiudiModifica closes.
    m_rs = dbClass->quvRs(QStringLiteral("SELECT * FROM Ditte WHERE (CodFisc = ?)"), db::LockType::Optimistic,
                          {ListView::text(row, 1)});
    // An open failure shows the error. An open but empty result, with no firm of that code,
    // returns to the list without a message.
    if (!m_rs->isOpen() || m_rs->eof()) {
        // The row cannot be read: back to the list.
        if (!m_rs->isOpen())
            showError(windowTitle(), m_rs->lastError());
        abilitaLista(true);
        zblEdit()->setVisible(false);
        lv()->setVisible(true);
        lv()->setFocus();
        m_rs->close();
        return;
    }
    // The key is shown in box 0 but is not in PanelFields, so it is never written back.
    zbt(0)->setValue(m_rs->value(QStringLiteral("codFisc")));
    for (const auto &f : PanelFields)
        zbt(f.box)->setValue(m_rs->value(QString::fromLatin1(f.column)));
    // The combo is set from the two ISTAT codes, and box 4 shows the province abbreviation it
    // derives.
    cmbCom()->letValue(m_rs->value(QStringLiteral("prvIstat")), m_rs->value(QStringLiteral("comIstat")));
    zbt(4)->setValue(cmbCom()->Sigla());
    zbt(1)->SetFocus();
}

bool Anagrafiche::salvaModifica()
{
    // The firm name, box 1, is the one required field.
    if (zbt(1)->Value().isNull()) {
        msgInfo(zbt(1)->MsgRequired());
        zbt(1)->SetFocus();
        return false;
    }
    for (const auto &f : PanelFields)
        m_rs->setValue(QString::fromLatin1(f.column), zbt(f.box)->Value());
    m_rs->setValue(QStringLiteral("prvIstat"), cmbCom()->istatProvincia());
    m_rs->setValue(QStringLiteral("comIstat"), cmbCom()->istatComune());
    // On failure, cancelUpdate drops the pending values from the recordset. The boxes keep what
    // the user typed, and the panel stays open.
    if (!m_rs->update()) {
        showError(windowTitle(), m_rs->lastError());
        m_rs->cancelUpdate();
        return false;
    }
    // Only the name column, item column 1, is refreshed in the list.
    if (QTreeWidgetItem *row = lv()->selectedItem())
        row->setText(1, nullToStr(zbt(1)->Value()));
    // Disabled save means no unsaved changes are left, so closing the panel will not ask again.
    zbb(0)->setEnabled(false);
    return true;
}

void Anagrafiche::chiudiModifica()
{
    bool cancel = false;
    // The question is asked only while zbb(0) is enabled, that is, with unsaved changes.
    if (chiediSalva(cancel, zbb(0)->Enabled(), QStringLiteral("Attenzione dati cambiati, vuoi salvarli?"), zblEdit())) {
        // A refused save keeps the panel open, as Cancel does.
        if (!salvaModifica())
            return;
    }
    if (cancel)
        return;
    // The list controls come back before the list is shown, so it returns fully usable.
    abilitaLista(true);
    // The list takes the focus before the panel hides: the focus passes no control
    // on its way there, and the view stays where the user scrolled it.
    lv()->setVisible(true);
    lv()->setFocus();
    zblEdit()->setVisible(false);
    // Closing m_rs releases the row read for editing.
    m_rs->close();
}

void Anagrafiche::eliminaDitta()
{
    ListView *list = lv();
    QTreeWidgetItem *row = list->selectedItem();
    if (!row)
        return;
    // The confirmation names the firm by its name, from column 2.
    if (!confermaElimina(QStringLiteral("ditta: ") + ListView::text(row, 2)))
        return;
    // If the delete fails, the row stays in the list.
    if (!dbClass->Execute(QStringLiteral("DELETE FROM Ditte WHERE (CodFisc = ?)"), {ListView::text(row, 1)}))
        return;
    // Deleting the item also removes it from its tree.
    delete row;
    if (list->count() == 0) {
        aggiornaPulsanti();
        return;
    }
    // After the removal, the view's current item is selected, or the last row if there is none.
    QTreeWidgetItem *current = list->view()->currentItem();
    list->setSelectedItem(current ? current : list->item(list->count() - 1));
}

void Anagrafiche::zbtValidate(int index, bool &cancel)
{
    bool changed = false;
    // A failed match sets cancel, which keeps the user in the box.
    if (!zbt(index)->Match(changed)) {
        cancel = true;
        return;
    }
    // Any change marks the panel as having unsaved changes by enabling save.
    if (changed && !zbb(0)->Enabled())
        zbb(0)->setEnabled(true);
}

void Anagrafiche::cmbComValidate(bool &cancel)
{
    bool changed = false;
    if (!cmbCom()->Match(changed)) {
        cancel = true;
        return;
    }
    if (changed) {
        // A changed municipality also refreshes the province abbreviation shown in box 4.
        zbt(4)->setValue(cmbCom()->Sigla());
        zbb(0)->setEnabled(true);
    }
}

void Anagrafiche::done(int result)
{
    // Runs on every way of closing, so the find text is kept whether the dialog was accepted or
    // rejected.
    keptText() = fb()->Text();
    // m_rs is null until the panel has been opened once.
    if (m_rs)
        m_rs->close();
    QDialog::done(result);
}

bool Anagrafiche::eventFilter(QObject *watched, QEvent *event)
{
    // F2 is consumed even on an empty list, where it opens nothing.
    if (event->type() == QEvent::KeyPress && watched == m_listView
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F2) {
        if (lv()->count() > 0)
            modificaDitta();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}


void Anagrafiche::showEvent(QShowEvent *e)
{
    FixedDialog::showEvent(e);
    // The selected row is scrolled into view again once the dialog is on screen.
    lv()->ensureVisible(lv()->selectedItem());
}
