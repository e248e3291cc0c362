#pragma once

#include "platform/db/ColumnInfo.h"
#include "platform/text/ErrorInfo.h"
#include "verify/Kg.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace db {
class Connection;
class Statement;
} // namespace db

class ModuliLetti;
class VerificaReport;

// A query of a check that failed: the run ends, the declaration being checked is
// neither counted nor marked.
struct CheckFailure
{
    ErrorInfo error;
};

// A value's place in an ORDER BY with the BINARY collation: null first, then numbers
// by value, then texts by their bytes, blobs last.
struct SqlOrder
{
    int rank = 0; // 0 null, 1 number, 2 text, 3 blob
    long double number = 0;
    QByteArray bytes;

    friend bool operator<(const SqlOrder &a, const SqlOrder &b)
    {
        return std::tie(a.rank, a.number, a.bytes) < std::tie(b.rank, b.number, b.bytes);
    }
};

// The checks' queries prepared once for a run over a connection, each run again with
// the key of the next declaration or card. Kept by their text; a text asked for
// while its statement is still being read is prepared anew, not kept.
class CheckStatements
{
public:
    explicit CheckStatements(db::Connection &cnn);
    ~CheckStatements();
    CheckStatements(const CheckStatements &) = delete;
    CheckStatements &operator=(const CheckStatements &) = delete;

private:
    friend class CheckRows;
    struct Kept
    {
        QString sql;
        std::unique_ptr<db::Statement> statement;
        bool busy = false;
    };
    // A free statement of this text, prepared when none was kept; null when it is busy.
    Kept *take(const QString &sql);

    db::Connection &m_cnn;
    std::vector<std::unique_ptr<Kept>> m_kept;
};

// The rows of a check's query, read forward once as the check walks them, the
// columns by their position in the query. Positioned on the first row when made.
// Errors, at the query or at any later row, throw CheckFailure.
class CheckRows
{
public:
    CheckRows(db::Connection &cnn, const QString &sql, const QVariantList &params);
    // The same on a statement kept in `statements`, when it is free, with `count`
    // values in a row.
    CheckRows(CheckStatements &statements, const QString &sql, const QVariant *params, qsizetype count);
    ~CheckRows();
    CheckRows(CheckRows &&other) noexcept;
    CheckRows(const CheckRows &) = delete;
    CheckRows &operator=(const CheckRows &) = delete;
    CheckRows &operator=(CheckRows &&) = delete;

    bool eof() const { return m_eof; }
    void moveNext();
    // The current row's value as a record set gives it (null: an invalid value).
    QVariant value(int column) const;
    // The quantity of a pair of columns in kilograms, as inKg() of their values.
    Kg kg(int quantityColumn, int unitColumn) const;
    // The quantity as stored, its unit not looked at, as rawQuantity() of its value.
    Kg raw(int quantityColumn) const;
    // As textOf(), intOf() and isNullField() of value(), read without a QVariant
    // where the value is stored as the column is meant to hold it.
    QString text(int column) const;
    qint64 integer(int column, qint64 missing) const;
    bool isNull(int column) const;
    // The value's place in an ORDER BY of its column.
    SqlOrder order(int column) const;
    // The value when it is stored as a whole number, as SQL's comparisons see it.
    std::optional<qint64> whole(int column) const;
    // The value when stored as a number (null: none), for SQL's comparisons with numbers.
    std::optional<long double> number(int column) const;

private:
    void run(const QString &sql, const QVariant *params, qsizetype count);
    void release();
    bool hasColumn(int column) const { return column >= 0 && column < m_columns.size(); }

    db::Connection *m_cnn;
    std::unique_ptr<db::Statement> m_own; // when not kept
    CheckStatements::Kept *m_kept = nullptr;
    db::Statement *m_rows = nullptr;
    QList<db::ColumnInfo> m_columns;
    bool m_eof = true;
};

// What the checks of one declaration work on: the current database and the report,
// whose current declaration they check.
struct CheckContext
{
    db::Connection &cnn;
    VerificaReport &report;
    // The module totals read for the whole run, if they were (else each card's are read).
    const ModuliLetti *moduli = nullptr;
    // The run's kept statements, if it keeps them (else each query is prepared, or
    // taken from the connection's cache, each time).
    CheckStatements *statements = nullptr;

    qint64 saID() const;
    // A check's own query of one key; throws CheckFailure on error.
    CheckRows open(const QString &sql, qint64 key) const;
};

// Values of the current row, by column position.
Kg kgOf(const CheckRows &rs, int quantityColumn, int unitColumn);
QString textOf(const CheckRows &rs, int column);
// A whole number; `missing` when null.
qint64 intOf(const CheckRows &rs, int column, qint64 missing = 0);
bool isNullField(const CheckRows &rs, int column);

// An entry's continuation lines, each through scriviRiga.
void scriviRighe(VerificaReport &report, std::initializer_list<const char *> lines);
// A comparison line of two labelled quantities.
void confronto(VerificaReport &report, const char *label1, Kg v1, const char *label2, Kg v2);
