#pragma once

#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

// The program's database as data/schema.sql declares it (built into the program):
// the one list of its tables, columns and indexes.
namespace programSchema {

// Every table of the program.
QStringList tables();

// What the open file lacks of the program's tables and columns: "Table" for a
// table (a view of its name serves), "Table.column" for a column of a table it
// holds. Names compare without regard to case; other tables and columns do not
// matter. Nothing when the file's own schema cannot be read.
std::optional<QStringList> missing(db::Connection &cnn);

// Creates the program's indexes the file lacks, in one transaction; false, with
// the connection's error, when that fails.
bool createMissingIndexes(db::Connection &cnn);

} // namespace programSchema
