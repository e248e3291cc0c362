/*
 * Runs one export from start to log. esegui() resets the run's results, marks the database file's
 * state, opens an ExpClass writer on the same connection, and walks the selection, adding each
 * marked declaration and counting it as written or left out. Every return goes through fine(), so
 * running() turns false on all outcomes, and a scope guard gives the page cache back on each of
 * them. Only after the file is committed does registra() clear saExp on the left-out rows, add the
 * expTab row and stamp ExpID, all in one transaction checked against the file watch.
 */
#include "exchange/EsportazioneRun.h"

#include "app/core/DbClass.h"
#include "app/core/Notices.h"
#include "app/core/QuvClass.h"
#include "exchange/ExpClass.h"
#include "exchange/ExportFile.h"
#include "platform/db/Connection.h"
#include "platform/db/FileWatch.h"
#include "platform/db/Recordset.h"

#include <QCoreApplication>
#include <QScopeGuard>

const QString EsportazioneRun::SelectionSql = QStringLiteral(
    "SELECT saID, CodFisc, RagSoc FROM SezAnag WHERE (saExp <> 0) ORDER BY CodFisc, saID");

namespace {

const QString Interrotta = QStringLiteral("Esportazione interrotta per errore");

QVariant orNull(qint64 value)
{
    // A zero becomes a null value, so the expTab column stays empty rather than holding 0.
    return value != 0 ? QVariant(value) : QVariant();
}

} // namespace

EsportazioneRun::EsportazioneRun(QObject *parent)
    : QObject(parent)
{
    // These defaults write to disk and read the real clock; setFileFactory() and setClock()
    // replace them before esegui() hands them to the writer.
    m_fileFactory = [] { return makeDiskExportFile(); };
    m_clock = [] { return QDateTime::currentDateTime(); };
}

EsportazioneRun::~EsportazioneRun() = default;

EsportazioneRun::Esito EsportazioneRun::fine(Esito esito)
{
    m_running = false;
    return esito;
}

void EsportazioneRun::preparaCache()
{
    if (!m_cache)
        m_cache.emplace(dbClass->quvCnn);
}

EsportazioneRun::Esito EsportazioneRun::esegui(const QString &path, qint64 expSaID, int expProv)
{
    preparaCache();
    // The guard runs on every return below, so errors, a cancel and an empty run all release the
    // cache.
    const auto releaseCache = qScopeGuard([this] { rilasciaCache(); });
    m_cancel = false;
    m_running = true;
    m_scritte = 0;
    m_escluse.clear();
    m_expID = 0;
    m_lastError.clear();

    // The file is read from here to the log row: another program that changes it
    // meanwhile fails the export before the file is kept, or the log row.
    db::FileWatch watch(dbClass->quvCnn);
    // If the state cannot be marked, the run fails before any file is opened, so there is nothing
    // to discard.
    if (!watch.mark()) {
        notice::error(QString(), dbClass->quvCnn.lastError());
        m_lastError = Interrotta;
        return fine(Esito::Errore);
    }
    ExpClass writer(dbClass->quvCnn, quvClass->AnnoDichiarazione());
    writer.setFileFactory(m_fileFactory);
    writer.setClock(m_clock);
    // The writer calls this just before committing the file; a database file changed since mark()
    // comes back as an error, and the writer fails as on a read error and drops the file.
    writer.setKeepCheck([&watch] { return watch.unchanged() ? ErrorInfo() : dbClass->quvCnn.lastError(); });
    // The writer's database errors are shown as dbClass shows its own.
    auto failed = [this, &writer] {
        if (writer.dbError().isError()) {
            notice::error(QString(), writer.dbError());
            m_lastError = Interrotta;
        } else {
            m_lastError = writer.lastError;
        }
        return fine(Esito::Errore);
    };
    if (!writer.startExport(path))
        return failed();

    db::Recordset marked;
    if (!marked.open(dbClass->quvCnn, SelectionSql)) {
        // The selection's own error is shown here rather than the writer's, so failed() is not
        // used; the writer is closed with abort first so that its file is dropped.
        writer.endExport(true);
        notice::error(QString(), marked.lastError());
        m_lastError = Interrotta;
        return fine(Esito::Errore);
    }
    emit selezionate(marked.recordCount());
    int n = 0;
    for (; !marked.eof(); marked.moveNext()) {
        emit dichiarazioneIniziata(++n);
        const qint64 saID = marked.value(QStringLiteral("saID")).toLongLong();
        // A NotFound declaration is neither counted nor listed, so it is not stamped either.
        switch (writer.addDichiarazione(saID)) {
        case ExpClass::Outcome::Written:
            ++m_scritte;
            break;
        case ExpClass::Outcome::Refused: {
            const ExpClass::Refusal &r = writer.refusal();
            // The reason is built from the writer's refusal, for example: valore "100000" non
            // ammesso nel campo nAA del record followed by the header's record type.
            m_escluse << Esclusa{saID, marked.value(QStringLiteral("CodFisc")).toString(),
                                 marked.value(QStringLiteral("RagSoc")).toString(),
                                 QStringLiteral("valore \"%1\" non ammesso nel campo %2 del record %3")
                                     .arg(r.value, r.field, r.recordType)};
            break;
        }
        case ExpClass::Outcome::NotFound:
            break; // deleted since the verification: nothing to write or stamp
        case ExpClass::Outcome::Failed:
            writer.endExport(true);
            return failed();
        }
        // Progress signals and the cancel request are handled here, between declarations; a cancel
        // therefore takes effect only after the declaration being written.
        QCoreApplication::processEvents();
        if (m_cancel)
            break;
    }
    marked.close();

    if (m_cancel) {
        writer.endExport(true);
        return fine(Esito::Annullata);
    }
    // When nothing was written, the file holding only the blank header is dropped and no log row
    // is added.
    if (m_scritte == 0) {
        writer.endExport(true);
        return fine(Esito::Vuota);
    }
    if (!writer.endExport(false))
        return failed();
    emit fileScritto();
    if (registra(expSaID, expProv, watch))
        return fine(Esito::Terminata);
    m_lastError = dbClass->quvCnn.lastError().description; // kept through the rollback
    return fine(Esito::NonRegistrata);
}

// The log row and the stamp, all or nothing, and only into the file written from.
// A failure's box shows once the transaction is rolled back.
bool EsportazioneRun::registra(qint64 expSaID, int expProv, db::FileWatch &watch)
{
    db::Connection &cnn = dbClass->quvCnn;
    const notice::Hold held;
    db::Transaction transaction(cnn);
    if (!transaction.isActive())
        return notice::error(QString(), cnn.lastError());
    for (const Esclusa &e : std::as_const(m_escluse))
        if (!dbClass->Execute(QStringLiteral("UPDATE SezAnag SET saExp = 0 WHERE (saID = ?)"), {e.saID}))
            return false;
    if (!dbClass->Execute(QStringLiteral("INSERT INTO expTab (expData, expSaID, expProv, expDic) VALUES (?, ?, ?, ?)"),
                          {m_clock(), orNull(expSaID), orNull(expProv), m_scritte}))
        return false;
    // This is the id of the row just inserted; it reaches m_expID only after the commit succeeds,
    // so expID() stays 0 when nothing was logged.
    const qint64 expID = cnn.lastInsertRowId();
    if (!dbClass->Execute(QStringLiteral("UPDATE SezAnag SET ExpID = ? WHERE (saExp <> 0)"), {expID}))
        return false;
    // If the file watch shows that another program changed the database file, the function returns
    // before commit, so neither the log row nor the stamp is kept.
    if (!watch.unchanged() || !transaction.commit())
        return notice::error(QString(), cnn.lastError());
    m_expID = expID;
    return true;
}
