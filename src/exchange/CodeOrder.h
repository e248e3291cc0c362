#pragma once

#include <QVariant>

// The order of waste codes in the walk over a card's waste rows and modules: the
// order of SQLite's "ORDER BY rifCod COLLATE BINARY" (a missing code first, then the
// UTF-8 bytes), so that the walk and both selections agree whatever the codes hold.
// Negative, zero or positive.
int compareCodes(const QVariant &a, const QVariant &b);
