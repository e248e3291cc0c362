/*
 * Converts, compares and stores the values of the typed text box for its five types. All other
 * functions go through two readers: numberOf turns a value into a double when it can, and textOf
 * turns it into its Italian text form. convert picks its target by type and falls back to the
 * type's empty value when reading fails, so the integer, decimal and currency types are never
 * null. toStored and fromStored form a pair for form definitions, and their currency branches keep
 * all four decimals of a Currency.
 */
#include "controls/zebText/TypedValue.h"

#include "platform/text/Currency.h"
#include "platform/text/ItalianFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <optional>

namespace typedvalue {

namespace {

bool isCurrency(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Currency>();
}

// The number a value holds: numbers, Currency, booleans (-1, 0) and numeric text.
std::optional<double> numberOf(const QVariant &v)
{
    // Null gives no number, so isEmpty counts a null numeric value as empty.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (isCurrency(v))
        return v.value<Currency>().toDouble();
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return v.toDouble();
    case QMetaType::Bool:
        // True reads as -1, so a true flag converted for an integer box becomes -1.
        return v.toBool() ? -1.0 : 0.0;
    case QMetaType::QString:
        return italian::parseNumber(v.toString());
    default:
        return std::nullopt;
    }
}

QString textOf(const QVariant &v)
{
    // Trailing zeros and a bare comma are stripped: a text such as "12,5000" becomes "12,5", and
    // "3,0000" becomes "3".
    if (isCurrency(v))
        return v.value<Currency>().toItalian(4, false).remove(QRegularExpression(QStringLiteral(",?0+$")));
    switch (v.metaType().id()) {
    case QMetaType::Double: case QMetaType::Float: {
        // Writes fifteen significant digits, then swaps in the Italian decimal comma: 1234.5 gives
        // "1234,5", with no grouping.
        QString s = QString::number(v.toDouble(), 'g', 15);
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
        return italian::formatDate(v.toDate());
    case QMetaType::QDateTime:
        return italian::formatDate(v.toDateTime().date());
    default:
        return v.toString();
    }
}

} // namespace

QVariant convert(const QVariant &v, int type)
{
    const bool null = !v.isValid() || v.isNull();
    switch (type) {
    case TextType: {
        const QString s = null ? QString() : textOf(v);
        // An empty text becomes null, so a text value is never an empty QString.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case DateType: {
        if (null)
            return QVariant();
        QDate d;
        if (v.metaType().id() == QMetaType::QDate)
            d = v.toDate();
        else if (v.metaType().id() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else if (v.metaType().id() == QMetaType::QString)
            d = italian::parseDate(v.toString());
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case IntegerType: {
        const std::optional<double> n = numberOf(v);
        // Non-numbers, NaN and infinities become 0, not null.
        if (!n || !std::isfinite(*n))
            return QVariant(0);
        // std::round rounds half away from zero, so 2.5 gives 3 and -2.5 gives -3. A result
        // outside the 32-bit range also gives 0.
        const double r = std::round(*n);
        if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
            return QVariant(0);
        return QVariant(int(r));
    }
    case MoneyType: {
        // A Currency is returned as it is, so none of its digits pass through a double.
        if (isCurrency(v))
            return v;
        const std::optional<double> n = numberOf(v);
        return QVariant::fromValue(n && std::isfinite(*n) ? Currency::fromDouble(*n) : Currency());
    }
    default: {
        const std::optional<double> n = numberOf(v);
        return QVariant(n && std::isfinite(*n) ? *n : 0.0);
    }
    }
}

QVariant emptyValue(int type)
{
    switch (type) {
    case TextType: case DateType: return QVariant();
    case IntegerType: return QVariant(0);
    case MoneyType: return QVariant::fromValue(Currency());
    default: return QVariant(0.0);
    }
}

bool isEmpty(const QVariant &v, int type)
{
    // Text and dates are empty only when null. Numbers are empty when null, unreadable or zero.
    if (type == TextType || type == DateType)
        return !v.isValid() || v.isNull();
    const std::optional<double> n = numberOf(v);
    return !n || *n == 0;
}

bool same(const QVariant &a, const QVariant &b)
{
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    // A null equals only another null, so going from null to 0 counts as a change.
    if (an || bn)
        return an && bn;
    if (isCurrency(a) && isCurrency(b))
        return a.value<Currency>() == b.value<Currency>();
    const bool aText = a.metaType().id() == QMetaType::QString;
    const bool bText = b.metaType().id() == QMetaType::QString;
    // A string matches only a string, so "5" and 5 differ.
    if (aText || bText)
        return aText && bText && a.toString() == b.toString();
    if (a.metaType().id() == QMetaType::QDate || b.metaType().id() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    // One Currency against another kind is compared after both become Currency, so Currency 2 and
    // int 2 are the same.
    if (isCurrency(a) || isCurrency(b)) {
        const QVariant ca = convert(a, MoneyType), cb = convert(b, MoneyType);
        return ca.value<Currency>() == cb.value<Currency>();
    }
    const std::optional<double> x = numberOf(a), y = numberOf(b);
    if (x && y)
        return *x == *y;
    return a == b;
}

QString toStored(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (isCurrency(v))
        return v.value<Currency>().toItalian(4, false);
    return textOf(v);
}

QVariant fromStored(const QString &text, int type)
{
    // Currency text is read by Currency itself, matching the four decimals that toStored writes;
    // every other type goes through convert from text.
    if (type == MoneyType) {
        const std::optional<Currency> c = Currency::parseItalian(text);
        return QVariant::fromValue(c ? *c : Currency());
    }
    return convert(QVariant(text), type);
}

} // namespace typedvalue
