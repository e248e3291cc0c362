#pragma once

#include <QString>

namespace db {

// SQL LIKE without regard to case for every script: "%" any run of characters,
// "_" one character, `escape` (when not null) makes the next character literal.
bool likeMatch(const QString &pattern, const QString &text, QChar escape = QChar());

} // namespace db
