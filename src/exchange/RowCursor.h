#pragma once

#include "platform/db/ColumnInfo.h"
#include "platform/text/ErrorInfo.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace db {
class Connection;
class Statement;
} // namespace db

// A query's rows walked forward, each value read from the statement when asked for:
// the part of a record set the writer uses, without keeping the rows. Values and
// field names are those a db::Recordset gives. A failure while stepping ends the
// walk and stays in `*failure` until the caller looks.
class RowCursor
{
public:
    RowCursor();
    ~RowCursor();
    RowCursor(const RowCursor &) = delete;
    RowCursor &operator=(const RowCursor &) = delete;

    // Runs the query to its first row; false with lastError() when it cannot.
    bool open(db::Connection &connection, const QString &sql, const QVariantList &params,
              ErrorInfo *failure);
    bool eof() const { return m_eof; }
    void moveNext();

    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int index) const;
    // Whether the field at `index` has exactly this name.
    bool isNamed(int index, const QString &name) const
    {
        return index >= 0 && index < m_columns.size() && m_columns.at(index).name == name;
    }
    // Index of a field (by name without regard to case), -1 when none has the name.
    int fieldIndex(const QString &name) const;
    // The current row's value; invalid at the end or for no such field.
    QVariant value(int index) const;
    QVariant value(const QString &field) const { return value(fieldIndex(field)); }

    const ErrorInfo &lastError() const { return m_error; }

private:
    std::unique_ptr<db::Statement> m_st;
    QList<db::ColumnInfo> m_columns;
    bool m_eof = true;
    ErrorInfo m_error;
    ErrorInfo *m_failure = nullptr;
    db::Connection *m_connection = nullptr;
};
