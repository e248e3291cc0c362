#pragma once

#include "platform/db/FileWatch.h"
#include "platform/text/Currency.h"
#include "platform/text/ErrorInfo.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QIODevice;
struct TableSet;
namespace db {
class Connection;
class PreparedStatement;
} // namespace db
namespace layout {
struct Record;
struct Field;
enum class Block : char;
} // namespace layout

// Imports the declarations of a submission file that the database does not hold
// yet. Every line is checked again as it is read (LineRules). Each declaration is
// written under its own savepoint, released when the next "AA" line or the end of
// the file is reached; the declarations released go to disk together, in one
// transaction committed at most every commitEveryMs and at the end of the run. A
// cancel, a line at fault or a database error rolls back the declaration being
// read and ends the run; the ones released since the last commit are committed,
// unless that commit fails or the error already ended the transaction: then they
// are rolled back too and no longer counted as imported. After a crash the
// database holds whole declarations only, and a second run adds the rest.
//
// The run writes only into the file it started on: each commit first finds the
// file as the last one left it (db::FileWatch), and the file is checked again
// before the run ends. A file that another program changed under the run ends it
// on a database error, the file named as damaged or replaced.
//
// Import state: the declaration being written (0 while the lines of one passed
// over are read), one card key per card kind, and what the MG and DR readers join
// their lines to (the last module row added of each kind of card).
class ImportRun
{
public:
    enum class Outcome { Completed, Cancelled, FileFault, FileError, DbError };

    struct Result
    {
        Outcome outcome = Outcome::Completed;
        int faultLine = 0;       // FileFault: the first line at fault
        ErrorInfo error;         // DbError
        bool errorShown = false; // DbError already shown (by the end of the run) by the firm registry
        int imported = 0;
        int skipped = 0;         // passed over: already in the database
    };

    // A counterparty offered to the firm registry.
    struct Ditta
    {
        QVariant codFisc, ragSoc, prvIstat, comIstat, via, civico, cap;
    };

    ImportRun(db::Connection &connection, int anno);
    ~ImportRun();
    ImportRun(const ImportRun &) = delete;
    ImportRun &operator=(const ImportRun &) = delete;

    // Called after every line with its number; false cancels the run.
    std::function<bool(int line)> onLine;
    // The longest time declarations wait for their commit (0: each one at once).
    int commitEveryMs = 250;
    // Called when a counter changes.
    std::function<void(int imported, int skipped)> onCounters;
    // Adds a firm to the registry unless its tax code is there (completa 0: tax
    // code and name, 1 with the address). False: a database error, already shown
    // by the saver (through notice, held until the run ends). By default a bound
    // insert on the run's connection.
    std::function<bool(const Ditta &ditta, int completa)> salvaDitta;

    Result run(QIODevice *device);

    // Empties the country and standard-code caches.
    void svuotaCache();

private:
    // The fields the readers take by name; each record type's are found once.
    enum class Nome : quint8 {
        codFiscDich, ragSoc, via, civico, prvIstat, comIstat, cap, codFisc, nazDesc, regCE, qtaMod, umiMod,
        vfuAut208, vfuAut216, raeeAut208, raeeAut216, emasData, iso14000, emasNumb, art191, codDiscarica,
        qtaDiscarica, giacenza, rifCod, tipoModulo, tipoScheda, numModulo, origine, categoria, Privati,
        qtaSmalt, umiSmalt, qtaDep, umiDep, qta191, umi191, intQta, intUmi, qta, Umi, Count
    };
    // A field of the current line: by its name, or its entry in the record.
    struct Campo
    {
        Campo(Nome nome) : nome(nome) {}
        Campo(const layout::Field &field) : field(&field) {}
        Nome nome = Nome::Count;
        const layout::Field *field = nullptr;
    };

    // The index of each Nome's field in a record type's fields, -1 where it has none.
    static const qint16 *campiDi(int recordIndex);
    // Field readers over the current line.
    const layout::Field &campo(Nome nome) const;
    QByteArrayView bytes(Campo c) const;
    QString leggiTesto(Campo c) const;
    QVariant leggiTestoNull(Campo c) const;
    qint64 leggiNumero(Campo c) const;
    int leggiFlag(Campo c) const; // -1 true, 0 false
    QVariant leggiData(Campo c) const;
    Currency leggiQuantita(Campo c) const;
    int leggiUnita(Campo c) const;
    qint64 nazioneDaNome(Nome nome);
    bool caricaNazioni();
    bool codiceStandardRaee(const QString &code);
    bool caricaCodiciStandard();

    // Columns and their values; the names are views of literals or of the layout's names.
    using Value = std::pair<QAnyStringView, QVariant>;
    using Values = QVarLengthArray<Value, 40>;
    // The inserts: one for each record type and set of columns it writes.
    enum class Insert : quint8 {
        SezAnag, SezRif, ModRifTE, ModRifRT, ModRifDR, ModRifRE, ModRifMG, RecRif, SezInt, ModInt,
        SezRaee, RecRaee, ModRaee, ModRaeeDR, ModRaeeMG, RecModRaee, SezVfuAut, SezVfuRot, SezVfuFra,
        RecVfu, ModVfu, ModVfuDR, ModVfuMG, RecModVfu, Count
    };
    // The statement of this text, prepared on its first use in the run.
    db::PreparedStatement &statement(const QString &sql);
    // An insert of the named columns, its text made and prepared on the first use of
    // `kind` in the run, the values bound by position; the new key, 0 on error.
    qint64 insert(Insert kind, QAnyStringView table, const Values &values);
    bool update(const QString &table, const QString &key, qint64 id, const Values &values);
    bool dbFail();

    // Declarations.
    bool importaAnagrafica();  // "AA": duplicate test, values kept for "AB"
    bool importaDatiAB();      // "AB": the row written
    bool commitDichiarazione();
    void rollbackDichiarazione();
    // Commits the declarations released; false when they are lost.
    bool commitBatch();
    bool salvaDittaImportata(int tipoMod, const Ditta &ditta);
    // The counterpart's tax code, name and address but its postcode.
    Ditta leggiDitta() const;
    Ditta leggiSoggetto(Values &values);
    void campiScheda(Values &values, int cardType) const;

    bool leggi(int index);

    // Special waste.
    bool importaSchedaRif();
    bool importaModuloRif();
    bool importaModuloRE();
    qint64 moduloMG();
    bool importaSmaltimentiMG();
    bool importaRecuperiMG();
    bool importaSchedaInt();
    bool importaModuloInt();
    // WEEE.
    bool importaSchedaRaee();
    bool importaCodiceRaee();
    // Vehicles.
    bool importaSchedaVfu();
    bool importaCodiceVfu();
    // The modules of a WEEE or vehicle card.
    struct ModuliScheda;
    bool importaModulo(ModuliScheda &scheda);
    bool importaDestinazioni(ModuliScheda &scheda);
    qint64 moduloMG(ModuliScheda &scheda);
    bool importaSmaltimentiMG(ModuliScheda &scheda);
    bool importaRecuperiMG(ModuliScheda &scheda);

    // The shared parts of the three communications: the disposal and recovery
    // parts of an MG module, the destination slots of a DR module.
    // The rows of a module's slots go to `rec` (the insert of the table `recTable`).
    bool righeSlot(layout::Block block, const char *const *codes, int posizione, const QString &modKey,
                   Insert rec, const QString &recTable, qint64 id);
    bool smaltimenti(const QString &modTable, const QString &modKey, Insert rec, const QString &recTable, qint64 id);
    bool recuperi(const QString &modTable, const QString &modKey, Insert rec, const QString &recTable, qint64 id);
    bool destinazioni(Insert rec, const QString &recTable, const QString &modKey, qint64 id);

    // The last module row added to ModRif, ModRaee or ModVfu.
    struct UltimoModulo
    {
        qint64 id = 0;
        int tipoMod = 0;
        qint64 card = 0;
        QString rifCod;
    };
    // The DR module that a continuation line joins.
    struct ModuloDR
    {
        QString rifCod;
        qint64 numero = 0;
        bool valid = false;
    };

    db::Connection &m_cnn;
    int m_anno;
    Result m_result;
    std::optional<db::FileWatch> m_watch; // during a run
    bool m_committed = false; // the run committed into the file

    QByteArray m_line;
    const layout::Record *m_rec = nullptr;
    const qint16 *m_campi = nullptr; // the current record's field of each Nome
    int m_prevIndex = -1;

    qint64 m_saID = 0;
    bool m_inDeclaration = false; // its savepoint is open
    bool m_inBatch = false;
    QElapsedTimer m_batchAge;
    QSet<qint64> m_pending;   // saIDs of the declarations released, not yet committed
    int m_pendingSkipped = 0; // passed over as one of them
    bool m_passedOver = false;
    Values m_anag; // the "AA" values until the "AB" line
    qint64 m_rifID = 0, m_intID = 0;
    int m_srTipo = 0, m_vfuTipo = 0;
    UltimoModulo m_lastModRif;
    // A WEEE or vehicle card being read: its tables and inserts, its key, the last
    // module row added to it and the DR module a continuation line joins.
    struct ModuliScheda
    {
        const TableSet &tabelle;
        Insert modulo, moduloDR, moduloMG, operazioni;
        int recordDR; // the DR module's line
        qint64 id = 0;
        UltimoModulo ultimo;
        ModuloDR dr;
    };
    ModuliScheda m_raee, m_vfu;

    QHash<QString, std::shared_ptr<db::PreparedStatement>> m_statements;
    std::array<std::unique_ptr<db::PreparedStatement>, size_t(Insert::Count)> m_inserts;
    QSet<QString> m_ditteNote; // tax codes found in or added to the registry by the run
    QList<std::pair<qint64, QString>> m_nazioni;
    bool m_nazioniLoaded = false;
    QSet<QString> m_standard[2];
    bool m_standardLoaded = false;
};
