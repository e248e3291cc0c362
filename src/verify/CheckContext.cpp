#include "verify/CheckContext.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"
#include "verify/VerificaReport.h"

CheckRows::CheckRows(db::Connection &cnn, const QString &sql, const QVariantList &params)
    : m_cnn(&cnn)
    , m_st(std::make_unique<db::Statement>(cnn))
{
    if (!m_st->prepare(sql) || !m_st->bind(params))
        throw CheckFailure{cnn.lastError()};
    moveNext();
    // Read after the first step, which may compile the statement again.
    m_columns = &m_st->columns();
}

CheckRows::~CheckRows() = default;

CheckRows::CheckRows(CheckRows &&other) noexcept = default;

void CheckRows::moveNext()
{
    m_eof = !m_st->next();
    if (m_eof && m_st->failed())
        throw CheckFailure{m_cnn->lastError()};
}

QVariant CheckRows::value(int column) const
{
    return m_eof ? QVariant() : m_st->value(column, m_columns->at(column).type);
}

qint64 CheckContext::saID() const
{
    return report.current().saID;
}

CheckRows CheckContext::open(const QString &sql, const QVariantList &params) const
{
    return CheckRows(cnn, sql, params);
}

Kg kgOf(const CheckRows &rs, int quantityColumn, int unitColumn)
{
    return inKg(rs.value(quantityColumn), rs.value(unitColumn));
}

QString textOf(const CheckRows &rs, int column)
{
    const QVariant v = rs.value(column);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

qint64 intOf(const CheckRows &rs, int column, qint64 missing)
{
    const QVariant v = rs.value(column);
    return v.isValid() && !v.isNull() ? v.toLongLong() : missing;
}

bool isNullField(const CheckRows &rs, int column)
{
    const QVariant v = rs.value(column);
    return !v.isValid() || v.isNull();
}

void scriviRighe(VerificaReport &report, std::initializer_list<const char *> lines)
{
    for (const char *line : lines)
        report.scriviRiga(QString::fromUtf8(line));
}
