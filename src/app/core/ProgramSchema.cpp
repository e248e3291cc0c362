#include "app/core/ProgramSchema.h"

#include "platform/db/Connection.h"
#include "platform/db/Statement.h"

#include <QFile>
#include <QHash>
#include <QSet>

static void initSchemaResource()
{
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

// Calls visit(table, column) for each column of the file's tables (and views, when
// `views`), table by table in the schema's order; false when the schema cannot be read.
template<typename Visit>
bool eachColumn(db::Connection &cnn, bool views, Visit visit)
{
    db::Statement st(cnn);
    if (!st.prepare(QStringLiteral("SELECT m.name, p.name FROM sqlite_schema AS m, pragma_table_info(m.name) AS p "
                                   "WHERE m.type IN ('table', %1) AND substr(m.name, 1, 7) <> 'sqlite_' "
                                   "ORDER BY m.rowid, p.cid")
                        .arg(views ? QStringLiteral("'view'") : QStringLiteral("'table'"))))
        return false;
    while (st.next())
        visit(st.value(0).toString(), st.value(1).toString());
    return !st.failed();
}

Schema load()
{
    initSchemaResource();
    QFile file(QStringLiteral(":/schema/schema.sql"));
    db::Connection memory;
    if (!file.open(QIODevice::ReadOnly) || !memory.openInMemory()
        || !memory.executeScript(QString::fromUtf8(file.readAll())))
        qFatal("The program's database schema does not load: %s", qPrintable(memory.lastError().description));

    Schema schema;
    eachColumn(memory, false, [&schema](const QString &table, const QString &column) {
        if (schema.tables.isEmpty() || schema.tables.last().name != table)
            schema.tables.append({table, {}});
        schema.tables.last().columns << column;
    });
    db::Statement indexes(memory);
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
    // "table" -> its columns, in lower case.
    QHash<QString, QSet<QString>> held;
    if (!eachColumn(cnn, true, [&held](const QString &table, const QString &column) {
            held[table.toLower()].insert(column.toLower());
        }))
        return std::nullopt;
    QStringList lacking;
    for (const Table &t : schema().tables) {
        const auto found = held.constFind(t.name.toLower());
        if (found == held.cend()) {
            lacking << t.name;
            continue;
        }
        for (const QString &column : t.columns) {
            if (!found->contains(column.toLower()))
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
    if (create.isEmpty())
        return true;
    db::Transaction transaction(cnn);
    if (!transaction.isActive())
        return false;
    for (const QString &sql : std::as_const(create)) {
        if (!cnn.execute(sql))
            return false;
    }
    return transaction.commit();
}

} // namespace programSchema
