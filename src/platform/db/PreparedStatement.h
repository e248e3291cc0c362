#pragma once

#include "platform/text/ErrorInfo.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace db {

class Connection;
class Statement;

// One statement prepared once and run many times, each time with new bound values:
// for loops that write or look up row after row (an import), where preparing the
// same text again for every row would cost more than running it. Each run binds,
// steps and resets, so the statement holds no lock between runs. Failures leave
// their error in the connection's lastError(); a statement that could not be
// prepared fails every run with the reason it could not.
class PreparedStatement
{
public:
    explicit PreparedStatement(Connection &connection);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement &) = delete;
    PreparedStatement &operator=(const PreparedStatement &) = delete;

    bool prepare(const QString &sql);
    bool isPrepared() const;

    // Runs the statement to its end with these values; false on error.
    bool execute(const QVariantList &params);
    // The same with `count` values in a row, bound by position: no list to build.
    bool execute(const QVariant *params, qsizetype count);
    // The first column of the first row; an invalid value when there is none or on
    // error (then lastError() is set).
    QVariant scalar(const QVariantList &params);

private:
    bool start(const QVariant *params, qsizetype count);

    Connection &m_connection;
    std::unique_ptr<Statement> m_statement;
    ErrorInfo m_prepareError; // why prepare() failed, given again by every run
};

} // namespace db
