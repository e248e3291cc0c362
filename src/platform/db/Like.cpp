/*
 * Matches a SQL LIKE pattern against text, code point by code point after case folding both. On a
 * mismatch it backtracks to the most recent "%" and lets it take one more character, so only one
 * "%" position is ever remembered.
 */
#include "platform/db/Like.h"

#include <QList>

namespace db {

bool likeMatch(const QString &pattern, const QString &text, QChar escape)
{
    const QList<uint> p = pattern.toCaseFolded().toUcs4();
    const QList<uint> s = text.toCaseFolded().toUcs4();
    // Folded like the pattern, so it is compared with the folded pattern's code points.
    const uint esc = escape.isNull() ? 0 : QString(escape).toCaseFolded().toUcs4().value(0);

    qsizetype i = 0, j = 0;
    qsizetype starP = -1, starS = 0;
    while (j < s.size()) {
        if (i < p.size()) {
            const uint c = p.at(i);
            // An escape that is the pattern's last character is an ordinary character: it is
            // compared literally, or acts as a wildcard if it is "%" or "_".
            if (esc && c == esc && i + 1 < p.size()) {
                if (p.at(i + 1) == s.at(j)) {
                    i += 2;
                    ++j;
                    continue;
                }
            } else if (c == '%') {
                starP = i++;
                starS = j;
                continue;
            } else if (c == '_' || c == s.at(j)) {
                ++i;
                ++j;
                continue;
            }
        }
        // Mismatch: let the last "%" swallow one more character.
        if (starP < 0)
            return false;
        // For example, "a%c" against "abbc": "%" is saved with starS 1; "c" fails on both "b"s,
        // moving starS to 2 and then 3, and then matches at 3.
        i = starP + 1;
        j = ++starS;
    }
    // Text used up: only trailing "%" can still match, each one matching nothing.
    while (i < p.size() && p.at(i) == '%')
        ++i;
    return i == p.size();
}

} // namespace db
