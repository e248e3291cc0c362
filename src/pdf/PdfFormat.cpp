#include "pdf/PdfFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace pdfformat {

namespace {

// Rounds the digit string `s` (its first `point` digits before the point) to its
// first `keep` digits, to the nearest; a tie (the rest exactly 5, 50, 500...) goes to
// the even digit. A carry past the first digit adds one and moves the point.
void roundDigits(std::string &s, int &point, int keep)
{
    if (keep >= static_cast<int>(s.size()))
        return;
    const char first = s[keep];
    const bool restZero = s.find_first_not_of('0', keep + 1) == std::string::npos;
    const bool prevOdd = keep > 0 && (s[keep - 1] - '0') % 2 == 1;
    const bool up = first > '5' || (first == '5' && (!restZero || prevOdd));
    s.resize(keep);
    if (!up)
        return;
    int i = keep - 1;
    while (i >= 0 && s[i] == '9')
        s[i--] = '0';
    if (i >= 0) {
        ++s[i];
    } else {
        s.insert(s.begin(), '1');
        ++point;
    }
}

} // namespace

QByteArray FormatNum(float value, int decimals)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("0");
    const bool negative = std::signbit(value);
    // The exact value of the single: at most 39 whole and 149 fractional digits.
    char buf[256];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<double>(value)),
                                                 std::chars_format::fixed, 160);
    const std::string exact(buf, r.ptr);
    const size_t dot = exact.find('.');
    std::string s = exact.substr(0, dot) + exact.substr(dot + 1);
    int point = static_cast<int>(dot);

    // Step 1: the exact value to `decimals` places.
    roundDigits(s, point, point + std::max(decimals, 0));
    // Step 2: at most seven significant digits, as a single is written.
    const size_t lead = s.find_first_not_of('0');
    if (lead != std::string::npos)
        roundDigits(s, point, static_cast<int>(lead) + 7);
    if (static_cast<int>(s.size()) < point)
        s.append(point - s.size(), '0');

    std::string whole = s.substr(0, point);
    std::string fraction = s.substr(point);
    const size_t firstNonZero = whole.find_first_not_of('0');
    whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
    const size_t lastNonZero = fraction.find_last_not_of('0');
    fraction = lastNonZero == std::string::npos ? "" : fraction.substr(0, lastNonZero + 1);

    QByteArray out;
    if (negative && (whole != "0" || !fraction.empty()))
        out += '-';
    out += whole.c_str();
    if (!fraction.empty()) {
        out += '.';
        out += fraction.c_str();
    }
    return out;
}

QByteArray EscapePDFString(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || c == '(' || c == ')')
            out += '\\';
        out += c;
    }
    return out;
}

QByteArray ASCII85Encode(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() / 4 * 5 + 7);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; i += 4) {
        const qsizetype n = std::min<qsizetype>(4, size - i);
        quint32 group = 0;
        for (int k = 0; k < 4; ++k)
            group = (group << 8) | (k < n ? data[i + k] : 0u);
        if (n == 4 && group == 0) {
            out += 'z';
            continue;
        }
        char five[5];
        for (int k = 4; k >= 0; --k) {
            five[k] = static_cast<char>(group % 85 + 33);
            group /= 85;
        }
        out.append(five, n + 1);
    }
    out += "~>";
    return out;
}

} // namespace pdfformat
