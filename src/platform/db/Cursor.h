#pragma once

#include "platform/db/ColumnInfo.h"
#include "platform/text/ErrorInfo.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace db {

class Connection;
class Statement;

// A query's rows walked forward once, each value read from the statement when asked
// for: what a record set gives, without keeping the rows. Values and field names are
// those a db::Recordset gives. A failure while stepping ends the walk: failed() tells,
// the connection holds the error, and `*failure` (when given) keeps the first one.
class Cursor
{
public:
    Cursor();
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Runs the query to its first row; false with lastError() when it cannot.
    bool open(Connection &connection, const QString &sql, const QVariantList &params,
              ErrorInfo *failure = nullptr);
    bool eof() const { return m_eof; }
    void moveNext();
    // Whether the last step failed.
    bool failed() const;

    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int index) const;
    // Index of a field (by name without regard to case), -1 when none has the name.
    int fieldIndex(const QString &name) const;
    // The current row's value; invalid at the end or for no such field.
    QVariant value(int index) const;
    QVariant value(const QString &field) const { return value(fieldIndex(field)); }
    // The current row's columns as stored, without a QVariant (not at the end).
    const QList<ColumnInfo> &columns() const { return m_columns; }
    bool isNull(int index) const;
    bool wholeNumber(int index, qint64 &number) const;
    Storage storage(int index, qint64 &number) const;
    // The current row's text in UTF-8, without a copy (valid until moveNext()), when
    // value() gives it as text as it is stored; false otherwise.
    bool utf8(int index, QByteArrayView &bytes) const;
    // Changes whenever the columns may have: an index found by name stays good while
    // this stays the same, across the opens of one query text too.
    quint64 columnsSerial() const { return m_serial; }

    const ErrorInfo &lastError() const { return m_error; }

private:
    std::unique_ptr<Statement> m_st;
    QList<ColumnInfo> m_columns;
    quint64 m_serial = 0;
    bool m_eof = true;
    ErrorInfo m_error;
    ErrorInfo *m_failure = nullptr;
    Connection *m_connection = nullptr;
};

} // namespace db
