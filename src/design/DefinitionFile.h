#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FormHost;

namespace design {

// Reads or writes (atomically) a definition file; false with the reason, in
// Italian, in `error`.
bool readFile(const QString &path, QByteArray *data, QString *error);
bool writeFile(const QString &path, const QByteArray &data, QString *error);

// One line for each stored setting a design-time load of `host` left out, such as
// "riga 12, zbt(0): proprietà \"Colore\" sconosciuta".
QStringList droppedLines(const FormHost &host);

// Loads a definition as the design tool does and writes it back in canonical form.
// False, with what went wrong in `problems`, when it cannot, and when the load would
// drop settings: such a file stays as it is.
bool rewrite(const QString &path, QStringList *problems);

} // namespace design
