/*
 * Runs the checks' queries of one key and reads their rows by column position. CheckStatements
 * keeps one prepared statement per query text and lends it to one CheckRows at a time through a
 * busy flag. CheckRows takes that statement when it is built and resets and frees it when
 * destroyed, or prepares its own when none is free. The typed readers try a direct read of the
 * stored value and fall back to value()'s QVariant.
 */
#include "verify/CheckContext.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "verify/VerificaReport.h"

#include <utility>

CheckStatements::CheckStatements(db::Connection &cnn)
    : m_cnn(cnn)
{
}

CheckStatements::~CheckStatements() = default;

// At most one entry exists per text: a busy match returns null without adding another, so a nested
// read of the same query prepares its own statement in run().
CheckStatements::Kept *CheckStatements::take(const QString &sql)
{
    for (const std::unique_ptr<Kept> &kept : m_kept) {
        if (kept->sql != sql)
            continue;
        if (kept->busy)
            return nullptr;
        kept->busy = true;
        return kept.get();
    }
    auto kept = std::make_unique<Kept>(Kept{sql, std::make_unique<db::Statement>(m_cnn)});
    // On failure the local unique_ptr drops the entry before it is kept, so a later call with this
    // text prepares again.
    if (!kept->statement->prepare(sql))
        throw CheckFailure{m_cnn.lastError()};
    kept->busy = true;
    m_kept.push_back(std::move(kept));
    return m_kept.back().get();
}

CheckRows::CheckRows(db::Connection &cnn, const QString &sql, const QVariantList &params)
    : m_cnn(&cnn)
{
    run(sql, params.constData(), params.size());
}

CheckRows::CheckRows(CheckStatements &statements, const QString &sql, const QVariant *params, qsizetype count)
    : m_cnn(&statements.m_cnn)
    , m_kept(statements.take(sql))
{
    // A constructor that throws skips the destructor, so the kept statement is reset and its busy
    // flag cleared here before the failure is rethrown.
    try {
        run(sql, params, count);
    } catch (const CheckFailure &) {
        release();
        throw;
    }
}

void CheckRows::run(const QString &sql, const QVariant *params, qsizetype count)
{
    if (m_kept) {
        m_rows = m_kept->statement.get();
    } else {
        m_own = std::make_unique<db::Statement>(*m_cnn);
        m_rows = m_own.get();
        if (!m_rows->prepare(sql))
            throw CheckFailure{m_cnn->lastError()};
    }
    if (!m_rows->bind(params, count))
        throw CheckFailure{m_cnn->lastError()};
    // The columns after the first step, which compiles the statement again when the
    // schema changed since it was prepared.
    m_eof = !m_rows->next();
    // Checked after each step, here and in moveNext, so an error throws CheckFailure rather than
    // passing for the end of the rows.
    if (m_rows->failed())
        throw CheckFailure{m_cnn->lastError()};
    m_columns = m_rows->columns();
}

CheckRows::~CheckRows()
{
    release();
}

void CheckRows::release()
{
    // Kept reset: no read left open between two uses.
    if (m_kept) {
        m_kept->statement->reset();
        m_kept->busy = false;
        m_kept = nullptr;
    }
}

// The source gives up its kept statement and reader and is left at end of rows, so its destructor
// releases nothing and the statement stays busy for the new owner.
CheckRows::CheckRows(CheckRows &&other) noexcept
    : m_cnn(other.m_cnn)
    , m_own(std::move(other.m_own))
    , m_kept(std::exchange(other.m_kept, nullptr))
    , m_rows(std::exchange(other.m_rows, nullptr))
    , m_columns(std::move(other.m_columns))
    , m_eof(std::exchange(other.m_eof, true))
{
}

void CheckRows::moveNext()
{
    if (m_eof)
        return;
    m_eof = !m_rows->next();
    if (m_rows->failed())
        throw CheckFailure{m_cnn->lastError()};
}

QVariant CheckRows::value(int column) const
{
    if (m_eof || !hasColumn(column))
        return QVariant();
    return m_rows->value(column, m_columns.at(column).type);
}

Kg CheckRows::kg(int quantityColumn, int unitColumn) const
{
    // Quantities are stored as whole ten-thousandths in their currency columns, units
    // as whole numbers: those are read straight, anything else as inKg() reads it.
    const QList<db::ColumnInfo> &columns = m_columns;
    qint64 raw = 0, unit = 0;
    // The multiply is done on the 128-bit Raw, so values near 10^18 ten-thousandths cannot
    // overflow; e.g. raw 25000 with unit 1 stays 2.5 kg, and with unit 2 becomes 25,000,000, that
    // is 2500 kg.
    if (!eof() && columns.at(quantityColumn).type == db::ColumnType::Currency
        && columns.at(unitColumn).type == db::ColumnType::Plain) {
        const db::Storage quantity = m_rows->storage(quantityColumn, raw);
        if (quantity == db::Storage::Null)
            return Kg();
        if (quantity == db::Storage::Integer && m_rows->storage(unitColumn, unit) != db::Storage::Other)
            return Kg::fromRaw(unit == 1 ? Kg::Raw(raw) : Kg::Raw(raw) * 1000);
    }
    if (!eof() && m_rows->isNull(quantityColumn))
        return Kg();
    return inKg(value(quantityColumn), value(unitColumn));
}

Kg CheckRows::raw(int quantityColumn) const
{
    qint64 raw = 0;
    if (!eof() && m_columns.at(quantityColumn).type == db::ColumnType::Currency
        && m_rows->wholeNumber(quantityColumn, raw))
        return Kg::fromRaw(raw);
    if (!eof() && m_rows->isNull(quantityColumn))
        return Kg();
    return rawQuantity(value(quantityColumn));
}

QString CheckRows::text(int column) const
{
    QByteArrayView bytes;
    if (!m_eof && hasColumn(column) && m_rows->utf8(column, m_columns.at(column).type, bytes))
        return QString::fromUtf8(bytes);
    const QVariant v = value(column);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

qint64 CheckRows::integer(int column, qint64 missing) const
{
    qint64 n = 0;
    // Only a Plain column is read directly; other storage goes through toLongLong(), and end of
    // rows or a column outside the query gives `missing`.
    if (!eof() && hasColumn(column) && m_columns.at(column).type == db::ColumnType::Plain) {
        if (m_rows->wholeNumber(column, n))
            return n;
        if (m_rows->isNull(column))
            return missing;
    }
    const QVariant v = value(column);
    return v.isValid() && !v.isNull() ? v.toLongLong() : missing;
}

bool CheckRows::isNull(int column) const
{
    // End of rows and a column outside the query count as null, which order() and number() rely on
    // before they touch the statement.
    return eof() || !hasColumn(column) || m_rows->isNull(column);
}

SqlOrder CheckRows::order(int column) const
{
    SqlOrder o;
    if (isNull(column))
        return o;
    qint64 n = 0;
    QByteArrayView bytes;
    // Integers and reals share rank 1 and compare by value, so 1.5 sorts before 2; texts compare
    // by UTF-8 bytes, so "B" (0x42) sorts before "a" (0x61).
    if (m_rows->wholeNumber(column, n)) {
        o.rank = 1;
        o.number = n;
    } else if (m_rows->utf8(column, m_columns.at(column).type, bytes)) {
        o.rank = 2;
        o.bytes = bytes.toByteArray();
    } else {
        const QVariant v = value(column);
        if (v.typeId() == QMetaType::Double) {
            o.rank = 1;
            o.number = v.toDouble();
        } else {
            o.rank = v.typeId() == QMetaType::QByteArray ? 3 : 2;
            o.bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        }
    }
    return o;
}

std::optional<qint64> CheckRows::whole(int column) const
{
    qint64 n = 0;
    if (!eof() && hasColumn(column) && m_rows->wholeNumber(column, n))
        return n;
    return std::nullopt;
}

std::optional<long double> CheckRows::number(int column) const
{
    if (const std::optional<qint64> n = whole(column))
        return *n;
    if (isNull(column))
        return std::nullopt;
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    return std::nullopt;
}

qint64 CheckContext::saID() const
{
    return report.current().saID;
}

CheckRows CheckContext::open(const QString &sql, qint64 key) const
{
    const QVariant param(key);
    // Without kept statements each call prepares its own statement; the key is the only bound
    // parameter.
    return statements ? CheckRows(*statements, sql, &param, 1) : CheckRows(cnn, sql, {param});
}

Kg kgOf(const CheckRows &rs, int quantityColumn, int unitColumn)
{
    return rs.kg(quantityColumn, unitColumn);
}

QString textOf(const CheckRows &rs, int column)
{
    return rs.text(column);
}

qint64 intOf(const CheckRows &rs, int column, qint64 missing)
{
    return rs.integer(column, missing);
}

bool isNullField(const CheckRows &rs, int column)
{
    return rs.isNull(column);
}

void scriviRighe(VerificaReport &report, std::initializer_list<const char *> lines)
{
    // Literals are decoded as UTF-8 for their accented letters; an empty one writes a blank line,
    // which callers use to close an entry.
    for (const char *line : lines)
        report.scriviRiga(QString::fromUtf8(line));
}

void confronto(VerificaReport &report, const char *label1, Kg v1, const char *label2, Kg v2)
{
    report.scriviConfronto(QString::fromUtf8(label1), v1, QString::fromUtf8(label2), v2);
}
