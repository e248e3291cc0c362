#pragma once

#include <QString>
#include <QVariant>

// A quantity in kilograms, in ten-thousandths, with room for any sum of stored
// quantities: a stored value of up to 99,999,999,999 tonnes is 10^18 ten-thousandths
// of a kilogram, and sums over modules go beyond 64 bits.
class Kg
{
public:
    using Raw = __int128;

    constexpr Kg() = default;
    static constexpr Kg fromRaw(Raw raw) { Kg k; k.m_raw = raw; return k; }
    static Kg fromDouble(double kg);

    constexpr Raw raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isPositive() const { return m_raw > 0; }

    constexpr Kg operator+(Kg o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Kg operator-(Kg o) const { return fromRaw(m_raw - o.m_raw); }
    Kg &operator+=(Kg o) { m_raw += o.m_raw; return *this; }
    friend constexpr auto operator<=>(Kg a, Kg b) = default;

    // "#,##0.000" in the Italian form: "1.234,500", "-0,250" (rounded half away from zero).
    QString format() const;

private:
    Raw m_raw = 0;
};

// The quantity of a field pair in kilograms: a missing quantity is 0; unit 1 ("Kg")
// keeps it, any other unit, a missing one included, counts tonnes.
Kg inKg(const QVariant &quantity, const QVariant &unit);

// A raw sum of quantities as stored, without looking at units (missing: 0).
Kg rawQuantity(const QVariant &quantity);

// True when b differs from the reference a beyond 5% of a: equal values never do;
// otherwise a of 0 always does; else 100 * |a - b| / a > 5.
bool fuoriTolleranza(Kg a, Kg b);
