#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace db {

class Connection;

// RFC 4180 text (UTF-8, optional byte-order mark, LF or CR LF line ends, quoted
// fields with doubled quotes and line breaks). Blank lines are skipped.
// False with `error` on an unterminated quoted field.
bool parseCsv(const QByteArray &text, QList<QStringList> &rows, QString &error);

// Loads a CSV file into `table`: the header row names the columns (without regard
// to case), an empty field is a null. A header naming no column of the table, or a
// row with another number of fields, fails with a message naming the file.
bool loadCsvTable(Connection &connection, const QString &table, const QString &csvPath, QString &error);

// Writes a new database at `output` from the schema script and loads every CSV file
// into the table named by the file's base name, in one transaction; the file is
// replaced only when everything loaded and the relations and integrity checks pass.
bool buildDatabase(const QString &output, const QString &schemaPath, const QStringList &csvPaths,
                   QString &error);

} // namespace db
