/*
 * Implements the Currency operations that are not inline: rounding, division by an integer, and
 * the Italian text form. Every rounding goes through divRoundHalfAway on the raw count of
 * ten-thousandths, so it is exact integer work. toItalian rounds first and then splits the units
 * from the fraction, and parseItalian builds the raw count from digit strings.
 */
#include "platform/text/Currency.h"

#include "platform/text/ItalianFormat.h"

#include <cmath>

namespace {

int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// C++ division truncates toward zero and the remainder takes the dividend's sign, so after making
// the divisor positive, 2|r| >= divisor picks the half-away case: -25/10 gives q -2, r -5, result
// -3; 24/10 gives 2.
int64_t divRoundHalfAway(int64_t value, int64_t divisor)
{
    if (divisor < 0) {
        value = -value;
        divisor = -divisor;
    }
    const int64_t q = value / divisor;
    const int64_t r = value % divisor;
    if (2 * (r < 0 ? -r : r) >= divisor)
        return value < 0 ? q - 1 : q + 1;
    return q;
}

} // namespace

Currency Currency::fromDouble(double value)
{
    // llround rounds halves away from zero, but on the binary product, not on the decimal text.
    return fromRaw(int64_t(std::llround(value * Scale)));
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    // With 2 decimals the step is 100: raw 12345 (1.2345) divides to 123 and gives 12300 (1.23).
    const int64_t step = pow10(4 - decimals);
    return fromRaw(divRoundHalfAway(m_raw, step) * step);
}

Currency Currency::dividedBy(int64_t k) const
{
    return fromRaw(divRoundHalfAway(m_raw, k));
}

QString Currency::toItalian(int decimals, bool groupThousands) const
{
    decimals = qBound(0, decimals, 4);
    const int64_t r = rounded(decimals).raw();
    const bool negative = r < 0;
    // The magnitude is worked out in unsigned arithmetic, so the most negative raw value is not
    // negated as a signed number.
    const uint64_t mag = negative ? uint64_t(0) - uint64_t(r) : uint64_t(r);
    const uint64_t units = mag / Scale;
    const uint64_t frac = mag % Scale;

    QString text = italian::groupDigits(QString::number(units), groupThousands);
    if (decimals > 0) {
        // Pads so leading zeros survive: frac 500 becomes "0500", and 3 decimals show ",050".
        const QString f = QString::number(frac).rightJustified(4, QLatin1Char('0'));
        text += QLatin1Char(',') + f.left(decimals);
    }
    // The sign comes from the rounded value, so something that rounds to zero prints with no
    // minus.
    if (negative && r != 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

std::optional<Currency> Currency::parseItalian(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')) {
        negative = text[0] == QLatin1Char('-');
        ++i;
    }
    QString intDigits, fracDigits;
    bool inFraction = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            (inFraction ? fracDigits : intDigits) += c;
        } else if (c == QLatin1Char('.') && !inFraction) {
            // A point is dropped anywhere before the comma, so "1.2.3" reads as 123.
            continue; // thousands separator
        } else if (c == QLatin1Char(',') && !inFraction) {
            inFraction = true;
        } else {
            return std::nullopt;
        }
    }
    if (intDigits.isEmpty() && fracDigits.isEmpty())
        return std::nullopt;
    // 14 digits times 10,000 stays well under the int64 limit.
    if (intDigits.size() > 14)
        return std::nullopt;
    int64_t raw = intDigits.isEmpty() ? 0 : intDigits.toLongLong() * Scale;
    if (!fracDigits.isEmpty()) {
        // ",5" becomes "5000"; ",12345" takes "1234" and adds 1 because the fifth digit is 5.
        // Later digits are ignored, and the sign is applied afterwards, so halves go away from
        // zero.
        const QString first4 = fracDigits.left(4).leftJustified(4, QLatin1Char('0'));
        raw += first4.toLongLong();
        if (fracDigits.size() > 4 && fracDigits[4].digitValue() >= 5)
            raw += 1;
    }
    return fromRaw(negative ? -raw : raw);
}
