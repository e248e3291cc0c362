#pragma once

#include <QVariant>

// The typed values of the text box by ControlType:
//   0 text      null (invalid QVariant) or a non-empty QString
//   1 date      null or a QDate
//   2 integer   an int (32-bit), never null
//   3 decimal   a double, never null (also any other type)
//   4 currency  a Currency, never null
namespace typedvalue {

enum Type : int { TextType = 0, DateType = 1, IntegerType = 2, DecimalType = 3, MoneyType = 4 };

// `v` converted for `type`; what does not convert gives null (text, date) or 0.
// Text reads in the Italian forms (1.234,5 and dd/mm/yyyy).
QVariant convert(const QVariant &v, int type);

// The empty value of `type`: null, or 0 of the type's kind.
QVariant emptyValue(int type);

// True for null (text, date) or 0 (numbers).
bool isEmpty(const QVariant &v, int type);

// Values compared as the change test wants: null against null, strings exactly
// (case included), numbers by value whatever their kind, dates by day.
bool same(const QVariant &a, const QVariant &b);

// The stored text of a value in a form definition, and back.
QString toStored(const QVariant &v);
QVariant fromStored(const QString &text, int type);

} // namespace typedvalue
