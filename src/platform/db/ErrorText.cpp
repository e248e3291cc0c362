/*
 * Turns SQLite failures into Italian messages for the user, naming the database file when there is
 * one. errorDescription() selects by the primary result code, which is the low byte of the
 * extended code. Within the READONLY and CONSTRAINT cases it checks the full extended code. For
 * some codes it pulls a table, column or constraint name out of SQLite's English message, and it
 * falls back to that message whenever the expected prefix is missing. replacedDescription() and
 * isReplacedDescription() build and recognise one fixed message from a shared ending.
 */
#include "platform/db/ErrorText.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace db {

namespace {

// "no such table: main.Comuni" -> "Comuni": what follows `prefix`, without the schema.
QString nameAfter(const QString &message, const QString &prefix)
{
    // Without the prefix the result is empty, and callers then keep SQLite's own message.
    if (!message.startsWith(prefix))
        return QString();
    QString name = message.mid(prefix.size()).trimmed();
    // Only the "main." schema is removed. Names in other schemas keep their prefix.
    if (name.startsWith(QLatin1String("main.")))
        name = name.mid(5);
    return name;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

namespace {
// Shared by both functions below, so a text built by one is always recognised by the other.
const QString ReplacedEnd = QStringLiteral(" è danneggiato o è stato sostituito da un altro file.");
}

QString replacedDescription(const QString &file)
{
    return QStringLiteral("Il database ") + quoted(QDir::toNativeSeparators(file)) + ReplacedEnd;
}

bool isReplacedDescription(const QString &description)
{
    // Matches by the fixed start and ending only, whatever file name lies between.
    return description.startsWith(QLatin1String("Il database ")) && description.endsWith(ReplacedEnd);
}

QString errorDescription(int code, const QString &message, const QString &file)
{
    // ' "/path/Quv2013.mdb"', or nothing for a database in memory.
    const QString at = file.isEmpty() ? QString() : QLatin1Char(' ') + quoted(QDir::toNativeSeparators(file));
    // The low byte is the primary code. For example, SQLITE_CONSTRAINT_UNIQUE, 2067, gives 19,
    // SQLITE_CONSTRAINT.
    switch (code & 0xFF) {
    case SQLITE_ERROR: {
        const QString table = nameAfter(message, QStringLiteral("no such table:"));
        if (!table.isEmpty())
            return QStringLiteral("Tabella %1 non trovata nel database%2.").arg(quoted(table), at);
        const QString column = nameAfter(message, QStringLiteral("no such column:"));
        if (!column.isEmpty())
            return QStringLiteral("Campo %1 non trovato nel database%2.").arg(quoted(column), at);
        // Any other SQLITE_ERROR text, such as a syntax error, is passed through unchanged.
        return message;
    }
    case SQLITE_PERM: return QStringLiteral("Accesso negato al database%1.").arg(at);
    case SQLITE_BUSY:
    // Both codes get the same text as the busy error that DatabaseLock builds for a file.
    case SQLITE_LOCKED: return QStringLiteral("Il database%1 è in uso da un altro programma; riprovare più tardi.").arg(at);
    case SQLITE_NOMEM: return QStringLiteral("Memoria insufficiente.");
    case SQLITE_READONLY:
        // Renamed or deleted under the connection: another file may now have its name.
        if (code == SQLITE_READONLY_DBMOVED)
            return QStringLiteral("Il database%1 è stato spostato o sostituito da un altro programma: "
                                  "impossibile salvare le modifiche.")
                .arg(at);
        // The file is writable but its journal cannot be made beside it.
        if (code == SQLITE_READONLY_DIRECTORY && !file.isEmpty())
            return QStringLiteral("La cartella %1 del database è di sola lettura: impossibile salvare le modifiche.")
                .arg(quoted(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
        return QStringLiteral("Il database%1 è di sola lettura: impossibile salvare le modifiche.").arg(at);
    case SQLITE_IOERR: return QStringLiteral("Errore di lettura o scrittura del database%1.").arg(at);
    case SQLITE_CORRUPT: return QStringLiteral("Il database%1 è danneggiato.").arg(at);
    case SQLITE_FULL: return QStringLiteral("Disco pieno: impossibile scrivere nel database%1.").arg(at);
    case SQLITE_CANTOPEN: return QStringLiteral("Impossibile aprire il database%1: il file non esiste o non è accessibile.").arg(at);
    case SQLITE_NOTADB: return QStringLiteral("Il file%1 non è un database.").arg(at);
    case SQLITE_TOOBIG: return QStringLiteral("Dato troppo grande per il database.");
    case SQLITE_MISMATCH: return QStringLiteral("Tipo di dato non valido.");
    case SQLITE_CONSTRAINT:
        // Switches on the full extended code, since the primary code alone cannot tell these
        // constraints apart.
        switch (code) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY: {
            // A primary-key violation also reports "UNIQUE constraint failed:". For example,
            // "UNIQUE constraint failed: T.code" gives the field "T.code", including its table.
            const QString field = nameAfter(message, QStringLiteral("UNIQUE constraint failed:"));
            return field.isEmpty() ? message
                                   : QStringLiteral("Valore già presente in %1: non sono ammessi duplicati.").arg(field);
        }
        case SQLITE_CONSTRAINT_NOTNULL: {
            const QString field = nameAfter(message, QStringLiteral("NOT NULL constraint failed:"));
            return field.isEmpty() ? message : QStringLiteral("Il campo %1 è obbligatorio.").arg(field);
        }
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            return QStringLiteral("Operazione non ammessa: il dato è collegato ad altri dati del database%1.").arg(at);
        case SQLITE_CONSTRAINT_CHECK: {
            const QString rule = nameAfter(message, QStringLiteral("CHECK constraint failed:"));
            return rule.isEmpty() ? message : QStringLiteral("Valore non ammesso (%1).").arg(rule);
        }
        default: return message; // a trigger's own text
        }
    default: return message;
    }
}

} // namespace db
