/*
 * Wraps one Statement for repeated runs. prepare() compiles it, or keeps why it could not. Every
 * run goes through start(), which clears the connection's error, rewinds and binds. execute() and
 * scalar() reset the statement afterwards whether the run succeeded or not.
 */
#include "platform/db/PreparedStatement.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <sqlite3.h>

namespace db {

PreparedStatement::PreparedStatement(Connection &connection)
    : m_connection(connection)
{
}

PreparedStatement::~PreparedStatement() = default;

bool PreparedStatement::prepare(const QString &sql)
{
    m_connection.clearError();
    auto statement = std::make_unique<Statement>(m_connection);
    // A failed prepare also drops any statement prepared before, so later runs report this failure
    // instead of running the old text.
    if (!statement->prepare(sql)) {
        m_statement.reset();
        m_prepareError = m_connection.lastError();
        return false;
    }
    m_statement = std::move(statement);
    return true;
}

bool PreparedStatement::isPrepared() const
{
    return m_statement != nullptr;
}

bool PreparedStatement::start(const QVariant *params, qsizetype count)
{
    m_connection.clearError();
    if (!m_statement) {
        // Without its own prepare error, running an unprepared statement is reported as misuse.
        m_connection.setError(m_prepareError.isError()
                                  ? m_prepareError
                                  : sqliteError(SQLITE_MISUSE, QStringLiteral("Istruzione SQL non preparata.")));
        return false;
    }
    // The reset comes before binding, because a run that stopped early can leave the statement
    // mid-step.
    m_statement->reset();
    return m_statement->bind(params, count);
}

bool PreparedStatement::execute(const QVariantList &params)
{
    return execute(params.constData(), params.size());
}

bool PreparedStatement::execute(const QVariant *params, qsizetype count)
{
    const bool ok = start(params, count) && m_statement->run();
    // Runs even when binding failed, so that no partly started statement keeps its lock.
    if (m_statement)
        m_statement->reset();
    return ok;
}

QVariant PreparedStatement::scalar(const QVariantList &params)
{
    QVariant value;
    if (start(params.constData(), params.size()) && m_statement->next())
        value = m_statement->value(0);
    if (m_statement)
        m_statement->reset();
    return value;
}

} // namespace db
