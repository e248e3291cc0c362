#pragma once

#include <QString>

#include <optional>

// The values a stored setting may take, where a control allows only some: the
// codes of an enumerated setting, a size that cannot be negative. The design tool
// names a value outside them; the controls themselves take what they read.
struct StoredRange
{
    int min;
    int max;
    bool contains(int v) const { return v >= min && v <= max; }
    // "da 0 a 2", or "da 0 in su".
    QString text() const;
};

// The range of the setting `key` of a control of `kind`; none when any value goes.
std::optional<StoredRange> storedRange(const QString &kind, const QString &key);
// The range of the form's own setting `key`.
std::optional<StoredRange> formRange(const QString &key);

// The bounds a control's reader puts on a count, a position, a size or a margin:
// a stored value beyond them is read as the nearest bound, and the design tool
// names it. The program's forms keep far inside them.
namespace readLimit {
constexpr StoredRange twips{-100000, 100000}; // a position or size, in twips
constexpr StoredRange pixels{-1000, 1000};    // a margin or spacing, in pixels
constexpr StoredRange gridCols{1, 200};
constexpr StoredRange gridRows{0, 1000};
constexpr StoredRange tabs{0, 100};
constexpr StoredRange digits{-100, 100}; // of a number's whole or decimal part
constexpr StoredRange columnLen{0, 9999}; // a grid column's length, as its page takes it
} // namespace readLimit

// The point sizes a stored font may have.
constexpr double kMinFontSize = 1;
constexpr double kMaxFontSize = 100;
