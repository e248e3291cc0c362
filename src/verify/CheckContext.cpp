#include "verify/CheckContext.h"

#include "platform/db/Recordset.h"
#include "verify/VerificaReport.h"

qint64 CheckContext::saID() const
{
    return report.current().saID;
}

std::unique_ptr<db::Recordset> CheckContext::open(const QString &sql, const QVariantList &params) const
{
    auto rs = std::make_unique<db::Recordset>();
    if (!rs->open(cnn, sql, params))
        throw CheckFailure{rs->lastError()};
    return rs;
}

Kg kgOf(const db::Recordset &rs, const QString &quantityField, const QString &unitField)
{
    return inKg(rs.value(quantityField), rs.value(unitField));
}

QString textOf(const db::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

qint64 intOf(const db::Recordset &rs, const QString &field, qint64 missing)
{
    const QVariant v = rs.value(field);
    return v.isValid() && !v.isNull() ? v.toLongLong() : missing;
}

bool isNullField(const db::Recordset &rs, const QString &field)
{
    const QVariant v = rs.value(field);
    return !v.isValid() || v.isNull();
}

void scriviRighe(VerificaReport &report, std::initializer_list<const char *> lines)
{
    for (const char *line : lines)
        report.scriviRiga(QString::fromUtf8(line));
}
