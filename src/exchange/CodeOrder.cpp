/*
 * Orders two codes by the bytes of their UTF-8 text, with a null or invalid value before every
 * other.
 */
#include "exchange/CodeOrder.h"

#include <QByteArray>

int compareCodes(const QVariant &a, const QVariant &b)
{
    const bool nullA = !a.isValid() || a.isNull();
    const bool nullB = !b.isValid() || b.isNull();
    // A null value sorts first: (null, "A") gives -1, ("A", null) gives 1, and two nulls give 0.
    if (nullA || nullB)
        return int(nullB) - int(nullA);
    const QByteArray x = a.toString().toUtf8();
    const QByteArray y = b.toString().toUtf8();
    const int c = memcmp(x.constData(), y.constData(), size_t(qMin(x.size(), y.size())));
    if (c != 0)
        return c;
    // On a common prefix the shorter code sorts first, so "AB" comes before "ABC".
    return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
}
