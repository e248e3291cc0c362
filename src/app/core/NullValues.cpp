/*
 * Converts database values, where a null is an invalid or null QVariant, to and from text and
 * Currency, writing and reading numbers in the Italian form with a comma.
 */
#include "app/core/NullValues.h"

#include "platform/text/ItalianFormat.h"

#include <QDate>

QString nullToStr(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        QString s = value.value<Currency>().toItalian(4, false);
        // Trailing zeros are cut and then a bare comma, so text ending in "7,0000" becomes "7" and
        // "12,5000" becomes "12,5".
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char(',')))
            s.chop(1);
        return s;
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits, with the point turned into a comma: 1234.5 gives "1234,5".
        QString s = QString::number(value.toDouble(), 'g', 15);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
        return italian::formatDate(value.toDate());
    case QMetaType::QDateTime:
        return italian::formatDate(value.toDateTime().date());
    default:
        return value.toString();
    }
}

QVariant strToNull(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    return t;
}

Currency nullToCur(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return Currency();
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return Currency::fromInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Currency::fromDouble(value.toDouble());
    case QMetaType::Bool:
        // True maps to -1 and false to 0.
        return Currency::fromInt(value.toBool() ? -1 : 0);
    default:
        // Any other type is read as Italian text; text that does not parse gives 0 rather than
        // failing.
        return Currency::parseItalian(value.toString()).value_or(Currency());
    }
}
