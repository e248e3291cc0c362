#pragma once

// One prepared statement and the conversions between QVariant and SQLite's values:
// the layer under Recordset, and a forward-only reader for code that only walks
// its rows once.

#include "platform/db/ColumnInfo.h"
#include "platform/db/StoredValue.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3_stmt;

namespace db {

class Connection;
class StatementCache;

ColumnType columnTypeFromDecl(const char *declType);
// A value turned into the column's type: numbers into Currency or bool,
// date-times into dates; anything else as it is.
QVariant coerceToColumn(const QVariant &value, ColumnType type);

// A statement's result columns as read, with SQLite's count of the statement's
// recompilations then: a schema changed since makes them read again. `serial` is
// new at each reading, in the whole process: a reader that found its columns by
// name may keep their indexes while the serial stays the same.
struct ResultColumns
{
    QList<ColumnInfo> list;
    int reprepared = -1;
    quint64 serial = 0;
};

class Statement
{
public:
    explicit Statement(Connection &connection);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Prepares one statement, or takes a free one of the same text from the
    // connection's cache, where it goes back at destruction; text after it other
    // than blanks and ";" is an error. Failures set the connection's error.
    bool prepare(const QString &sql);
    bool bind(const QVariantList &params);
    // The same from `count` values in a row, bound by position.
    bool bind(const QVariant *params, qsizetype count);
    // One parameter (numbered from 1): a value as bind() takes it, or the current
    // row's value of a column of another statement as SQLite holds it, without a
    // conversion. Each call binds one parameter and leaves the others as they are.
    bool bindValue(int parameter, const QVariant &value);
    bool bindColumn(int parameter, const Statement &from, int column);
    // One parameter bound to a value as it was stored, with its storage class.
    bool bindStored(int parameter, const StoredValue &value);
    // Moves to the next row: true on a row, false at the end or on error (see failed()).
    bool next();
    bool failed() const { return m_failed; }
    // Steps to the end; false on error.
    bool run();
    // Back to before the first step, values unbound, ready to bind again.
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    ColumnType columnType(int i) const;
    // The table and column a result column comes from; empty for an expression.
    QString originTable(int i) const;
    QString originColumn(int i) const;
    // Every result column, read once per compilation of the statement and kept with
    // it in the cache; valid after the first step (which may compile it again).
    const QList<ColumnInfo> &columns();
    // The serial of the columns columns() gave last.
    quint64 columnsSerial() const { return m_columns.serial; }
    QVariant value(int i, ColumnType type) const;
    QVariant value(int i) const { return value(i, columnType(i)); }
    // The current row's value as SQLite holds it, unconverted.
    StoredValue stored(int i) const;
    // The current row's value of a column as SQLite holds it, for readers that
    // take the common cases without a QVariant: whether it is null, and the whole
    // number it holds when it is stored as one (false otherwise).
    bool isNull(int i) const;
    bool wholeNumber(int i, qint64 &number) const;
    // Whether the value is null, a whole number (then in `number`) or anything else.
    Storage storage(int i, qint64 &number) const;
    // The current row's text as SQLite holds it, in UTF-8 and without a copy (valid
    // until the next step), when value() gives it as it is: stored as text in a
    // column that is not a date. False otherwise, the bytes left alone.
    bool utf8(int i, ColumnType type, QByteArrayView &bytes) const;

private:
    bool fail(int rc);
    int bindOne(int parameter, const QVariant &value);
    bool compile(const QString &sql);
    // Back to the cache it came from, or finalized.
    void release();

    Connection &m_connection;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_failed = false;
    QString m_sql;
    ResultColumns m_columns;
    std::weak_ptr<StatementCache> m_home; // expired: finalize rather than keep
    bool m_changesSchema = false;
};

} // namespace db
