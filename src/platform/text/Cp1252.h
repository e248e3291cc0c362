#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the submission file, the verification report and
// the PDF text strings. A character outside it encodes as "?"; the five unassigned
// bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D decode to the control characters of the same number.
namespace cp1252 {

QByteArray encode(const QString &text);
QString decode(const QByteArray &bytes);

// The code of one character, or -1 when the code page has none.
int code(QChar c);
QChar toChar(unsigned char byte);

} // namespace cp1252
