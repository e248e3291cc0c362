#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the submission file, the verification report and
// the PDF text strings. A character outside it encodes as "?"; the five unassigned
// bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D decode to the control characters of the same number.
namespace cp1252 {

QByteArray encode(const QString &text);
// Appends the encoded text to `out`.
void encodeTo(QByteArray &out, QStringView text);
QString decode(const QByteArray &bytes);

// The code of one character, or -1 when the code page has none.
int code(QChar c);
QChar toChar(unsigned char byte);

// Whether text typed or pasted into a box may hold the character: one the code page
// carries that is not a control code (below 32, 127, 128 to 159).
bool typable(QChar c);
// `text` with only the characters a box may hold; with `lineBreaks`, CR and LF stay too.
QString keepTypable(const QString &text, bool lineBreaks = false);

} // namespace cp1252
