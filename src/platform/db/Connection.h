#pragma once

#include "platform/text/ErrorInfo.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;

namespace db {

class StatementCache;

// How a file is opened: the current database read and write, the previous
// year's files only read.
enum class Access { ReadWrite, ReadOnly };

// One connection to an SQLite database file.
//
// Values always travel as bound parameters, "?" in the SQL text; a null is an
// invalid QVariant. Bound values: bool as -1/0, Currency as its raw count of
// ten-thousandths, QDate as "YYYY-MM-DD", QDateTime as "YYYY-MM-DD HH:MM:SS".
// Every connection has foreign keys on and a LIKE that ignores case beyond ASCII
// ("agliè%" matches "AGLIÈ"). Failures leave their error in lastError(): number =
// SQLite's extended result code, description = its Italian text naming the file
// or table (ErrorText.h), source = "SQLite".
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing database file; never creates one. A missing file, an empty
    // file and a file that is not a database fail here and leave the file as it was.
    bool open(const QString &path, Access access = Access::ReadWrite);
    // Creates a new, empty database file; fails when the file exists.
    bool create(const QString &path);
    // Opens a new database held in memory.
    bool openInMemory();
    void close();

    bool isOpen() const { return m_db != nullptr; }
    // True when writes will fail: opened read-only, or the file could only be read.
    bool isReadOnly() const;
    // The absolute path of the file; empty for an in-memory database or when closed.
    QString path() const { return m_path; }

    // Runs one statement with its bound values.
    bool execute(const QString &sql, const QVariantList &params = {});
    // Runs a script of statements without parameters (a schema file).
    bool executeScript(const QString &sql);
    // The first column of the first row; an invalid value when there is none or on error.
    QVariant scalar(const QString &sql, const QVariantList &params = {});

    // Rows changed by the last statement and the rowid of the last insert.
    qint64 changes() const;
    qint64 lastInsertRowId() const;

    // The names of the user tables (no views, no SQLite's own tables), sorted.
    QStringList tableNames();

    // True between BEGIN and its COMMIT or ROLLBACK (or a failure that ended it):
    // SQLite's own state.
    bool inTransaction() const;
    // The connection's own transaction, from beginTransaction() to commit() or
    // rollback(). When a failed statement ends it (SQLite rolls it back on its own
    // after an I/O error, a full disk, a lack of memory), it is lost: until commit()
    // or rollback(), every statement fails with the error that ended it, BEGIN and
    // SAVEPOINT included, so that nothing goes on in autocommit as if the
    // transaction were there. commit() then runs no COMMIT and returns that error.
    // Immediate takes the write lock at once, waiting for another program's write
    // as any write does; a deferred transaction that has read gets no wait at its
    // first write.
    enum class Begin { Deferred, Immediate };
    bool beginTransaction(Begin mode = Begin::Deferred);
    bool commit();
    // Runs no ROLLBACK when SQLite has no transaction open: true, nothing to do.
    bool rollback();

    ErrorInfo lastError() const { return m_error; }
    void clearError() { m_error = ErrorInfo(); }

    // Asked with each error about a table or column the file lacks (SQLite's "no
    // such table" and "no such column", and whatever reviewMissing() is given),
    // before the error is handed on: it may put a better one in its place. Not
    // asked again while it runs.
    void setErrorReview(std::function<void(ErrorInfo &error)> review) { m_review = std::move(review); }
    // Hands `error`, a name the file lacks found by other means than SQLite's, to
    // the review.
    void reviewMissing(ErrorInfo &error);

    // For the recordset layer.
    sqlite3 *handle() const { return m_db; }
    void setError(const ErrorInfo &error) { m_error = error; }
    // Takes the error of the last failed SQLite call on this connection.
    ErrorInfo takeSqliteError();
    // Fails a statement about to run while the transaction is lost: true, the
    // connection's error set to the one that ended it.
    bool refuseWhileLost();

    // The statements kept for reuse (null when closed); a schema change or a close
    // puts a new, empty cache in its place.
    std::weak_ptr<StatementCache> statementCache() const { return m_cache; }
    void dropStatementCache();
    // Whether the statement being prepared changes the schema, seen while SQLite
    // compiles it.
    void startPrepare() { m_changesSchema = false; }
    bool preparedChangesSchema() const { return m_changesSchema; }

private:
    bool openWithFlags(const QString &path, int flags, bool mustExist);
    bool configure();
    void settleFailedWrite(int code, const ErrorInfo &error);
    void endOwnTransaction();
    void playBackLeftJournal();
    static int authorize(void *self, int action, const char *, const char *, const char *, const char *);

    sqlite3 *m_db = nullptr;
    std::shared_ptr<StatementCache> m_cache;
    bool m_changesSchema = false;
    bool m_reviewing = false;
    bool m_ownTransaction = false;
    std::optional<ErrorInfo> m_lost;
    QString m_path;
    ErrorInfo m_error;
    std::function<void(ErrorInfo &)> m_review;
};

// Rolls back unless committed: a write of several statements is all or nothing.
class Transaction
{
public:
    explicit Transaction(Connection &connection, Connection::Begin mode = Connection::Begin::Deferred);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    Connection &m_connection;
    bool m_active = false;
};

// An error made here (not by SQLite), in the same form.
ErrorInfo sqliteError(int code, const QString &description);
// A file damaged, or written from outside under the connection (another database
// put over it): no longer the database the connection knew.
ErrorInfo replacedFileError(const QString &file);
bool isReplacedFileError(const ErrorInfo &error);
// A table or column name quoted for SQL text: "name", inner quotes doubled.
QString quoteIdentifier(const QString &name);

} // namespace db
