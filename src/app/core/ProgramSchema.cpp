/*
 * Loads the program's schema script from a built-in resource into an in-memory SQLite database
 * once, then reads back the tables' columns and the index statements it created, in the order they
 * were declared. missing compares that schema with an open file's catalogue, and
 * createMissingIndexes runs the index statements the file lacks. A schema that fails to load, or
 * that defines no table, stops the program with qFatal.
 */
#include "app/core/ProgramSchema.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <QFile>
#include <QHash>
#include <QSet>

static void initSchemaResource()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped here at file scope and
    // called from load.
    Q_INIT_RESOURCE(schema);
}

namespace programSchema {

namespace {

struct Table
{
    QString name;
    QStringList columns;
};

struct Index
{
    QString name;
    QString sql;
};

struct Schema
{
    QList<Table> tables;
    QList<Index> indexes;
};

Schema load()
{
    initSchemaResource();
    QFile file(QStringLiteral(":/schema/schema.sql"));
    db::Connection memory;
    if (!file.open(QIODevice::ReadOnly) || !memory.openInMemory()
        || !memory.executeScript(QString::fromUtf8(file.readAll())))
        qFatal("The program's database schema does not load: %s", qPrintable(memory.lastError().description));

    Schema schema;
    db::Statement columns(memory);
    // Rows come ordered by table rowid and then column id, so each table's columns are contiguous
    // and a new table starts whenever the name changes.
    if (columns.prepare(QStringLiteral("SELECT m.name, p.name FROM sqlite_schema AS m, pragma_table_info(m.name) AS p "
                                       "WHERE m.type = 'table' AND substr(m.name, 1, 7) <> 'sqlite_' "
                                       "ORDER BY m.rowid, p.cid"))) {
        while (columns.next()) {
            const QString table = columns.value(0).toString();
            if (schema.tables.isEmpty() || schema.tables.last().name != table)
                schema.tables.append({table, {}});
            schema.tables.last().columns << columns.value(1).toString();
        }
    }
    db::Statement indexes(memory);
    // Indexes with a null sql are those SQLite makes itself for constraints; they are skipped, as
    // they have no statement to run.
    if (indexes.prepare(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND sql IS NOT NULL "
                                       "ORDER BY rowid"))) {
        while (indexes.next())
            schema.indexes.append({indexes.value(0).toString(), indexes.value(1).toString()});
    }
    if (schema.tables.isEmpty())
        qFatal("The program's database schema has no tables");
    return schema;
}

const Schema &schema()
{
    // Built on first use and kept for the run; the initialisation of a static local is
    // thread-safe.
    static const Schema loaded = load();
    return loaded;
}

} // namespace

QStringList tables()
{
    QStringList names;
    for (const Table &t : schema().tables)
        names << t.name;
    return names;
}

std::optional<QStringList> missing(db::Connection &cnn)
{
    // The file's tables and views by name in lower case: true for a view. Only
    // names are read here; nothing of the file's own objects is compiled.
    QHash<QString, bool> held;
    {
        db::Statement st(cnn);
        // The second column is 1 for a view and 0 for a table.
        if (!st.prepare(QStringLiteral("SELECT name, type = 'view' FROM sqlite_schema WHERE type IN ('table', 'view')")))
            return std::nullopt;
        while (st.next())
            held.insert(st.value(0).toString().toLower(), st.value(1).toBool());
        if (st.failed())
            return std::nullopt;
    }
    // Then the columns of the program's tables, one name at a time.
    db::Statement columns(cnn);
    // ?1 takes the table's name and 'main' limits the lookup to the main database; the statement
    // is reset and rebound for each table.
    if (!columns.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?1, 'main')")))
        return std::nullopt;
    QStringList lacking;
    QSet<QString> found;
    for (const Table &t : schema().tables) {
        const auto kind = held.constFind(t.name.toLower());
        if (kind == held.cend()) {
            lacking << t.name;
            continue;
        }
        found.clear();
        columns.reset();
        columns.bindValue(1, t.name);
        while (columns.next())
            found.insert(columns.value(0).toString().toLower());
        // Reading the columns of a view compiles it; a failure on a real table means the file
        // cannot be read, so nothing is given.
        if (columns.failed()) {
            if (!*kind)
                return std::nullopt;
            // A view that no longer compiles stands for no table.
            lacking << t.name;
            continue;
        }
        for (const QString &column : t.columns) {
            // A table Foo that holds a but not b, where the program wants both, adds "Foo.b".
            if (!found.contains(column.toLower()))
                lacking << t.name + QLatin1Char('.') + column;
        }
    }
    return lacking;
}

bool createMissingIndexes(db::Connection &cnn)
{
    QSet<QString> held;
    {
        db::Statement st(cnn);
        if (!st.prepare(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index'")))
            return false;
        while (st.next())
            held.insert(st.value(0).toString().toLower());
        if (st.failed())
            return false;
    }
    QStringList create;
    for (const Index &index : schema().indexes) {
        if (!held.contains(index.name.toLower()))
            create << index.sql;
    }
    // With nothing to create, no transaction is opened.
    if (create.isEmpty())
        return true;
    db::Transaction transaction(cnn);
    if (!transaction.isActive())
        return false;
    for (const QString &sql : std::as_const(create)) {
        // The first statement that fails returns false before commit is reached.
        if (!cnn.execute(sql))
            return false;
    }
    return transaction.commit();
}

} // namespace programSchema
