#pragma once

#include <QString>
#include <QVariant>

// Italian tax codes: 11 digits (firms) or 16 characters (persons).
namespace taxcode {

enum class Form { Invalid, Numeric11, Personal16 };

// The form of an upper-case code. Digit positions of a personal code also take
// the substitution letters L M N P Q R S T U V.
Form formOf(const QString &code);
// True when the check character of a code of valid form is right.
bool checkCharacterOk(const QString &code);
// The check letter of the first 15 characters of a personal code.
QChar personalCheckLetter(const QString &first15);

} // namespace taxcode

// Checks a typed tax code, telling the user what is wrong; a doubtful code may be
// confirmed. `lenient` skips the check character and lets a code of invalid form
// be confirmed.
bool controllaCodiceFiscale(const QVariant &value, bool emptyAllowed, bool lenient);

// Whether the waste code may be chosen at the current filter level; tells the user
// unless `silent`.
bool rifiutoSelezionabile(const QString &code, bool silent);
