/*
 * Walks a query's rows forward through one Statement, reading each value from it on demand instead
 * of storing rows. open() clears every field, prepares and binds, takes the first step and only
 * then copies the columns and their serial. moveNext() steps on until the end, and the accessors
 * read the current row by column index.
 */
#include "platform/db/Cursor.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

namespace db {

Cursor::Cursor() = default;
Cursor::~Cursor() = default;

// A failed open leaves m_st empty and m_eof true: eof() is true, value() is invalid, failed() is
// false, and the error is only in lastError().
bool Cursor::open(Connection &connection, const QString &sql, const QVariantList &params,
                     ErrorInfo *failure)
{
    // The statement before goes back to the connection's cache first.
    m_st.reset();
    m_columns.clear();
    m_serial = 0;
    m_eof = true;
    m_error = ErrorInfo();
    m_failure = failure;
    m_connection = &connection;
    auto st = std::make_unique<Statement>(connection);
    if (!st->prepare(sql) || !st->bind(params)) {
        m_error = connection.lastError();
        return false;
    }
    // The columns after the first step: a statement taken from the cache is compiled
    // again there when the schema changed since.
    const bool row = st->next();
    if (st->failed()) {
        m_error = connection.lastError();
        return false;
    }
    m_columns = st->columns();
    m_serial = st->columnsSerial();
    m_eof = !row;
    // The statement is kept only after a first step without failure.
    m_st = std::move(st);
    return true;
}

void Cursor::moveNext()
{
    if (m_eof)
        return;
    m_eof = !m_st->next();
    // A stepping failure is copied only into a caller's ErrorInfo that holds no error yet, so the
    // first one stays.
    if (m_st->failed() && m_failure && !m_failure->isError())
        *m_failure = m_connection->lastError();
}

QString Cursor::fieldName(int index) const
{
    return index >= 0 && index < m_columns.size() ? m_columns.at(index).name : QString();
}

// Linear search. The first matching column wins, so of two columns with the same name the lower
// index is returned.
int Cursor::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString &column = m_columns.at(i).name;
        if (sameFieldName(column, name))
            return i;
    }
    return -1;
}

QVariant Cursor::value(int index) const
{
    if (m_eof || index < 0 || index >= m_columns.size())
        return QVariant();
    return m_st->value(index, m_columns.at(index).type);
}

bool Cursor::failed() const
{
    return m_st && m_st->failed();
}

bool Cursor::isNull(int index) const
{
    return m_st->isNull(index);
}

bool Cursor::wholeNumber(int index, qint64 &number) const
{
    return m_st->wholeNumber(index, number);
}

Storage Cursor::storage(int index, qint64 &number) const
{
    return m_st->storage(index, number);
}

bool Cursor::utf8(int index, QByteArrayView &bytes) const
{
    return !m_eof && index >= 0 && index < m_columns.size() && m_st->utf8(index, m_columns.at(index).type, bytes);
}

} // namespace db
