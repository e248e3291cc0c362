/*
 * Builds one submission file. startExport() opens the file, starts a read snapshot, loads the
 * standard code tags and writes a blank header line. Each addDichiarazione() builds a
 * declaration's lines in m_buf at m_pos through room() and appends them. endExport() fills the
 * header in place with the Setup row and the per-record counters, then commits the file. Each
 * field is written at its fixed size followed by ';'. A value the encoders refuse drops only its
 * declaration, and the counters are restored; a read or write failure goes through fail(), which
 * drops the whole file and ends the snapshot. The MG and DR helpers load module quantities into
 * slot tables for FieldValues to lay out.
 */
#include "exchange/ExpClass.h"

#include "app/core/DbClass.h"
#include "app/core/QuvClass.h"
#include "exchange/ExportFile.h"
#include "exchange/FieldCodec.h"
#include "exchange/FieldValues.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Connection.h"
#include "platform/db/Cursor.h"
#include "platform/text/FileErrorText.h"

using layout::Enc;
using layout::Field;
using layout::Record;

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");
// The header line is written as spaces by startExport() and later overwritten from offset 0 by
// endExport().
constexpr int HeaderLength = 440;
// putRecordStart() refuses any line that would take a record counter past this value.
constexpr int CounterLimit = 99'999;

// The description of the file's last failure: the writer's own text, which says
// what could not be done and why, or the system's reason alone when it has none.
QString descrizioneErrore(const ExportFile &file)
{
    const QString text = file.errorString();
    return text.isEmpty() ? italian::fileErrorReason(file.systemError()) : text;
}

// The whole number of a value, or nothing for a missing or non-numeric one.
std::optional<qint64> intOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // A value that does not convert, such as non-numeric text, gives no number rather than 0.
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

Currency currencyOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Currency();
    // A stored Currency is taken exactly as it is; any other value goes through double.
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>();
    return Currency::fromDouble(v.toDouble());
}

} // namespace

ExpClass::ExpClass() : ExpClass(dbClass->quvCnn, quvClass->AnnoDichiarazione()) {}

ExpClass::ExpClass(db::Connection &connection, int annoDichiarazione)
    : m_cnn(connection), m_anno(annoDichiarazione)
{
    m_clock = [] { return QDateTime::currentDateTime(); };
    m_fileFactory = [] { return makeDiskExportFile(); };
}

ExpClass::~ExpClass()
{
    // A writer destroyed while its file is still open drops that file, so an unfinished export
    // leaves none behind.
    if (m_file)
        m_file->discard();
    endSnapshot();
}

QString ExpClass::chiaveDichiarazione(qint64 saID, const QDateTime &moment)
{
    // The saID comes first, then 12 clock digits. For saID 42 that is 14 characters, padded with
    // one leading '0'; for saID 1234 it is 16, cut to the first 15, which drops the last digit of
    // the seconds.
    QString key = QString::number(saID) + moment.toString(QStringLiteral("yyMMddHHmmss"));
    if (key.size() < 15)
        key = key.rightJustified(15, QLatin1Char('0'));
    else
        key.truncate(15);
    return key;
}

// ---- file ---------------------------------------------------------------------

bool ExpClass::startExport(const QString &pFileName)
{
    lastError.clear();
    // These resets let one writer run several exports in a row.
    m_failed = false;
    m_dbError = ErrorInfo();
    m_path = pFileName;
    m_contatori.fill(0);
    m_file = m_fileFactory();
    if (!m_file->open(pFileName)) {
        lastError = QStringLiteral("Errore apertura file di esportazione: ") + pFileName +
                    QStringLiteral("\r\n") + descrizioneErrore(*m_file);
        m_file.reset();
        return false;
    }
    // The snapshot starts before the first read, so the code tags, the declarations and the Setup
    // row are all read from one state of the database.
    beginSnapshot();
    if (!caricaCodiciStandard())
        return false; // the file already dropped
    // The header is written blank here because its counters are known only at the end; endExport()
    // overwrites it in place.
    if (!m_file->append(QByteArray(HeaderLength, ' ') + CrLf)) {
        lastError = QStringLiteral("Errore apertura file di esportazione: ") + pFileName +
                    QStringLiteral("\r\n") + descrizioneErrore(*m_file);
        m_file->discard();
        m_file.reset();
        endSnapshot();
        return false;
    }
    return true;
}

// "Errore scrittura file di esportazione: " + path + CR LF + the system's description.
bool ExpClass::failWriting()
{
    return fail(QStringLiteral("Errore scrittura file di esportazione: ") + m_path + QStringLiteral("\r\n") +
                descrizioneErrore(*m_file));
}

bool ExpClass::fail(const QString &reason)
{
    lastError = reason;
    m_failed = true;
    if (m_file) {
        m_file->discard();
        m_file.reset();
    }
    endSnapshot();
    return false;
}

void ExpClass::beginSnapshot()
{
    // The snapshot is taken only when no transaction is already open on the connection; within
    // one, the reads already share that transaction.
    if (!m_snapshot && !m_cnn.inTransaction())
        m_snapshot = std::make_unique<db::Transaction>(m_cnn);
}

// Committed, not rolled back: what was written on the connection meanwhile stays.
// The connection's error stays the one of the failure, if any. Returns the error of
// a refused commit.
ErrorInfo ExpClass::endSnapshot()
{
    if (!m_snapshot)
        return {};
    // The error is saved before the commit, which may replace it, and restored afterwards, so
    // callers still see the error of the failure.
    const ErrorInfo error = m_cnn.lastError();
    ErrorInfo refused;
    if (!m_snapshot->commit())
        refused = m_cnn.lastError();
    m_snapshot.reset();
    m_cnn.setError(error);
    return refused;
}

bool ExpClass::endExport(bool flagAbort)
{
    // With no file open, this returns true unless an earlier failure already dropped the file.
    if (!m_file)
        return !m_failed;
    if (flagAbort) {
        m_file->discard();
        m_file.reset();
        endSnapshot();
        return true;
    }

    {
        db::Cursor user;
        if (!openRs(user,
                    "SELECT Setup.*, Comuni.comDesc, Province.prvSigla FROM (Setup "
                    "LEFT JOIN Province ON Setup.prvIstat = Province.prvIstat) "
                    "LEFT JOIN Comuni ON Setup.prvIstat = Comuni.prvIstat "
                    "AND Setup.comIstat = Comuni.comIstat",
                    {}))
            return false;

        const QDateTime now = m_clock();
        // Without a Setup row, FieldValues gets no cursor and the header takes only the values set
        // below.
        FieldValues v(user.eof() ? nullptr : &user);
        int total = 0;
        for (int i = 0; i < layout::RecordTypes; ++i)
            total += m_contatori[size_t(i)];
        v.set("data", now.date())
            .set("ora", now.toString(QStringLiteral("HHmmss")))
            .set("totale", total);
        const Record &h = layout::header();
        m_buf.clear();
        m_pos = 0;
        m_type = h.type;
        // The 21 counters stand one after another, in the order of the record indexes.
        const int firstCounter = h.find(QStringLiteral("nAA"));
        // The header's fields from "nAA" on take the counters, so field firstCounter + 3 gets
        // m_contatori[3]; every other field gets the Setup value or one set above.
        for (int i = 0; i < h.fields.size(); ++i) {
            const int counter = i - firstCounter;
            putField(h.fields[i], counter >= 0 && counter < layout::RecordTypes
                                      ? QVariant(m_contatori[size_t(counter)])
                                      : v(h.fields[i]));
        }
    }
    // The snapshot is committed before the keep check and the file's commit, so a refused commit
    // fails the export without keeping any file.
    if (const ErrorInfo refused = endSnapshot(); refused.isError())
        return failReading(refused);
    if (m_keepCheck)
        if (const ErrorInfo changed = m_keepCheck(); changed.isError())
            return failReading(changed);
    // overwrite() puts the header into the blank line reserved at offset 0; if either call fails,
    // the file is dropped.
    if (!m_file->overwrite(0, m_buf) || !m_file->commit())
        return failWriting();
    m_file.reset();
    return true;
}

// ---- declarations ---------------------------------------------------------------

ExpClass::Outcome ExpClass::addDichiarazione(qint64 idDichiarazione)
{
    if (!m_file) {
        if (!m_failed)
            lastError = QStringLiteral("Nessun file di esportazione aperto.");
        return Outcome::Failed;
    }
    db::Cursor anag;
    if (!openRs(anag, "SELECT * FROM SezAnag WHERE saID = ?", {idDichiarazione}))
        return Outcome::Failed;
    if (anag.eof())
        return Outcome::NotFound;

    // The counters are restored from this copy on every outcome except Written, so the header
    // counts only the lines that reach the file.
    const std::array<int, 21> saved = m_contatori;
    m_readError = ErrorInfo();
    m_dichiarazione.fill(0);
    m_buf.resize(0); // its room kept from the declaration before
    m_pos = 0;
    m_refused = false;
    m_refusal = Refusal();
    m_saID = idDichiarazione;
    m_codFisc = anag.value("codFisc").toString();

    const QString key = chiaveDichiarazione(idDichiarazione, m_clock());
    QByteArray year;
    fieldcodec::encodeNumber(year, m_anno, 4);
    // Each line is built as its record type followed by this prefix: ';', the 4-digit year, ';',
    // the tax code at 16 characters, ';', the key, ';'.
    m_prefix = ';' + year + ';' + fixText(anag.value("codFisc"), 16) + ';' + key.toLatin1() + ';';

    const Record &aa = layout::record(layout::AA);
    putRecordStart(aa.type, aa.index);
    putFields(aa, FieldValues(&anag));
    putNewLine();
    // The AB line carries card counts that are known only after the cards are written, so it is
    // reserved as spaces here and filled in from posAB below.
    const qsizetype posAB = reserveRecord(layout::record(layout::AB).length);

    for (const auto add : {&ExpClass::addSchedeRif, &ExpClass::addSchedeInt, &ExpClass::addSchedeRaee,
                           &ExpClass::addSchedeVfu}) {
        // Once a refusal is recorded, the remaining card kinds are skipped because the declaration
        // will be dropped anyway.
        if (m_refused)
            break;
        if (!(this->*add)(idDichiarazione)) {
            m_contatori = saved;
            return Outcome::Failed;
        }
    }
    // m_readError is handed to each cursor opened through openRs(); an error recorded there fails
    // the whole file rather than just this declaration.
    if (m_readError.isError()) {
        m_contatori = saved;
        failReading(m_readError);
        return Outcome::Failed;
    }

    m_pos = posAB;
    const Record &ab = layout::record(layout::AB);
    putRecordStart(ab.type, ab.index);
    putFields(ab, FieldValues(&anag)
                      .set("nSchedeRif", m_dichiarazione[SchedeRif])
                      .set("nSchedeInt", m_dichiarazione[SchedeInt])
                      .set("nSchedeAut", m_dichiarazione[SchedeAut])
                      .set("nSchedeRot", m_dichiarazione[SchedeRot])
                      .set("nSchedeFra", m_dichiarazione[SchedeFra])
                      .set("nSchedeTra", m_dichiarazione[SchedeTra])
                      .set("nSchedeCr", m_dichiarazione[SchedeCr]));
    // Writing AB moved m_pos back into the middle of the buffer; m_pos returns to the end so that
    // m_buf stays whole.
    seekEnd();

    // A refused declaration is dropped from the buffer and never reaches the file; the caller
    // reads its reason from refusal().
    if (m_refused) {
        m_contatori = saved;
        m_buf.clear();
        return Outcome::Refused;
    }
    if (!m_file->append(m_buf)) {
        m_contatori = saved;
        failWriting();
        return Outcome::Failed;
    }
    m_buf.resize(0);
    return Outcome::Written;
}

// ---- lines and fields -------------------------------------------------------------

void ExpClass::seekEnd()
{
    m_pos = m_buf.size();
}

char *ExpClass::room(qsizetype n)
{
    // This hands out n bytes at m_pos and moves m_pos past them. Inside bytes already written, as
    // for AB at posAB, the buffer does not grow.
    const qsizetype at = m_pos;
    if (at + n > m_buf.size())
        m_buf.resize(at + n); // the room is kept from one declaration to the next
    m_pos += n;
    return m_buf.data() + at;
}

void ExpClass::putRecordStart(const QString &type, int index)
{
    // A line past a full counter refuses the declaration before it is built further:
    // the card and module loops stop at a refusal.
    if (m_contatori[size_t(index)] >= CounterLimit)
        refuse(layout::header().type, "n" + type, QString::number(m_contatori[size_t(index)] + 1));
    m_type = type;
    char *to = room(type.size() + m_prefix.size());
    for (const QChar c : type)
        *to++ = char(c.unicode());
    std::copy_n(m_prefix.constData(), m_prefix.size(), to);
    // The counter grows even for a refused line, since addDichiarazione() restores the saved
    // counters.
    ++m_contatori[size_t(index)];
}

void ExpClass::putNewLine()
{
    std::copy_n(CrLf.constData(), CrLf.size(), room(CrLf.size()));
}

qsizetype ExpClass::reserveRecord(int length)
{
    const qsizetype at = m_pos;
    // The record's length in spaces plus CR LF are written now, and the returned offset is where
    // the line starts.
    char *to = room(length + CrLf.size());
    std::fill_n(to, length, ' ');
    std::copy_n(CrLf.constData(), CrLf.size(), to + length);
    return at;
}

QByteArray ExpClass::fixText(const QVariant &value, int width) const
{
    return fieldcodec::encodeText(value, width);
}

void ExpClass::putField(char *to, const Field &field, const QVariant &value)
{
    QVariant fixed;
    // A field with fixed text ignores the value passed in.
    const QVariant &v = field.fixed.isEmpty() ? value : (fixed = field.fixed);
    const int size = field.size;
    bool ok = true;
    switch (field.enc) {
    case Enc::T: fieldcodec::encodeText(to, v, size); break;
    case Enc::N: ok = fieldcodec::encodeNumber(to, v, size); break;
    case Enc::F: fieldcodec::encodeFlag(to, v); break;
    case Enc::D: fieldcodec::encodeDate(to, v); break;
    case Enc::Q: ok = fieldcodec::encodeQuantity(to, v, &m_lastQuantity); break;
    case Enc::U: fieldcodec::encodeUnit(to, m_lastQuantity, v); break;
    }
    // The ';' goes right after the field's size bytes, whatever the encoder wrote.
    to[size] = ';';
    // Only the first refusal of a declaration is kept, because refuse() ignores the later ones.
    if (!ok)
        refuse(m_type, field.name, fieldcodec::textOf(v));
}

void ExpClass::putField(const Field &field, const QVariant &value)
{
    putField(room(field.width()), field, value);
}

void ExpClass::putFields(const Record &record, const FieldValues &values, int first, int end)
{
    if (end < 0)
        end = int(record.fields.size());
    // The whole span is reserved once, and each field is then written at its own offset. Fixed
    // fields take their text, slot quantities come from FieldValues' tables, a value set by name
    // comes back as a negative column, and a cursor column tries putColumn() first.
    qsizetype width = 0;
    for (int i = first; i < end; ++i)
        width += record.fields[i].width();
    char *to = room(width);
    const db::Cursor *row = values.row();
    const QVariant *value = nullptr;
    for (int i = first; i < end; ++i) {
        const Field &field = record.fields[i];
        if (!field.fixed.isEmpty()) {
            putField(to, field, QVariant()); // its text whatever the value
        } else {
            const int column = values.find(field, value);
            if (column == FieldValues::SlotQuantity)
                putQuantity(to, field, values.slotQuantity(field));
            else if (column < 0)
                putField(to, field, *value);
            else if (!putColumn(to, field, *row, column))
                putField(to, field, row->value(column));
        }
        to += field.width();
    }
}

bool ExpClass::putColumn(char *to, const Field &field, const db::Cursor &row, int column)
{
    // This encodes a column from its stored form without building a QVariant. It returns false,
    // leaving the field to putField(), when the storage does not match the encoder: a date, text
    // stored as an integer, a number not stored whole, or a column of another type.
    const db::ColumnType type = row.columns().at(column).type;
    QByteArrayView text;
    qint64 n = 0;
    const db::Storage storage = row.storage(column, n);
    // A null column is written as the encoders write a missing value: spaces for text and dates,
    // zeros for numbers, flags and units, and a zero quantity.
    if (storage == db::Storage::Null) {
        // What the encoders write for a missing value.
        switch (field.enc) {
        case Enc::T:
        case Enc::D: std::fill_n(to, field.size, ' '); break;
        case Enc::N:
        case Enc::F:
        case Enc::U: std::fill_n(to, field.size, '0'); break;
        case Enc::Q: fieldcodec::encodeQuantity(to, Currency(), &m_lastQuantity); break;
        }
        to[field.size] = ';';
        return true;
    }
    const bool whole = storage == db::Storage::Integer;
    bool ok = true;
    switch (field.enc) {
    case Enc::T:
        if (whole || !row.utf8(column, text))
            return false;
        fieldcodec::encodeUtf8Text(to, text, field.size);
        break;
    case Enc::N:
        if (type != db::ColumnType::Plain || !whole)
            return false;
        ok = fieldcodec::encodeNumber(to, n, field.size);
        break;
    case Enc::F:
        if ((type != db::ColumnType::Plain && type != db::ColumnType::YesNo) || !whole)
            return false;
        *to = n != 0 ? '1' : '0';
        break;
    case Enc::Q:
        if (type != db::ColumnType::Currency || !whole)
            return false;
        // A Currency column stores its value as a raw whole number, which is taken directly.
        ok = fieldcodec::encodeQuantity(to, Currency::fromRaw(n), &m_lastQuantity);
        break;
    case Enc::U:
        if (type != db::ColumnType::Plain || !whole)
            return false;
        fieldcodec::encodeUnit(to, m_lastQuantity, n);
        break;
    case Enc::D:
        return false;
    }
    to[field.size] = ';';
    if (!ok)
        refuse(m_type, field.name, fieldcodec::textOf(row.value(column)));
    return true;
}

void ExpClass::putQuantity(char *to, const Field &field, Currency quantity)
{
    const bool ok = fieldcodec::encodeQuantity(to, quantity, &m_lastQuantity);
    to[field.size] = ';';
    if (!ok)
        refuse(m_type, field.name, fieldcodec::textOf(QVariant::fromValue(quantity)));
}

void ExpClass::putSoggetto(const Record &record, const db::Cursor &row)
{
    putFields(record, FieldValues(&row), record.blockFirst(layout::Block::Soggetto),
              record.blockEnd(layout::Block::Soggetto));
}

void ExpClass::putModulo(const Record &record, const FieldValues &values, const db::Cursor &row,
                         int end)
{
    // The record's own fields from index 4 up to the Soggetto block are written first, then the
    // Soggetto block from `row`, then the rest up to `end`.
    putFields(record, values, 4, record.blockFirst(layout::Block::Soggetto));
    putSoggetto(record, row);
    putFields(record, values, record.blockEnd(layout::Block::Soggetto), end);
}

void ExpClass::refuse(const QString &type, const QString &field, const QString &value)
{
    // The first refusal of a declaration is the one reported; the later ones are ignored.
    if (m_refused)
        return;
    m_refused = true;
    m_refusal.saID = m_saID;
    m_refusal.codFisc = m_codFisc;
    m_refusal.recordType = type;
    m_refusal.field = field;
    m_refusal.value = value;
}

// ---- MG modules -------------------------------------------------------------------

bool ExpClass::caricaModuloMG(db::Cursor &rows)
{
    // The tables are cleared on every call, so an empty module leaves zero quantities and units of
    // 0.
    for (auto &part : m_mgQta)
        for (Currency &q : part)
            q = Currency();
    for (auto &part : m_mgUmi)
        for (QVariant &u : part)
            u = 0;
    if (rows.eof())
        return false;

    // The module's own quantities are in tonnes; a stored unit of kg is converted.
    auto tonnes = [&rows](const QString &qta, const QString &umi) {
        const Currency q = currencyOf(rows.value(qta));
        // For example, 2500 stored with unit 1 is written as 2.5.
        return intOf(rows.value(umi)) == 1 ? q.dividedBy(1000) : q;
    };
    m_mgQta[0][0] = tonnes(QStringLiteral("qtaMod"), QStringLiteral("umiMod"));
    m_mgQta[1][0] = tonnes(QStringLiteral("qtaDep"), QStringLiteral("umiDep"));
    m_mgQta[2][0] = tonnes(QStringLiteral("qta191"), QStringLiteral("umi191"));
    // Slot 15 holds each part's total, starting from the module's own quantity in slot 0.
    for (int part = 0; part < 3; ++part)
        m_mgQta[part][15] = m_mgQta[part][0];

    const int colPosizione = rows.fieldIndex(QStringLiteral("Posizione"));
    const int colCodice = rows.fieldIndex(QStringLiteral("Codice"));
    const int colQta = rows.fieldIndex(QStringLiteral("qta"));
    const int colUmi = rows.fieldIndex(QStringLiteral("Umi"));
    const bool qtaStored = colQta >= 0 && rows.columns().at(colQta).type == db::ColumnType::Currency;
    for (; !rows.eof(); rows.moveNext()) {
        // The common cases read as stored: a whole position, a code as text, a quantity
        // as a whole number of ten-thousandths.
        qint64 n = 0;
        // A position stored as an integer is read directly; otherwise it goes through intOf(),
        // which gives none for non-numeric text.
        const std::optional<qint64> posizione = rows.storage(colPosizione, n) == db::Storage::Integer
                                                    ? std::optional<qint64>(n)
                                                    : intOf(rows.value(colPosizione));
        QByteArrayView bytes;
        QString text;
        const bool utf8 = rows.utf8(colCodice, bytes);
        if (!utf8) {
            const QVariant codice = rows.value(colCodice);
            // A row without a code is skipped and adds nothing to any total.
            if (codice.isNull() || !codice.isValid())
                continue;
            text = codice.toString();
        }
        // Positions 1 to 3 select the part; any other position is skipped.
        if (!posizione || *posizione < 1 || *posizione > 3)
            continue;
        const int part = int(*posizione) - 1;
        const Currency qta = qtaStored && rows.storage(colQta, n) == db::Storage::Integer
                                 ? Currency::fromRaw(n)
                                 : currencyOf(rows.value(colQta));
        // Part 0 is matched against the 14 recovery codes and the other parts against the 12
        // disposal codes; list entry i fills slot i + 1.
        const char *const *list = part == 0 ? layout::RecoverySlots : layout::DisposalSlots;
        const int count = part == 0 ? 14 : 12;
        for (int i = 0; i < count; ++i) {
            // The slot codes are ASCII: the same text has the same UTF-8 bytes.
            if (utf8 ? bytes == QByteArrayView(list[i]) : text == QLatin1String(list[i])) {
                m_mgQta[part][i + 1] = qta;
                const QVariant umi = rows.value(colUmi);
                m_mgUmi[part][i + 1] = umi.isNull() || !umi.isValid() ? QVariant(0) : umi;
                break;
            }
        }
        // A row whose code matches no slot still adds its quantity to the part's total.
        m_mgQta[part][15] += qta;
    }
    // The result is true when the three part totals sum to more than zero; the caller writes the
    // module only then.
    return (m_mgQta[0][15] + m_mgQta[1][15] + m_mgQta[2][15]) > Currency();
}

int ExpClass::caricaModuloMGSql(const QString &sql, const QVariantList &params)
{
    db::Cursor rs;
    if (!openRs(rs, sql, params))
        return -1;
    // The result is -1 for a read failure that already dropped the file, 0 for no quantity, and 1
    // for a module to write.
    return caricaModuloMG(rs) ? 1 : 0;
}

void ExpClass::putDettaglioD(const Record &record, int part, const QVariant &classe)
{
    FieldValues v;
    v.set("art191", part == 2);
    if (m_mgQta[part][0] > Currency()) {
        const std::optional<qint64> c = intOf(classe);
        // A class c gives codDiscarica c + 5; a missing or non-numeric class gives 0.
        v.set("codDiscarica", c ? QVariant(*c + 5) : QVariant(0));
        v.set("qtaDiscarica", QVariant::fromValue(m_mgQta[part][0]));
    } else {
        v.set("codDiscarica", 0).set("qtaDiscarica", QVariant::fromValue(Currency()));
    }
    v.slotTables(m_mgQta[part], m_mgUmi[part]);
    putFields(record, v, record.blockFirst(layout::Block::Smaltimento),
              record.blockEnd(layout::Block::Smaltimento));
    putNewLine();
}

void ExpClass::putDettaglioR(const Record &record)
{
    FieldValues v;
    v.set("giacenza", QVariant::fromValue(m_mgQta[0][0])).slotTables(m_mgQta[0], m_mgUmi[0]);
    putFields(record, v, record.blockFirst(layout::Block::Recupero),
              record.blockEnd(layout::Block::Recupero));
    putNewLine();
}

void ExpClass::putModuloMG(int smaltimento, int recupero, const FieldValues &head,
                           const QVariant &discDep, const QVariant &disc191)
{
    // Each call starts a new line of the given record and writes its head fields up to the block
    // that the detail writer fills.
    auto line = [&](int index) -> const Record & {
        const Record &r = layout::record(index);
        putRecordStart(r.type, r.index);
        putFields(r, head, 4, r.blockFirst(index == recupero ? layout::Block::Recupero
                                                             : layout::Block::Smaltimento));
        return r;
    };
    // A part is written only when its total is positive, so the disposal record can appear twice:
    // once for the deposit and once for article 191.
    if (m_mgQta[1][15] > Currency())
        putDettaglioD(line(smaltimento), 1, discDep);
    if (m_mgQta[2][15] > Currency())
        putDettaglioD(line(smaltimento), 2, disc191);
    if (m_mgQta[0][15] > Currency())
        putDettaglioR(line(recupero));
}

// ---- DR modules --------------------------------------------------------------------

bool ExpClass::caricaDestinazioni(const QString &type, const QString &sql,
                                  const QVariantList &params, Destinazioni &dest)
{
    for (auto &kind : dest.qta)
        for (Currency &q : kind)
            q = Currency();
    db::Cursor rs;
    if (!openRs(rs, sql, params))
        return false;
    const int colCodice = rs.fieldIndex(QStringLiteral("Codice"));
    const int colQta = rs.fieldIndex(QStringLiteral("qta"));
    const int colUmi = rs.fieldIndex(QStringLiteral("Umi"));
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant codice = rs.value(colCodice);
        const QString code = codice.toString().trimmed().toUpper();
        // The code is trimmed and upper-cased, and every character after the first must be an
        // ASCII digit. So " r3 " becomes slot 3 of R, while "R14", "D16" and "X5" are refused.
        bool ok = code.size() >= 2;
        int slot = 0;
        if (ok) {
            for (int i = 1; i < code.size() && ok; ++i)
                ok = code.at(i).isDigit() && code.at(i).unicode() < 0x80;
            slot = ok ? code.mid(1).toInt(&ok) : 0;
        }
        const int kind = code.startsWith(QLatin1Char('R')) ? 0 : 1;
        if (ok)
            ok = kind == 0 ? slot >= 1 && slot <= 13
                           : code.startsWith(QLatin1Char('D')) && slot >= 1 && slot <= 15;
        if (!ok) {
            // A bad code refuses the declaration but the rows are still read; the function fails
            // only on a read error.
            refuse(type, QStringLiteral("Codice"), codice.toString());
            continue;
        }
        // A later row with the same code replaces the earlier one.
        dest.qta[kind][slot] = currencyOf(rs.value(colQta));
        dest.umi[kind][slot] = rs.value(colUmi);
    }
    return true;
}

bool ExpClass::putDestinazioni(const Record &record, Destinazioni &dest)
{
    Currency qta[16];
    QVariant umi[16];
    QVariant letter[16];
    bool continuation = false;
    // For each slot, R is written before D. An entry once written is cleared, so the caller calls
    // again while the result is true, until every D waiting behind an R is out.
    for (int n = 1; n <= 15; ++n) {
        if (!dest.qta[0][n].isZero()) {
            qta[n] = dest.qta[0][n];
            umi[n] = dest.umi[0][n];
            letter[n] = QStringLiteral("R");
            dest.qta[0][n] = Currency();
            if (dest.qta[1][n] > Currency())
                continuation = true;
        } else if (!dest.qta[1][n].isZero()) {
            qta[n] = dest.qta[1][n];
            umi[n] = dest.umi[1][n];
            letter[n] = QStringLiteral("D");
            dest.qta[1][n] = Currency();
        } else {
            // An empty slot gets unit 0 and a zero quantity.
            umi[n] = 0;
        }
    }
    FieldValues v;
    v.slotTables(qta, umi, letter);
    putFields(record, v, record.blockFirst(layout::Block::Destinazioni),
              record.blockEnd(layout::Block::Destinazioni));
    putNewLine();
    return continuation;
}

// ---- reading ---------------------------------------------------------------------

bool ExpClass::openRs(db::Cursor &rs, const QString &sql, const QVariantList &params)
{
    // Returns true when the cursor opens; otherwise failReading() drops the file and the result is
    // false.
    return rs.open(m_cnn, sql, params, &m_readError) || failReading(rs.lastError());
}

bool ExpClass::failReading(const ErrorInfo &e)
{
    m_dbError = e;
    // When the error has no description, its number is shown instead.
    return fail(QStringLiteral("Errore lettura database: ") +
                (e.description.isEmpty() ? QString::number(e.number) : e.description));
}

bool ExpClass::caricaCodiciStandard()
{
    m_standard.clear();
    db::Cursor rs;
    if (!openRs(rs,
                "SELECT codType, codNumb, codAlfa FROM Codici WHERE codType IN (4, 5, 6, 21, 22) "
                "AND codAlfa IS NOT NULL ORDER BY codType, codNumb",
                {}))
        return false;
    // WEEE lists: the tag of a code's lowest codNumb; vehicle lists: of its highest,
    // leaving out the ditto rows ("\"").
    for (; !rs.eof(); rs.moveNext()) {
        const int type = rs.value("codType").toInt();
        const int numb = rs.value("codNumb").toInt();
        const QString code = rs.value("codAlfa").toString();
        QHash<QString, QString> &list = m_standard[type];
        if (type >= 21) {
            if (!list.contains(code))
                list.insert(code, numb > 300 ? QStringLiteral("PP")
                                  : numb > 200 ? QStringLiteral("PR")
                                               : QStringLiteral("DR"));
        } else if (code != QLatin1String("\"")) {
            list.insert(code, numb > 200 ? QStringLiteral("PP") : QStringLiteral("RT"));
        }
    }
    return true;
}
