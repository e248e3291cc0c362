#include "verify/CheckContext.h"

#include "platform/db/Connection.h"
#include "platform/db/Cursor.h"
#include "verify/VerificaReport.h"

CheckRows::CheckRows(db::Connection &cnn, const QString &sql, const QVariantList &params)
    : m_cnn(&cnn)
    , m_rows(std::make_unique<db::Cursor>())
{
    if (!m_rows->open(cnn, sql, params))
        throw CheckFailure{m_rows->lastError()};
}

CheckRows::~CheckRows() = default;

CheckRows::CheckRows(CheckRows &&other) noexcept = default;

bool CheckRows::eof() const
{
    return m_rows->eof();
}

void CheckRows::moveNext()
{
    m_rows->moveNext();
    if (m_rows->failed())
        throw CheckFailure{m_cnn->lastError()};
}

QVariant CheckRows::value(int column) const
{
    return m_rows->value(column);
}

Kg CheckRows::kg(int quantityColumn, int unitColumn) const
{
    // Quantities are stored as whole ten-thousandths in their currency columns, units
    // as whole numbers: those are read straight, anything else as inKg() reads it.
    const QList<db::ColumnInfo> &columns = m_rows->columns();
    qint64 raw = 0, unit = 0;
    if (!eof() && columns.at(quantityColumn).type == db::ColumnType::Currency
        && columns.at(unitColumn).type == db::ColumnType::Plain) {
        const db::Storage quantity = m_rows->storage(quantityColumn, raw);
        if (quantity == db::Storage::Null)
            return Kg();
        if (quantity == db::Storage::Integer && m_rows->storage(unitColumn, unit) != db::Storage::Other)
            return Kg::fromRaw(unit == 1 ? Kg::Raw(raw) : Kg::Raw(raw) * 1000);
    }
    if (!eof() && m_rows->isNull(quantityColumn))
        return Kg();
    return inKg(value(quantityColumn), value(unitColumn));
}

Kg CheckRows::raw(int quantityColumn) const
{
    qint64 raw = 0;
    if (!eof() && m_rows->columns().at(quantityColumn).type == db::ColumnType::Currency
        && m_rows->wholeNumber(quantityColumn, raw))
        return Kg::fromRaw(raw);
    if (!eof() && m_rows->isNull(quantityColumn))
        return Kg();
    return rawQuantity(value(quantityColumn));
}

QString CheckRows::text(int column) const
{
    QByteArrayView bytes;
    if (m_rows->utf8(column, bytes))
        return QString::fromUtf8(bytes);
    const QVariant v = value(column);
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

qint64 CheckRows::integer(int column, qint64 missing) const
{
    qint64 n = 0;
    if (!eof() && column >= 0 && column < m_rows->fieldCount()
        && m_rows->columns().at(column).type == db::ColumnType::Plain) {
        if (m_rows->wholeNumber(column, n))
            return n;
        if (m_rows->isNull(column))
            return missing;
    }
    const QVariant v = value(column);
    return v.isValid() && !v.isNull() ? v.toLongLong() : missing;
}

bool CheckRows::isNull(int column) const
{
    return eof() || column < 0 || column >= m_rows->fieldCount() || m_rows->isNull(column);
}

SqlOrder CheckRows::order(int column) const
{
    SqlOrder o;
    if (isNull(column))
        return o;
    qint64 n = 0;
    QByteArrayView bytes;
    if (m_rows->wholeNumber(column, n)) {
        o.rank = 1;
        o.number = n;
    } else if (m_rows->utf8(column, bytes)) {
        o.rank = 2;
        o.bytes = bytes.toByteArray();
    } else {
        const QVariant v = value(column);
        if (v.typeId() == QMetaType::Double) {
            o.rank = 1;
            o.number = v.toDouble();
        } else {
            o.rank = v.typeId() == QMetaType::QByteArray ? 3 : 2;
            o.bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        }
    }
    return o;
}

std::optional<qint64> CheckRows::whole(int column) const
{
    qint64 n = 0;
    if (!eof() && column >= 0 && column < m_rows->fieldCount() && m_rows->wholeNumber(column, n))
        return n;
    return std::nullopt;
}

std::optional<long double> CheckRows::number(int column) const
{
    if (const std::optional<qint64> n = whole(column))
        return *n;
    if (isNull(column))
        return std::nullopt;
    const QVariant v = value(column);
    if (v.typeId() == QMetaType::Double)
        return v.toDouble();
    return std::nullopt;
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
    return rs.kg(quantityColumn, unitColumn);
}

QString textOf(const CheckRows &rs, int column)
{
    return rs.text(column);
}

qint64 intOf(const CheckRows &rs, int column, qint64 missing)
{
    return rs.integer(column, missing);
}

bool isNullField(const CheckRows &rs, int column)
{
    return rs.isNull(column);
}

void scriviRighe(VerificaReport &report, std::initializer_list<const char *> lines)
{
    for (const char *line : lines)
        report.scriviRiga(QString::fromUtf8(line));
}

void confronto(VerificaReport &report, const char *label1, Kg v1, const char *label2, Kg v2)
{
    report.scriviConfronto(QString::fromUtf8(label1), v1, QString::fromUtf8(label2), v2);
}
