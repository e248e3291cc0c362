#pragma once

#include "platform/text/Currency.h"

#include <QString>
#include <QVariant>

// Database nulls at the edge: a null is an invalid QVariant.

// Null gives ""; numbers and dates in the Italian forms ("1234,5", "31/12/2012").
QString nullToStr(const QVariant &value);
// Blanks trimmed; empty text gives null.
QVariant strToNull(const QString &text);
// Null gives 0; text is read in the Italian form.
Currency nullToCur(const QVariant &value);
