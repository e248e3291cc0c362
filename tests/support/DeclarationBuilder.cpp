/*
 * Writes test declarations into a database and loads the schema and shipped reference lists for
 * tests. A Declaration goes through Writer: its SezAnag row is inserted first, and each generated
 * key is then set as the parent key of the rows below it (card, module, operation row), so parents
 * are always written before their children. Fields holds column values, and quantities go in as
 * Currency values whose unit columns are named by unitField. Errors reach callers only through the
 * optional QString pointer that fail fills.
 */
#include "support/DeclarationBuilder.h"

#include "platform/db/Connection.h"
#include "platform/db/TemplateBuilder.h"
#include "platform/text/Currency.h"

#include <QFile>
#include <QSet>
#include <QStringList>

namespace fx {

namespace {

// Inserts rows through one connection and keeps the text of the refused insert in error; a refused
// insert stops the whole walk, so no later row is attempted.
struct Writer
{
    db::Connection &c;
    QString error;

    // Builds one parameterised INSERT from the map, whose own iteration order gives both the
    // column list and the value list, so names and params stay paired. Example: {a:1, b:2} into T
    // becomes INSERT INTO T (a, b) VALUES (?, ?) with params 1, 2. Returns the new row's key, or
    // -1 with error set to the table name and the driver's message.
    qint64 insert(const QString &table, const QVariantMap &values)
    {
        QStringList names;
        QVariantList params;
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            names << db::quoteIdentifier(it.key());
            params << it.value();
        }
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(db::quoteIdentifier(table), names.join(QStringLiteral(", ")),
                                     QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        if (!c.execute(sql, params)) {
            error = table + QStringLiteral(": ") + c.lastError().description;
            return -1;
        }
        return c.lastInsertRowId();
    }

    // A copy of the fields with the given keys added; a key already among the fields is
    // overwritten, so the parent keys passed here win over a same-named field in a description.
    static QVariantMap with(const Fields &fields, std::initializer_list<std::pair<QString, QVariant>> keys)
    {
        QVariantMap row = fields;
        for (const auto &[name, value] : keys)
            row.insert(name, value);
        return row;
    }

    // Inserts each row with parentKey set to the parent's key, stopping at the first refused row.
    bool rows(const QString &table, const QString &parentKey, qint64 parent, const QList<Fields> &list)
    {
        for (const Fields &row : list) {
            if (insert(table, with(row, {{parentKey, parent}})) < 0)
                return false;
        }
        return true;
    }

    // Modules of one card and the operation rows of each.
    bool modules(const QString &table, const QString &cardKey, qint64 card, const QList<Module> &list,
                 const QString &rowTable, const QString &moduleKey, QList<qint64> &ids)
    {
        for (const Module &m : list) {
            // tipoMod comes from the Module and overrides any tipoMod in its fields.
            const qint64 id = insert(table, with(m.fields, {{cardKey, card}, {QStringLiteral("tipoMod"), m.tipoMod}}));
            if (id < 0)
                return false;
            // The module key is recorded before its rows are written, so after a later failure ids
            // already holds it.
            ids << id;
            // Rows on a module are an error when no row table is given (the INT modules are
            // written with an empty one); when rows() itself failed, its error is kept rather than
            // replaced by the generic message.
            if (!m.rows.isEmpty() && (rowTable.isEmpty() || !rows(rowTable, moduleKey, id, m.rows))) {
                if (error.isEmpty())
                    error = table + QStringLiteral(": these modules take no rows");
                return false;
            }
        }
        return true;
    }

    // Writes SezAnag first, then the RIF, INT, vehicle and WEEE cards in that order; each card's
    // key is appended to w only after its modules and rows went in.
    bool declaration(const Declaration &d, Written &w)
    {
        // Defaults that d.fields overlays below, so a description can replace any of them.
        QVariantMap anag{{"codFisc", "01234567890"}, {"ragSoc", "DITTA DI PROVA SRL"}, {"prvIstat", 1}, {"comIstat", 272}};
        for (auto it = d.fields.cbegin(); it != d.fields.cend(); ++it)
            anag.insert(it.key(), it.value());
        w.saID = insert(QStringLiteral("SezAnag"), anag);
        if (w.saID < 0)
            return false;
        for (const RifCard &card : d.rif) {
            const qint64 id = insert(QStringLiteral("SezRif"),
                                     with(card.fields, {{"saID", w.saID}, {"rifCod", card.rifCod}}));
            if (id < 0 || !modules("ModRif", "rifID", id, card.modules, "RecRif", "mrID", w.modRifIDs))
                return false;
            w.rifIDs << id;
        }
        for (const RifCard &card : d.intCards) {
            const qint64 id = insert(QStringLiteral("SezInt"),
                                     with(card.fields, {{"saID", w.saID}, {"rifCod", card.rifCod}}));
            if (id < 0 || !modules("ModInt", "intID", id, card.modules, QString(), QString(), w.modIntIDs))
                return false;
            w.intIDs << id;
        }
        for (const VfuCard &card : d.vfu) {
            const qint64 id = insert(QStringLiteral("SezVfu"),
                                     with(card.fields, {{"saID", w.saID}, {"vfuTipo", card.vfuTipo}}));
            // A vehicle card's own waste rows go in first, keyed by vfuID, then its modules, whose
            // operation rows are keyed by the module's mvID.
            if (id < 0 || !rows("RecVfu", "vfuID", id, card.rows)
                || !modules("ModVfu", "vfuID", id, card.modules, "RecModVfu", "mvID", w.modVfuIDs))
                return false;
            w.vfuIDs << id;
        }
        for (const RaeeCard &card : d.raee) {
            const qint64 id = insert(
                QStringLiteral("SezRaee"),
                with(card.fields, {{"saID", w.saID}, {"srTipo", card.srTipo}, {"srRAEE", card.srRAEE}}));
            if (id < 0 || !rows("RecRaee", "srID", id, card.rows)
                || !modules("ModRaee", "srID", id, card.modules, "RecModRaee", "msrID", w.modRaeeIDs))
                return false;
            w.srIDs << id;
        }
        return true;
    }
};

// Stores the text only when the caller asked for an error, and returns false so callers can write
// return fail(...).
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Reads a CSV of the source tree into rows; an empty file is refused as a parse error is, and then
// the message holds the file name with an empty parse message.
bool readSource(const QString &relative, QList<QStringList> &rows, QString *error)
{
    QFile file(sourceFile(relative));
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read ") + file.fileName());
    QString parseError;
    if (!db::parseCsv(file.readAll(), rows, parseError) || rows.isEmpty())
        return fail(error, relative + QStringLiteral(": ") + parseError);
    return true;
}

QVariant cell(const QString &text)
{
    // Empty CSV cells become a null QVariant, so they are written as NULL instead of an empty
    // string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// Unit column of a quantity column: three fixed names, otherwise the first three characters are
// replaced by umi, e.g. qtaTerzi gives umiTerzi and qtaMod gives umiMod. The comparisons ignore
// case, so QTA also gives Umi.
QString unitField(const QString &quantityField)
{
    if (quantityField.compare(QLatin1String("qta"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Umi");
    if (quantityField.compare(QLatin1String("intQta"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("intUmi");
    if (quantityField.compare(QLatin1String("srQta"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("srumi");
    return QStringLiteral("umi") + quantityField.mid(3);
}

Fields &Fields::set(const QString &field, const QVariant &value)
{
    insert(field, value);
    return *this;
}

Fields &Fields::qty(const QString &quantityField, double value, int unit)
{
    // Goes through Currency::fromDouble and then its raw value, so qty and qtyRaw store the same
    // kind of value.
    return qtyRaw(quantityField, Currency::fromDouble(value).raw(), unit);
}

Fields &Fields::qtyRaw(const QString &quantityField, qint64 raw, int unit)
{
    insert(quantityField, QVariant::fromValue(Currency::fromRaw(raw)));
    // Unit 0 leaves the unit column out of the row, so the INSERT does not name it.
    if (unit != 0)
        insert(unitField(quantityField), unit);
    return *this;
}

QVariant currency(double value)
{
    return QVariant::fromValue(Currency::fromDouble(value));
}

Fields wasteRow(int posizione, const QString &rifCod, double qta, int unit)
{
    // Posizione and rifCod, plus qta with its unit in Umi.
    return Fields{{"Posizione", posizione}, {"rifCod", rifCod}}.qty(QStringLiteral("qta"), qta, unit);
}

Fields operationRow(int posizione, const QString &codice, double qta, int unit)
{
    return Fields{{"Posizione", posizione}, {"Codice", codice}}.qty(QStringLiteral("qta"), qta, unit);
}

bool writeDeclaration(db::Connection &connection, const Declaration &declaration, Written *written, QString *error)
{
    // Keys collect in a local Written and are copied out only on success, so *written is left as
    // it was when a row is refused.
    Writer writer{connection, {}};
    Written keys;
    if (!writer.declaration(declaration, keys))
        return fail(error, writer.error);
    if (written)
        *written = keys;
    return true;
}

bool addDeclaration(db::Connection &connection, const Declaration &declaration, Written *written, QString *error)
{
    // commit is reached only when every row went in; on a failure the function returns before it.
    db::Transaction transaction(connection);
    if (!writeDeclaration(connection, declaration, written, error))
        return false;
    if (!transaction.commit())
        return fail(error, connection.lastError().description);
    return true;
}

QString sourceFile(const QString &relative)
{
    // QUV_SOURCE_DIR must expand to a string literal, since it is joined to "/" by literal
    // concatenation at compile time.
    return QStringLiteral(QUV_SOURCE_DIR "/") + relative;
}

bool createSchema(db::Connection &connection, QString *error)
{
    QFile schema(sourceFile(QStringLiteral("data/schema.sql")));
    if (!schema.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("cannot read ") + schema.fileName());
    if (!connection.executeScript(QString::fromUtf8(schema.readAll())))
        return fail(error, connection.lastError().description);
    return true;
}

bool loadShippedCodici(db::Connection &connection, const QList<int> &types, QString *error)
{
    QList<QStringList> codici, rifiuti;
    if (!readSource(QStringLiteral("data/reference/Codici.csv"), codici, error)
        || !readSource(QStringLiteral("data/reference/Rifiuti.csv"), rifiuti, error))
        return false;
    // Both files: the header row names the columns in this order.
    const QSet<int> wanted(types.cbegin(), types.cend());
    // One transaction for both files, so the deletions and inserts are committed together at the
    // end.
    db::Transaction transaction(connection);
    QSet<QString> codes;
    QSet<int> cleared;
    for (qsizetype i = 1; i < codici.size(); ++i) {
        const QStringList &r = codici.at(i);
        if (r.size() < 4)
            return fail(error, QStringLiteral("Codici.csv: short row %1").arg(i + 1));
        const int type = r.at(0).toInt();
        if (!wanted.isEmpty() && !wanted.contains(type))
            continue;
        // Each wanted type is cleared once, on its first row in the file, so a type with no rows
        // in Codici.csv keeps its existing rows; e.g. types {5} deletes codType 5 only when the
        // file has a type-5 row.
        if (!cleared.contains(type)) {
            cleared.insert(type);
            if (!connection.execute(QStringLiteral("DELETE FROM Codici WHERE codType = ?"), {type}))
                return fail(error, connection.lastError().description);
        }
        if (!connection.execute(
                QStringLiteral("INSERT INTO Codici (codType, codNumb, codAlfa, codDesc) VALUES (?, ?, ?, ?)"),
                {type, r.at(1).toInt(), cell(r.at(2)), cell(r.at(3))}))
            return fail(error, connection.lastError().description);
        // The codAlfa of every loaded row, which filters the Rifiuti rows below.
        codes.insert(r.at(2));
    }
    for (qsizetype i = 1; i < rifiuti.size(); ++i) {
        const QStringList &r = rifiuti.at(i);
        // Short Rifiuti rows and codes not loaded above are skipped without an error.
        if (r.size() < 3 || !codes.contains(r.at(0)))
            continue;
        // INSERT OR IGNORE skips a row that conflicts with one already present, so existing
        // Rifiuti rows are kept.
        if (!connection.execute(
                QStringLiteral("INSERT OR IGNORE INTO Rifiuti (rifCod, rifDesc, rifClass) VALUES (?, ?, ?)"),
                {r.at(0), cell(r.at(1)), cell(r.at(2))}))
            return fail(error, connection.lastError().description);
    }
    if (!transaction.commit())
        return fail(error, connection.lastError().description);
    return true;
}

} // namespace fx
