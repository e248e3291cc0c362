/*
 * Reads query results for the printed pages and turns their values into the texts the pages print.
 * apriRs opens a read-only recordset through dbClass and reports a failure through failRun;
 * contaRecord and contaModuliRif count rows on top of it. The formatters share numberOf and
 * dateOf, which give nothing for a null or an unhandled type, so each formatter then prints "".
 * The quantity-table helpers change the mark column in place: cercaCodice marks one row, and
 * stampaCodiciPosizione draws and marks every unprinted row of a position relative to prnY.
 */
#include "print/PrintData.h"

#include "app/core/DbClass.h"
#include "print/PrintDraw.h"
#include "print/PrintMod.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "platform/text/ItalianFormat.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <optional>

namespace PrintMod {

namespace {

// The number a value holds: numbers, Currency and numeric text (Italian or plain).
std::optional<double> numberOf(const QVariant &value)
{
    // A null or invalid value is no number, which the formatters turn into "".
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // Currency is tested by its metatype before the switch, because its id is not one of the
    // built-in ids listed below.
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>().toDouble();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (auto n = italian::parseNumber(text))
            return n;
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    // Any other type, such as bool or a date, counts as no number.
    default:
        return std::nullopt;
    }
}

QDate dateOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Only QDate and QDateTime give a date. A date held as text gives an invalid date, which
    // prints as "".
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return {};
}

} // namespace

std::unique_ptr<db::Recordset> apriRs(const QString &sql, const QVariantList &params)
{
    auto rs = dbClass->quvRs(sql, db::LockType::ReadOnly, params);
    // When the failed recordset carries no error of its own, a generic description is set, so the
    // error passed to failRun always has one.
    if (!rs->isOpen()) {
        ErrorInfo error = rs->lastError();
        if (!error.isError())
            error.description = QStringLiteral("Lettura dei dati non riuscita");
        failRun(error);
        return nullptr;
    }
    return rs;
}

int contaRecord(const QString &sql, const QVariantList &params)
{
    // apriRs gives null for a failing query after recording the error, and that counts as 0 rows.
    auto rs = apriRs(sql, params);
    return rs ? rs->recordCount() : 0;
}

int contaModuliRif(int tipoMod, int rifID)
{
    return contaRecord(QStringLiteral("SELECT mrID FROM ModRif WHERE rifID = ? AND tipoMod = ?"),
                       {rifID, tipoMod});
}

QString formatoNumero(const QVariant &value, const QString &decimals)
{
    const std::optional<double> n = numberOf(value);
    // Zero prints "" just as a null does, so an empty quantity and a zero one look the same on the
    // page.
    if (!n || *n == 0)
        return QString();
    // The number of places is the length of `decimals` minus its leading point, kept within 0 to
    // 4. ".000" gives 3; "" gives -1, clamped to 0; ".000000" gives 5, clamped to 4.
    const int places = int(std::clamp<qsizetype>(decimals.size() - 1, 0, 4));
    // A Currency is formatted as it is held. Any other number is built from its double.
    const Currency c = value.metaType() == QMetaType::fromType<Currency>() ? value.value<Currency>()
                                                                              : Currency::fromDouble(*n);
    return c.toItalian(places);
}

QString unitaMisura(const QVariant &value)
{
    const std::optional<double> n = numberOf(value);
    // numberOf also reads text, so the string "1" gives " Kg" as well.
    if (n && *n == 1)
        return QStringLiteral(" Kg");
    if (n && *n == 2)
        return QStringLiteral(" t");
    return QString();
}

int cercaIndice(const QVariantList &list, const QVariant &value)
{
    for (qsizetype i = 1; i < list.size(); ++i)
        if (list.at(i) == value)
            return int(i);
    return -1;
}

QString formatoData(const QVariant &value, const QString &pattern)
{
    const QDate d = dateOf(value);
    if (!d.isValid())
        return QString();
    // Patterns are compared exactly, and any other pattern falls to italian::formatDate. For
    // example, 5 March 2021 with "ddmmyy" gives "050321".
    if (pattern == QLatin1String("ddmmyy"))
        return d.toString(QStringLiteral("ddMMyy"));
    if (pattern == QLatin1String("dd / mm / yyyy"))
        return d.toString(QStringLiteral("dd / MM / yyyy"));
    return italian::formatDate(d);
}

QString formatoIstat(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const QString text = value.toString();
    QString out = QStringLiteral("  .  .  ");
    // posti maps the i-th character to a slot that skips the dots at indices 2 and 5. Characters
    // after the sixth are dropped.
    static constexpr int posti[] = {0, 1, 3, 4, 6, 7};
    for (int i = 0; i < 6 && i < text.size(); ++i)
        out[posti[i]] = text.at(i);
    return out;
}

QString formatoCifre(const QVariant &value, int digits)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // The width is a minimum, so a longer number prints whole. Text that is not a number reads as
    // 0, giving "0000" for 4 digits.
    return QStringLiteral("%1").arg(value.toLongLong(), digits, 10, QLatin1Char('0'));
}

int cercaCodice(QuantityTable &table, const QString &code, int position, int markColumn)
{
    const QString pos = QString::number(position);
    for (qsizetype d = 0; d < table.size(); ++d) {
        QStringList &row = table[d];
        if (row.value(0) == code && row.value(1) == pos) {
            // A markColumn of 0 never marks anything, because column 0 holds the code.
            if (markColumn != 0 && markColumn < row.size())
                row[markColumn] = QStringLiteral("-1");
            return int(d);
        }
    }
    return -1;
}

void stampaCodiciPosizione(QuantityTable &table, int position, int &row, int markColumn, float rowHeight,
                           float xCode, float xQuantity, float xUnit, float size,
                           const std::function<void(int &)> &beforeRow)
{
    const QString pos = QString::number(position);
    for (QStringList &line : table) {
        // Rows are in position order: a greater one ends the position (texts compared).
        if (line.value(1) > pos)
            return;
        // Only rows still marked "0" print, so a row already marked by cercaCodice is not printed
        // twice. With markColumn 0, nothing prints.
        if (line.value(1) == pos && markColumn != 0 && line.value(markColumn) == QLatin1String("0")) {
            line[markColumn] = QStringLiteral("-1");
            // beforeRow runs before drawing, so it can open a new page and reset `row` before the
            // line is placed.
            if (beforeRow)
                beforeRow(row);
            // The y passed here is discarded, because a row of 1 or more makes scriviValore derive
            // y from prnY.
            float y = 0;
            scriviValore(line.value(0), y, xCode, Fnt0, size, row, rowHeight, 2);
            scriviValore(line.value(2), y, xQuantity, Fnt0, size, row, rowHeight, 1);
            scriviValore(line.value(3), y, xUnit, Fnt0, size, row, rowHeight, 0);
            ++row;
        }
    }
}

} // namespace PrintMod
