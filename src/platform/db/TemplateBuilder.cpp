/*
 * Builds a SQLite database from a schema script and CSV files, where each file loads the table
 * named by its base name. parseCsv splits the bytes into rows, and loadCsvTable matches the header
 * row against the table's columns and inserts each record. buildDatabase runs the script on a
 * temporary file, loads every CSV in one transaction, and checks foreign keys and integrity. Only
 * then does it move the file onto the output. Errors come back as text, prefixed with the file
 * that caused them.
 */
#include "platform/db/TemplateBuilder.h"

#include "platform/db/Connection.h"

#include <QFile>
#include <QFileInfo>

namespace db {

namespace {

bool readFile(const QString &path, QByteArray &bytes, QString &error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    bytes = f.readAll();
    return true;
}

} // namespace

// Parses byte by byte. A quote may open anywhere in a field, and a doubled quote inside quotes
// gives one quote. Commas, newlines and \r inside quotes are kept, while \r outside quotes is
// dropped. A blank line gives one empty field and is skipped, but "," gives two fields and is
// kept, as is a quoted empty field. Each field is decoded from UTF-8 once it is complete.
bool parseCsv(const QByteArray &text, QList<QStringList> &rows, QString &error)
{
    rows.clear();
    QByteArray data = text;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);

    QStringList row;
    QByteArray field;
    bool inQuotes = false;
    bool rowHasText = false;
    // Newlines are counted inside quotes too, so an unclosed quote is reported at the line where
    // it opened.
    int line = 1;
    int quoteLine = 0;
    const auto endField = [&] {
        row << QString::fromUtf8(field);
        field.clear();
    };
    const auto endRow = [&] {
        endField();
        if (rowHasText || row.size() > 1)
            rows << row;
        row.clear();
        rowHasText = false;
    };

    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < data.size() && data.at(i + 1) == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        switch (c) {
        case '"':
            inQuotes = true;
            rowHasText = true;
            quoteLine = line;
            break;
        case ',':
            endField();
            break;
        case '\r':
            break;
        case '\n':
            endRow();
            ++line;
            break;
        default:
            field += c;
            rowHasText = true;
        }
    }
    if (inQuotes) {
        error = QStringLiteral("campo tra virgolette non chiuso, aperto alla riga %1").arg(quoteLine);
        return false;
    }
    // A last row that has no closing newline is ended here.
    if (rowHasText || !row.isEmpty())
        endRow();
    return true;
}

// The header row names the columns. Each name is trimmed, matched without regard to case, and
// rewritten with the table's own spelling; an unknown or repeated name fails. Records are numbered
// with the header as 1, so the first data row is record 2. An empty field binds NULL, and so does
// a quoted empty field; any other field binds as text.
bool loadCsvTable(Connection &connection, const QString &table, const QString &csvPath, QString &error)
{
    const QString file = QFileInfo(csvPath).fileName();
    QByteArray bytes;
    if (!readFile(csvPath, bytes, error))
        return false;
    QList<QStringList> rows;
    QString parseError;
    if (!parseCsv(bytes, rows, parseError)) {
        error = QStringLiteral("%1: %2").arg(file, parseError);
        return false;
    }
    if (rows.isEmpty()) {
        error = QStringLiteral("%1: manca la riga di intestazione").arg(file);
        return false;
    }

    QStringList columns;
    const QVariant exists = connection.scalar(
        QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ? COLLATE NOCASE"), {table});
    if (exists.toInt() == 0) {
        error = QStringLiteral("%1: lo schema non ha la tabella %2").arg(file, table);
        return false;
    }
    {
        // The table's own column names, to match the header without regard to case.
        QStringList known;
        // Asks for ascending cids until a query returns no row, so the names come in column order.
        for (int i = 0;; ++i) {
            const QVariant name = connection.scalar(
                QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE cid = ?"), {table, i});
            if (!name.isValid())
                break;
            known << name.toString();
        }
        for (const QString &h : rows.first()) {
            const QString name = h.trimmed();
            const auto it = std::find_if(known.cbegin(), known.cend(), [&](const QString &k) {
                return k.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == known.cend()) {
                error = QStringLiteral("%1: la tabella %2 non ha la colonna \"%3\"").arg(file, table, name);
                return false;
            }
            if (columns.contains(*it)) {
                error = QStringLiteral("%1: la colonna %2 compare due volte").arg(file, *it);
                return false;
            }
            columns << *it;
        }
    }

    QStringList names;
    for (const QString &c : std::as_const(columns))
        names << quoteIdentifier(c);
    // Identifiers are quoted, and there is one placeholder per header column, so each record binds
    // by position in header order.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &fields = rows.at(r);
        if (fields.size() != columns.size()) {
            error = QStringLiteral("%1: il record %2 ha %3 campi invece di %4")
                        .arg(file).arg(r + 1).arg(fields.size()).arg(columns.size());
            return false;
        }
        QVariantList values;
        for (const QString &f : fields)
            values << (f.isEmpty() ? QVariant() : QVariant(f));
        if (!connection.execute(sql, values)) {
            error = QStringLiteral("%1, record %2: %3").arg(file).arg(r + 1).arg(connection.lastError().description);
            return false;
        }
    }
    return true;
}

// The temporary file is the output path plus .tmp, removed first so that the script runs on a new
// file. The connection lives only in the inner block, so it is gone before the file is renamed or
// removed. ok starts from whether the transaction began, and the loop stops after the first
// failing CSV; a file named a.b.csv loads table a.b. The output is replaced only after the commit
// and both checks succeed, and the temporary file is removed on any failure after it is created.
bool buildDatabase(const QString &output, const QString &schemaPath, const QStringList &csvPaths, QString &error)
{
    QByteArray schema;
    if (!readFile(schemaPath, schema, error))
        return false;

    const QString temporary = output + QStringLiteral(".tmp");
    QFile::remove(temporary);
    bool ok = false;
    {
        Connection connection;
        if (!connection.create(temporary)) {
            error = QStringLiteral("%1: %2").arg(temporary, connection.lastError().description);
            return false;
        }
        if (!connection.executeScript(QString::fromUtf8(schema))) {
            error = QStringLiteral("%1: %2").arg(QFileInfo(schemaPath).fileName(),
                                                 connection.lastError().description);
        } else {
            Transaction transaction(connection);
            ok = transaction.isActive();
            for (const QString &csv : csvPaths) {
                if (!ok)
                    break;
                ok = loadCsvTable(connection, QFileInfo(csv).completeBaseName(), csv, error);
            }
            if (ok && !transaction.commit()) {
                error = connection.lastError().description;
                ok = false;
            }
        }
        if (ok) {
            const QVariant orphan = connection.scalar(QStringLiteral("SELECT \"table\" FROM pragma_foreign_key_check"));
            const QString integrity = connection.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
            if (orphan.isValid()) {
                error = QStringLiteral("la tabella %1 ha righe senza la riga madre").arg(orphan.toString());
                ok = false;
            } else if (integrity != QLatin1String("ok")) {
                error = QStringLiteral("controllo di integrità: %1").arg(integrity);
                ok = false;
            }
        }
    }
    if (ok) {
        QFile::remove(output);
        ok = QFile::rename(temporary, output);
        if (!ok)
            error = QStringLiteral("impossibile scrivere %1").arg(output);
    }
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

} // namespace db
