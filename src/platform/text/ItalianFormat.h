#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Numbers and dates in the Italian forms, whatever the machine's locale:
// "." groups thousands, "," marks decimals, dates are dd/mm/yyyy.
namespace italian {

QString groupDigits(const QString &digits, bool group = true);

// A double rounded half away from zero to `decimals` places ("1.234,5").
QString formatNumber(double value, int decimals, bool groupThousands = true);
// Integer text with thousands points ("12.345").
QString formatInteger(qint64 value, bool groupThousands = true);
// Reads "1.234,5", "1234,5" and, while typing, "1234.5" (a single "." followed by
// other than three digits is a decimal mark). Empty or malformed text gives no value.
std::optional<double> parseNumber(const QString &text);

QString formatDate(const QDate &date);
// dd/mm/yyyy (one or two digit day and month); invalid text gives an invalid date.
QDate parseDate(const QString &text);

} // namespace italian
