#pragma once

#include <QByteArray>

// The text forms in which the PDF writer puts numbers, strings and binary data.
namespace pdfformat {

// A single-precision number in plain notation with "." and no trailing zeros: its
// exact value rounded to `decimals` places (an exact tie to the even digit), then
// written with at most 7 significant digits:
// 595.2 -> "595.2", 56.69291 -> "56.693", 0.0004 -> "0", -0.5 -> "-0.5",
// 2.00250006 -> "2.003", 12345.678 -> "12345.68".
QByteArray FormatNum(float value, int decimals = 3);

// Backslash and both parentheses escaped with a backslash; nothing else changed.
QByteArray EscapePDFString(const QByteArray &text);

// ASCII base-85 with the end marker "~>" and no start marker or line breaks.
QByteArray ASCII85Encode(const QByteArray &bytes);

} // namespace pdfformat
