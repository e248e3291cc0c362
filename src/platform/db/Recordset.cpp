/*
 * Keeps the rows of one query in memory and moves a position over them; optimistic recordsets also
 * write edits back to the one table their columns come from. open() reads every row, plus the
 * values as stored when optimistic. findEditTable() then settles the table and its key columns, or
 * records why writes are refused. setValue() and addNew() fill a buffer, which update() turns into
 * an INSERT or a guarded UPDATE; readBack() then replaces the row with what the table holds.
 * Errors reach m_error through fail(), and m_pos runs from -1 (BOF) to the row count (EOF).
 */
#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "platform/text/Currency.h"

#include <sqlite3.h>

namespace db {

namespace {

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString;
}

// A value that is already a Currency is kept; anything else is coerced as a currency column would
// coerce it. A value that cannot be coerced compares as a default Currency.
Currency toCurrency(const QVariant &v)
{
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    const QVariant c = coerceToColumn(v, ColumnType::Currency);
    return c.userType() == qMetaTypeId<Currency>() ? c.value<Currency>() : Currency();
}

// Equality for find(). A null equals only a null. If either side is text, both are compared as
// strings without case, so 5 and "5" are equal. If either side is a Currency, both go through
// toCurrency(). Otherwise QVariant equality applies.
bool valuesEqual(const QVariant &a, const QVariant &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    if (isText(a) || isText(b))
        return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
    if (a.userType() == qMetaTypeId<Currency>() || b.userType() == qMetaTypeId<Currency>())
        return toCurrency(a) == toCurrency(b);
    return a == b;
}

const QString NoCurrentRow = QStringLiteral("Nessuna riga corrente nel recordset.");

} // namespace

// Equal without regard to case. Case folding keeps lengths; ASCII letters are folded
// here, and from the first other difference on Qt compares.
bool sameFieldName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        // The prefix already matched, so the rest of both strings is handed to Qt's comparison.
        if (x >= 0x80 || y >= 0x80)
            return a.sliced(i).compare(b.sliced(i), Qt::CaseInsensitive) == 0;
        // Setting bit 0x20 lowers ASCII capitals. The range check stops "@" (0x40) and "`" (0x60),
        // which differ only in that bit, from counting as equal: both become 0x60, which is
        // outside a..z.
        const char16_t lower = x | 0x20;
        if (lower != (y | 0x20) || lower < u'a' || lower > u'z')
            return false;
    }
    return true;
}

ErrorInfo rowChangedError(const QString &table)
{
    return sqliteError(RowChangedError,
                       QStringLiteral("Impossibile salvare: un altro programma ha modificato questi dati (tabella %1) "
                                      "dopo che sono stati letti. Chiudere la finestra e riaprirla per vederli.")
                           .arg(table));
}

Recordset::Recordset() = default;

Recordset::~Recordset() = default;

// Returns false so that callers can write `return fail(...)`.
bool Recordset::fail(const ErrorInfo &error)
{
    m_error = error;
    return false;
}

bool Recordset::failHere(int code, const QString &description)
{
    return fail(sqliteError(code, description));
}

bool Recordset::open(Connection &connection, const QString &sql, const QVariantList &params, LockType lock)
{
    // Closing first means a failed open leaves the recordset closed, with its old rows gone.
    close();
    m_error = ErrorInfo();

    Statement st(connection);
    if (!st.prepare(sql) || !st.bind(params))
        return fail(connection.lastError());

    // The columns after the first step: a statement taken from the cache is compiled
    // again there when the schema changed since.
    bool more = st.next();
    // Taken after the first step, because the statement may be recompiled at that step.
    QList<ColumnInfo> columns = st.columns();

    // Stored values are kept only when optimistic, since only update() compares against them.
    const bool keepStored = lock == LockType::Optimistic;
    QList<Row> rows;
    // Bookmarks start at 1, so 0 can mean "no row". For example, three rows get 1, 2 and 3, and
    // m_nextBookmark becomes 4, the bookmark of the next row added.
    qint64 bookmark = 1;
    for (; more; more = st.next()) {
        Row row;
        row.bookmark = bookmark++;
        row.values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.values.append(st.value(i, columns.at(i).type));
        if (keepStored) {
            row.stored.reserve(columns.size());
            for (int i = 0; i < columns.size(); ++i)
                row.stored.append(st.stored(i));
        }
        rows.append(std::move(row));
    }
    // The loop ends both at the last row and on an error; failed() tells the two apart.
    if (st.failed())
        return fail(connection.lastError());

    // Members are set only once every row has been read.
    m_connection = &connection;
    m_sql = sql;
    m_params = params;
    m_lock = lock;
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    m_nextBookmark = bookmark;
    m_pos = 0;
    if (lock == LockType::Optimistic)
        findEditTable();
    return true;
}

void Recordset::close()
{
    m_connection = nullptr;
    m_sql.clear();
    m_params.clear();
    m_columns.clear();
    m_rows.clear();
    m_pos = 0;
    m_deletedCurrent = false;
    m_table.clear();
    m_keyColumns.clear();
    m_notEditable.clear();
    dropEdit();
}

bool Recordset::requery()
{
    if (!isOpen())
        return failHere(SQLITE_MISUSE, QStringLiteral("Recordset non aperto."));
    // Copies are taken because open() begins with close(), which nulls m_connection and clears
    // m_sql and m_params.
    Connection &connection = *m_connection;
    const QString sql = m_sql;
    const QVariantList params = m_params;
    return open(connection, sql, params, m_lock);
}

void Recordset::findEditTable()
{
    for (const ColumnInfo &c : std::as_const(m_columns)) {
        if (c.table.isEmpty()) {
            m_notEditable = QStringLiteral("La colonna %1 non appartiene a una tabella.").arg(c.name);
            return;
        }
        if (m_table.isEmpty())
            m_table = c.table;
        else if (c.table.compare(m_table, Qt::CaseInsensitive) != 0) {
            m_notEditable = QStringLiteral("Il recordset legge più di una tabella.");
            return;
        }
    }
    if (m_table.isEmpty()) {
        m_notEditable = QStringLiteral("Il recordset non ha colonne.");
        return;
    }

    Statement st(*m_connection);
    if (!st.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"))
        || !st.bind({m_table})) {
        m_notEditable = m_connection->lastError().description;
        return;
    }
    while (st.next()) {
        const QString key = st.value(0).toString();
        int found = -1;
        for (int i = 0; i < m_columns.size() && found < 0; ++i) {
            if (m_columns.at(i).origin.compare(key, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0) {
            m_notEditable = QStringLiteral("La chiave %1 della tabella %2 non è tra le colonne del recordset.")
                                .arg(key, m_table);
            return;
        }
        m_keyColumns.append(found);
    }
    if (m_keyColumns.isEmpty())
        m_notEditable = QStringLiteral("La tabella %1 non ha chiave.").arg(m_table);
}

bool Recordset::hasRow() const
{
    // There is no current row while adding, just after a delete, at BOF (-1) or at EOF (the row
    // count).
    return !m_adding && !m_deletedCurrent && m_pos >= 0 && m_pos < m_rows.size();
}

// While a deleted row is current, eof() is false unless no rows remain. For example, deleting the
// last of three rows leaves m_pos at 2, equal to the new count, yet eof() stays false until a
// move.
bool Recordset::eof() const
{
    if (m_adding)
        return false;
    if (m_rows.isEmpty())
        return true;
    return !m_deletedCurrent && m_pos >= m_rows.size();
}

bool Recordset::bof() const
{
    if (m_adding)
        return false;
    if (m_rows.isEmpty())
        return true;
    return !m_deletedCurrent && m_pos < 0;
}

// Every move calls this, so pending changes and a remembered refusal are lost on moving.
void Recordset::dropEdit()
{
    m_editing = false;
    m_adding = false;
    m_buffer.clear();
    m_changed.clear();
    m_refused = ErrorInfo();
    m_refusedField = false;
}

bool Recordset::moveFirst()
{
    dropEdit();
    m_deletedCurrent = false;
    m_pos = 0;
    return hasRow();
}

bool Recordset::moveLast()
{
    dropEdit();
    m_deletedCurrent = false;
    // With no rows, 0 equals the count, so the recordset is at EOF.
    m_pos = m_rows.isEmpty() ? 0 : m_rows.size() - 1;
    return hasRow();
}

bool Recordset::moveNext()
{
    dropEdit();
    if (m_deletedCurrent)
        m_deletedCurrent = false; // the next row has moved into the deleted one's place
    else if (m_pos < m_rows.size())
        ++m_pos;
    return hasRow();
}

bool Recordset::movePrevious()
{
    dropEdit();
    m_deletedCurrent = false;
    // After a delete, m_pos - 1 is the row before the deleted one. The position never goes below
    // -1.
    if (m_pos >= 0)
        --m_pos;
    return hasRow();
}

int Recordset::absolutePosition() const
{
    return hasRow() ? int(m_pos) + 1 : -1;
}

bool Recordset::setAbsolutePosition(int position)
{
    // The position is 1-based. Out of range, the position and any pending edit are left as they
    // were.
    if (position < 1 || position > m_rows.size())
        return failHere(SQLITE_RANGE, QStringLiteral("Posizione %1 fuori dal recordset.").arg(position));
    dropEdit();
    m_deletedCurrent = false;
    m_pos = position - 1;
    return true;
}

qint64 Recordset::bookmark() const
{
    return hasRow() ? m_rows.at(m_pos).bookmark : 0;
}

bool Recordset::setBookmark(qint64 bookmark)
{
    // Bookmarks are unique because each came from the counter. A deleted row's bookmark is no
    // longer found.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).bookmark == bookmark) {
            dropEdit();
            m_deletedCurrent = false;
            m_pos = i;
            return true;
        }
    }
    return failHere(SQLITE_NOTFOUND, QStringLiteral("Segnalibro non valido."));
}

bool Recordset::find(const QString &field, const QVariant &value, bool forward)
{
    const int index = fieldIndex(field);
    if (index < 0)
        return failHere(SQLITE_ERROR, QStringLiteral("Campo inesistente: %1").arg(field));
    qsizetype i = m_pos;
    // After a delete, m_pos already holds the following row, so a backward search starts one
    // before it.
    if (m_deletedCurrent && !forward)
        --i;
    dropEdit();
    m_deletedCurrent = false;
    // The clamp makes a search from BOF or EOF start at the first or last row. For example, at EOF
    // with 5 rows, the search starts at index 4.
    i = qBound(qsizetype(0), i, m_rows.size() - 1);
    for (; i >= 0 && i < m_rows.size(); i += forward ? 1 : -1) {
        if (valuesEqual(m_rows.at(i).values.at(index), value)) {
            m_pos = i;
            return true;
        }
    }
    // Not found: forward leaves the recordset at EOF, backward at BOF.
    m_pos = forward ? m_rows.size() : -1;
    return false;
}

QString Recordset::fieldName(int index) const
{
    return index >= 0 && index < m_columns.size() ? m_columns.at(index).name : QString();
}

int Recordset::fieldIndex(const QString &name) const
{
    // With duplicate names, the first column wins.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (sameFieldName(m_columns.at(i).name, name))
            return i;
    }
    return -1;
}

QVariant Recordset::value(const QString &field) const
{
    return value(fieldIndex(field));
}

StoredValue Recordset::stored(const QString &field) const
{
    const int index = fieldIndex(field);
    // The values are as last read, even while editing. Non-optimistic rows hold no stored list, so
    // they give a null value.
    if (index < 0 || !hasRow() || m_rows.at(m_pos).stored.isEmpty())
        return StoredValue();
    return m_rows.at(m_pos).stored.at(index);
}

// Only rows, position and bookmark counter are copied; columns, edit table and key come from the
// recordset restore() is applied to.
Recordset::Snapshot Recordset::snapshot() const
{
    Snapshot s;
    s.rows = m_rows;
    s.pos = m_pos;
    s.deletedCurrent = m_deletedCurrent;
    s.nextBookmark = m_nextBookmark;
    return s;
}

void Recordset::restore(const Snapshot &snapshot)
{
    dropEdit();
    m_rows = snapshot.rows;
    m_pos = snapshot.pos;
    m_deletedCurrent = snapshot.deletedCurrent;
    m_nextBookmark = snapshot.nextBookmark;
}

QVariant Recordset::value(int index) const
{
    if (index < 0 || index >= m_columns.size())
        return QVariant();
    // While editing, the buffer answers, including for a new row whose unset fields are null.
    if (m_editing)
        return m_buffer.at(index);
    return hasRow() ? m_rows.at(m_pos).values.at(index) : QVariant();
}

// Each failure leaves its reason in m_error.
bool Recordset::checkEditable()
{
    if (!isOpen())
        return failHere(SQLITE_MISUSE, QStringLiteral("Recordset non aperto."));
    if (m_lock != LockType::Optimistic)
        return failHere(SQLITE_READONLY, QStringLiteral("Recordset in sola lettura."));
    if (!m_notEditable.isEmpty())
        return failHere(SQLITE_READONLY, QStringLiteral("Recordset non aggiornabile: %1").arg(m_notEditable));
    if (!m_connection->isOpen())
        return failHere(SQLITE_MISUSE, QStringLiteral("Database non aperto."));
    return true;
}

bool Recordset::refuse(const ErrorInfo &error)
{
    // Only the first refusal is kept for update(); each call still returns its own error.
    if (!m_refused.isError())
        m_refused = error;
    return fail(error);
}

bool Recordset::setValue(const QString &field, const QVariant &value)
{
    if (!checkEditable())
        return refuse(m_error);
    const int index = fieldIndex(field);
    if (index < 0) {
        // Set only with the first refusal, so it always describes m_refused.
        if (!m_refused.isError())
            m_refusedField = true;
        return refuse(sqliteError(SQLITE_ERROR, QStringLiteral("Campo inesistente: %1").arg(field)));
    }
    // The first change copies the current row into the buffer; later changes edit that copy.
    if (!m_editing) {
        if (!hasRow())
            return refuse(sqliteError(SQLITE_MISUSE, NoCurrentRow));
        m_buffer = m_rows.at(m_pos).values;
        m_changed = QList<bool>(m_columns.size(), false);
        m_editing = true;
    }
    m_buffer[index] = coerceToColumn(value, m_columns.at(index).type);
    m_changed[index] = true;
    return true;
}

bool Recordset::addNew()
{
    if (!checkEditable())
        return false;
    dropEdit();
    m_adding = true;
    m_editing = true;
    // Fields left unset are never marked changed, so the INSERT omits them and the table's
    // defaults apply.
    m_buffer = QVariantList(m_columns.size());
    m_changed = QList<bool>(m_columns.size(), false);
    return true;
}

void Recordset::cancelUpdate()
{
    dropEdit();
}

QVariantList Recordset::keyValues(const QVariantList &values) const
{
    QVariantList keys;
    // Key values follow primary-key order, matching the placeholders of keyWhere().
    for (int k : m_keyColumns)
        keys.append(values.at(k));
    return keys;
}

QString Recordset::keyWhere() const
{
    QStringList parts;
    for (int k : m_keyColumns)
        parts << quoteIdentifier(m_columns.at(k).origin) + QStringLiteral(" IS ?");
    return parts.join(QStringLiteral(" AND "));
}

bool Recordset::readBack(const QString &where, const QVariantList &params, Row &row)
{
    QStringList names;
    // The columns are selected by origin name in column order, so the values line up with
    // m_columns.
    for (const ColumnInfo &c : std::as_const(m_columns))
        names << quoteIdentifier(c.origin);
    Statement st(*m_connection);
    if (!st.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(names.join(QStringLiteral(", ")),
                                                                     quoteIdentifier(m_table), where))
        || !st.bind(params))
        return fail(m_connection->lastError());
    if (!st.next()) {
        if (st.failed())
            return fail(m_connection->lastError());
        return failHere(SQLITE_NOTFOUND, QStringLiteral("La riga non è più nella tabella %1.").arg(m_table));
    }
    row.values.clear();
    row.stored.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        row.values.append(st.value(i, m_columns.at(i).type));
        row.stored.append(st.stored(i));
    }
    return true;
}

bool Recordset::update()
{
    // m_refused is not cleared here, so update() keeps failing until a move or cancelUpdate().
    if (m_refused.isError()) {
        ErrorInfo error = m_refused;
        if (m_refusedField && m_connection->isOpen())
            m_connection->reviewMissing(error);
        return fail(error);
    }
    // Nothing is pending, so the update succeeds without writing.
    if (!m_editing)
        return true;
    if (!checkEditable())
        return false;

    QStringList names;
    QVariantList params;
    // Only changed columns are written. For example, changes to columns 0 and 2 give names [c0,
    // c2] with their values in the same order.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_changed.at(i)) {
            names << quoteIdentifier(m_columns.at(i).origin);
            params << m_buffer.at(i);
        }
    }

    if (m_adding) {
        QString sql;
        // With no field set, the row is built entirely from the table's defaults.
        if (names.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(m_table));
        } else {
            QStringList marks(names.size(), QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(m_table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        if (!m_connection->execute(sql, params))
            return fail(m_connection->lastError());
        Row row;
        // Read back through the new rowid, picking up defaults and the generated key.
        if (!readBack(QStringLiteral("rowid = ?"), {m_connection->lastInsertRowId()}, row))
            return false;
        // The new row gets a fresh bookmark and becomes current, at the end.
        row.bookmark = m_nextBookmark++;
        m_rows.append(std::move(row));
        m_pos = m_rows.size() - 1;
        m_deletedCurrent = false;
        dropEdit();
        return true;
    }

    if (!hasRow())
        return failHere(SQLITE_MISUSE, NoCurrentRow);
    // An edit that changed nothing writes nothing.
    if (names.isEmpty()) {
        dropEdit();
        return true;
    }
    const Row &current = m_rows.at(m_pos);
    // The key is taken from the values as read, because the edit may change key columns.
    const QVariantList oldKey = keyValues(current.values);
    // Only where every written column still holds what was read: compared as stored,
    // without the columns' collation.
    QStringList sets, held;
    for (const QString &name : std::as_const(names)) {
        sets << name + QStringLiteral(" = ?");
        held << name + QStringLiteral(" IS ? COLLATE BINARY");
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 AND %4")
                            .arg(quoteIdentifier(m_table), sets.join(QStringLiteral(", ")), keyWhere(),
                                 held.join(QStringLiteral(" AND ")));
    m_connection->clearError();
    {
        Statement st(*m_connection);
        bool ok = st.prepare(sql);
        int n = 1;
        for (const QVariant &v : std::as_const(params))
            ok = ok && st.bindValue(n++, v);
        for (const QVariant &k : oldKey)
            ok = ok && st.bindValue(n++, k);
        for (int i = 0; i < m_columns.size() && ok; ++i) {
            if (m_changed.at(i))
                ok = st.bindStored(n++, current.stored.at(i));
        }
        if (!ok || !st.run())
            return fail(m_connection->lastError());
    }
    // No row changed: the row is either gone or changed since it was read, and failUnchanged()
    // tells which.
    if (m_connection->changes() == 0)
        return failUnchanged(oldKey);
    Row row;
    // Read back by the key in the buffer, since the update may have changed it; the bookmark
    // stays.
    if (!readBack(keyWhere(), keyValues(m_buffer), row))
        return false;
    m_rows[m_pos].values = std::move(row.values);
    m_rows[m_pos].stored = std::move(row.stored);
    dropEdit();
    return true;
}

// Looks the row up by its old key. If it is present, another program changed it, and the error is
// RowChangedError; if it is absent, the row is reported gone.
bool Recordset::failUnchanged(const QVariantList &key)
{
    const QString gone = QStringLiteral("Impossibile aggiornare: la riga non è più nella tabella %1.").arg(m_table);
    Statement st(*m_connection);
    if (!st.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(quoteIdentifier(m_table), keyWhere()))
        || !st.bind(key))
        return fail(m_connection->lastError());
    if (!st.next()) {
        if (st.failed())
            return fail(m_connection->lastError());
        return failHere(SQLITE_NOTFOUND, gone);
    }
    return fail(rowChangedError(m_table));
}

bool Recordset::deleteRecord()
{
    if (!checkEditable())
        return false;
    // While adding, deleting just discards the new row; nothing is written.
    if (m_adding) {
        dropEdit();
        return true;
    }
    if (!hasRow())
        return failHere(SQLITE_MISUSE, NoCurrentRow);
    // Pending changes to the row are dropped even when the delete then fails.
    dropEdit();
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdentifier(m_table), keyWhere());
    if (!m_connection->execute(sql, keyValues(m_rows.at(m_pos).values)))
        return fail(m_connection->lastError());
    if (m_connection->changes() == 0)
        return failHere(SQLITE_NOTFOUND,
                        QStringLiteral("Impossibile eliminare: la riga non è più nella tabella %1.").arg(m_table));
    // The rows after it shift down, so m_pos now indexes the row that followed.
    m_rows.removeAt(m_pos);
    m_deletedCurrent = true;
    return true;
}

bool Recordset::resync()
{
    if (!checkEditable())
        return false;
    if (!hasRow())
        return failHere(SQLITE_MISUSE, NoCurrentRow);
    Row row;
    if (!readBack(keyWhere(), keyValues(m_rows.at(m_pos).values), row))
        return false;
    // Pending changes are dropped only once the reread succeeds.
    dropEdit();
    m_rows[m_pos].values = std::move(row.values);
    m_rows[m_pos].stored = std::move(row.stored);
    return true;
}

} // namespace db
