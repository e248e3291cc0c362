#include "registry/importAnag.h"

#include "app/core/DbClass.h"
#include "app/core/EventPump.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/Lookups.h"
#include "app/core/Messages.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <sqlite3.h>

#include <optional>
#include <utility>

namespace {

const QString Annulla = QStringLiteral("Annulla");
const QString Interrompi = QStringLiteral("Interrompi");
const QString Chiudi = QStringLiteral("Chiudi");

// How many refused firms the closing message names.
constexpr int NamedFailures = 10;
// How often a run paints its counts and takes in the user's clicks.
int pauseEveryMs = EventPump::IntervalMs;
// How long, at least, the firms copied wait for their commit, at a pause: what a
// failure that ends the run takes back.
int commitEveryMs = 1000;

// The previous year's firms; columns are read by position, but the tax code, by name.
const QString SourceQuery = QStringLiteral("SELECT * FROM Ditte ORDER BY AnCodFisc");
const QString CountQuery = QStringLiteral("SELECT count(*) FROM Ditte");
const QString TaxCodeColumn = QStringLiteral("AnCodFisc");
const QString LookupQuery = QStringLiteral("SELECT 1 FROM Ditte WHERE (CodFisc = ?)");

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isWholeNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    case QMetaType::Double:
        return v.toDouble() == double(v.toLongLong());
    case QMetaType::QString: {
        bool ok = false;
        v.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    default:
        return false;
    }
}

// The province and municipality codes to store for an old pair: a code that is not
// a whole number gives (0, 0), as a null does.
std::pair<int, int> codiciComune(const ConversioneComuni &conversione, const QVariant &prv, const QVariant &com)
{
    if ((!isNull(prv) && !isWholeNumber(prv)) || (!isNull(com) && !isWholeNumber(com)))
        return {0, 0};
    return conversione.converti(prv, com);
}

// Rifiutata: the firm is left out and the run goes on; Fallita: the run ends.
enum class Esito { Presente, Copiata, Rifiutata, Fallita };

// A failure of a firm's own values (a value too long, of the wrong type, a rule of
// the table): other firms may still be copied. Any other (the disk, the file, the
// memory) ends the run, and may have ended its transaction already.
bool rifiutoDellaDitta(const ErrorInfo &error)
{
    switch (error.number & 0xFF) {
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

// What the copy needs, prepared once for the whole run: the look-up of a tax code,
// the insert of every column of Ditte, in its order, and the municipality code changes.
struct Copia
{
    db::Statement lookup{dbClass->quvCnn};
    db::Statement insert{dbClass->quvCnn};
    ConversioneComuni conversione{dbClass->quvCnn};
    int columns = 0;
    // Per column: whether the source's value goes over as SQLite holds it; the
    // others go through the value a record set gives (a date, a yes/no, a currency).
    QList<bool> direct;

    // False when Ditte cannot be read or the source has fewer columns.
    bool prepare(db::Statement &src)
    {
        db::Recordset rs;
        if (!rs.open(dbClass->quvCnn, QStringLiteral("SELECT * FROM Ditte WHERE 0 = 1")))
            return false;
        columns = rs.fieldCount();
        if (columns == 0 || src.columnCount() < columns)
            return false;
        QStringList names, marks;
        for (int i = 0; i < columns; ++i) {
            names << db::quoteIdentifier(rs.fieldName(i));
            marks << QStringLiteral("?");
            direct << (src.columnType(i) == db::ColumnType::Plain);
        }
        return lookup.prepare(LookupQuery)
               && insert.prepare(QStringLiteral("INSERT INTO Ditte (%1) VALUES (%2)")
                                     .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    }

    // Copies the source's current firm into Ditte when no firm has its tax code (the
    // source's column `taxCode`, compared as the column compares, without regard to
    // case). On refusal or failure `error` tells why.
    Esito copiaDitta(const db::Statement &src, int taxCode, ErrorInfo &error)
    {
        const bool present = lookup.bindColumn(1, src, taxCode) && lookup.next();
        const bool failed = lookup.failed();
        lookup.reset();
        if (failed) {
            error = dbClass->quvCnn.lastError();
            return Esito::Fallita;
        }
        if (present)
            return Esito::Presente;
        const auto [prv, com] = codiciComune(conversione, src.value(2), src.value(3));
        bool ok = true;
        for (int i = 0; ok && i < columns; ++i) {
            if (i == 2 || i == 3)
                ok = insert.bindValue(i + 1, i == 2 ? prv : com);
            else
                ok = direct.at(i) ? insert.bindColumn(i + 1, src, i) : insert.bindValue(i + 1, src.value(i));
        }
        ok = ok && insert.run();
        insert.reset();
        if (!ok) {
            error = dbClass->quvCnn.lastError();
            return rifiutoDellaDitta(error) ? Esito::Rifiutata : Esito::Fallita;
        }
        return Esito::Copiata;
    }
};

// The index of a column by name, without regard to case; -1 when none has it.
int columnIndex(const db::Statement &st, const QString &name)
{
    for (int i = 0; i < st.columnCount(); ++i) {
        if (st.columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

importAnag::importAnag(QWidget *parent)
    : FixedDialog(parent, false)
{
    formAttivo = FormId::ImportAnag;
    m_host.load(QStringLiteral(":/forms/importAnag.form"));
    setFixedSize(size());
    zbb(0)->setPicture(Picture::fromPixmap(pictures::img16(8)));
    zbb(1)->setPicture(Picture::fromPixmap(pictures::img16(2)));
    for (int i = 0; i < 3; ++i)
        zbt(i)->setValue(0);
    connect(zbb(0), &zebButton::Click, this, &importAnag::importaDitte);
    connect(zbb(1), &zebButton::Click, this, &importAnag::zbb1Click);
}

importAnag::~importAnag() = default;

int importAnag::setPauseEveryMs(int ms)
{
    return std::exchange(pauseEveryMs, ms);
}

int importAnag::setCommitEveryMs(int ms)
{
    return std::exchange(commitEveryMs, ms);
}

zebText *importAnag::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *importAnag::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

ProgressBar *importAnag::pb() const
{
    return m_host.control<ProgressBar>(QStringLiteral("pb"));
}

void importAnag::zbb1Click()
{
    if (zbb(1)->Caption() == Interrompi) {
        m_cancel = true;
        return;
    }
    reject();
}

bool importAnag::confermaInterruzione()
{
    ui::beep();
    return showMessage(QStringLiteral("Annullo importazione delle anagrafiche, sei sicuro?"),
                       ui::MbYesNo | ui::MbIconQuestion | ui::MbDefButton2)
           == ui::IdYes;
}

// What a run has read, copied and refused so far.
struct importAnag::Conteggi
{
    int letti = 0;
    int copiati = 0; // in the open transaction too
    int salvati = 0; // committed
    QElapsedTimer salvataggio; // since the last commit
    QStringList rifiutate; // "tax code: reason"

    void conta(Esito esito, const QString &codFisc, const ErrorInfo &error)
    {
        switch (esito) {
        case Esito::Copiata:
            ++copiati;
            break;
        case Esito::Rifiutata:
            rifiutate << codFisc + QStringLiteral(": ") + error.description;
            break;
        case Esito::Presente:
        case Esito::Fallita:
            break;
        }
    }
};

void importAnag::importaDitte()
{
    if (!zbb(0)->Enabled())
        return;
    avvia();
    Conteggi conteggi;
    copiaDitte(conteggi);
    zbb(1)->setCaption(Chiudi);
    zbb(1)->setMousePointer(0);
    unsetCursor();
    avvisaRifiutate(conteggi.rifiutate);
}

void importAnag::avvia()
{
    m_cancel = false;
    setCursor(Qt::WaitCursor);
    zbb(1)->setCaption(Interrompi);
    zbb(1)->SetFocus();
    zbb(1)->setMousePointer(13);
    zbb(0)->setEnabled(false);
    pb()->setMin(0);
    pb()->setValue(0);
    QApplication::processEvents();
}

void importAnag::copiaDitte(Conteggi &conteggi)
{
    // The rows are read as they are copied: their count first, for the bar.
    db::Connection *old = dbClass->openOldConnection(1) ? dbClass->oldConnection() : nullptr;
    const QVariant total = old ? old->scalar(CountQuery) : QVariant();
    std::optional<db::Statement> src;
    if (old) {
        src.emplace(*old);
        if (!src->prepare(SourceQuery))
            src.reset();
    }
    Copia copia;
    if (!total.isValid() || !src || !copia.prepare(*src)) {
        showMessage(QStringLiteral("Errore apertura database anagrafiche anno precedente"), ui::MbOk | ui::MbIconError);
        return;
    }
    if (total.toLongLong() == 0) {
        pb()->setMax(10);
        pb()->setValue(10);
    } else {
        pb()->setMax(total.toDouble());
    }
    const int taxCode = columnIndex(*src, TaxCodeColumn);
    // The firms copied so far stay when the run is stopped or fails: committed at its
    // end, now and then at its pauses, and before the question whether to stop (see
    // pausa).
    std::optional<db::Transaction> transaction;
    if (!apri(transaction, conteggi))
        return;
    EventPump pump(pauseEveryMs);
    pump.due(); // the first pause one interval from now
    std::optional<ErrorInfo> failure;
    while (src->next()) {
        const QString codFisc = taxCode < 0 ? QString() : nullToStr(src->value(taxCode));
        if (!codFisc.isEmpty()) {
            ErrorInfo error;
            const Esito esito = copia.copiaDitta(*src, taxCode, error);
            conteggi.conta(esito, codFisc, error);
            if (esito == Esito::Fallita)
                failure = error;
        }
        ++conteggi.letti;
        if (failure || pausa(pump, conteggi, transaction))
            break;
    }
    // A failure that ends the run is shown once: the commit's error when the commit
    // fails too (SQLite may have rolled the transaction back already).
    if (salva(*transaction, conteggi) && failure)
        showError(windowTitle(), *failure);
    // A source that fails part way: what was copied before stays.
    if (!failure && src->failed())
        showError(windowTitle(), old->lastError());
}

bool importAnag::apri(std::optional<db::Transaction> &transaction, Conteggi &conteggi)
{
    // Each firm's look-up reads before its insert: a deferred transaction would get no
    // busy wait at that insert while another program writes.
    transaction.emplace(dbClass->quvCnn, db::Connection::Begin::Immediate);
    conteggi.salvataggio.start();
    if (!transaction->isActive())
        showError(windowTitle(), dbClass->quvCnn.lastError());
    return transaction->isActive();
}

bool importAnag::salva(db::Transaction &transaction, Conteggi &conteggi)
{
    // A failed commit rolls back the firms copied since the last one.
    const bool saved = !transaction.isActive() || transaction.commit();
    if (saved)
        conteggi.salvati = conteggi.copiati;
    else
        conteggi.copiati = conteggi.salvati;
    if (conteggi.letti > 0)
        mostraConteggi(conteggi.letti, conteggi.copiati);
    if (!saved)
        showError(windowTitle(), dbClass->quvCnn.lastError());
    return saved;
}

bool importAnag::pausa(EventPump &pump, Conteggi &conteggi, std::optional<db::Transaction> &transaction)
{
    // Painting the counts for every firm would cost more than copying it.
    if (pump.due()) {
        mostraConteggi(conteggi.letti, conteggi.copiati);
        QApplication::processEvents();
        if (!m_cancel && conteggi.salvataggio.elapsed() >= commitEveryMs
            && (!salva(*transaction, conteggi) || !apri(transaction, conteggi)))
            return true;
    }
    if (m_cancel) {
        m_cancel = false;
        // The question waits with no transaction open, so that other programs can
        // write the file meanwhile: the firms copied so far are committed first.
        if (!salva(*transaction, conteggi) || confermaInterruzione() || !apri(transaction, conteggi))
            return true;
    }
    return false;
}

void importAnag::avvisaRifiutate(const QStringList &rifiutate)
{
    if (rifiutate.isEmpty())
        return;
    const qsizetype n = rifiutate.size();
    QString text = n == 1 ? QStringLiteral("Attenzione, 1 ditta non importata:")
                          : QStringLiteral("Attenzione, %1 ditte non importate:").arg(n);
    text += QLatin1Char('\n') + rifiutate.mid(0, NamedFailures).join(QLatin1Char('\n'));
    if (n > NamedFailures)
        text += QStringLiteral("\n...");
    showMessage(text, ui::MbOk | ui::MbIconWarning);
}

void importAnag::mostraConteggi(int letti, int copiati)
{
    pb()->setValue(letti);
    zbt(0)->setValue(letti);
    zbt(1)->setValue(copiati);
    zbt(2)->setValue(letti - copiati);
}

void importAnag::done(int result)
{
    formAttivo = FormId::Logo;
    QDialog::done(result);
}

void importAnag::closeEvent(QCloseEvent *e)
{
    // Only the second button closes the dialog (through done(), which sends no
    // close event): the window system's close request does nothing.
    e->ignore();
}


