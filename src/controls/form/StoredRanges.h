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

// The point sizes a stored font may have.
constexpr double kMinFontSize = 1;
constexpr double kMaxFontSize = 100;
