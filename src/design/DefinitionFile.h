#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FormHost;
class QTextStream;

namespace design {

// Reads or writes a definition file; false with the reason, in Italian, in `error`.
// A write replaces the file only once the whole definition is on disk.
bool readFile(const QString &path, QByteArray *data, QString *error);
bool writeFile(const QString &path, const QByteArray &data, QString *error);

// One line for each stored setting a design-time load of `host` left out or found
// out of range, such as "riga 12, zbt(0): proprietà \"Colore\" sconosciuta".
QStringList droppedLines(const FormHost &host);
// What the window says of them on opening `path`; "" when there are none.
QString droppedWarning(const FormHost &host, const QString &path);

// Loads a definition as the design tool does and writes it back in canonical form.
// False, with what went wrong in `problems`, when it cannot, and when the load would
// drop settings: such a file stays as it is.
bool rewrite(const QString &path, QStringList *problems);
// `quv-design --riscrivi FILE.form...`: rewrites each file and writes its problems to
// `err`. Returns the exit status: 0 when all were rewritten, 1 when some stayed as
// they were, 2 (after the usage) when no file is named.
int rewriteAll(const QStringList &paths, QTextStream &err);

} // namespace design
