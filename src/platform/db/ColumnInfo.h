#pragma once

// Internal to platform/db: what is known of a result column.

#include <QString>
#include <QStringView>

namespace db {

// How a column's value is handed out, from its declared type.
enum class ColumnType { Plain, Currency, Date, DateTime, YesNo };

// How a value is stored, as far as reading it as a whole number goes.
enum class Storage { Null, Integer, Other };

// Whether two field names are the same without regard to case.
bool sameFieldName(QStringView a, QStringView b);

// A result column: its name, its type and the table and column it comes from
// (both empty for an expression).
struct ColumnInfo
{
    QString name;
    ColumnType type{};
    QString table;
    QString origin;
};

} // namespace db
