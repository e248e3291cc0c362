/*
 * Converts stored quantities into Kg, formats them and compares them, all in integer
 * ten-thousandths. quantityRaw reads a Currency value exactly and any other number through a
 * double. inKg then applies the unit, and fuoriTolleranza compares in 128-bit integers.
 */
#include "verify/Kg.h"

#include "platform/text/Currency.h"

#include <cmath>

namespace {

Kg::Raw quantityRaw(const QVariant &quantity)
{
    if (!quantity.isValid() || quantity.isNull())
        return 0;
    if (quantity.userType() == qMetaTypeId<Currency>())
        return quantity.value<Currency>().raw();
    return Currency::fromDouble(quantity.toDouble()).raw();
}

} // namespace

Kg Kg::fromDouble(double kg)
{
    return fromRaw(Raw(std::llround(kg * double(Currency::Scale))));
}

QString Kg::format() const
{
    // Ten-thousandths to thousandths, rounded half away from zero.
    const bool negative = m_raw < 0;
    Raw v = negative ? -m_raw : m_raw;
    // E.g. raw 12345005 (1234.5005 kg) gives v = 1234501, whole 1234 and decimals 501, so
    // "1.234,501"; raw -4 rounds to 0 and loses its minus sign.
    v = (v + 5) / 10;
    const int decimals = int(v % 1000);
    Raw whole = v / 1000;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(whole % 10)));
        whole /= 10;
    } while (whole > 0);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u'.';
        grouped += digits.at(i);
    }
    const bool zero = v == 0;
    return (negative && !zero ? QStringLiteral("-") : QString()) + grouped + u','
        + QStringLiteral("%1").arg(decimals, 3, 10, QLatin1Char('0'));
}

Kg inKg(const QVariant &quantity, const QVariant &unit)
{
    const Kg::Raw raw = quantityRaw(quantity);
    const bool kilograms = unit.isValid() && !unit.isNull() && unit.toLongLong() == 1;
    return Kg::fromRaw(kilograms ? raw : raw * 1000);
}

Kg rawQuantity(const QVariant &quantity)
{
    return Kg::fromRaw(quantityRaw(quantity));
}

bool fuoriTolleranza(Kg a, Kg b)
{
    if (a == b)
        return false;
    if (a.isZero())
        return true;
    // 100 * |a - b| / a > 5, kept in integers: with a negative a the quotient is
    // negative and never above 5.
    if (a.raw() < 0)
        return false;
    const Kg::Raw diff = a.raw() > b.raw() ? a.raw() - b.raw() : b.raw() - a.raw();
    // E.g. with a = 1000000 (100 kg), b = 1050000 gives 5000000, which is not above, so false; b =
    // 1050001 gives 5000100, so true.
    return diff * 100 > a.raw() * 5;
}
