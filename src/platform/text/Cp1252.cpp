/*
 * Converts between QString and Windows-1252 bytes. Bytes below 0x80 and from 0xA0 to 0xFF equal
 * their Unicode code points, so only 0x80..0x9F go through the High table, which is searched both
 * ways. encodeTo writes "?" for a character outside the page, while typable and keepTypable filter
 * text typed into a box.
 */
#include "platform/text/Cp1252.h"

#include <algorithm>

namespace cp1252 {

namespace {

// 0x80..0x9F; the unassigned positions map to their own control character.
constexpr char16_t High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QChar toChar(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(High[byte - 0x80]);
    return QChar(char16_t(byte));
}

int code(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // Linear search of the 32 entries: U+20AC is entry 0 and so gives 0x80.
    for (int i = 0; i < 32; ++i)
        if (High[i] == u)
            return 0x80 + i;
    return -1;
}

bool typable(QChar c)
{
    const char16_t u = c.unicode();
    // The range check is needed because code() accepts U+007F and the self-mapped controls such as
    // U+0081.
    return u >= 0x20 && !(u >= 0x7F && u <= 0x9F) && code(c) >= 0;
}

QString keepTypable(const QString &text, bool lineBreaks)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (typable(c) || (lineBreaks && (c == u'\r' || c == u'\n')))
            out += c;
    return out;
}

QByteArray encode(const QString &text)
{
    QByteArray out;
    encodeTo(out, text);
    return out;
}

void encodeTo(QByteArray &out, QStringView text)
{
    qsizetype n = out.size();
    // Capacity at least doubles, so repeated appends stay amortised linear; the size is the worst
    // case of one byte per UTF-16 unit, trimmed at the end because a surrogate pair yields only
    // one byte.
    if (out.capacity() < n + text.size())
        out.reserve(std::max(2 * out.capacity(), n + text.size()));
    out.resize(n + text.size());
    char *bytes = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // For a pair, c stays the high surrogate, which code() maps to -1, so exactly one "?" is
        // written.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character outside the page, one "?"
        const int b = code(c);
        bytes[n++] = b < 0 ? '?' : char(b);
    }
    out.truncate(n);
}

QString decode(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    // The cast matters where char is signed, since otherwise 0x80 and above would be negative.
    for (char b : bytes)
        out.append(toChar(static_cast<unsigned char>(b)));
    return out;
}

} // namespace cp1252
