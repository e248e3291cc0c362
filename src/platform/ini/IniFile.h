#pragma once

#include <QString>

// Private-profile settings file: "[Section]" lines, then "Key=Value" lines.
// Section and key names match without regard to case; blanks around names and
// values are trimmed; one pair of surrounding double quotes is removed from a
// value when read. A line is read as UTF-8, or as Windows-1252 when it is not
// valid UTF-8 (files carried over from Windows); a file that starts with a UTF-16
// byte-order mark is read as UTF-16 and written back so.
namespace ini {

// The value of the key; `defValue` when the file, section or key is missing.
// A key present with an empty value gives "".
QString readString(const QString &file, const QString &section, const QString &key,
                   const QString &defValue);

// The value read as a non-negative integer: the leading decimal digits; text that
// does not start with a digit gives 0; `defValue` when the key is missing.
int readInt(const QString &file, const QString &section, const QString &key, int defValue);

// Writes one key, keeping every other line byte for byte: an existing key is
// replaced in place (that line written in UTF-8), a new key is appended at the end of its section, a new section at the
// end of the file; the file is created when missing. False when it cannot be written
// (a read-only file is not written), with the system's error number in `error` and
// the failure in Italian, naming the file, in `errorText`.
bool writeString(const QString &file, const QString &section, const QString &key,
                 const QString &value, int *error = nullptr, QString *errorText = nullptr);

} // namespace ini
