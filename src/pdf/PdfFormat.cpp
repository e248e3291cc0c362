#include "pdf/PdfFormat.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace pdfformat {

QByteArray FormatNum(float value, int decimals)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("0");
    // The seven significant digits of the single: d.dddddde±x
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6e", static_cast<double>(value));
    const bool negative = buf[0] == '-';
    const char *p = buf + (negative ? 1 : 0);
    std::string digits;
    digits += p[0];
    digits.append(p + 2, 6);
    const int exponent = std::atoi(std::strchr(p, 'e') + 1);

    // s holds the digits with the point after the first `point` of them.
    const int leading = exponent + 1; // digits before the point in 0.ddddddd form
    std::string s;
    int point;
    if (leading <= 0) {
        s = std::string(1 - leading, '0') + digits;
        point = 1;
    } else if (leading >= 7) {
        s = digits + std::string(leading - 7, '0');
        point = leading;
    } else {
        s = digits;
        point = leading;
    }

    const int keep = point + decimals;
    if (keep < static_cast<int>(s.size())) {
        const char first = s[keep];
        bool restNonZero = false;
        for (size_t i = keep + 1; i < s.size(); ++i)
            restNonZero = restNonZero || s[i] != '0';
        const bool prevOdd = (s[keep - 1] - '0') % 2 == 1;
        const bool up = first > '5' || (first == '5' && (restNonZero || prevOdd));
        s.resize(keep);
        if (up) {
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
    }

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
