/*
 * Opens a prepared statement on a connection and steps it to its first row, so the column list is
 * known before any value is read. After that, moveNext() advances the statement and value() reads
 * from the live statement for the current row only. open() must come first: until it succeeds,
 * eof() is true and every value() is invalid. Errors from prepare, bind or the first step land in
 * lastError(). Failures in later steps go only to the caller's failure record.
 */
#include "exchange/RowCursor.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

RowCursor::RowCursor() = default;
RowCursor::~RowCursor() = default;

bool RowCursor::open(db::Connection &connection, const QString &sql, const QVariantList &params,
                     ErrorInfo *failure)
{
    // The statement before goes back to the connection's cache first.
    m_st.reset();
    m_columns.clear();
    // A failed open leaves the cursor at its end with no columns, so moveNext() and value() do
    // nothing afterwards.
    m_eof = true;
    m_error = ErrorInfo();
    m_failure = failure;
    m_connection = &connection;
    auto st = std::make_unique<db::Statement>(connection);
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
    // A query with no rows still opens: eof() is true at once, but the columns are kept, so
    // fieldName() and fieldIndex() still work.
    m_eof = !row;
    m_st = std::move(st);
    return true;
}

void RowCursor::moveNext()
{
    if (m_eof)
        return;
    m_eof = !m_st->next();
    // Only the first step failure is kept: an error already in *m_failure is never overwritten,
    // and a null failure pointer drops it.
    if (m_st->failed() && m_failure && !m_failure->isError())
        *m_failure = m_connection->lastError();
}

QString RowCursor::fieldName(int index) const
{
    return index >= 0 && index < m_columns.size() ? m_columns.at(index).name : QString();
}

int RowCursor::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString &column = m_columns.at(i).name;
        // Comparing lengths first rejects most names cheaply before the case-insensitive
        // comparison.
        if (column.size() == name.size() && column.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant RowCursor::value(int index) const
{
    if (m_eof || index < 0 || index >= m_columns.size())
        return QVariant();
    return m_st->value(index, m_columns.at(index).type);
}
