/*
 * Builds and applies the Italian display and edit formats of the typed text box, and reads typed
 * text back. The format builders make small pattern strings, and formatNumber reads only two
 * things from a pattern: whether it holds a "," and how many characters follow the ".". formatDate
 * and readDate share the three date forms that dateDisplayFormat names, so a displayed date reads
 * back as the same date. applyMask and leadingNumber work on plain text alone and keep no state.
 */
#include "controls/zebText/TextFormats.h"

#include "platform/text/Currency.h"
#include "platform/text/ItalianFormat.h"

#include <QDate>
#include <QLocale>
#include <QVariant>

namespace textformat {

QString numberDisplayFormat(int decDigits, bool thousands)
{
    // Two digits with grouping give "#,##0.00"; zero digits without grouping give "0".
    QString f = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decDigits > 0)
        f += QLatin1Char('.') + QString(decDigits, QLatin1Char('0'));
    return f;
}

QString numberEditFormat(int decDigits)
{
    return decDigits > 0 ? QStringLiteral("0.") + QString(decDigits, QLatin1Char('0')) : QStringLiteral("0");
}

QString formatNumber(const QVariant &value, const QString &format)
{
    const bool group = format.contains(QLatin1Char(','));
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    // Every character after the point counts as a decimal: "#,##0.000" gives 3 and "0" gives 0.
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    // A Currency with at most four decimals is written by Currency itself, without going through a
    // double; with more decimals it falls to the double form below.
    if (value.metaType() == QMetaType::fromType<Currency>() && decimals <= 4)
        return value.value<Currency>().toItalian(decimals, group);
    if (value.metaType() == QMetaType::fromType<Currency>())
        return italian::formatNumber(value.value<Currency>().toDouble(), decimals, group);
    // Int and LongLong with no decimals go through formatInteger on the 64-bit value, because a
    // double holds integers exactly only up to 2^53.
    if (decimals == 0 && (value.metaType().id() == QMetaType::Int || value.metaType().id() == QMetaType::LongLong))
        return italian::formatInteger(value.toLongLong(), group);
    return italian::formatNumber(value.toDouble(), decimals, group);
}

QString dateDisplayFormat(int dateFormat)
{
    // Any code other than 0 and 2 falls through to Medium Date.
    if (dateFormat == 0)
        return QStringLiteral("Short Date");
    if (dateFormat == 2)
        return QStringLiteral("Long Date");
    return QStringLiteral("Medium Date");
}

QString formatDate(const QDate &date, const QString &format)
{
    // An invalid date shows as an empty text.
    if (!date.isValid())
        return QString();
    const QLocale italy(QLocale::Italian, QLocale::Italy);
    if (format == QLatin1String("Long Date"))
        return italy.toString(date, QStringLiteral("dddd d MMMM yyyy"));
    if (format == QLatin1String("Medium Date"))
        return italy.toString(date, QStringLiteral("dd-MMM-yy"));
    // Short Date and any unknown format name both use the dd/mm/yyyy form.
    return italian::formatDate(date);
}

namespace {

bool isDigits(const QString &s, int minLength, int maxLength)
{
    if (s.size() < minLength || s.size() > maxLength)
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

int monthNumber(const QLocale &locale, const QString &name, QLocale::FormatType type)
{
    for (int m = 1; m <= 12; ++m)
        if (locale.monthName(m, type).compare(name, Qt::CaseInsensitive) == 0)
            return m;
    return 0;
}

bool isWeekdayName(const QLocale &locale, const QString &name)
{
    for (int d = 1; d <= 7; ++d)
        if (locale.dayName(d, QLocale::LongFormat).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

QDate readDate(const QString &input)
{
    const QString text = input.trimmed();
    // The typed form is tried first, and the named forms only when it fails.
    const QDate typed = italian::parseDate(text);
    if (typed.isValid())
        return typed;
    const QLocale italy(QLocale::Italian, QLocale::Italy);
    const QStringList dashed = text.split(QLatin1Char('-'));
    // In the dashed form the middle part must be an Italian short month name, the day one or two
    // digits and the year exactly two digits. "31-dic-12" gives 31 December 2012, and a year of 45
    // gives 1945. A day out of range, such as 31 for a 30-day month, leaves the QDate invalid.
    if (dashed.size() == 3) {
        const int m = monthNumber(italy, dashed[1], QLocale::ShortFormat);
        if (!m || !isDigits(dashed[0], 1, 2) || !isDigits(dashed[2], 2, 2))
            return QDate();
        const int yy = dashed[2].toInt();
        return QDate(yy < 30 ? 2000 + yy : 1900 + yy, m, dashed[0].toInt());
    }
    QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Four words are accepted only when the first is an Italian weekday name, and that weekday is
    // dropped without being checked against the date.
    if (words.size() == 4 && isWeekdayName(italy, words[0]))
        words.removeFirst();
    // The words left must be a one- or two-digit day, a long month name and a four-digit year.
    if (words.size() != 3 || !isDigits(words[0], 1, 2) || !isDigits(words[2], 4, 4))
        return QDate();
    const int m = monthNumber(italy, words[1], QLocale::LongFormat);
    return m ? QDate(words[2].toInt(), m, words[0].toInt()) : QDate();
}

QString applyMask(const QString &value, const QString &mask)
{
    QString m = mask;
    const bool fromLeft = m.startsWith(QLatin1Char('!'));
    // Only a leading "!" sets the direction; case markers may stand anywhere, and the last one
    // wins.
    if (fromLeft)
        m.remove(0, 1);
    int caseChange = 0; // -1 lower, 1 upper
    QString body;
    for (QChar c : m) {
        if (c == QLatin1Char('<'))
            caseChange = -1;
        else if (c == QLatin1Char('>'))
            caseChange = 1;
        else
            body += c;
    }
    auto isHolder = [](QChar c) { return c == QLatin1Char('@') || c == QLatin1Char('&'); };
    QString out;
    if (fromLeft) {
        qsizetype next = 0;
        // lastHolder is where surplus value characters go, so a value longer than the placeholders
        // is never cut.
        qsizetype lastHolder = -1;
        for (qsizetype i = 0; i < body.size(); ++i)
            if (isHolder(body[i]))
                lastHolder = i;
        for (qsizetype i = 0; i < body.size(); ++i) {
            const QChar c = body[i];
            if (!isHolder(c))
                out += c;
            else if (next < value.size())
                out += value[next++];
            else if (c == QLatin1Char('@'))
                out += QLatin1Char(' ');
            // With "!@@.@@" and "12345", the holders take 1, 2, 3 and 4, and the leftover "5"
            // follows the last holder, giving "12.345".
            if (i == lastHolder && next < value.size())
                out += value.mid(next); // characters beyond the placeholders
        }
    } else {
        // Filling from the right walks the mask and the value backwards. With "@@.@@" and "123"
        // the result is " 1.23", and the leftmost "@" becomes a blank.
        qsizetype next = value.size() - 1;
        qsizetype firstHolder = -1;
        for (qsizetype i = 0; i < body.size(); ++i)
            if (isHolder(body[i])) {
                firstHolder = i;
                break;
            }
        for (qsizetype i = body.size() - 1; i >= 0; --i) {
            const QChar c = body[i];
            if (!isHolder(c))
                out.prepend(c);
            else if (next >= 0)
                out.prepend(value[next--]);
            else if (c == QLatin1Char('@'))
                out.prepend(QLatin1Char(' '));
            // Surplus characters go before the first holder: "@@.@@" with "12345" gives "123.45".
            if (i == firstHolder && next >= 0)
                out.prepend(value.left(next + 1));
        }
    }
    if (caseChange < 0)
        return out.toLower();
    if (caseChange > 0)
        return out.toUpper();
    return out;
}

QString leadingNumber(const QString &input)
{
    QString t = input;
    // Commas become points first, so "12,5" reads as "12.5". A second separator stops the number,
    // so "1,234,5" gives "1.234".
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    qsizetype i = 0;
    // Only blanks are skipped; any other leading character, such as a tab, ends the number with
    // nothing read.
    while (i < t.size() && t[i] == QLatin1Char(' '))
        ++i;
    QString out;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        out += t[i++];
    bool digits = false;
    bool dot = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            out += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !dot) {
            out += c;
            dot = true;
        } else {
            break;
        }
    }
    // A sign or point with no digit, such as "-" or "-.", gives "".
    return digits ? out : QString();
}

} // namespace textformat
