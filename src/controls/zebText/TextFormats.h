#pragma once

#include <QString>

class QDate;
class QVariant;

// The display and edit formats of the typed text box, always in the Italian forms.
namespace textformat {

// Number formats: "0" is a digit always written, "#" one written only when
// significant, "," asks for thousands grouping, "." places the decimal point.
// Display: "#,##0" or "0", then "." and `decDigits` zeros when above 0.
QString numberDisplayFormat(int decDigits, bool thousands);
// Edit: "0", or "0." and `decDigits` zeros.
QString numberEditFormat(int decDigits);
// A number value (int, double or Currency) in one of the formats above, rounded half
// away from zero: "#,##0.000" shows 1234.5 as "1.234,500".
QString formatNumber(const QVariant &value, const QString &format);

// "Short Date" 31/12/2012, "Medium Date" 31-dic-12, "Long Date" lunedì 31 dicembre 2012.
QString dateDisplayFormat(int dateFormat);
QString formatDate(const QDate &date, const QString &format);
// A date in any of the three display forms or as typed: "31/12/2012", "31-dic-12"
// (years 30-99 in the 1900s, 00-29 in the 2000s), "lunedì 31 dicembre 2012" (the
// weekday may be left out); names without regard to case. Invalid for anything else.
QDate readDate(const QString &text);

// A text through a display mask: "@" takes one character or a blank, "&" one
// character or nothing, "<" and ">" turn the whole text into lower or upper case, a
// leading "!" fills the placeholders from the left (else from the right); any other
// character is copied. "!@@.@@.@@" shows "010203" as "01.02.03".
QString applyMask(const QString &value, const QString &mask);

// The number at the start of `text` read with "." as the decimal point, after every
// "," has become "."; "" when nothing is readable ("12.5abc" gives "12.5").
QString leadingNumber(const QString &text);

} // namespace textformat
