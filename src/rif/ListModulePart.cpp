/*
 * Drives a list of a card's module rows that always ends with a "[Nuovo]" entry for starting a new
 * module. Rows come from the spec's query into a recordset; the hooks give each row's texts and
 * bookmark, fill the entry panel and write its columns. m_chiaveCorrente names the row shown,
 * m_idModulo (an int owned outside) the module shown, and the save button's enabled state is the
 * modified flag. setHooks() must precede carica(), and collega() connects the buttons and the
 * list.
 */
#include "rif/ListModulePart.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormWindow.h"
#include "app/core/Messages.h"
#include "app/core/Pictures.h"
#include "controls/ListView/ListView.h"
#include "controls/form/FormHost.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "platform/db/Recordset.h"
#include "platform/text/ItalianFormat.h"
#include "rif/BottomStrip.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QWidget>

#include <algorithm>

namespace {

const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
// List key of the "[Nuovo]" entry.
const QString NewKey = QStringLiteral("K0");
constexpr int NumberColumn = 3;
// The key of a module row, kept beside its list key and tag.
constexpr int IdRole = Qt::UserRole + 7;

// "#,###": no text for 0.
QString posizione(int n)
{
    // Zero and negative values give empty text.
    return n > 0 ? italian::formatInteger(n) : QString();
}

} // namespace

// An empty recordset so m_rs is never null before riempiLista() replaces it.
ListModulePart::ListModulePart(QWidget *form, FormHost &host, const ListModuleSpec &spec, int &idModulo)
    : QObject(form), m_form(form), m_host(host), m_spec(spec), m_idModulo(idModulo),
      m_rs(std::make_unique<db::Recordset>())
{
}

ListModulePart::~ListModulePart() = default;

ListView *ListModulePart::lv() const
{
    return m_host.control<ListView>(QStringLiteral("lv"));
}

zebButton *ListModulePart::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

zebLabel *ListModulePart::zbl(int i) const
{
    return m_host.control<zebLabel>(QStringLiteral("zbl"), i);
}

void ListModulePart::collega()
{
    zbb(m_spec.save)->setPicture(Picture::fromPixmap(pictures::img16(6)));
    zbb(m_spec.nuovo)->setPicture(Picture::fromPixmap(pictures::img16(15)));
    zbb(m_spec.elimina)->setPicture(Picture::fromPixmap(pictures::img16(7)));
    zbb(m_spec.chiudi)->setPicture(Picture::fromPixmap(pictures::img16(2)));

    ListView *list = lv();
    for (const ListModuleSpec::Column &c : m_spec.columns)
        list->addColumn(c.header, c.twips, c.header == QStringLiteral("N°") ? 1 : 0);
    // The number column is filled at index 3 but shown first.
    list->moveColumnToFront(NumberColumn);

    connect(list, &ListView::ItemClick, this, [this](QTreeWidgetItem *item) { mostraRiga(item); });
    connect(zbb(m_spec.save), &zebButton::Click, this, [this] { salvaModulo(); });
    connect(zbb(m_spec.nuovo), &zebButton::Click, this, [this] { nuovoModulo(); });
    connect(zbb(m_spec.elimina), &zebButton::Click, this, [this] { eliminaModulo(); });
    // Closes through the frame's unload rather than closing the widget itself.
    connect(zbb(m_spec.chiudi), &zebButton::Click, this, [this] {
        if (FormWindow *f = FormWindow::find(m_form))
            f->unload();
    });
}

void ListModulePart::carica(const QVariantList &params, const QList<std::pair<QString, QVariant>> &chiavi)
{
    m_chiavi = chiavi;
    m_chiaveCorrente.clear();
    ListView *list = lv();
    list->clear();
    riempiLista(params);
    QTreeWidgetItem *shown = nullptr;
    // Looks for the remembered module among the rows before "[Nuovo]": with ids 11, 12, 13 and
    // m_idModulo 12 the second row is shown; with 0 or an id no longer listed, the last row,
    // "[Nuovo]", is.
    if (m_spec.mostraUltimo) {
        for (int i = 0; i < list->count() - 1 && !shown; ++i)
            if (m_idModulo != 0 && list->item(i)->data(0, IdRole).toInt() == m_idModulo)
                shown = list->item(i);
    } else {
        shown = list->item(0);
    }
    QTreeWidgetItem *row = shown ? shown : list->item(list->count() - 1);
    list->setSelectedItem(row);
    list->ensureVisible(row);
    // No prompt: nothing was shown before, and m_chiaveCorrente was cleared so the key check
    // cannot skip this row.
    mostraRiga(row, false);
    m_righeVisibili = adattaColonna(list->view(), m_spec.fittedColumn, 0, false, 3);
}

// Reads the module rows; a database error is shown and leaves only "[Nuovo]".
void ListModulePart::riempiLista(const QVariantList &params)
{
    // Each call replaces the recordset, so bookmarks taken from an earlier one no longer apply.
    m_rs = dbClass->quvRs(m_spec.query, db::LockType::Optimistic, params);
    QList<ListView::Row> rows;
    QList<int> ids;
    if (!m_rs->isOpen()) {
        showError(m_spec.caption, m_rs->lastError());
    } else {
        for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext()) {
            ListView::Row row;
            QString sub;
            // Rows the hook declines add neither a list row nor an id, so ids stay parallel to
            // rows and positions count only the kept rows.
            if (!m_hooks->rigaModulo(row.key, row.text, sub, row.tag))
                continue;
            row.subItems = {sub, posizione(int(rows.size()) + 1)};
            rows << row;
            ids << m_rs->value(m_spec.idField).toInt();
        }
    }
    ListView *list = lv();
    list->addRows(rows);
    // Ids are matched by index, which holds because carica() cleared the list before filling it.
    for (int i = 0; i < ids.size(); ++i)
        list->item(i)->setData(0, IdRole, ids.at(i));
    aggiungiVoceNuovo();
}

void ListModulePart::aggiungiVoceNuovo()
{
    lv()->addRow({NewKey, QStringLiteral("[Nuovo]"), {QStringLiteral(" "), QStringLiteral("*")}, {}});
}

// Renumbers from `from` to the row before "[Nuovo]": after deleting index 1 of four modules, the
// three left at indices 1 and 2 become 2 and 3.
void ListModulePart::numera(int from)
{
    ListView *list = lv();
    for (int i = from; i < list->count() - 1; ++i)
        ListView::setText(list->item(i), NumberColumn, posizione(i + 1));
}

QTreeWidgetItem *ListModulePart::rigaDi(const QString &key) const
{
    ListView *list = lv();
    for (int i = 0; i < list->count(); ++i)
        if (ListView::key(list->item(i)) == key)
            return list->item(i);
    return nullptr;
}

int ListModulePart::moduli() const
{
    // The "[Nuovo]" entry does not count; an empty list gives 0.
    return std::max(0, lv()->count() - 1);
}

void ListModulePart::selezionaRiga(QTreeWidgetItem *item)
{
    lv()->setSelectedItem(item);
    lv()->ensureVisible(item);
    mostraRiga(item);
}

void ListModulePart::mostraRiga(QTreeWidgetItem *item, bool prompt)
{
    if (!item)
        return;
    const QString key = ListView::key(item);
    // Choosing the row already shown neither prompts nor reloads it.
    if (key == m_chiaveCorrente)
        return;
    // On Cancel or a refused save the selection goes back now and once more after the event, since
    // the list selects the clicked row only after raising the click.
    if (prompt && !chiediSalvataggio()) {
        // Again once the click or key that chose the row is over: the list
        // selects the clicked row after raising its click.
        riselezionaCorrente();
        QMetaObject::invokeMethod(this, &ListModulePart::riselezionaCorrente, Qt::QueuedConnection);
        return;
    }
    // Kept true while the hooks fill the panel; the owning form reads it through inCaricamento().
    m_inCaricamento = true;
    const bool modulo = key != NewKey;
    // A module row whose bookmark cannot be reached is shown as a new module with id 0.
    if (modulo && m_rs->setBookmark(m_hooks->bookmarkDi(item))) {
        m_idModulo = m_rs->value(m_spec.idField).toInt();
        m_hooks->mostraModulo();
    } else {
        m_idModulo = 0;
        m_hooks->mostraNuovo();
    }
    zbb(m_spec.nuovo)->setEnabled(modulo);
    zbb(m_spec.elimina)->setEnabled(modulo);
    m_chiaveCorrente = key;
    // Disabled last, so filling the panel does not count as a change.
    zbb(m_spec.save)->setEnabled(false);
    m_inCaricamento = false;
    m_hooks->dopoMostra();
}

void ListModulePart::riselezionaCorrente()
{
    if (QTreeWidgetItem *current = rigaDi(m_chiaveCorrente)) {
        lv()->setSelectedItem(current);
        lv()->ensureVisible(current);
    }
}

void ListModulePart::segnaModificato()
{
    if (!zbb(m_spec.save)->Enabled())
        zbb(m_spec.save)->setEnabled(true);
}

// There is no separate flag: the module is modified exactly when the save button is enabled.
bool ListModulePart::modificato() const
{
    return zbb(m_spec.save)->Enabled();
}

bool ListModulePart::chiediSalvataggio()
{
    bool cancel = false;
    // When the user asks to save, leaving is allowed only if the save went through; otherwise No
    // clears the modified state and Cancel keeps the module shown.
    if (chiediSalva(cancel, modificato(), Prompt, m_form))
        return !salvaModulo();
    if (!cancel)
        zbb(m_spec.save)->setEnabled(false);
    return !cancel;
}

bool ListModulePart::salvaModulo()
{
    // Returns true for "nothing saved", both for failed checks and for a missing current row.
    if (!m_hooks->controllaModulo())
        return true;
    QTreeWidgetItem *item = rigaDi(m_chiaveCorrente);
    if (!item)
        return true;
    const bool nuovo = m_chiaveCorrente == NewKey;
    if (nuovo) {
        m_rs->addNew();
        // A new row gets its parent key columns, for a list module rifID and tipoMod, before the
        // hook writes the rest.
        for (const auto &[field, value] : m_chiavi)
            m_rs->setValue(field, value);
    } else if (!m_rs->setBookmark(m_hooks->bookmarkDi(item))) {
        showError(m_spec.caption, m_rs->lastError());
        return true;
    }
    m_hooks->scriviModulo(nuovo);
    if (!m_rs->update()) {
        // The error is taken before cancelUpdate() so the one shown is the update's.
        const ErrorInfo error = m_rs->lastError();
        m_rs->cancelUpdate();
        showError(m_spec.caption, error);
        return true;
    }
    if (nuovo) {
        // The id is read back after update() and stored on the row for later lookups by carica().
        m_idModulo = m_rs->value(m_spec.idField).toInt();
        item->setData(0, IdRole, m_idModulo);
        m_hooks->rigaSalvata(item, true);
        // Numbered by position: with three saved modules the former "[Nuovo]" row at index 3
        // becomes 4, and a fresh "[Nuovo]" is appended below.
        ListView::setText(item, NumberColumn, posizione(lv()->indexOf(item) + 1));
        m_chiaveCorrente = ListView::key(item);
        aggiungiVoceNuovo();
        adatta(true);
        emit moduloAggiunto();
    } else {
        m_hooks->rigaSalvata(item, false);
    }
    m_hooks->dopoSalvataggio();
    zbb(m_spec.save)->setEnabled(false);
    zbb(m_spec.nuovo)->setEnabled(true);
    zbb(m_spec.elimina)->setEnabled(true);
    return false;
}

void ListModulePart::nuovoModulo()
{
    // Nothing to do on "[Nuovo]"; otherwise a changed module must be saved or discarded first.
    if (m_chiaveCorrente == NewKey || !chiediSalvataggio())
        return;
    QTreeWidgetItem *nuovo = rigaDi(NewKey);
    lv()->setSelectedItem(nuovo);
    lv()->ensureVisible(nuovo);
    mostraRiga(nuovo, false);
    m_hooks->focusNuovo();
}

void ListModulePart::eliminaModulo()
{
    QTreeWidgetItem *item = rigaDi(m_chiaveCorrente);
    if (!item || m_chiaveCorrente == NewKey || !confermaElimina(QStringLiteral("modulo selezionato")))
        return;
    if (!m_rs->setBookmark(m_hooks->bookmarkDi(item)) || !m_rs->deleteRecord()) {
        showError(m_spec.caption, m_rs->lastError());
        return;
    }
    ListView *list = lv();
    const int index = list->indexOf(item);
    delete item;
    numera(index);
    // The row now at the deleted index, or "[Nuovo]" when the last module went: deleting the only
    // module leaves one row, index 0.
    QTreeWidgetItem *next = list->item(std::min(index, list->count() - 1));
    list->setSelectedItem(next);
    list->ensureVisible(next);
    mostraRiga(next, false);
    adatta(false);
    emit moduloEliminato();
}

void ListModulePart::adatta(bool added)
{
    m_righeVisibili = adattaColonna(lv()->view(), m_spec.fittedColumn, m_righeVisibili, added, 3);
}

void ListModulePart::ridimensionato()
{
    disponi();
    // The docked size arrives when the frame is shown: the rows that fit are
    // measured again there.
    if (ListView *list = lv(); list && list->count() > 0)
        m_righeVisibili = adattaColonna(list->view(), m_spec.fittedColumn, 0, false, 3);
}

// The panel right above the bottom strip over the whole width, the list from its
// design top to 4 pixels above the panel; in the strip the save button keeps its
// margin, "Chiudi" takes the same margin on the right, the other two share the gaps.
void ListModulePart::disponi()
{
    zebLabel *panel = zbl(m_spec.panel);
    zebLabel *strip = zbl(m_spec.strip);
    ListView *list = lv();
    // Resizes can arrive before the form definition is loaded, when these controls do not exist
    // yet.
    if (!panel || !strip || !list)
        return;
    initMetrics();
    const int tx = twipsPerPixelX, ty = twipsPerPixelY;
    // The form's pixels become twips, the unit of the controls' geometry.
    const int innerWidth = m_form->width() * tx;
    const int innerHeight = m_form->height() * ty;
    // With an inner height of 6000, a panel of 2000 and a strip of 500 twips, the panel starts at
    // 3500 and the list ends 4 pixels above it.
    const int panelTop = innerHeight - panel->Height() - strip->Height();
    panel->Move(0, panelTop, innerWidth, panel->Height());
    list->Move(list->Left(), list->Top(), innerWidth - list->Left(),
               std::max(0, panelTop - 4 * ty - list->Top()));
    spaziaStriscia(innerWidth, zbb(m_spec.save), zbb(m_spec.nuovo), zbb(m_spec.elimina), zbb(m_spec.chiudi));
}
