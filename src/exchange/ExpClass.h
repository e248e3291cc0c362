#pragma once

#include "platform/text/Currency.h"
#include "platform/text/ErrorInfo.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>

namespace db {
class Connection;
class Cursor;
class Transaction;
} // namespace db
namespace layout {
struct Record;
struct Field;
} // namespace layout
class ExportFile;
class FieldValues;

// Writes one submission file: the header line, then the declarations handed to
// addDichiarazione, each with its cards and modules. The database is only read.
//
// Each declaration is assembled in memory (its reserved lines patched in place)
// and appended to the file whole, so one that holds a value its field cannot carry
// is left out without a trace. The file takes the chosen name only when
// endExport(false) completes. From startExport to the end of the file its reads
// are one read transaction, unless the caller holds one already: the file is one
// snapshot, and the database is locked once, not once a declaration.
class ExpClass
{
public:
    enum class Outcome { Written, NotFound, Refused, Failed };

    // Why a declaration was left out: a value that does not fit its field.
    struct Refusal
    {
        qint64 saID = 0;
        QString codFisc;
        QString recordType;
        QString field;
        QString value;
    };

    // On dbClass->quvCnn, for quvClass->AnnoDichiarazione().
    ExpClass();
    ExpClass(db::Connection &connection, int annoDichiarazione);
    ~ExpClass();
    ExpClass(const ExpClass &) = delete;
    ExpClass &operator=(const ExpClass &) = delete;

    // The message of the last failure.
    QString lastError;

    // Creates the file that is to become `pFileName` and reserves its header line.
    bool startExport(const QString &pFileName);
    // flagAbort false: writes the header and puts the file in place of pFileName;
    // true: drops the file. False, with lastError, when the export failed.
    bool endExport(bool flagAbort);
    // Writes every line of the declaration `idDichiarazione` at the end of the file.
    Outcome addDichiarazione(qint64 idDichiarazione);
    // The reason of the last Refused outcome.
    const Refusal &refusal() const { return m_refusal; }
    // The database error that made the last operation fail; none for a file error.
    const ErrorInfo &dbError() const { return m_dbError; }

    // The clock of the declaration keys and of the header; the system clock by default.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Asked once the file is complete, before it takes its name: an error drops the
    // file and fails the export as a database error.
    void setKeepCheck(std::function<ErrorInfo()> check) { m_keepCheck = std::move(check); }
    // The file written; the disk by default.
    void setFileFactory(std::function<std::unique_ptr<ExportFile>()> factory)
    {
        m_fileFactory = std::move(factory);
    }

    // The declaration key: saID and "yymmddhhnnss", zero-padded or cut to 15 characters.
    static QString chiaveDichiarazione(qint64 saID, const QDateTime &moment);

private:
    friend struct ExpClassProbe; // tests write single lines through the field procedures

    // Positions of the declaration counters.
    enum { SchedeRif, SchedeInt, SchedeAut, SchedeRot, SchedeFra, SchedeTra, SchedeCr };
    // Module counters of a RIF card, of an INT card, of a WEEE or vehicle card.
    enum { RifRT, RifRE, RifTE, RifDR };
    enum { IntUO, IntUD };
    enum { ModRT, ModDR, ModTE, ModMG };

    // What tells the WEEE cards' code and module lines from the vehicle cards'.
    struct FamigliaSchede;
    // The card part that every line of a WEEE or vehicle card carries.
    struct Scheda
    {
        const FamigliaSchede *famiglia = nullptr;
        QString tag;       // "TRA", "CRR", "AUT", "ROT", "FRA"
        QVariant categoria; // WEEE category; vehicle cards none
        int tipo = 0;       // srTipo or vfuTipo
    };
    // Destination tables of a DR module: kind 0 recovery, 1 disposal, slots 1-15.
    struct Destinazioni
    {
        Currency qta[2][16];
        QVariant umi[2][16];
    };

    // Lines and fields: room for `n` bytes at the write position, over a reserved
    // line being filled in or at the end of the declaration.
    char *room(qsizetype n);
    void seekEnd();
    void putRecordStart(const QString &type, int index);
    void putNewLine();
    qsizetype reserveRecord(int length);
    QByteArray fixText(const QVariant &value, int width) const;
    // A field's bytes and its ";" at `to`; a value the field cannot carry refuses the declaration.
    void putField(char *to, const layout::Field &field, const QVariant &value);
    void putField(const layout::Field &field, const QVariant &value);
    // The same from the row's column where the value needs no QVariant (text and whole
    // numbers as stored); false, nothing written, otherwise.
    bool putColumn(char *to, const layout::Field &field, const db::Cursor &row, int column);
    void putQuantity(char *to, const layout::Field &field, Currency quantity);
    // Writes fields [first, end) of a record (end -1: to the last field).
    void putFields(const layout::Record &record, const FieldValues &values, int first = 4,
                   int end = -1);
    void putSoggetto(const layout::Record &record, const db::Cursor &row);
    // A module line from column 42 to `end` (-1: the last field), its counterpart
    // block written by putSoggetto from the module row.
    void putModulo(const layout::Record &record, const FieldValues &values, const db::Cursor &row,
                   int end = -1);
    void refuse(const QString &type, const QString &field, const QString &value);

    // MG modules.
    bool caricaModuloMG(db::Cursor &rows);
    int caricaModuloMGSql(const QString &sql, const QVariantList &params);
    void putDettaglioD(const layout::Record &record, int part, const QVariant &classe);
    void putDettaglioR(const layout::Record &record);
    // Writes the MG lines of a loaded module: disposal, article 191, recovery.
    void putModuloMG(int smaltimento, int recupero, const FieldValues &head,
                     const QVariant &discDep, const QVariant &disc191);

    // DR modules.
    bool caricaDestinazioni(const QString &type, const QString &sql, const QVariantList &params,
                            Destinazioni &dest);
    bool putDestinazioni(const layout::Record &record, Destinazioni &dest);

    // Special waste.
    bool addSchedeRif(qint64 saID);
    bool addModuliRif(const QVariant &rifID, const QVariant &rifCod);
    bool addSchedeInt(qint64 saID);
    bool addModuliInt(const QVariant &intID, const QVariant &rifCod);
    // WEEE and vehicle cards: the card lines, then each card's codes and modules.
    bool addSchedeRaee(qint64 saID);
    bool addSchedeVfu(qint64 saID);
    bool addSchede(qint64 saID, const FamigliaSchede &famiglia);
    bool addCodiciScheda(const QVariant &idScheda, const Scheda &scheda);
    void putCodiceScheda(db::Cursor &righe, int colPosizione, const Scheda &scheda);
    void putCodiceSchedaVuoto(const QVariant &rifCod, const Scheda &scheda);
    bool addModuliScheda(db::Cursor &moduli, const Scheda &scheda);

    // Reading.
    bool openRs(db::Cursor &rs, const QString &sql, const QVariantList &params);
    bool caricaCodiciStandard();
    bool fail(const QString &reason);
    bool failReading(const ErrorInfo &e);
    bool failWriting();
    // The file's read snapshot: one lock for all its declarations.
    void beginSnapshot();
    ErrorInfo endSnapshot();

    db::Connection &m_cnn;
    int m_anno = 0;
    std::function<QDateTime()> m_clock;
    std::function<std::unique_ptr<ExportFile>()> m_fileFactory;
    std::function<ErrorInfo()> m_keepCheck;
    std::unique_ptr<ExportFile> m_file;
    std::unique_ptr<db::Transaction> m_snapshot; // none inside a transaction of the caller's
    QString m_path;
    bool m_failed = false;
    ErrorInfo m_dbError;
    ErrorInfo m_readError; // a failure while walking the rows of a query

    // The declaration being written, its write position and record prefix (the 39
    // characters after the type).
    QByteArray m_buf;
    qsizetype m_pos = 0;
    QByteArray m_prefix;
    QString m_type;
    qint64 m_saID = 0;
    QString m_codFisc;
    Currency m_lastQuantity;
    bool m_refused = false;
    Refusal m_refusal;

    std::array<int, 21> m_contatori{};
    std::array<int, 7> m_dichiarazione{};
    std::array<int, 4> m_moduli{};

    // MG tables: parts 0 recovery, 1 disposal, 2 article 191; slot 0 the module's
    // own quantity, 1-14 the operation slots, 15 the part's total.
    Currency m_mgQta[3][16];
    QVariant m_mgUmi[3][16];

    // Standard codes with their tags: WEEE lists 21 and 22, vehicle lists 4, 5, 6.
    QHash<int, QHash<QString, QString>> m_standard;
};
