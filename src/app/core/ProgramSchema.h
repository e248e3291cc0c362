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
// table, "Table.column" for a column of a table it holds. A view of a table's name
// serves for it (the ten tables DbClass requires must be tables: it checks those);
// one that no longer compiles counts as a missing table. Only the program's tables
// are read, one name at a time: the file's other tables, views and columns do not
// matter, broken or not. Names compare without regard to case. Nothing when the
// file's list of tables, or a table the program knows, cannot be read.
std::optional<QStringList> missing(db::Connection &cnn);

// Creates the program's indexes the file lacks, in one transaction; false, with
// the connection's error, when that fails.
bool createMissingIndexes(db::Connection &cnn);

} // namespace programSchema
