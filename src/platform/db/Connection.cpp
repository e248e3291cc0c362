#include "platform/db/Connection.h"

#include "platform/db/ErrorText.h"
#include "platform/db/Like.h"
#include "platform/db/Statement.h"
#include "platform/db/StatementCache.h"
#include "platform/db/WatchedVfs.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace db {

namespace {

QString textArg(sqlite3_value *v)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// like(pattern, text [, escape]): the replacement of SQLite's ASCII-only LIKE.
void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = textArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, likeMatch(textArg(argv[0]), textArg(argv[1]), escape) ? 1 : 0);
}

} // namespace

ErrorInfo sqliteError(int code, const QString &description)
{
    ErrorInfo e;
    e.number = code;
    e.description = description;
    e.source = QStringLiteral("SQLite");
    return e;
}

ErrorInfo replacedFileError(const QString &file)
{
    return sqliteError(SQLITE_CORRUPT, replacedDescription(file));
}

bool isReplacedFileError(const ErrorInfo &error)
{
    return error.number == SQLITE_CORRUPT && isReplacedDescription(error.description);
}

QString quoteIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

ErrorInfo Connection::takeSqliteError()
{
    if (!m_db)
        return sqliteError(SQLITE_MISUSE, QStringLiteral("Database non aperto."));
    const int code = sqlite3_extended_errcode(m_db);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // A write refused because the file is not as the connection's own writes left it,
    // or pages found damaged, by a transaction that writes, in a file written from
    // outside.
    const bool alarm = watchedVfs::takeAlarm(m_db)
        || ((code & 0xFF) == SQLITE_CORRUPT && sqlite3_txn_state(m_db, "main") == SQLITE_TXN_WRITE
            && watchedVfs::changedOutside(m_db));
    ErrorInfo error = alarm ? replacedFileError(m_path) : sqliteError(code, errorDescription(code, message, m_path));
    if (!alarm && code == SQLITE_ERROR
        && (message.startsWith(QLatin1String("no such table:")) || message.startsWith(QLatin1String("no such column:"))))
        reviewMissing(error);
    settleFailedWrite(code, error);
    return error;
}

// A write that failed on the disk (full, an I/O error) ended its transaction and
// may have left its journal to be played back. A transaction of the connection's
// own that the failure ended is lost, with `error`.
void Connection::settleFailedWrite(int code, const ErrorInfo &error)
{
    const int primary = code & 0xFF;
    if (primary == SQLITE_IOERR || primary == SQLITE_FULL)
        playBackLeftJournal();
    if (m_ownTransaction && !m_lost && sqlite3_get_autocommit(m_db))
        m_lost = error;
}

bool Connection::refuseWhileLost()
{
    if (!m_lost)
        return false;
    m_error = *m_lost;
    return true;
}

void Connection::endOwnTransaction()
{
    m_ownTransaction = false;
    m_lost.reset();
}

// Out of a transaction, a read plays back a journal SQLite left behind, so that the
// file is whole at once and no other program finds the journal.
void Connection::playBackLeftJournal()
{
    if (sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
}

void Connection::reviewMissing(ErrorInfo &error)
{
    if (!m_review || m_reviewing)
        return;
    m_reviewing = true;
    const ErrorInfo pending = m_error;
    m_review(error);
    m_error = pending; // the review's own queries leave no error behind
    m_reviewing = false;
}

bool Connection::open(const QString &path, Access access)
{
    const int flags = access == Access::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    return openWithFlags(path, flags, true);
}

bool Connection::create(const QString &path)
{
    if (QFileInfo::exists(path)) {
        close();
        m_error = sqliteError(SQLITE_CANTOPEN, QStringLiteral("Il file esiste già: %1").arg(path));
        return false;
    }
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, false);
}

bool Connection::openInMemory()
{
    return openWithFlags(QString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, false);
}

bool Connection::openWithFlags(const QString &path, int flags, bool mustExist)
{
    close();
    m_error = ErrorInfo();

    QByteArray name;
    if (!(flags & SQLITE_OPEN_MEMORY)) {
        if (path.isEmpty()) {
            m_error = sqliteError(SQLITE_CANTOPEN, QStringLiteral("Nome del file di database vuoto."));
            return false;
        }
        // An absolute path never reads as a URI ("file:...") or as ":memory:".
        const QFileInfo info(path);
        m_path = info.absoluteFilePath();
        // SQLite takes an empty file for an empty database and would write into it.
        if (mustExist && info.isFile() && info.size() == 0) {
            m_error = sqliteError(SQLITE_NOTADB, errorDescription(SQLITE_NOTADB, QString(), m_path));
            m_path.clear();
            return false;
        }
        name = m_path.toUtf8();
    } else {
        name = QByteArrayLiteral(":memory:");
    }

    // One thread uses a connection at a time: SQLite's own locking of it only costs.
    const char *vfs = (flags & SQLITE_OPEN_MEMORY) ? nullptr : watchedVfs::name();
    const int rc = sqlite3_open_v2(name.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX, vfs);
    if (rc != SQLITE_OK) {
        m_error = m_db ? takeSqliteError()
                       : sqliteError(rc, errorDescription(rc, QString::fromUtf8(sqlite3_errstr(rc)), m_path));
        sqlite3_close(m_db);
        m_db = nullptr;
        m_path.clear();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    if (!configure()) {
        sqlite3_close(m_db);
        m_db = nullptr;
        m_path.clear();
        return false;
    }
    return true;
}

bool Connection::configure()
{
    sqlite3_busy_timeout(m_db, 2000);
    // The first read: a file that is not a database fails here, not at the first query.
    if (sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_error = takeSqliteError();
        return false;
    }
    const int textFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(m_db, "like", 2, textFlags, nullptr, likeFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(m_db, "like", 3, textFlags, nullptr, likeFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        m_error = takeSqliteError();
        return false;
    }
    sqlite3_set_authorizer(m_db, &Connection::authorize, this);
    m_cache = std::make_shared<StatementCache>();
    // A file left in WAL mode goes back to a rollback journal, where a write from
    // outside shows in its header; another program holding it keeps it in WAL.
    if (!m_path.isEmpty() && !isReadOnly()
        && scalar(QStringLiteral("PRAGMA journal_mode")).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
        execute(QStringLiteral("PRAGMA journal_mode = DELETE"));
    m_error = ErrorInfo();
    return true;
}

// Allows everything; notes the statements that change the schema (CREATE, DROP,
// ALTER, ATTACH, DETACH).
int Connection::authorize(void *self, int action, const char *, const char *, const char *, const char *)
{
    switch (action) {
    case SQLITE_INSERT: case SQLITE_UPDATE: case SQLITE_DELETE: case SQLITE_READ: case SQLITE_SELECT:
    case SQLITE_FUNCTION: case SQLITE_TRANSACTION: case SQLITE_SAVEPOINT: case SQLITE_RECURSIVE:
    case SQLITE_PRAGMA: case SQLITE_ANALYZE: case SQLITE_REINDEX:
        break;
    default:
        static_cast<Connection *>(self)->m_changesSchema = true;
        break;
    }
    return SQLITE_OK;
}

void Connection::dropStatementCache()
{
    if (m_cache)
        m_cache = std::make_shared<StatementCache>();
}

void Connection::close()
{
    endOwnTransaction();
    m_cache.reset();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_path.clear();
}

bool Connection::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

bool Connection::execute(const QString &sql, const QVariantList &params)
{
    m_error = ErrorInfo();
    Statement st(*this);
    return st.prepare(sql) && st.bind(params) && st.run();
}

bool Connection::executeScript(const QString &sql)
{
    m_error = ErrorInfo();
    if (!m_db) {
        m_error = sqliteError(SQLITE_MISUSE, QStringLiteral("Database non aperto."));
        return false;
    }
    if (refuseWhileLost())
        return false;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    dropStatementCache();
    if (rc != SQLITE_OK) {
        m_error = takeSqliteError();
        return false;
    }
    return true;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &params)
{
    m_error = ErrorInfo();
    Statement st(*this);
    if (st.prepare(sql) && st.bind(params) && st.next())
        return st.value(0);
    return QVariant();
}

qint64 Connection::changes() const
{
    return m_db ? sqlite3_changes64(m_db) : 0;
}

qint64 Connection::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

QStringList Connection::tableNames()
{
    QStringList names;
    m_error = ErrorInfo();
    Statement st(*this);
    if (!st.prepare(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' "
                                   "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name")))
        return names;
    while (st.next())
        names << st.value(0).toString();
    return names;
}

bool Connection::inTransaction() const
{
    return m_db && sqlite3_get_autocommit(m_db) == 0;
}

bool Connection::beginTransaction(Begin mode)
{
    if (inTransaction()) {
        m_error = sqliteError(SQLITE_ERROR, QStringLiteral("Un'altra operazione sul database è in corso: "
                                                           "riprovare al suo termine."));
        return false;
    }
    if (!execute(mode == Begin::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
        return false;
    m_ownTransaction = true;
    return true;
}

bool Connection::commit()
{
    if (m_lost) {
        const ErrorInfo error = *m_lost;
        endOwnTransaction();
        m_error = error;
        return false;
    }
    const bool committed = execute(QStringLiteral("COMMIT"));
    if (!inTransaction())
        endOwnTransaction();
    return committed;
}

bool Connection::rollback()
{
    if (isOpen() && !inTransaction()) {
        endOwnTransaction();
        m_error = ErrorInfo();
        return true;
    }
    const bool rolledBack = execute(QStringLiteral("ROLLBACK"));
    if (!inTransaction())
        endOwnTransaction();
    if (!rolledBack)
        return false;
    // SQLite reports a rollback done when its own playback failed part way too (a
    // truncation the disk refused), the journal then left.
    playBackLeftJournal();
    return true;
}

Transaction::Transaction(Connection &connection, Connection::Begin mode)
    : m_connection(connection)
{
    m_active = m_connection.beginTransaction(mode);
}

Transaction::~Transaction()
{
    if (m_active) {
        // Keep the error that made the caller give up, not the rollback's.
        const ErrorInfo error = m_connection.lastError();
        m_connection.rollback();
        m_connection.setError(error);
    }
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (m_connection.commit())
        return true;
    // rollback() asks SQLite for nothing when the failure ended the transaction.
    const ErrorInfo error = m_connection.lastError();
    m_connection.rollback();
    m_connection.setError(error);
    return false;
}

} // namespace db
