#pragma once

#include "platform/text/Currency.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>

// The fields of the submission file, both ways. Every field has a fixed number of
// bytes (Windows-1252) and is followed by ";" in the file; the encoders here give
// the field's own bytes without the ";", the decoders take them without it.
//
//   Tn  text, cut or padded with blanks to n bytes      "ROSSI     "
//   Nn  whole number of n digits, leading zeros          "00042"
//   F   flag                                             "1" / "0"
//   D   date yyyymmdd, missing = 8 blanks                "20130208"
//   Q   quantity, 7 digits "," 3 decimals                "0001234,500"
//   U   unit of the Q before it: "0" zero or missing, else "1" kg, "2" t
//
// An encoder that returns false was given a value its field cannot carry (a
// negative number, too many digits, a quantity of ten million or more); the bytes
// it wrote still have the field's width.
namespace fieldcodec {

constexpr int QuantityBytes = 11;
constexpr int DateBytes = 8;

// Text of a value for a T field: a number as its plain decimal text, line breaks
// and other control characters as blanks.
QString textOf(const QVariant &value);
// The T field: encoded first, then cut or padded, so that a character outside the
// code page is one "?" and the field keeps its width.
QByteArray encodeText(const QVariant &value, int n);
// The same bytes appended to `out`.
void encodeText(QByteArray &out, const QVariant &value, int n);
bool encodeNumber(QByteArray &out, const QVariant &value, int n);
void encodeFlag(QByteArray &out, const QVariant &value);
void encodeDate(QByteArray &out, const QVariant &value);
// `written` receives the quantity as written (rounded to three decimals), which
// the unit after it depends on.
bool encodeQuantity(QByteArray &out, const QVariant &value, Currency *written = nullptr);
void encodeUnit(QByteArray &out, Currency quantityWritten, const QVariant &unit);

// The same fields written at `to`, each exactly its width: n bytes for Tn and Nn,
// DateBytes, QuantityBytes, one byte for F and U.
void encodeText(char *to, const QVariant &value, int n);
// The T field of a text given as its UTF-8 bytes, as the database holds it: the
// bytes of the text they decode to, without making the text.
void encodeUtf8Text(char *to, QByteArrayView utf8, int n);
bool encodeNumber(char *to, const QVariant &value, int n);
void encodeFlag(char *to, const QVariant &value);
void encodeDate(char *to, const QVariant &value);
bool encodeQuantity(char *to, const QVariant &value, Currency *written = nullptr);
void encodeUnit(char *to, Currency quantityWritten, const QVariant &unit);
// The same for a whole number or a quantity given as such.
bool encodeNumber(char *to, qint64 value, int n);
bool encodeQuantity(char *to, Currency value, Currency *written = nullptr);
void encodeUnit(char *to, Currency quantityWritten, qint64 unit);

// Trimmed text (an empty result is empty text).
QString decodeText(QByteArrayView bytes);
// An optional sign and digits; anything else 0.
qint64 decodeNumber(QByteArrayView bytes);
// A digit other than "0".
bool decodeFlag(QByteArrayView bytes);
// yyyymmdd, a month or day beyond its range carrying over into the next month or
// year; invalid (missing) when empty, not eight digits, a month or day of 00, or
// outside the years 100 to 9999 after the carry-over.
QDate decodeDate(QByteArrayView bytes);
// An optional sign, digits and at most one comma with digits; more than four
// decimals rounded half away from zero; anything else (a point too) 0.
Currency decodeQuantity(QByteArrayView bytes);
// 2 for "2", else 1.
int decodeUnit(QByteArrayView bytes);

} // namespace fieldcodec
