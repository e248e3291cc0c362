/*
 * Imports a submission file into the database while checking it with CheckedLines. run() reads
 * each accepted line into m_line, takes its record layout and field index table, and sends it
 * through leggi() to the importer for its type. An AA line is either passed over as already
 * present, or held in m_anag until AB writes its SezAnag row inside a savepoint. The lines after
 * it write cards, modules and slot rows under m_saID. Finished declarations are released from
 * their savepoint into a batch transaction. That batch is committed once it is older than
 * commitEveryMs and at the end of the run, but only while a watch reports the database file
 * unchanged.
 */
#include "exchange/ImportRun.h"

#include "app/core/Notices.h"
#include "exchange/FieldCodec.h"
#include "exchange/ImportCheck.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Connection.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"
#include "tables/TableSet.h"

#include <QIODevice>

using namespace layout;

namespace {

QVariant cur(Currency c) { return QVariant::fromValue(c); }

// An empty value for the columns whose empty text stays text.
QVariant nullIfEmpty(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace

// Two contexts of the same shape, one for the Raee communication and one for Veicoli. They let
// importaModulo, importaDestinazioni and the MG importers serve both, each with its own tables and
// insert kinds.
ImportRun::ImportRun(db::Connection &connection, int anno)
    : m_cnn(connection), m_anno(anno),
      m_raee{tableSet(Comunicazione::Raee), Insert::ModRaee, Insert::ModRaeeDR, Insert::ModRaeeMG, Insert::RecModRaee,
             RD, 0, {}, {}},
      m_vfu{tableSet(Comunicazione::Veicoli), Insert::ModVfu, Insert::ModVfuDR, Insert::ModVfuMG, Insert::RecModVfu,
            VF, 0, {}, {}}
{
}

ImportRun::~ImportRun()
{
    // The open declaration is undone before the batch commits, so only declarations already
    // released reach the database.
    rollbackDichiarazione();
    commitBatch();
}

void ImportRun::svuotaCache()
{
    // With the flags cleared, the next look-up loads the tables from the database again.
    m_nazioni.clear();
    m_nazioniLoaded = false;
    m_standard[0].clear();
    m_standard[1].clear();
    m_standardLoaded = false;
}

// --- Fields -----------------------------------------------------------------

const qint16 *ImportRun::campiDi(int index)
{
    // The names in the order of Nome.
    static const char *const names[] = {
        "codFiscDich", "ragSoc", "via", "civico", "prvIstat", "comIstat", "cap", "codFisc", "nazDesc", "regCE",
        "qtaMod", "umiMod", "vfuAut208", "vfuAut216", "raeeAut208", "raeeAut216", "emasData", "iso14000",
        "emasNumb", "art191", "codDiscarica", "qtaDiscarica", "giacenza", "rifCod", "tipoModulo", "tipoScheda",
        "numModulo", "origine", "categoria", "Privati", "qtaSmalt", "umiSmalt", "qtaDep", "umiDep", "qta191",
        "umi191", "intQta", "intUmi", "qta", "Umi"};
    constexpr int count = int(Nome::Count);
    static_assert(std::size(names) == count);
    using Table = std::array<std::array<qint16, count>, RecordTypes>;
    // Built once on first use: for every record type, the field index of each Nome, found by name.
    // The static_assert checks only the count, so the names must stay in Nome's order, and campo()
    // requires the index it uses to be non-negative.
    static const Table table = [] {
        Table t;
        for (int r = 0; r < RecordTypes; ++r)
            for (int n = 0; n < count; ++n)
                t[size_t(r)][size_t(n)] = qint16(record(r).findLatin1(names[n]));
        return t;
    }();
    return table[size_t(index)].data();
}

const Field &ImportRun::campo(Nome nome) const
{
    const int i = m_campi[int(nome)];
    Q_ASSERT(i >= 0);
    return m_rec->fields[i];
}

QByteArrayView ImportRun::bytes(Campo c) const
{
    const Field &f = c.field ? *c.field : campo(c.nome);
    // Field columns are 1-based, hence col - 1.
    return QByteArrayView(m_line).sliced(f.col - 1, f.size);
}

QString ImportRun::leggiTesto(Campo c) const
{
    return fieldcodec::decodeText(bytes(c));
}

QVariant ImportRun::leggiTestoNull(Campo c) const
{
    return nullIfEmpty(leggiTesto(c));
}

qint64 ImportRun::leggiNumero(Campo c) const
{
    return fieldcodec::decodeNumber(bytes(c));
}

int ImportRun::leggiFlag(Campo c) const
{
    // A set flag reads as -1 and an unset one as 0, and that value is what gets stored.
    return fieldcodec::decodeFlag(bytes(c)) ? -1 : 0;
}

QVariant ImportRun::leggiData(Campo c) const
{
    const QDate d = fieldcodec::decodeDate(bytes(c));
    return d.isValid() ? QVariant(d) : QVariant();
}

Currency ImportRun::leggiQuantita(Campo c) const
{
    return fieldcodec::decodeQuantity(bytes(c));
}

int ImportRun::leggiUnita(Campo c) const
{
    return fieldcodec::decodeUnit(bytes(c));
}

bool ImportRun::caricaNazioni()
{
    db::Recordset rs;
    if (!rs.open(m_cnn, QStringLiteral("SELECT nazID, nazDesc FROM Nazioni ORDER BY nazDesc")))
        return false;
    m_nazioni.clear();
    for (; !rs.eof(); rs.moveNext())
        m_nazioni.append({rs.value(0).toLongLong(), rs.value(1).toString()});
    // The flag is set only after a full load, so a failed query is tried again on the next call.
    m_nazioniLoaded = true;
    return true;
}

qint64 ImportRun::nazioneDaNome(Nome campo)
{
    const QString nome = leggiTesto(campo).toUpper();
    // Blank text and ITALIA give 0 without touching the database, and so does an unknown name. The
    // match is exact against the stored description, so only descriptions stored in capitals can
    // equal the upper-cased text.
    if (nome.isEmpty() || nome == QLatin1String("ITALIA"))
        return 0;
    // A load failure records DbError but still gives 0. The run then stops after this line,
    // because the outcome has changed.
    if (!m_nazioniLoaded && !caricaNazioni()) {
        dbFail();
        return 0;
    }
    for (const auto &n : m_nazioni)
        if (n.second == nome)
            return n.first;
    return 0;
}

bool ImportRun::caricaCodiciStandard()
{
    db::Recordset rs;
    if (!rs.open(m_cnn, QStringLiteral("SELECT DISTINCT codType, codAlfa FROM Codici WHERE codType IN (21, 22) "
                                       "AND codAlfa IS NOT NULL ORDER BY codType, codAlfa")))
        return false;
    for (; !rs.eof(); rs.moveNext())
        m_standard[rs.value(0).toInt() == 21 ? 0 : 1].insert(rs.value(1).toString());
    m_standardLoaded = true;
    return true;
}

bool ImportRun::codiceStandardRaee(const QString &code)
{
    if (!m_standardLoaded && !caricaCodiciStandard())
        dbFail();
    // An m_srTipo of 1 looks among the type 21 codes, any other value among type 22. After a load
    // failure the error is recorded and the look-up uses whatever was loaded.
    return m_standard[m_srTipo == 1 ? 0 : 1].contains(code);
}

// --- Database ---------------------------------------------------------------

db::PreparedStatement &ImportRun::statement(const QString &sql)
{
    // Statements are cached by their SQL text for the run, so the same text reuses one prepared
    // statement. run() clears the cache at its end.
    std::shared_ptr<db::PreparedStatement> &st = m_statements[sql];
    if (!st) {
        st = std::make_shared<db::PreparedStatement>(m_cnn);
        st->prepare(sql);
    }
    return *st;
}

qint64 ImportRun::insert(Insert kind, QAnyStringView table, const Values &values)
{
    // One statement per insert kind, built from the first call's column names. Later calls of the
    // same kind must pass the same columns in the same order, because the table and names are not
    // read again. For example, {saAnno, codFisc} into SezAnag gives INSERT INTO SezAnag (saAnno,
    // codFisc) VALUES (?, ?).
    std::unique_ptr<db::PreparedStatement> &st = m_inserts[size_t(kind)];
    if (!st) {
        QString sql = QLatin1String("INSERT INTO ") + table.toString() + QLatin1String(" (");
        for (qsizetype i = 0; i < values.size(); ++i)
            sql += (i > 0 ? QLatin1String(", ") : QLatin1String()) + values.at(i).first.toString();
        sql += QLatin1String(") VALUES (?");
        for (qsizetype i = 1; i < values.size(); ++i)
            sql += QLatin1String(", ?");
        sql += QLatin1Char(')');
        st = std::make_unique<db::PreparedStatement>(m_cnn);
        st->prepare(sql);
    }
    QVarLengthArray<QVariant, 40> params;
    for (const Value &v : values)
        params.append(v.second);
    // A failed execute returns 0, which every caller treats as a failed insert.
    if (!st->execute(params.constData(), params.size()))
        return 0;
    return m_cnn.lastInsertRowId();
}

bool ImportRun::update(const QString &table, const QString &key, qint64 id, const Values &values)
{
    QString set;
    QVariantList params;
    for (const auto &v : values) {
        if (!params.isEmpty())
            set += QLatin1String(", ");
        // For example, table t, key k, id 7 and {qtaMod, umiMod} give UPDATE t SET qtaMod = ?,
        // umiMod = ? WHERE k = ?, bound with the two values and then 7. The same column set reuses
        // the cached statement.
        set += v.first.toString() + QLatin1String(" = ?");
        params << v.second;
    }
    params << id;
    return statement(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table, set, key)).execute(params);
}

bool ImportRun::dbFail()
{
    // The first database error of the run is kept, and later ones do not overwrite it. It always
    // returns false, so callers can return it directly.
    if (m_result.outcome != Outcome::DbError) {
        m_result.outcome = Outcome::DbError;
        m_result.error = m_cnn.lastError();
    }
    return false;
}

// --- The run ----------------------------------------------------------------

ImportRun::Result ImportRun::run(QIODevice *device)
{
    // What the firm registry's saver shows waits for the batch to end.
    const notice::Hold held;
    // Per-run state is reset so the same object can run again.
    m_result = Result();
    m_ditteNote.clear();
    m_saID = 0;
    m_passedOver = false;
    m_prevIndex = -1;
    // A declaration's savepoint keeps the pages it changes for its rollback: in
    // memory rather than in a temporary file written page by page.
    const ErrorInfo before = m_cnn.lastError();
    // A change of the setting makes every prepared statement of the connection
    // compile again: it is changed only when it is not in memory already.
    constexpr int InMemory = 2;
    // If the read fails, tempStore stays invalid: the setting is changed but not restored
    // afterwards. A value of 2 already in place is dropped, so nothing is set or restored.
    QVariant tempStore = m_cnn.scalar(QStringLiteral("PRAGMA temp_store"));
    if (tempStore.isValid() && tempStore.toInt() == InMemory)
        tempStore = QVariant();
    else
        m_cnn.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
    m_cnn.setError(before);
    m_committed = false;
    // The watch marks the file's state before the first line, and later checks compare against
    // that mark.
    m_watch.emplace(m_cnn);
    if (!m_watch->mark())
        dbFail();
    CheckedLines lines(device, m_anno);
    CheckedLines::Step step = lines.header();
    int lineNumber = 1;
    // onLine gets 1 for the header, and returning false cancels before any data line is imported.
    if (onLine && step == CheckedLines::Step::Line && m_result.outcome == Outcome::Completed && !onLine(lineNumber))
        m_result.outcome = Outcome::Cancelled;
    while (step == CheckedLines::Step::Line && m_result.outcome == Outcome::Completed) {
        step = lines.next(m_line);
        if (step != CheckedLines::Step::Line)
            break;
        ++lineNumber;
        m_rec = recordOfLine(m_line);
        // Gives the field index table for this record type, which campo() reads while the line is
        // imported.
        m_campi = campiDi(m_rec->index);
        // A reader's look-up may fail without stopping its own writes.
        if (!leggi(m_rec->index) || m_result.outcome != Outcome::Completed)
            break;
        // Set only after the line has been imported, so it holds the type of the last imported
        // line while the next one is read.
        m_prevIndex = m_rec->index;
        if (onLine && !onLine(lineNumber))
            m_result.outcome = Outcome::Cancelled;
    }
    if (m_result.outcome == Outcome::Completed) {
        switch (step) {
        case CheckedLines::Step::End:
            if (!commitDichiarazione())
                dbFail();
            break;
        case CheckedLines::Step::Fault:
            m_result.outcome = Outcome::FileFault;
            m_result.faultLine = lines.rules().faultLine();
            break;
        case CheckedLines::Step::Error:
            m_result.outcome = Outcome::FileError;
            break;
        // Line here means an importer returned false with the outcome still Completed, and the
        // outcome stays as it is.
        case CheckedLines::Step::Line:
            break;
        }
    }
    // Whatever stopped the run, the open declaration is undone and the declarations already
    // released are committed. After a file fault, the declarations before the faulty line stay.
    rollbackDichiarazione();
    if (!commitBatch())
        dbFail();
    // Nothing but a database error is said over a file that changed under the run.
    if (m_result.outcome != Outcome::DbError && !(m_committed ? m_watch->whole() : m_watch->unchanged()))
        dbFail();
    // Statements built for the run are dropped before temp_store is restored.
    m_watch.reset();
    m_rec = nullptr;
    m_statements.clear();
    for (auto &st : m_inserts)
        st.reset();
    const ErrorInfo kept = m_cnn.lastError();
    if (tempStore.isValid())
        m_cnn.execute(QStringLiteral("PRAGMA temp_store = %1").arg(tempStore.toInt()));
    m_cnn.setError(kept);
    return m_result;
}

bool ImportRun::leggi(int index)
{
    if (index == AA)
        return importaAnagrafica();
    if (index == AB)
        return importaDatiAB();
    // With no SezAnag row, because the declaration was passed over or not yet written, lines up to
    // the next AA are read but not imported.
    if (m_saID == 0)
        return true;
    switch (index) {
    case BA: return importaSchedaRif();
    case BB: return importaModuloRif();
    case BC: return importaModuloRE();
    case BD: return importaSmaltimentiMG();
    case BE: return importaRecuperiMG();
    case DA: return importaSchedaInt();
    case DB: return importaModuloInt();
    case RA: return importaSchedaRaee();
    case RB: return importaCodiceRaee();
    case RC: return importaModulo(m_raee);
    case RD: return importaDestinazioni(m_raee);
    case RE: return importaSmaltimentiMG(m_raee);
    case RF: return importaRecuperiMG(m_raee);
    case VC: return importaSchedaVfu();
    case VD: return importaCodiceVfu();
    case VE: return importaModulo(m_vfu);
    case VF: return importaDestinazioni(m_vfu);
    case VG: return importaSmaltimentiMG(m_vfu);
    default: return importaRecuperiMG(m_vfu);
    }
}

bool ImportRun::commitDichiarazione()
{
    if (!m_inDeclaration)
        return true;
    // If RELEASE fails, m_inDeclaration stays true, so the run's final rollbackDichiarazione
    // undoes the declaration.
    if (!m_cnn.execute(QStringLiteral("RELEASE dichiarazione")))
        return false; // rolled back at the end of the run
    m_inDeclaration = false;
    // m_pending lists the declarations of the uncommitted batch. A rollback uncounts them, and
    // duplicates found among them are counted apart.
    m_pending.insert(m_saID);
    ++m_result.imported;
    if (onCounters)
        onCounters(m_result.imported, m_result.skipped);
    // The batch is committed at the first declaration that ends after it has been open
    // commitEveryMs; until then it stays open.
    return m_batchAge.elapsed() < commitEveryMs || commitBatch();
}

void ImportRun::rollbackDichiarazione()
{
    if (m_inDeclaration) {
        const ErrorInfo kept = m_cnn.lastError();
        // A failure may have ended the whole transaction already.
        if (m_cnn.inTransaction()) {
            // ROLLBACK TO leaves the savepoint open, and RELEASE then removes it.
            m_cnn.execute(QStringLiteral("ROLLBACK TO dichiarazione"));
            m_cnn.execute(QStringLiteral("RELEASE dichiarazione"));
        }
        m_cnn.setError(kept);
        m_inDeclaration = false;
    }
    // Clearing m_saID means the following lines are not imported until the next AA.
    m_saID = 0;
}

bool ImportRun::commitBatch()
{
    if (!m_inBatch)
        return true;
    // The flag is cleared first, so a commit that fails is not tried again; the batch is rolled
    // back instead.
    m_inBatch = false;
    const ErrorInfo kept = m_cnn.lastError();
    // Nothing goes into a file that another program changed since the last commit.
    // A transaction that SQLite ended on a failure fails its commit, and its
    // rollback ends it for the connection too.
    if ((!m_watch || m_watch->unchanged()) && m_cnn.commit()) {
        m_pending.clear();
        m_pendingSkipped = 0;
        m_committed = true;
        // A new mark makes the next batch compare against the state just committed.
        if (m_watch && !m_watch->mark())
            return false;
        m_cnn.setError(kept);
        return true;
    }
    const ErrorInfo error = m_cnn.lastError();
    m_cnn.rollback();
    m_cnn.setError(error);
    // For example, with three declarations imported in the batch and one duplicate of them passed
    // over, imported drops by 3 and skipped by 1.
    m_result.imported -= int(m_pending.size());
    m_result.skipped -= m_pendingSkipped;
    m_pending.clear();
    m_pendingSkipped = 0;
    if (onCounters)
        onCounters(m_result.imported, m_result.skipped);
    return false;
}

// "AA": the declaration, unless the same declarant's same local unit is there. Text
// is compared without regard to case, a missing name, street or number equal to an
// empty one, as the file writes a missing value as blanks.
bool ImportRun::importaAnagrafica()
{
    // An AA ends the declaration before it, which is complete now and is released here.
    if (!commitDichiarazione())
        return dbFail();
    m_saID = 0;
    // The per-declaration ids are reset so cards and modules never attach to the previous
    // declaration's rows.
    m_rifID = m_intID = m_raee.id = m_vfu.id = 0;
    m_srTipo = m_vfuTipo = 0;
    m_lastModRif = m_raee.ultimo = m_vfu.ultimo = UltimoModulo();
    m_raee.dr = m_vfu.dr = ModuloDR();
    m_anag.clear();

    const QString codFisc = leggiTesto(Nome::codFiscDich);
    const QString ragSoc = leggiTesto(Nome::ragSoc);
    const QString via = leggiTesto(Nome::via);
    const QString civico = leggiTesto(Nome::civico);
    const qint64 prv = leggiNumero(Nome::prvIstat);
    const qint64 com = leggiNumero(Nome::comIstat);
    // A blank province or municipality decodes to 0 and matches a missing stored code through
    // COALESCE. Each text is bound twice, once for equality and once for the empty-text test.
    const QVariant found = statement(
        QStringLiteral("SELECT saID FROM SezAnag WHERE codFisc = ? AND COALESCE(prvIstat, 0) = ? "
                       "AND COALESCE(comIstat, 0) = ? AND (ragSoc = ? OR (ragSoc IS NULL AND ? = '')) "
                       "AND (via = ? OR (via IS NULL AND ? = '')) "
                       "AND (civico = ? OR (civico IS NULL AND ? = ''))")).scalar(
        {codFisc, prv, com, ragSoc, ragSoc, via, via, civico, civico});
    if (m_cnn.lastError().isError())
        return dbFail();
    // When passed over, m_saID stays 0, so the AB and every line up to the next AA do nothing.
    m_passedOver = found.isValid();
    if (m_passedOver) {
        // Passed over as a declaration of the batch: uncounted if the batch is rolled back.
        if (m_pending.contains(found.toLongLong()))
            ++m_pendingSkipped;
        ++m_result.skipped;
        if (onCounters)
            onCounters(m_result.imported, m_result.skipped);
        return true;
    }

    // Text fields: an empty one is stored missing, but for the name and the street.
    m_anag << Value("saAnno", QVariant(m_anno))
           << Value("codFisc", QVariant(codFisc));
    // Fields without a database column and those of the prefix block are skipped. Quantities and
    // units fall to the default and are stored null.
    for (const Field &f : m_rec->fields) {
        if (f.dbField.isEmpty() || f.block == Block::Prefix)
            continue;
        QVariant v;
        switch (f.enc) {
        case Enc::T:
            v = (f.name == QLatin1String("ragSoc") || f.name == QLatin1String("via")) ? QVariant(leggiTesto(f))
                                                                                     : leggiTestoNull(f);
            break;
        case Enc::N: v = leggiNumero(f); break;
        case Enc::F: v = leggiFlag(f); break;
        case Enc::D: v = leggiData(f); break;
        default: break;
        }
        m_anag << Value(f.dbField, v);
    }
    return true;
}

// "AB": the dates and the EMAS number complete the row, which is written now.
bool ImportRun::importaDatiAB()
{
    if (m_passedOver)
        return true;
    Values values = m_anag;
    for (Nome d : {Nome::vfuAut208, Nome::vfuAut216, Nome::raeeAut208, Nome::raeeAut216, Nome::emasData,
                   Nome::iso14000})
        values << Value(campo(d).dbField, leggiData(d));
    // A whole number is stored as a number; other text (such as "IT-000123") as read.
    const QString emas = leggiTesto(Nome::emasNumb);
    bool isNumber = false;
    // For example, "00123" is stored as the number 123, and a blank field is stored null.
    const qint64 n = emas.toLongLong(&isNumber);
    values << Value("emasNumb", emas.isEmpty() ? QVariant() : isNumber ? QVariant(n)
                                                                                           : QVariant(emas));
    m_anag.clear();
    // The batch transaction opens with the first declaration written, and its age is timed from
    // here.
    if (!m_inBatch) {
        if (!m_cnn.beginTransaction())
            return dbFail();
        m_inBatch = true;
        m_batchAge.start();
    }
    // Each declaration gets its own savepoint, so a failure undoes only that declaration.
    if (!m_cnn.execute(QStringLiteral("SAVEPOINT dichiarazione")))
        return dbFail();
    m_inDeclaration = true;
    // A nonzero m_saID lets the lines after AB be imported.
    m_saID = insert(Insert::SezAnag, u"SezAnag", values);
    if (m_saID == 0)
        return dbFail();
    return true;
}

bool ImportRun::salvaDittaImportata(int tipoMod, const Ditta &ditta)
{
    // A firm without a tax code or a name is not saved, but the import goes on.
    if (!ditta.codFisc.isValid() || !ditta.ragSoc.isValid())
        return true;
    int completa = 0;
    // Any module type other than 3 needs positive province and municipality codes and is saved
    // with its address. Type 3 is saved without the address.
    if (tipoMod != 3) {
        if (ditta.prvIstat.toLongLong() <= 0 || ditta.comIstat.toLongLong() <= 0)
            return true;
        completa = 1;
    }
    // A tax code the run has met in the registry is there still: its firm is not
    // looked for again.
    const QString codFisc = ditta.codFisc.toString();
    // Each tax code is looked up at most once per run, whether it was saved or found already
    // there.
    if (m_ditteNote.contains(codFisc))
        return true;
    if (salvaDitta) {
        // A failure of the callback marks errorShown and records DbError.
        if (!salvaDitta(ditta, completa)) {
            m_result.errorShown = true;
            return dbFail();
        }
    } else {
        const QVariant there =
            statement(QStringLiteral("SELECT codFisc FROM Ditte WHERE codFisc = ?")).scalar({ditta.codFisc});
        if (m_cnn.lastError().isError())
            return dbFail();
        const bool address = completa != 0;
        // An existing firm row is left as it is. Only a missing one is inserted, with a null
        // address for type 3.
        if (!there.isValid() &&
            !statement(QStringLiteral("INSERT INTO Ditte (codFisc, ragSoc, prvIstat, comIstat, via, civico, cap) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?)"))
                 .execute({ditta.codFisc, ditta.ragSoc, address ? ditta.prvIstat : QVariant(),
                           address ? ditta.comIstat : QVariant(), address ? ditta.via : QVariant(),
                           address ? ditta.civico : QVariant(), address ? ditta.cap : QVariant()}))
            return dbFail();
    }
    m_ditteNote.insert(codFisc);
    return true;
}

ImportRun::Ditta ImportRun::leggiDitta() const
{
    Ditta d;
    // Blank texts come out null and blank numbers 0, which is what salvaDittaImportata tests.
    d.codFisc = leggiTestoNull(Nome::codFisc);
    d.ragSoc = leggiTestoNull(Nome::ragSoc);
    d.prvIstat = leggiNumero(Nome::prvIstat);
    d.comIstat = leggiNumero(Nome::comIstat);
    d.via = leggiTestoNull(Nome::via);
    d.civico = leggiTestoNull(Nome::civico);
    return d;
}

// The counterpart block into `values`; the firm it names.
ImportRun::Ditta ImportRun::leggiSoggetto(Values &values)
{
    Ditta d = leggiDitta();
    d.cap = leggiTestoNull(Nome::cap);
    values << Value("codFisc", d.codFisc) << Value("ragSoc", d.ragSoc)
           << Value("prvIstat", d.prvIstat) << Value("comIstat", d.comIstat)
           << Value("via", d.via) << Value("civico", d.civico)
           << Value("cap", d.cap)
           << Value("qtaMod", cur(leggiQuantita(Nome::qtaMod)))
           << Value("umiMod", QVariant(leggiUnita(Nome::umiMod)));
    // nazID is 0 for a blank name, for ITALIA and for any unknown name.
    const qint64 naz = nazioneDaNome(Nome::nazDesc);
    values << Value("nazID", QVariant(naz))
           << Value("regCE", leggiTestoNull(Nome::regCE));
    return d;
}

// --- Shared parts of the MG and DR modules -------------------------------------

// The rows of the quantity slots of an MG block, in slot order: each quantity is
// followed by its unit.
bool ImportRun::righeSlot(Block block, const char *const *codes, int posizione, const QString &modKey,
                          Insert rec, const QString &recTable, qint64 id)
{
    const int end = m_rec->blockEnd(block);
    for (int i = m_rec->blockFirst(block); i < end; ++i) {
        const Field &f = m_rec->fields[i];
        // Only slot quantities count here. Slots are numbered from 1, so codes is indexed by slot
        // - 1, and each quantity's unit is the field right after it.
        if (f.slot == 0 || f.enc != Enc::Q)
            continue;
        const Currency qta = leggiQuantita(f);
        // A zero or negative quantity writes no row.
        if (qta > Currency() &&
            insert(rec, recTable,
                   {{modKey, id}, {"Posizione", posizione}, {"Codice", QString::fromLatin1(codes[f.slot - 1])},
                    {"qta", cur(qta)}, {"Umi", leggiUnita(m_rec->fields[i + 1])}}) == 0)
            return dbFail();
    }
    return true;
}

bool ImportRun::smaltimenti(const QString &modTable, const QString &modKey, Insert rec, const QString &recTable,
                            qint64 id)
{
    const bool art191 = leggiFlag(Nome::art191) != 0;
    const qint64 code = leggiNumero(Nome::codDiscarica);
    const Currency landfill = leggiQuantita(Nome::qtaDiscarica);
    if (landfill > Currency()) {
        // Codes 6, 7 and 8 give classes 1, 2 and 3, and any other code gives 1. For example, 7
        // gives 2 and 5 gives 1.
        const qint64 classe = (code - 5 >= 1 && code - 5 <= 3) ? code - 5 : 1;
        // The art191 flag chooses the 191 columns over the Dep ones, and the unit is always 2.
        if (!update(modTable, modKey, id,
                    {{art191 ? "qta191" : "qtaDep", cur(landfill)}, {art191 ? "umi191" : "umiDep", 2},
                     {art191 ? "disc191" : "discDep", classe}}))
            return dbFail();
    }
    // Slot rows get Posizione 3 with art191 and 2 without it.
    return righeSlot(Block::Smaltimento, DisposalSlots, art191 ? 3 : 2, modKey, rec, recTable, id);
}

bool ImportRun::recuperi(const QString &modTable, const QString &modKey, Insert rec, const QString &recTable,
                         qint64 id)
{
    // Slot rows are written first, and if they fail the stock is not written.
    if (!righeSlot(Block::Recupero, RecoverySlots, 1, modKey, rec, recTable, id))
        return false;
    const Currency stock = leggiQuantita(Nome::giacenza);
    if (stock > Currency() && !update(modTable, modKey, id, {{"qtaMod", cur(stock)}, {"umiMod", 2}}))
        return dbFail();
    return true;
}

// Each destination slot: its quantity, its unit and, in slots 1-13, its letter.
bool ImportRun::destinazioni(Insert rec, const QString &recTable, const QString &modKey, qint64 id)
{
    const int end = m_rec->blockEnd(Block::Destinazioni);
    for (int i = m_rec->blockFirst(Block::Destinazioni); i < end; ++i) {
        const Field &f = m_rec->fields[i];
        if (f.enc != Enc::Q)
            continue;
        const int n = f.slot;
        // The letter is two fields after the quantity, past its unit. Slots beyond 13 have no
        // letter and count as D.
        const QString letter = n <= 13 ? leggiTesto(m_rec->fields[i + 2]) : QStringLiteral("D");
        const Currency qta = leggiQuantita(f);
        if ((letter != QLatin1String("R") && letter != QLatin1String("D")) || !(qta > Currency()))
            continue;
        // For example, slot 4 with letter R gives Codice R4 and Posizione 1, and slot 15 with a
        // quantity gives D15 and Posizione 2.
        if (insert(rec, recTable, {{modKey, id}, {"Posizione", letter == QLatin1String("R") ? 1 : 2},
                              {"Codice", letter + QString::number(n)}, {"qta", cur(qta)},
                              {"Umi", leggiUnita(m_rec->fields[i + 1])}}) == 0)
            return dbFail();
    }
    return true;
}
