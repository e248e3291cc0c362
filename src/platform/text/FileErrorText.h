#pragma once

#include <QString>

namespace italian {

enum class FileStep { Open, Create, Write, Replace };

// The Italian description of a failed file operation: `err` is the system's error
// number (errno; 0 when unknown), `path` the file, shown whole in quotes. Replace:
// no new file could be made beside `path` to take its place.
QString fileErrorDescription(FileStep step, int err, const QString &path);
// The reason alone, as a sentence ("Disco pieno."); empty when `err` is 0.
QString fileErrorReason(int err);

} // namespace italian
