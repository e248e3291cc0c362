#pragma once

#include "exchange/ExportPageCache.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ExportFile;
namespace db {
class FileWatch;
} // namespace db

// One export run: the declarations marked by the verification (saExp set), by tax
// code and then saID, written through ExpClass into one submission file, with the
// event pump and the cancel request between declarations; then, in one transaction,
// the expTab row and the stamp of ExpID on the declarations written. The export
// dialog drives it and shows its progress; tests and the benchmark use it alone.
//
// Declarations the writer leaves out lose their saExp mark before the stamp, so
// the stamp and expDic cover exactly the declarations in the file. A cancelled or
// failed run leaves no file of its own, an earlier file at that name as it was, and
// writes neither log row nor stamp. So does a run over a database file that another
// program changed while the declarations were read (db::FileWatch); one changed
// after the file was kept gets neither log row nor stamp.
//
// The connection's page cache is the export's (ExportPageCache) from preparaCache(),
// which the dialog calls before the verification that marks the declarations, to the
// end of esegui(), whatever its outcome; esegui() alone takes it for the writing.
class EsportazioneRun : public QObject
{
    Q_OBJECT
public:
    enum class Esito {
        Terminata,     // file written, export logged and stamped
        Annullata,     // the user cancelled
        Vuota,         // every declaration was left out: no file, nothing logged
        Errore,        // the file could not be written, or the database failed
        NonRegistrata, // file written, but the log row and the stamp failed
    };

    // A declaration the writer left out, with its reason.
    struct Esclusa
    {
        qint64 saID = 0;
        QString codFisc;
        QString ragSoc;
        QString motivo;
    };

    // The selection of the marked declarations.
    static const QString SelectionSql;

    explicit EsportazioneRun(QObject *parent = nullptr);
    ~EsportazioneRun() override;

    // Writes the marked declarations into `path` and logs the export with `expSaID`
    // (single export) or `expProv` (chamber code of a multiple one); 0 leaves the
    // column empty. Needs dbClass and quvClass. Database errors are handed up
    // (notice::error) as they come, or once the transaction they met has ended.
    Esito esegui(const QString &path, qint64 expSaID, int expProv);

    // The export's page cache, held until esegui() ends or rilasciaCache().
    void preparaCache();
    void rilasciaCache() { m_cache.reset(); }

    // Honoured after the declaration being written.
    void richiediAnnullamento() { m_cancel = true; }
    bool running() const { return m_running; }
    bool cancelRequested() const { return m_cancel; }

    // After a run: the declarations written (expDic), those left out, the new expID
    // (0 when nothing was logged) and, for Errore, the text the status shows; for
    // NonRegistrata, why the log row and the stamp were refused.
    int scritte() const { return m_scritte; }
    const QList<Esclusa> &escluse() const { return m_escluse; }
    qint64 expID() const { return m_expID; }
    QString lastError() const { return m_lastError; }

    // The file written (the disk by default) and the clock of the file and of the log.
    void setFileFactory(std::function<std::unique_ptr<ExportFile>()> factory)
    {
        m_fileFactory = std::move(factory);
    }
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    // The number of marked declarations, before the first is written.
    void selezionate(int count);
    // Declaration number `n` (1-based) is being written.
    void dichiarazioneIniziata(int n);
    // The file is complete in its place; the log and the stamp follow.
    void fileScritto();

private:
    Esito fine(Esito esito);
    bool registra(qint64 expSaID, int expProv, db::FileWatch &watch);

    std::function<std::unique_ptr<ExportFile>()> m_fileFactory;
    std::function<QDateTime()> m_clock;
    bool m_cancel = false;
    bool m_running = false;
    int m_scritte = 0;
    QList<Esclusa> m_escluse;
    qint64 m_expID = 0;
    QString m_lastError;
    std::optional<ExportPageCache> m_cache;
};
