#pragma once

#include "platform/db/ColumnInfo.h"
#include "platform/db/StoredValue.h"
#include "platform/text/ErrorInfo.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {

class Connection;

enum class LockType { ReadOnly = 1, Optimistic = 3 };

// The error number of an update refused because another program changed the row
// since the recordset read it.
inline constexpr int RowChangedError = 4 | (100 << 8);
// That refusal for a row of `table`, with its text; for the savers that compare rows
// read earlier themselves.
ErrorInfo rowChangedError(const QString &table);

// A static, client-side recordset: opening runs the query and keeps every row in
// memory, so the count is exact, positions are stable and bookmarks are numbers
// that survive moves, additions and deletions of other rows.
//
// Fields are found by name without regard to case. A null is an invalid QVariant;
// columns declared CURRENCY, DATE, DATETIME and YESNO come out as Currency, QDate,
// QDateTime and bool; computed columns come out as SQLite gives them (an integer,
// a real or a text), and their caller converts them.
//
// With LockType::Optimistic a recordset whose columns all come from one table
// can add, update and delete rows of that table through its key (the table's
// primary key, which must be among the columns). Writes happen at update() and
// deleteRecord(); a move drops pending changes. An update or delete whose row is
// no longer in the table fails. Updates are optimistic: an update writes only
// where the row still holds, in every column it writes, the value as stored when
// the recordset last read the row (by the byte: a change of case counts); a row
// changed since fails with RowChangedError and nothing is written. A delete goes
// by the key alone.
//
// The connection must outlive the recordset.
class Recordset
{
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset &) = delete;
    Recordset &operator=(const Recordset &) = delete;

    // Runs the query and keeps its rows, positioned on the first. On failure the
    // recordset stays closed and lastError() tells why.
    bool open(Connection &connection, const QString &sql, const QVariantList &params = {},
              LockType lock = LockType::ReadOnly);
    void close();
    bool isOpen() const { return m_connection != nullptr; }
    // The connection the recordset was opened on; null when closed.
    Connection *connection() const { return m_connection; }
    // Runs the same query again, positioned on the first row.
    bool requery();

    int recordCount() const { return int(m_rows.size()); }
    bool eof() const;
    bool bof() const;

    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();

    // 1-based position of the current row; -1 when there is none (BOF, EOF, a new
    // row being added, the row just deleted).
    int absolutePosition() const;
    bool setAbsolutePosition(int position);
    // The current row's bookmark, never 0; 0 when there is no current row.
    qint64 bookmark() const;
    // Goes back to the row of a bookmark; false when that row is gone.
    bool setBookmark(qint64 bookmark);
    // From the current row on (forward) or back (backward), the first row whose field
    // equals the value (texts without regard to case). Not found: EOF, or BOF backward.
    bool find(const QString &field, const QVariant &value, bool forward = true);

    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int index) const;
    // Index of a field, -1 when none has the name.
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    // The current row's value (including unsaved changes); invalid when there is no
    // current row or no such field.
    QVariant value(const QString &field) const;
    QVariant value(int index) const;
    // The current row's value as the table stored it when last read (Optimistic
    // only; null otherwise).
    StoredValue stored(const QString &field) const;

    // The rows as they are now, to go back to once a transaction that wrote through
    // the recordset rolled back: unlike requery(), the rows keep the values they
    // were read with, so a row another program changed since stays refused.
private:
    struct Row
    {
        qint64 bookmark = 0;
        QVariantList values;
        QList<StoredValue> stored; // as read (Optimistic only)
    };

public:
    class Snapshot
    {
        friend class Recordset;
        QList<Row> rows;
        qsizetype pos = 0;
        bool deletedCurrent = false;
        qint64 nextBookmark = 1;
    };
    Snapshot snapshot() const;
    // Back to a snapshot of this recordset's current query; pending changes dropped.
    void restore(const Snapshot &snapshot);

    // Editing (Optimistic only). A refused value fails the update() that follows
    // with its reason, a field the recordset lacks reviewed by the connection as a
    // name the file lacks; nothing is written.
    bool setValue(const QString &field, const QVariant &value);
    // Starts a new row; it joins the recordset, at the end, with update().
    bool addNew();
    // Writes the new row or the changed fields; the row is then read back from the
    // table (the new key, defaults). False with the error when the write fails.
    bool update();
    void cancelUpdate();
    bool isEditing() const { return m_editing; }
    bool isAdding() const { return m_adding; }
    // Deletes the current row from the table and from the recordset. The deleted row
    // stays current until a move: moveNext() goes to the row that followed it,
    // movePrevious() to the one before.
    bool deleteRecord();
    // Reads the current row again from the table.
    bool resync();

    ErrorInfo lastError() const { return m_error; }

private:
    bool hasRow() const;
    bool fail(const ErrorInfo &error);
    bool failHere(int code, const QString &description);
    // Fails a setValue, remembered for the update.
    bool refuse(const ErrorInfo &error);
    bool checkEditable();
    void dropEdit();
    void findEditTable();
    // Reads the recordset's columns of one table row into `values`; false when none.
    bool readBack(const QString &where, const QVariantList &params, Row &row);
    // After an update that changed no row: the row gone, or changed by another program.
    bool failUnchanged(const QVariantList &key);
    QVariantList keyValues(const QVariantList &values) const;
    QString keyWhere() const;

    Connection *m_connection = nullptr;
    QString m_sql;
    QVariantList m_params;
    LockType m_lock = LockType::ReadOnly;

    QList<ColumnInfo> m_columns;
    QList<Row> m_rows;
    qsizetype m_pos = 0;
    bool m_deletedCurrent = false;
    qint64 m_nextBookmark = 1;

    // Editing: the table, its key columns (indexes into m_columns) and the pending row.
    QString m_table;
    QList<int> m_keyColumns;
    QString m_notEditable;
    bool m_editing = false;
    bool m_adding = false;
    QVariantList m_buffer;
    QList<bool> m_changed;
    // The first value refused since the edit began; whether for a field it lacks.
    ErrorInfo m_refused;
    bool m_refusedField = false;

    ErrorInfo m_error;
};

} // namespace db
