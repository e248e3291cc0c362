/*
 * Wraps one SQLite prepared statement of a Connection and converts values both ways between
 * QVariant and SQLite storage, choosing the conversion from a column's declared type. prepare()
 * takes a free statement of the same text from the connection's StatementCache or compiles one,
 * and release() either puts it back with its column list or finalizes it. A statement is used by
 * preparing it, binding values, stepping with next() or run(), reading values, and calling reset()
 * before binding again. Errors go to the connection, and m_failed stays set until prepare() or
 * reset().
 */
#include "platform/db/Statement.h"

#include "platform/db/Connection.h"
#include "platform/db/StatementCache.h"
#include "platform/text/Currency.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace db {

namespace {

// Shared by bindOne and value(), so a date-time written here reads back through the first format
// value() tries.
const char *const DateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// Bool counts as a number, and so isIntegral also treats it as integral.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isIntegral(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

} // namespace

// Matches the whole declared type, ignoring ASCII case: "currency" matches, but "CURRENCY(10)"
// gives Plain, as does the null declaration SQLite gives for an expression column.
ColumnType columnTypeFromDecl(const char *declType)
{
    if (!declType)
        return ColumnType::Plain;
    if (sqlite3_stricmp(declType, "CURRENCY") == 0)
        return ColumnType::Currency;
    if (sqlite3_stricmp(declType, "DATE") == 0)
        return ColumnType::Date;
    if (sqlite3_stricmp(declType, "DATETIME") == 0)
        return ColumnType::DateTime;
    if (sqlite3_stricmp(declType, "YESNO") == 0)
        return ColumnType::YesNo;
    return ColumnType::Plain;
}

QVariant coerceToColumn(const QVariant &value, ColumnType type)
{
    if (!value.isValid())
        return value;
    switch (type) {
    case ColumnType::Currency:
        if (value.userType() == qMetaTypeId<Currency>() || !isNumber(value))
            return value;
        if (isIntegral(value))
            return QVariant::fromValue(Currency::fromInt(value.toLongLong()));
        return QVariant::fromValue(Currency::fromDouble(value.toDouble()));
    case ColumnType::YesNo:
        if (isNumber(value))
            return QVariant(value.toLongLong() != 0 || value.toDouble() != 0.0);
        return value;
    case ColumnType::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return QVariant(value.toDateTime().date());
        return value;
    case ColumnType::DateTime:
        if (value.typeId() == QMetaType::QDate)
            return QVariant(value.toDate().startOfDay());
        return value;
    case ColumnType::Plain:
        break;
    }
    return value;
}

// The connection must outlive the statement, because release() and every error path use it.
Statement::Statement(Connection &connection)
    : m_connection(connection)
{
}

Statement::~Statement()
{
    release();
}

// m_home is set only for a statement that may be cached. A statement that changes the schema, or
// whose cache was dropped meanwhile, is therefore finalized here. The column list moves into the
// cache together with the statement, and the fields are then reset.
void Statement::release()
{
    if (!m_stmt)
        return;
    if (const auto cache = m_home.lock())
        cache->put(m_sql, KeptStatement{m_stmt, std::move(m_columns)});
    else
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_columns = ResultColumns();
    m_home.reset();
}

// Always returns false, which makes the `rc == SQLITE_OK || fail(rc)` pattern work. Masking the
// low byte maps an extended result code to its primary code, so an extended SQLITE_SCHEMA also
// drops the cache.
bool Statement::fail(int rc)
{
    m_failed = true;
    m_connection.setError(m_connection.takeSqliteError());
    if ((rc & 0xff) == SQLITE_SCHEMA)
        m_connection.dropStatementCache();
    return false;
}

bool Statement::prepare(const QString &sql)
{
    release();
    m_failed = false;
    m_changesSchema = false;
    if (!m_connection.isOpen()) {
        m_failed = true;
        m_connection.setError(sqliteError(SQLITE_MISUSE, QStringLiteral("Database non aperto.")));
        return false;
    }
    // A cached statement returns here with m_changesSchema false. That holds because statements
    // that change the schema never enter the cache.
    std::shared_ptr<StatementCache> cache = m_connection.statementCache().lock();
    if (cache) {
        KeptStatement kept = cache->take(sql);
        if (kept.stmt) {
            m_stmt = kept.stmt;
            m_columns = std::move(kept.columns);
            m_sql = sql;
            m_home = cache;
            return true;
        }
    }
    if (!compile(sql))
        return false;
    m_changesSchema = m_connection.preparedChangesSchema();
    // A schema-changing statement gets no m_home, so release() finalizes it. The cache is dropped
    // now because its statements were compiled for the old schema.
    if (m_changesSchema) {
        m_connection.dropStatementCache();
    } else if (cache) {
        m_sql = sql;
        m_home = cache;
    }
    return true;
}

// Text made only of whitespace or comments compiles with SQLITE_OK but a null statement, which is
// reported separately. The tail scan accepts "SELECT 1;;\n" but rejects "SELECT 1; SELECT 2". On
// that rejection m_stmt stays set without m_home, so release() later finalizes it.
bool Statement::compile(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    const char *tail = nullptr;
    m_connection.startPrepare();
    const int rc = sqlite3_prepare_v2(m_connection.handle(), text.constData(), int(text.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK)
        return fail(rc);
    if (!m_stmt) {
        m_failed = true;
        m_connection.setError(sqliteError(SQLITE_MISUSE, QStringLiteral("Istruzione SQL vuota.")));
        return false;
    }
    for (const char *p = tail; p && *p; ++p) {
        if (!std::strchr(" \t\r\n;", *p)) {
            m_failed = true;
            m_connection.setError(sqliteError(SQLITE_MISUSE,
                                              QStringLiteral("Più di un'istruzione SQL in un solo testo.")));
            return false;
        }
    }
    return true;
}

bool Statement::bind(const QVariantList &params)
{
    return bind(params.constData(), params.size());
}

// The count must equal the highest parameter index: a statement with two placeholders given three
// values fails with SQLITE_RANGE before anything is bound. Parameters are 1-based, hence i + 1.
// The first failing bind stops the loop and leaves the earlier parameters bound.
bool Statement::bind(const QVariant *params, qsizetype count)
{
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != count) {
        m_failed = true;
        m_connection.setError(sqliteError(SQLITE_RANGE,
            QStringLiteral("L'istruzione SQL attende %1 valori, ne ha ricevuti %2.")
                .arg(expected).arg(count)));
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int rc = bindOne(i + 1, params[i]);
        if (rc != SQLITE_OK)
            return fail(rc);
    }
    return true;
}

bool Statement::bindValue(int parameter, const QVariant &value)
{
    const int rc = bindOne(parameter, value);
    return rc == SQLITE_OK || fail(rc);
}

// Reads the current row of `from`, so `from` must be on a row. The value keeps its storage class
// and bypasses bindOne's conversions.
bool Statement::bindColumn(int parameter, const Statement &from, int column)
{
    const int rc = sqlite3_bind_value(m_stmt, parameter, sqlite3_column_value(from.m_stmt, column));
    return rc == SQLITE_OK || fail(rc);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so `value` need not outlive the call.
bool Statement::bindStored(int parameter, const StoredValue &value)
{
    int rc = SQLITE_OK;
    switch (value.storage) {
    case StoredValue::Null: rc = sqlite3_bind_null(m_stmt, parameter); break;
    case StoredValue::Integer: rc = sqlite3_bind_int64(m_stmt, parameter, value.integer); break;
    case StoredValue::Real: rc = sqlite3_bind_double(m_stmt, parameter, value.real); break;
    case StoredValue::Text:
        rc = sqlite3_bind_text64(m_stmt, parameter, value.bytes.constData(), sqlite3_uint64(value.bytes.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    case StoredValue::Blob:
        rc = sqlite3_bind_blob64(m_stmt, parameter, value.bytes.constData(), sqlite3_uint64(value.bytes.size()),
                                 SQLITE_TRANSIENT);
        break;
    }
    return rc == SQLITE_OK || fail(rc);
}

// The order of the tests matters. Currency is a user type and binds its raw integer. Bool is
// tested before isIntegral, which would otherwise bind it as 1. Here true is stored as -1, which
// value() still reads as true in a YesNo column. Invalid dates bind NULL, and any other type binds
// its toString() as UTF-8 text.
int Statement::bindOne(int n, const QVariant &v)
{
    if (!v.isValid())
        return sqlite3_bind_null(m_stmt, n);
    if (v.userType() == qMetaTypeId<Currency>())
        return sqlite3_bind_int64(m_stmt, n, v.value<Currency>().raw());
    if (v.typeId() == QMetaType::Bool)
        return sqlite3_bind_int(m_stmt, n, v.toBool() ? -1 : 0);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return sqlite3_bind_double(m_stmt, n, v.toDouble());
    if (isIntegral(v))
        return sqlite3_bind_int64(m_stmt, n, v.toLongLong());
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = v.toDate();
        return d.isValid() ? sqlite3_bind_text(m_stmt, n, d.toString(Qt::ISODate).toUtf8().constData(), -1,
                                               SQLITE_TRANSIENT)
                           : sqlite3_bind_null(m_stmt, n);
    }
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? sqlite3_bind_text(m_stmt, n, dt.toString(QLatin1String(DateTimeFormat)).toUtf8().constData(),
                                                -1, SQLITE_TRANSIENT)
                            : sqlite3_bind_null(m_stmt, n);
    }
    if (v.typeId() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob64(m_stmt, n, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    const QByteArray s = v.toString().toUtf8();
    return sqlite3_bind_text64(m_stmt, n, s.constData(), sqlite3_uint64(s.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// While the connection refuses, nothing is stepped and no error text is set here. Any other result
// that is not a row goes through fail().
bool Statement::next()
{
    if (m_connection.refuseWhileLost()) {
        m_failed = true;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(rc);
    // Statements kept from before the change go.
    if (m_changesSchema)
        m_connection.dropStatementCache();
    return false;
}

// m_failed also keeps an earlier bind failure, because only prepare() and reset() clear it.
bool Statement::run()
{
    while (next()) {
    }
    return !m_failed;
}

void Statement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    m_failed = false;
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

ColumnType Statement::columnType(int i) const
{
    return columnTypeFromDecl(sqlite3_column_decltype(m_stmt, i));
}

QString Statement::originTable(int i) const
{
    return QString::fromUtf8(sqlite3_column_table_name(m_stmt, i));
}

QString Statement::originColumn(int i) const
{
    return QString::fromUtf8(sqlite3_column_origin_name(m_stmt, i));
}

// The list is reused while SQLite's recompile count is unchanged; the initial -1 never matches a
// real count, so the first call always reads. A schema change makes SQLite recompile at the next
// step, the count rises, and the list is read again. The serial counter is static and shared by
// every Statement.
const QList<ColumnInfo> &Statement::columns()
{
    const int reprepared = sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (m_columns.reprepared == reprepared)
        return m_columns.list;
    m_columns.list.clear();
    const int count = columnCount();
    m_columns.list.reserve(count);
    for (int i = 0; i < count; ++i)
        m_columns.list.append(ColumnInfo{columnName(i), columnType(i), originTable(i), originColumn(i)});
    m_columns.reprepared = reprepared;
    static std::atomic<quint64> serials{0};
    m_columns.serial = ++serials;
    return m_columns.list;
}

// The accessors below take the column's value once and read it through the value
// functions: each sqlite3_column_* call looks the column up again.
bool Statement::isNull(int i) const
{
    return sqlite3_value_type(sqlite3_column_value(m_stmt, i)) == SQLITE_NULL;
}

bool Statement::wholeNumber(int i, qint64 &number) const
{
    return storage(i, number) == Storage::Integer;
}

// `number` is written only for an integer; otherwise it keeps the caller's value.
Storage Statement::storage(int i, qint64 &number) const
{
    sqlite3_value *v = sqlite3_column_value(m_stmt, i);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return Storage::Null;
    case SQLITE_INTEGER:
        number = sqlite3_value_int64(v);
        return Storage::Integer;
    default:
        return Storage::Other;
    }
}

// sqlite3_value_text is called before sqlite3_value_bytes so that the byte count is that of the
// UTF-8 text. A NULL keeps the default Null class.
StoredValue Statement::stored(int i) const
{
    sqlite3_value *v = sqlite3_column_value(m_stmt, i);
    StoredValue out;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        out.storage = StoredValue::Integer;
        out.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        out.storage = StoredValue::Real;
        out.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
        out.storage = StoredValue::Text;
        out.bytes = QByteArray(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
        break;
    case SQLITE_BLOB:
        out.storage = StoredValue::Blob;
        out.bytes = QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        break;
    default:
        break;
    }
    return out;
}

// The view points into SQLite's memory. Date columns are refused because value() parses their text
// instead of returning it as it is.
bool Statement::utf8(int i, ColumnType type, QByteArrayView &bytes) const
{
    if (type == ColumnType::Date || type == ColumnType::DateTime)
        return false;
    sqlite3_value *v = sqlite3_column_value(m_stmt, i);
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    bytes = QByteArrayView(text, sqlite3_value_bytes(v));
    return true;
}

// The text is decoded once and shared by the date parsing and the fallback. A typed case that
// cannot convert breaks to the fallback, which goes by storage class; for example, a TEXT value in
// a Currency column comes back as a QString.
QVariant Statement::value(int i, ColumnType type) const
{
    sqlite3_value *v = sqlite3_column_value(m_stmt, i);
    const int storage = sqlite3_value_type(v);
    if (storage == SQLITE_NULL)
        return QVariant();

    QString text;
    if (storage == SQLITE_TEXT)
        text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));

    switch (type) {
    case ColumnType::Currency:
        if (storage == SQLITE_INTEGER)
            return QVariant::fromValue(Currency::fromRaw(sqlite3_value_int64(v)));
        // Rounded to the nearest raw unit, with halves going away from zero: 2.5 gives 3.
        if (storage == SQLITE_FLOAT)
            return QVariant::fromValue(Currency::fromRaw(std::llround(sqlite3_value_double(v))));
        break;
    case ColumnType::YesNo:
        // Integers are read as double too, so -1 and 1 give true and 0 gives false.
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return QVariant(sqlite3_value_double(v) != 0.0);
        break;
    case ColumnType::Date:
        if (storage == SQLITE_TEXT) {
            // Only the first ten characters are parsed, so a date-time text reads as its date.
            const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
            if (d.isValid())
                return QVariant(d);
        }
        break;
    case ColumnType::DateTime:
        if (storage == SQLITE_TEXT) {
            // Three formats are tried in turn: DateTimeFormat, then ISO date-time, then an ISO
            // date taken at the start of its day. Text that matches none of them comes back as a
            // string.
            QDateTime dt = QDateTime::fromString(text, QLatin1String(DateTimeFormat));
            if (!dt.isValid())
                dt = QDateTime::fromString(text, Qt::ISODate);
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(text, Qt::ISODate);
                if (d.isValid())
                    dt = d.startOfDay();
            }
            if (dt.isValid())
                return QVariant(dt);
        }
        break;
    case ColumnType::Plain:
        break;
    }

    switch (storage) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant(text);
    }
}

} // namespace db
