#pragma once

#include <QByteArray>

// The text forms in which the PDF writer puts numbers, strings and binary data.
namespace pdfformat {

// A single-precision number (at most 7 significant digits) rounded half to even to
// `decimals` places, in plain notation with "." and no trailing zeros:
// 595.2 -> "595.2", 56.69291 -> "56.693", 0.0004 -> "0", -0.5 -> "-0.5".
QByteArray FormatNum(float value, int decimals = 3);

// Backslash and both parentheses escaped with a backslash; nothing else changed.
QByteArray EscapePDFString(const QByteArray &text);

// ASCII base-85 with the end marker "~>" and no start marker or line breaks.
QByteArray ASCII85Encode(const QByteArray &bytes);

} // namespace pdfformat
