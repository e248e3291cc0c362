#pragma once

#include <QString>
#include <QMetaType>
#include <cstdint>
#include <optional>

// Fixed-point decimal with four decimal places held as a 64-bit count of
// ten-thousandths: sums and comparisons are exact.
class Currency
{
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromInt(int64_t units) { return fromRaw(units * Scale); }
    // Rounds to the fourth decimal, halves away from zero.
    static Currency fromDouble(double value);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    constexpr bool isZero() const { return m_raw == 0; }

    // Rounded to `decimals` (0..4) places, halves away from zero.
    Currency rounded(int decimals) const;

    // Italian display form: "." groups thousands, "," marks decimals ("1.234,500", "-0,500").
    QString toItalian(int decimals, bool groupThousands = true) const;
    // Reads the Italian display form back; thousands points are optional, more than
    // four decimals are rounded. Empty or malformed text gives no value.
    static std::optional<Currency> parseItalian(const QString &text);

    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency operator*(int64_t k) const { return fromRaw(m_raw * k); }
    Currency &operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency &operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Division by an integer, rounded half away from zero.
    Currency dividedBy(int64_t k) const;

    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
