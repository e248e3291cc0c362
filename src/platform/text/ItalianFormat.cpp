#include "platform/text/ItalianFormat.h"


#include <QStringList>
#include <cmath>

namespace italian {

QString groupDigits(const QString &digits, bool group)
{
    if (!group || digits.size() <= 3)
        return digits;
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A point goes before each digit whose count of remaining digits is a multiple of three:
        // "1234567" gives "1.234.567".
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits[i];
    }
    return out;
}

QString formatNumber(double value, int decimals, bool groupThousands)
{
    // NaN and infinities give an empty string.
    if (!std::isfinite(value))
        return QString();
    decimals = qBound(0, decimals, 10);
    const double scale = std::pow(10.0, decimals);
    // Round half away from zero on the decimal value the user sees: go through the
    // shortest text form first, so 0.125 is not taken as 0.12499999.
    const double scaled = std::round(QString::number(value * scale, 'g', 15).toDouble());
    // The sign is added afterwards from `scaled`, so a value that rounds to -0 (-0.001 to 2
    // places) prints "0,00" with no minus.
    QString digits = QString::number(std::fabs(scaled), 'f', 0);
    QString intPart, fracPart;
    if (decimals > 0) {
        // Padding keeps at least one integer digit: 5 with 2 decimals becomes "005", then "0" and
        // "05", so "0,05".
        digits = digits.rightJustified(decimals + 1, QLatin1Char('0'));
        intPart = digits.left(digits.size() - decimals);
        fracPart = digits.right(decimals);
    } else {
        intPart = digits;
    }
    QString text = groupDigits(intPart, groupThousands);
    if (decimals > 0)
        text += QLatin1Char(',') + fracPart;
    if (scaled < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString formatInteger(qint64 value, bool groupThousands)
{
    const QString digits = QString::number(value < 0 ? -value : value);
    QString text = groupDigits(digits, groupThousands);
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

std::optional<double> parseNumber(const QString &input)
{
    QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // A lone "." not in thousands position is a decimal mark typed as such.
    if (!text.contains(QLatin1Char(',')) && text.count(QLatin1Char('.')) == 1) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        // "1.234" keeps its point as a thousands point and reads as 1234, while "1.5" and
        // "12.3456" become decimal commas.
        if (text.size() - dot - 1 != 3)
            text[dot] = QLatin1Char(',');
    }
    QString plain;
    bool seenComma = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Points before the comma are dropped wherever they sit; a point or second comma after it
        // is not a digit and fails the parse.
        if (c == QLatin1Char('.') && !seenComma)
            continue;
        if (c == QLatin1Char(',') && !seenComma) {
            seenComma = true;
            plain += QLatin1Char('.');
            continue;
        }
        // A sign is accepted only as the first character of the trimmed text.
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0) {
            plain += c;
            continue;
        }
        if (!(c.unicode() >= '0' && c.unicode() <= '9'))
            return std::nullopt;
        plain += c;
    }
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString formatDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    // The year is zero-padded to four digits, so year 5 shows as "0005".
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QDate parseDate(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3)
        return QDate();
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const QString &p = parts[i];
        // The year may have up to 4 characters here; the check after the loop then requires
        // exactly 4.
        if (p.isEmpty() || p.size() > (i == 2 ? 4 : 2))
            return QDate();
        for (QChar c : p)
            if (!(c.unicode() >= '0' && c.unicode() <= '9'))
                return QDate();
        v[i] = p.toInt();
    }
    if (parts[2].size() != 4)
        return QDate();
    // Impossible day and month pairs such as 31/02 make QDate invalid, so no range check is done
    // here.
    return QDate(v[2], v[1], v[0]);
}

} // namespace italian
