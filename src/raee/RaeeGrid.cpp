/*
 * Drives one waste grid of a WEEE card: it fills the grid from the code list and the stored
 * RecRaee rows, filters edits through the grid's request and validate events, and writes the rows
 * back. Every row's id holds its kind and section, with Posizione as id / 100, so lookups, hints
 * and the save all read the same id. The display records each stored row it shows in m_caricate
 * and each one it skips in m_saltate. salvaRigheRifiuti checks the grid and the database against
 * m_caricate and builds m_scritte, which salvataggioRiuscito turns into the loaded state.
 */
#include "raee/RaeeGrid.h"

#include "app/core/FormProcedures.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/TaxCode.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/TypedValue.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "raee/RaeeKind.h"
#include "vfu/TabbedCard.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace {

// The text of every entry row; rigaNuovo also needs a positive id, so a heading never passes as
// one.
const QString Nuovo = QStringLiteral("[nuovo]");
const QString HintNuovo = QStringLiteral("Inserire codice rifiuto o tasto <INS> per lista rifiuti");
const QString HintElimina = QStringLiteral("Premere il tasto <CANC> per eliminare il rifiuto");
constexpr quint32 GialloNuovo = 0x80FFFF; // red 255, green 255, blue 128
constexpr int KeyEsc = 27, KeyInsert = 45;

using schede::numberOf;
using schede::storedCurrency;

} // namespace

RaeeGrid::RaeeGrid(zebGrid *grid, zebLabel *messaggi, const RaeeKind &kind, QString filtro, Card card, QObject *parent)
    : QObject(parent), m_grid(grid), m_mess(messaggi), m_kind(kind), m_filtro(std::move(filtro)), m_card(std::move(card))
{
    connect(m_grid, &zebGrid::RowColChange, this, &RaeeGrid::aggiornaMessaggio);
    connect(m_grid, &Control::GotFocus, this, &RaeeGrid::aggiornaMessaggio);
    connect(m_grid, &Control::LostFocus, this, [this] { m_mess->setCaption(QString()); });
    connect(m_grid, &zebGrid::RequestEdit, this, &RaeeGrid::requestEdit);
    connect(m_grid, &zebGrid::ValidateEdit, this, &RaeeGrid::validateEdit);
    connect(m_grid, &zebGrid::RequestDelete, this, &RaeeGrid::requestDelete);
    connect(m_grid, &zebGrid::KeyPress, this, &RaeeGrid::keyPress);
    connect(m_grid, &zebGrid::KeyUp, this, &RaeeGrid::keyUp);
}

QString RaeeGrid::codice(int row) const
{
    return m_grid->hfg()->TextMatrix(row, ColCodice);
}

RaeeGrid::Valori RaeeGrid::valori(int row) const
{
    return {m_grid->hfg()->TextMatrix(row, ColQta), m_grid->hfg()->TextMatrix(row, ColUmi)};
}

bool RaeeGrid::rigaNuovo(int row) const
{
    return m_grid->rowID(row) > 0 && codice(row) == Nuovo;
}

bool RaeeGrid::rimovibile(int row) const
{
    // Only code rows and added rows whose id ends in two digits above the kind's soglia can be
    // deleted; an added row such as 390 ends in 90.
    return m_grid->rowID(row) > 0 && !rigaNuovo(row) && m_grid->rowID(row) % 100 > m_kind.soglia;
}

void RaeeGrid::svuota()
{
    // The bookkeeping is cleared together with the rows, so a reload never compares against an
    // earlier display.
    m_grid->setRows(0);
    m_caricate.clear();
    m_saltate.clear();
}

void RaeeGrid::aggiungiRigaLista(int codNumb, const QVariant &codAlfa, const QVariant &codDesc, const QVariant &rifDesc)
{
    // The nulls choose the row's kind: no code and no description makes an entry row with codNumb
    // as its id, a description alone makes a bold heading with id 0, and a code makes a code row
    // at quantity 0, unit 1.
    if (codAlfa.isNull() && codDesc.isNull()) {
        aggiungiRigaNuovo(0, codNumb);
    } else if (codAlfa.isNull()) {
        const int row = m_grid->addRow(0, {QVariant(), codDesc});
        m_grid->setRowID(row, 0);
        m_grid->setRow(row);
        m_grid->setCol(ColDesc);
        m_grid->setCellFontBold(true);
        if (m_kind.titoliCentrati && codNumb % 100 == 0)
            m_grid->setCellAlignment(4);
    } else {
        const int row = m_grid->addRow(0, {codAlfa, rifDesc, 0, 1});
        m_grid->setRowID(row, codNumb);
    }
}

void RaeeGrid::cellaIniziale()
{
    m_grid->setRow(3);
    m_grid->setCol(ColQta);
}

void RaeeGrid::mostraRigaSalvata(const db::Recordset &rs)
{
    const qint64 id = rs.value(QStringLiteral("rsrID")).toLongLong();
    const int pos = rs.value(QStringLiteral("Posizione")).toInt();
    const QString code = rs.value(QStringLiteral("rifCod")).toString();
    // A code unknown to Rifiuti, or a second stored row for a Posizione and code already shown, is
    // not displayed; its rsrID goes into m_saltate, so the save neither updates nor deletes it.
    if (rs.value(QStringLiteral("rifTrovato")).isNull() || m_caricate.contains({pos, code})) {
        m_saltate.insert(id);
        return;
    }
    int row = cercaRigaRifiuto(pos, code);
    // A stored code that is not in the list becomes an added row above the section's entry row; a
    // section without an entry row skips it.
    if (row == 0) {
        row = inserisciRigaRifiuto(pos);
        if (row == 0) {
            m_saltate.insert(id);
            return;
        }
        m_grid->setTextMatrix(row, ColCodice, code);
        m_grid->setTextMatrix(row, ColDesc, rs.value(QStringLiteral("rifDesc")));
    }
    m_grid->setTextMatrix(row, ColQta, numberOf(rs.value(QStringLiteral("qta"))));
    m_grid->setTextMatrix(row, ColUmi, rs.value(QStringLiteral("Umi")));
    // Both the cell texts and the stored qta and Umi are kept: the texts show whether the user
    // changed the row, and the stored values show whether someone else did.
    m_caricate.insert({pos, code}, {valori(row), id, comeSalvata(rs)});
}

QList<db::StoredValue> RaeeGrid::comeSalvata(const db::Recordset &rs)
{
    return {rs.stored(QStringLiteral("qta")), rs.stored(QStringLiteral("Umi"))};
}

int RaeeGrid::aggiungiRigaNuovo(int position, int rowId)
{
    const int row = m_grid->addRow(position, {Nuovo});
    m_grid->setRowID(row, rowId);
    m_grid->setRow(row);
    m_grid->setCol(ColCodice);
    m_grid->setCellBackColor(OleColor(GialloNuovo));
    return row;
}

int RaeeGrid::cercaRigaRifiuto(int posizione, const QString &code) const
{
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        const int id = m_grid->rowID(r);
        if (id > 0 && id / 100 == posizione && codice(r) == code)
            return r;
    }
    return 0;
}

int RaeeGrid::inserisciRigaRifiuto(int posizione)
{
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        // Inserting at the entry row's index pushes it down, so the added row lands last in the
        // section; for Posizione 3 the entry row 399 gives an added row 390.
        if (m_grid->rowID(r) == posizione * 100 + 99) {
            m_grid->addRow(r);
            m_grid->setRowID(r, posizione * 100 + 90);
            return r;
        }
    }
    return 0;
}

bool RaeeGrid::mostraCodice(const QString &code) const
{
    for (int r = 1; r <= m_grid->Rows(); ++r)
        if (m_grid->rowID(r) > 0 && codice(r) == code)
            return true;
    return false;
}

QString RaeeGrid::hint() const
{
    if (m_grid->Rows() <= 0 || m_grid->Col() != ColCodice || m_grid->rowID(m_grid->Row()) <= 0)
        return {};
    if (rigaNuovo(m_grid->Row()))
        return HintNuovo;
    return rimovibile(m_grid->Row()) ? HintElimina : QString();
}

void RaeeGrid::aggiornaMessaggio()
{
    m_mess->setCaption(hint());
}

void RaeeGrid::requestEdit(bool &cancel, int &, QVariant &valore)
{
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    // On an entry row the editor opens empty instead of showing the placeholder; the placeholder
    // is kept so it can be restored if nothing is typed.
    if (col == ColCodice && rigaNuovo(row)) {
        m_valorePrecedente = valore;
        valore = QString();
        m_mess->setCaption(QString());
    } else if ((col == ColQta || col == ColUmi) && !codice(row).isEmpty()
               && !m_grid->hfg()->TextMatrix(row, ColDesc).isEmpty()) {
        // Quantity and unit can be edited only on rows with both a code and a description, which
        // are code rows and added rows.
        m_valorePrecedente = valore;
    } else {
        cancel = true;
    }
}

void RaeeGrid::validateEdit(bool &cancel, QVariant &valore)
{
    if (m_grid->Col() == ColCodice) {
        validaCodice(cancel, valore);
    } else if (!typedvalue::same(valore, m_valorePrecedente)) {
        m_card.segnaModificato();
    }
}

void RaeeGrid::validaCodice(bool &cancel, QVariant &valore)
{
    const QString code = valore.toString().trimmed();
    // Nothing typed: the entry row as it was.
    if (code.isEmpty()) {
        valore = m_valorePrecedente;
        m_mess->setCaption(HintNuovo);
        return;
    }
    // A known code the card may take.
    if (!modalClass->getRifiuto(code)) {
        msgInfo(QStringLiteral("Attenzione, codice rifiuto errato."));
        cancel = true;
        return;
    }
    if (!rifiutoSelezionabile(code, false)) {
        cancel = true;
        return;
    }
    // Not twice in the section: the rows of the section, up to its heading.
    const int row = m_grid->Row();
    for (int r = row - 1; r >= 1 && m_grid->rowID(r) != 0; --r) {
        if (codice(r) == code) {
            cancel = true;
            msgInfo(QStringLiteral("Attenzione, codice rifiuto già presente nella sezione."));
            return;
        }
    }
    // The entry row becomes an added row, with a new entry row below it.
    const int id = m_grid->rowID(row);
    m_grid->setCellBackColor(m_grid->BackColor());
    m_grid->setTextMatrix(row, ColDesc, modalClass->descRifiuto);
    m_grid->setTextMatrix(row, ColQta, 0);
    m_grid->setTextMatrix(row, ColUmi, 1);
    // The entry row becomes an added row: 399 - 9 gives 390. The new entry row below it takes 399
    // back, and position 0 appends it when the row was the last one.
    m_grid->setRowID(row, id - 9);
    aggiungiRigaNuovo(row < m_grid->Rows() ? row + 1 : 0, id);
    m_grid->setRow(row);
    m_grid->setCol(ColQta);
    m_card.segnaModificato();
    // A code of full length commits by itself and its Tab leaves the grid: the
    // user goes on with the quantity.
    QPointer<zebGrid> grid(m_grid);
    // Deferred so it runs after the Tab has moved focus. The QPointer drops the call if the grid
    // is gone, and focus returns only to a shown grid in an active window.
    QTimer::singleShot(0, m_grid, [grid] {
        QWidget *focus = QApplication::focusWidget();
        if (grid && grid->isVisible() && (!focus || !grid->isAncestorOf(focus)) && grid->window()->isActiveWindow())
            grid->SetFocus();
    });
}

void RaeeGrid::requestDelete(bool &cancel)
{
    // Deletion goes ahead only while the bar shows the delete hint, which hint sets for removable
    // rows, and only if the user confirms.
    if (!m_mess->Caption().contains(QStringLiteral("CANC"))
        || !confermaElimina(QStringLiteral("rifiuto selezionato ed i relativi moduli,"))) {
        cancel = true;
        return;
    }
    m_card.segnaModificato();
}

void RaeeGrid::keyPress(int &keyAscii)
{
    if (keyAscii == KeyEsc && m_grid->Editing() && m_grid->Col() == ColCodice)
        m_mess->setCaption(HintNuovo);
}

void RaeeGrid::keyUp(int &keyCode, int &)
{
    // The tree opens only while the bar shows the insert hint, which hint sets just on an entry
    // row's code cell.
    if (keyCode == KeyInsert && m_mess->Caption().contains(QStringLiteral("INS")))
        m_card.apriAlbero();
}

bool RaeeGrid::salvaRigheRifiuti(db::Connection &cnn, qint64 srID, QString &rimossi, ErrorInfo &error)
{
    // Headings need nothing.
    QVector<bool> fatta(m_grid->Rows() + 1);
    for (int r = 1; r <= m_grid->Rows(); ++r)
        fatta[r] = codice(r).isEmpty();
    // m_scritte starts as the loaded state and follows each write; it becomes the loaded state
    // only through salvataggioRiuscito.
    m_scritte = m_caricate;
    const auto cambiata = [&error] {
        error = db::rowChangedError(QStringLiteral("RecRaee"));
        return false;
    };

    // Stored rows: deleted when their row is gone or zero, else updated.
    db::Recordset rs;
    // m_filtro limits the rows read to this grid's Posizione range.
    if (!rs.open(cnn, QStringLiteral("SELECT * FROM RecRaee WHERE (srID = ?") + m_filtro + QStringLiteral(") ORDER BY Posizione, rifCod"),
                 {srID}, db::LockType::Optimistic)) {
        error = rs.lastError();
        return false;
    }
    QSet<qint64> ritrovate; // loaded rows still under their code
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 id = rs.value(QStringLiteral("rsrID")).toLongLong();
        if (m_saltate.contains(id))
            continue;
        const Chiave key{rs.value(QStringLiteral("Posizione")).toInt(), rs.value(QStringLiteral("rifCod")).toString()};
        const int row = cercaRigaRifiuto(key.first, key.second);
        const auto letta = m_caricate.constFind(key);
        const bool caricata = letta != m_caricate.constEnd();
        // A row loaded under the same key but with another rsrID was replaced after the display,
        // so it is never intatta.
        const bool comeCaricata = caricata && letta->id == id;
        if (comeCaricata)
            ritrovate.insert(id);
        // Written over or deleted only as it was loaded.
        const bool intatta = comeCaricata && letta->stored == comeSalvata(rs);
        bool ok = true;
        if (row == 0) {
            // A row come since is no row the user removed.
            if (!caricata)
                continue;
            if (!intatta)
                return cambiata();
            ok = rs.deleteRecord();
            // Each removed code is appended after a ';'; eliminaModuliRifiuti splits the string
            // and skips the empty part before the first ';'.
            rimossi += QLatin1Char(';') + key.second;
            m_scritte.remove(key);
        } else {
            fatta[row] = true;
            // A loaded row whose texts are unchanged is not written, even if its cells cannot hold
            // the stored value.
            if (caricata && letta->valori == valori(row))
                continue;
            const Currency qta = Currency::fromDouble(m_grid->TextMatrix(row, ColQta).toDouble());
            const int umi = m_grid->TextMatrix(row, ColUmi).toInt();
            // A code row left at zero deletes its stored row, while an added row keeps its row
            // even at zero.
            const bool elimina = m_grid->rowID(row) % 100 != 90 && qta.isZero();
            // A row come since under a code row the user left at nothing is not the user's.
            if (elimina && !caricata)
                continue;
            const bool aggiorna = !elimina
                && (storedCurrency(rs.value(QStringLiteral("qta"))) != qta || rs.value(QStringLiteral("qta")).isNull()
                    || rs.value(QStringLiteral("Umi")).isNull() || rs.value(QStringLiteral("Umi")).toInt() != umi);
            // Any write needs the row intatta, meaning the same rsrID and the same stored qta and
            // Umi as at loading; otherwise the save fails with rowChangedError.
            if ((elimina || aggiorna) && !intatta)
                return cambiata();
            if (elimina) {
                ok = rs.deleteRecord();
                m_scritte.remove(key);
            } else {
                if (aggiorna) {
                    rs.setValue(QStringLiteral("qta"), QVariant::fromValue(qta));
                    rs.setValue(QStringLiteral("Umi"), umi);
                    ok = rs.update();
                }
                m_scritte.insert(key, {valori(row), id, comeSalvata(rs)});
            }
        }
        if (!ok) {
            error = rs.lastError();
            return false;
        }
    }
    // The row of a grid row the user removed or changed is gone; one left as it was is
    // not written back.
    for (auto it = m_caricate.cbegin(); it != m_caricate.cend(); ++it) {
        // Loaded rows not seen under their rsrID were deleted or replaced after the display.
        // Marking the grid row done stops the last pass from inserting it again.
        if (ritrovate.contains(it->id))
            continue;
        const int row = cercaRigaRifiuto(it.key().first, it.key().second);
        if (row == 0 || it->valori != valori(row))
            return cambiata();
        fatta[row] = true;
    }

    // New rows: rows above 0 and every added row; never an entry row.
    for (int r = 1; r <= m_grid->Rows(); ++r) {
        const int id = m_grid->rowID(r);
        const Currency qta = Currency::fromDouble(m_grid->TextMatrix(r, ColQta).toDouble());
        // For example, an added row 390 at quantity 0 is inserted with Posizione 3, while a code
        // row at 0 and every entry row ending in 99 are skipped.
        if (fatta[r] || id <= 0 || id % 100 == 99 || !(qta > Currency() || id % 100 == 90))
            continue;
        rs.addNew();
        rs.setValue(QStringLiteral("srID"), srID);
        rs.setValue(QStringLiteral("Posizione"), id / 100);
        rs.setValue(QStringLiteral("rifCod"), codice(r));
        rs.setValue(QStringLiteral("qta"), QVariant::fromValue(qta));
        rs.setValue(QStringLiteral("Umi"), m_grid->TextMatrix(r, ColUmi).toInt());
        if (!rs.update()) {
            error = rs.lastError();
            return false;
        }
        m_scritte.insert({id / 100, codice(r)},
                         {valori(r), rs.value(QStringLiteral("rsrID")).toLongLong(), comeSalvata(rs)});
    }
    return true;
}

void RaeeGrid::salvataggioRiuscito()
{
    // Because the state is replaced here and not during the save, a failed save leaves m_caricate
    // as it was, and a retry compares against the same state.
    m_caricate = m_scritte;
}
