/*
 * Converts values to and from the fixed-width byte fields of submission records. Each encoder
 * comes in two forms: one writes exactly n bytes at a pointer, the other appends them to a
 * QByteArray through appendField. Text is written in Windows-1252 and padded with spaces, while
 * numbers, dates and quantities are zero-padded digits. A value that does not fit writes zeros and
 * returns false. The decoders trim spaces and tabs and return zero or an invalid date for input
 * they cannot read.
 */
#include "exchange/FieldCodec.h"

#include "platform/text/Cp1252.h"

#include <algorithm>
#include <limits>

namespace fieldcodec {

namespace {

// In raw Currency units: ten million whole units is the first value that seven whole digits cannot
// hold.
constexpr qint64 QuantityLimit = 10'000'000LL * Currency::Scale; // ten million, exclusive

bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    // C0 controls, DEL, C1 controls and the line and paragraph separators; every writer turns
    // these into spaces.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

QString plainDecimal(double value)
{
    // Six decimals, then trailing zeros and a bare point are cut: 2.5 gives "2.500000" and then
    // "2.5", and 3.0 ends as "3".
    QString s = QString::number(value, 'f', 6);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
        s.chop(1);
    return s;
}

// A value held as int, long long or unsigned int, read in place.
bool storedInteger(const QVariant &value, qint64 &out)
{
    // Reads the stored value without conversion; every other type returns false.
    switch (value.typeId()) {
    case QMetaType::Int: out = *static_cast<const int *>(value.constData()); return true;
    case QMetaType::LongLong: out = *static_cast<const qlonglong *>(value.constData()); return true;
    case QMetaType::UInt: out = *static_cast<const uint *>(value.constData()); return true;
    default: return false;
    }
}

// The value as a whole number; false for text that is not one or a fraction.
bool wholeNumber(const QVariant &value, qint64 &out)
{
    if (storedInteger(value, out))
        return true;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Rejects fractions: 2.5 truncates to 2, which differs from 2.5, so the result is false.
        if (d != double(qint64(d)))
            return false;
        out = qint64(d);
        return true;
    }
    case QMetaType::Bool:
        // True counts as -1 and false as 0.
        out = *static_cast<const bool *>(value.constData()) ? -1 : 0;
        return true;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = value.value<Currency>();
        // A Currency with any fractional part is not a whole number.
        if (c.raw() % Currency::Scale != 0)
            return false;
        out = c.raw() / Currency::Scale;
        return true;
    }
    bool ok = false;
    // Any other type goes through its trimmed text: "12" gives 12, while "1.5" or empty text give
    // false.
    out = value.toString().trimmed().toLongLong(&ok);
    return ok;
}

// Null and invalid values give zero with ok true. Integers and floating values convert directly,
// and other types parse their trimmed text as a double. Unparsable text gives zero with ok false.
Currency currencyOf(const QVariant &value, bool &ok)
{
    ok = true;
    if (!value.isValid() || value.isNull())
        return Currency();
    if (value.metaType() == QMetaType::fromType<Currency>())
        return value.value<Currency>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Currency::fromInt(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Currency::fromDouble(value.toDouble());
    default:
        break;
    }
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? Currency::fromDouble(d) : Currency();
}

// Trims only spaces and tabs.
QByteArrayView trimmed(QByteArrayView b)
{
    qsizetype from = 0, to = b.size();
    while (from < to && (b[from] == ' ' || b[from] == '\t'))
        ++from;
    while (to > from && (b[to - 1] == ' ' || b[to - 1] == '\t'))
        --to;
    return b.sliced(from, to - from);
}

bool allDigits(QByteArrayView b)
{
    if (b.isEmpty())
        return false;
    for (char c : b)
        if (c < '0' || c > '9')
            return false;
    return true;
}

qint64 digitsValue(QByteArrayView b)
{
    qint64 v = 0;
    for (char c : b) {
        // Stops at the qint64 maximum instead of overflowing.
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::numeric_limits<qint64>::max();
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

// Integers become decimal digits, floating values and Currency become plain decimals, and dates
// become yyyyMMdd. Anything else uses toString(). Control characters then become spaces.
QString textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    QString text;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        text = QString::number(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        text = plainDecimal(value.toDouble());
        break;
    case QMetaType::QDate:
        text = value.toDate().toString(QStringLiteral("yyyyMMdd"));
        break;
    default:
        if (value.metaType() == QMetaType::fromType<Currency>())
            text = plainDecimal(value.value<Currency>().toDouble());
        else
            text = value.toString();
    }
    for (QChar &c : text)
        if (isControl(c))
            c = QLatin1Char(' ');
    return text;
}

namespace {

// A field's bytes appended to `out` by the encoder that writes them in place.
template <typename Encode>
auto appendField(QByteArray &out, int n, Encode encode)
{
    // Grows the array by n and lets the encoder fill the new tail, returning the encoder's result.
    const qsizetype at = out.size();
    out.resize(at + n);
    return encode(out.data() + at);
}

// Writes the n lowest decimal digits right to left with zero padding: 42 in four places gives
// "0042". Higher digits are dropped.
void putDigits(char *to, quint64 value, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        to[i] = char('0' + value % 10);
        value /= 10;
    }
}

// A text's characters one by one, as textOf() and cp1252::encode() take them.
void encodeChars(char *to, const QString &text, int n)
{
    // Writes up to n characters, cutting longer text and padding shorter text with spaces. A
    // character with no Windows-1252 byte becomes '?'.
    char *const end = to + n;
    for (qsizetype i = 0; i < text.size() && to < end; ++i) {
        const QChar c = text[i];
        int b = ' ';
        if (!isControl(c)) {
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i; // one character outside the page, one "?"
            b = cp1252::code(c);
        }
        *to++ = b < 0 ? '?' : char(b);
    }
    std::fill(to, end, ' ');
}

} // namespace

QByteArray encodeText(const QVariant &value, int n)
{
    QByteArray bytes;
    encodeText(bytes, value, n);
    return bytes;
}

void encodeText(QByteArray &out, const QVariant &value, int n)
{
    appendField(out, n, [&](char *to) { encodeText(to, value, n); });
}

void encodeText(char *to, const QVariant &value, int n)
{
    // Non-string values go through textOf and cp1252::encode, cut or padded to n; a QString is
    // read in place.
    if (value.typeId() != QMetaType::QString) {
        const QByteArray bytes = cp1252::encode(textOf(value));
        const qsizetype kept = std::min<qsizetype>(bytes.size(), n);
        std::copy_n(bytes.constData(), kept, to);
        std::fill(to + kept, to + n, ' ');
        return;
    }
    encodeChars(to, *static_cast<const QString *>(value.constData()), n);
}

// Encodes UTF-8 bytes without building a QString. ASCII controls become spaces. At the first
// malformed or disallowed sequence it starts over from the beginning with QString::fromUtf8 and
// encodeChars.
void encodeUtf8Text(char *to, QByteArrayView utf8, int n)
{
    char *const start = to;
    char *const end = to + n;
    const auto *p = reinterpret_cast<const uchar *>(utf8.data());
    const auto *const stop = p + utf8.size();
    while (p < stop && to < end) {
        const uchar lead = *p;
        if (lead < 0x80) {
            *to++ = lead < 0x20 || lead == 0x7F ? ' ' : char(lead);
            ++p;
            continue;
        }
        // A well-formed sequence of two to four bytes; anything else (and the byte
        // order mark) is left to the text's own decoding, from the start.
        const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // Keeps the lead's payload bits: 0x7F >> 2 is 0x1F for two bytes, 0x0F for three and 0x07
        // for four.
        char32_t c = lead & (0x7F >> length);
        bool ok = lead >= 0xC2 && lead <= 0xF4 && stop - p >= length;
        for (int k = 1; ok && k < length; ++k) {
            ok = (p[k] & 0xC0) == 0x80;
            c = (c << 6) | (p[k] & 0x3F);
        }
        // Rejects overlong three-byte forms, surrogates and the byte order mark, along with
        // four-byte values outside U+10000 to U+10FFFF. Overlong two-byte forms already failed on
        // lead >= 0xC2.
        ok = ok && (length != 3 || (c >= 0x800 && (c < 0xD800 || c > 0xDFFF) && c != 0xFEFF)) &&
             (length != 4 || (c >= 0x10000 && c <= 0x10FFFF));
        if (!ok) {
            encodeChars(start, QString::fromUtf8(utf8), n);
            return;
        }
        p += length;
        const QChar q(char16_t(length == 4 ? 0xFFFD : c)); // outside the BMP: one "?"
        const int b = isControl(q) ? ' ' : cp1252::code(q);
        *to++ = b < 0 ? '?' : char(b);
    }
    std::fill(to, end, ' ');
}

bool encodeNumber(QByteArray &out, const QVariant &value, int n)
{
    return appendField(out, n, [&](char *to) { return encodeNumber(to, value, n); });
}

bool encodeNumber(char *to, const QVariant &value, int n)
{
    qint64 v = 0;
    // A null or invalid value leaves v at 0, which is written as zeros with true. A value that is
    // not a whole number writes zeros and returns false.
    if (!storedInteger(value, v) && value.isValid() && !value.isNull() && !wholeNumber(value, v)) {
        std::fill_n(to, n, '0');
        return false;
    }
    return encodeNumber(to, v, n);
}

bool encodeNumber(char *to, qint64 v, int n)
{
    // Ten to the n: with n = 3, 999 fits, while 1000 or any negative value writes zeros and
    // returns false.
    quint64 limit = 1;
    for (int i = 0; i < n; ++i)
        limit *= 10;
    if (v < 0 || quint64(v) >= limit) {
        std::fill_n(to, n, '0');
        return false;
    }
    putDigits(to, quint64(v), n);
    return true;
}

void encodeFlag(QByteArray &out, const QVariant &value)
{
    appendField(out, 1, [&](char *to) { encodeFlag(to, value); });
}

void encodeFlag(char *to, const QVariant &value)
{
    // Any nonzero whole number is '1'; null, fractions and text that is not a number are '0'.
    bool on = false;
    if (value.isValid() && !value.isNull()) {
        if (value.typeId() == QMetaType::Bool)
            on = *static_cast<const bool *>(value.constData());
        else {
            qint64 v = 0;
            on = wholeNumber(value, v) ? v != 0 : false;
        }
    }
    *to = on ? '1' : '0';
}

void encodeDate(QByteArray &out, const QVariant &value)
{
    appendField(out, DateBytes, [&](char *to) { encodeDate(to, value); });
}

void encodeDate(char *to, const QVariant &value)
{
    QDate d;
    // Non-date values are read as a date-time. An invalid result or a year outside 0 to 9999
    // writes DateBytes spaces.
    if (value.isValid() && !value.isNull())
        d = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    if (!d.isValid() || d.year() < 0 || d.year() > 9999) {
        std::fill_n(to, DateBytes, ' ');
        return;
    }
    // Written as year, month and day with no separators.
    putDigits(to, quint64(d.year()), 4);
    putDigits(to + 4, quint64(d.month()), 2);
    putDigits(to + 6, quint64(d.day()), 2);
}

bool encodeQuantity(QByteArray &out, const QVariant &value, Currency *written)
{
    return appendField(out, QuantityBytes, [&](char *to) { return encodeQuantity(to, value, written); });
}

bool encodeQuantity(char *to, const QVariant &value, Currency *written)
{
    bool ok = true;
    const Currency q = currencyOf(value, ok);
    if (!ok) {
        std::copy_n("0000000,000", QuantityBytes, to);
        if (written)
            *written = Currency();
        return false;
    }
    return encodeQuantity(to, q, written);
}

bool encodeQuantity(char *to, Currency value, Currency *written)
{
    // Zero needs no rounding.
    if (value.isZero()) { // most quantities of a line
        std::copy_n("0000000,000", QuantityBytes, to);
        if (written)
            *written = Currency();
        return true;
    }
    // Rounded to three decimals first: 12.3456 is written "0000012,346". A negative value, or one
    // of ten million or more, writes zeros and returns false.
    const Currency q = value.rounded(3);
    if (q.raw() < 0 || q.raw() >= QuantityLimit) {
        std::copy_n("0000000,000", QuantityBytes, to);
        if (written)
            *written = Currency();
        return false;
    }
    const quint64 thousandths = quint64(q.raw() / 10);
    putDigits(to, thousandths / 1000, 7);
    to[7] = ',';
    putDigits(to + 8, thousandths % 1000, 3);
    // Reports the rounded value so the unit can be paired with what was actually written.
    if (written)
        *written = q;
    return true;
}

void encodeUnit(QByteArray &out, Currency quantityWritten, const QVariant &unit)
{
    appendField(out, 1, [&](char *to) { encodeUnit(to, quantityWritten, unit); });
}

void encodeUnit(char *to, Currency quantityWritten, const QVariant &unit)
{
    // The unit is '0' whenever the quantity written is zero or the unit is null.
    if (quantityWritten.isZero() || !unit.isValid() || unit.isNull()) {
        *to = '0';
        return;
    }
    // The first character of the unit's text: of a whole number, its sign or first digit.
    qint64 n = 0;
    if (storedInteger(unit, n)) {
        encodeUnit(to, quantityWritten, n);
        return;
    }
    if (unit.typeId() == QMetaType::ULongLong) {
        // Through toLongLong, the same way textOf takes it.
        encodeUnit(to, quantityWritten, qint64(unit.toLongLong())); // as textOf() takes it
        return;
    }
    const QString text = textOf(unit);
    *to = text.isEmpty() ? '0' : char(text.at(0).unicode() < 0x80 ? text.at(0).unicode() : '?');
}

void encodeUnit(char *to, Currency quantityWritten, qint64 unit)
{
    if (quantityWritten.isZero()) {
        *to = '0';
        return;
    }
    if (unit < 0) {
        *to = '-';
        return;
    }
    // Keeps the leading digit: 345 gives '3'.
    while (unit >= 10)
        unit /= 10;
    *to = char('0' + unit);
}

// Trims spaces and tabs and maps each byte through cp1252::toChar.
QString decodeText(QByteArrayView bytes)
{
    const QByteArrayView b = trimmed(bytes);
    QString text(b.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : b)
        *out++ = cp1252::toChar(static_cast<unsigned char>(c));
    return text;
}

// Takes an optional sign. Empty input or any non-digit gives 0, and too many digits stop at the
// qint64 maximum.
qint64 decodeNumber(QByteArrayView bytes)
{
    QByteArrayView b = trimmed(bytes);
    bool negative = false;
    if (!b.isEmpty() && (b[0] == '-' || b[0] == '+')) {
        negative = b[0] == '-';
        b = b.sliced(1);
    }
    if (!allDigits(b))
        return 0;
    const qint64 v = digitsValue(b);
    return negative ? -v : v;
}

bool decodeFlag(QByteArrayView bytes)
{
    // Only the first byte counts, with no trimming: '1' to '9' is true.
    return !bytes.isEmpty() && bytes[0] >= '1' && bytes[0] <= '9';
}

QDate decodeDate(QByteArrayView bytes)
{
    const QByteArrayView b = trimmed(bytes);
    // Exactly eight digits after trimming.
    if (b.size() != DateBytes || !allDigits(b))
        return QDate();
    const int year = int(digitsValue(b.sliced(0, 4)));
    const int month = int(digitsValue(b.sliced(4, 2)));
    const int day = int(digitsValue(b.sliced(6, 2)));
    if (month == 0 || day == 0)
        return QDate();
    // Months past 12 carry into the year, so month 14 of 2020 is February 2021. Days past the
    // month's end carry through addDays, so 20230231 becomes 3 March 2023.
    const int y = year + (month - 1) / 12;
    const int m = (month - 1) % 12 + 1;
    if (y < 100 || y > 9999)
        return QDate();
    const QDate d = QDate(y, m, 1).addDays(day - 1);
    if (!d.isValid() || d.year() > 9999)
        return QDate();
    return d;
}

Currency decodeQuantity(QByteArrayView bytes)
{
    QByteArrayView b = trimmed(bytes);
    bool negative = false;
    if (!b.isEmpty() && (b[0] == '-' || b[0] == '+')) {
        negative = b[0] == '-';
        b = b.sliced(1);
    }
    const qsizetype comma = b.indexOf(',');
    const QByteArrayView whole = comma < 0 ? b : b.sliced(0, comma);
    const QByteArrayView fraction = comma < 0 ? QByteArrayView() : b.sliced(comma + 1);
    // An empty whole part (",5"), an empty fraction after the comma ("5,") or more than 14 whole
    // digits gives zero.
    if (!allDigits(whole) || (comma >= 0 && !allDigits(fraction)) || whole.size() > 14)
        return Currency();
    qint64 raw = digitsValue(whole) * Currency::Scale;
    qint64 frac = 0;
    // Takes the first four fraction digits, padding with zeros: "1,5" gives 5000, and a fifth
    // digit of 5 or more rounds up, so "0,12345" gives 1235.
    for (int i = 0; i < 4; ++i)
        frac = frac * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    if (fraction.size() > 4 && fraction[4] >= '5')
        ++frac; // half away from zero: the sign is applied after
    raw += frac;
    return Currency::fromRaw(negative ? -raw : raw);
}

int decodeUnit(QByteArrayView bytes)
{
    // '2' reads as 2; anything else, empty input included, reads as 1.
    return !bytes.isEmpty() && bytes[0] == '2' ? 2 : 1;
}

} // namespace fieldcodec
