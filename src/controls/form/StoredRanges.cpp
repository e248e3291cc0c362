/*
 * Looks up the allowed range of a stored setting by control kind and key, using two constant rule
 * tables: one for controls and one for the form itself. A lookup walks a table in order and
 * returns the range of the first rule that fits. A rule fits when its kind is empty or equals the
 * given kind, ignoring case, and its key matches; a "##" in a rule key matches any two digits. No
 * match means the setting takes any value. StoredRange::text renders a range for the design tool
 * and shows an open top when max is kAny.
 */
#include "controls/form/StoredRanges.h"

#include <QRegularExpression>

#include <climits>

namespace {

// One row of a rules table. Rows are tried in order and the first match wins, so a kind-specific
// row placed after a catch-all row with the same key would never be reached.
struct Rule
{
    const char *kind; // "" for every control
    const char *key;  // "##" stands for a grid column's two digits
    StoredRange range;
};

// Marks a range with no upper bound; text() compares max against it to choose the open-ended
// wording.
constexpr int kAny = INT_MAX;

const Rule kRules[] = {
    {"", "Width", {0, kAny}},
    {"", "Height", {0, kAny}},
    {"zebText", "Alignment", {0, 2}},
    {"zebText", "Appearance", {0, 11}},
    {"zebText", "BackStyle", {0, 1}},
    {"zebText", "ControlType", {0, 4}},
    {"zebText", "DateFormat", {0, 2}},
    {"zebText", "MultiLine", {0, 2}},
    {"zebText", "Required", {0, 2}},
    {"zebText", "MaxLength", {0, kAny}},
    {"zebText", "IntDigits", {0, kAny}},
    {"zebText", "DecDigits", {0, kAny}},
    {"zebLabel", "Alignment", {0, 2}},
    {"zebLabel", "Appearance", {0, 11}},
    {"zebLabel", "Position", {0, 2}},
    {"zebButton", "PicPosition", {0, 6}},
    {"tbButton", "PicPosition", {0, 6}},
    {"hNav", "Appearance", {0, 9}},
    {"hNav", "LabelAppearance", {0, 11}},
    {"fndBar", "Appearance", {0, 9}},
    {"fndBar", "TextAppearance", {0, 11}},
    {"zebCombo", "Required", {0, 2}},
    {"comboCom", "Required", {0, 2}},
    {"zebGrid", "FixedAlignment", {0, 9}},
    {"zebGrid", "Col##hAlign", {0, 9}},
    {"zebGrid", "Col##Align", {0, 9}},
    {"zebGrid", "Col##Type", {0, 5}},
    {"zebGrid", "Col##Width", {0, kAny}},
    {"Label", "Alignment", {0, 2}},
    {"Label", "BackStyle", {0, 1}},
    {"Label", "BorderStyle", {0, 1}},
    {"CheckBox", "Value", {0, 2}},
    {"CheckBox", "Alignment", {0, 1}},
    {"OptionButton", "Alignment", {0, 1}},
    {"ProgressBar", "Appearance", {0, 1}},
    {"ProgressBar", "BorderStyle", {0, 1}},
    {"ProgressBar", "Orientation", {0, 1}},
    {"ProgressBar", "Scrolling", {0, 1}},
    {"TreeView", "Appearance", {0, 1}},
};

// The form's rules. formRange passes an empty kind, which only rows with an empty kind can match.
const Rule kFormRules[] = {
    {"", "Width", {0, kAny}},
    {"", "Height", {0, kAny}},
};

// Without "##", the key must equal the pattern, ignoring case. With it, the key must be the
// pattern's length, hold exactly two ASCII digits in the hole, and match the text around the hole,
// ignoring case. For example, "Col##Width" matches "col07width" but not "Col7Width" (one character
// short) or "ColABWidth".
bool keyMatches(const char *pattern, const QString &key)
{
    const QString p = QString::fromLatin1(pattern);
    const qsizetype hole = p.indexOf(QLatin1String("##"));
    if (hole < 0)
        return key.compare(p, Qt::CaseInsensitive) == 0;
    // Static, so the expression is built once and reused by every call.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{2}$"));
    return key.size() == p.size() && key.left(hole).compare(p.left(hole), Qt::CaseInsensitive) == 0
        && digits.match(key.mid(hole, 2)).hasMatch()
        && key.mid(hole + 2).compare(p.mid(hole + 2), Qt::CaseInsensitive) == 0;
}

template<std::size_t N>
std::optional<StoredRange> find(const Rule (&rules)[N], const QString &kind, const QString &key)
{
    // *r.kind == 0 tests for an empty kind, which applies to every control. The first row whose
    // kind and key both fit returns at once.
    for (const Rule &r : rules)
        if ((*r.kind == 0 || kind.compare(QLatin1String(r.kind), Qt::CaseInsensitive) == 0) && keyMatches(r.key, key))
            return r.range;
    return std::nullopt;
}

} // namespace

QString StoredRange::text() const
{
    // {1, 5} gives "da 1 a 5"; any range whose max is kAny takes the first form whatever its min.
    return max == kAny ? QStringLiteral("da %1 in su").arg(min) : QStringLiteral("da %1 a %2").arg(min).arg(max);
}

std::optional<StoredRange> storedRange(const QString &kind, const QString &key)
{
    return find(kRules, kind, key);
}

std::optional<StoredRange> formRange(const QString &key)
{
    return find(kFormRules, QString(), key);
}
