#pragma once

#include <QString>

namespace db {

// The Italian description of an SQLite failure: `code` is the extended result
// code, `message` SQLite's own text, `file` the database file (empty for one in
// memory). Codes without an Italian text keep SQLite's message.
QString errorDescription(int code, const QString &message, const QString &file);

// A file that no longer holds the database it held when opened: emptied, or
// another database put in its place.
QString replacedDescription(const QString &file);
bool isReplacedDescription(const QString &description);

} // namespace db
