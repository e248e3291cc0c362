/*
 * Builds SQLite test databases through db::Connection: the current schema from data/schema.sql
 * with fixed reference rows, and the previous year's registry and data files in their old layouts.
 * Every row goes in through insertRow, which turns a column map into a parameterised INSERT, so
 * all builders share one path and report failures the same way. CurrentDb creates its file in one
 * transaction when it is constructed. Afterwards it reopens its connection lazily whenever close()
 * has been called, and turns syncs off on every new connection.
 */
#include "support/TestDatabase.h"

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QStringList>

namespace testdb {

namespace {

// Names and values are collected in the same key order, so each ? lines up with its column. For
// example, {a: 1, b: 2} on table T gives INSERT INTO T (a, b) VALUES (?, ?) with parameters 1 and
// 2, the names quoted. An empty map inserts one row of defaults instead.
bool insertRow(db::Connection &c, const QString &table, const QVariantMap &values)
{
    QStringList names;
    QVariantList params;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names << db::quoteIdentifier(it.key());
        params << it.value();
    }
    const QString sql = names.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(db::quoteIdentifier(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(db::quoteIdentifier(table), names.join(QStringLiteral(", ")),
                   QStringList(names.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    if (c.execute(sql, params))
        return true;
    ADD_FAILURE() << "insert into " << table.toStdString() << ": " << c.lastError().description.toStdString();
    return false;
}

bool insertRows(db::Connection &c, const QString &table, const QStringList &columns, const QList<QVariantList> &rows)
{
    // Columns and values are paired by position up to the shorter of the two lists. With columns
    // a, b, c and a row of 1, 2, only a and b are set and c keeps its default. The first failing
    // row stops the loop, and the rows before it stay inserted.
    for (const QVariantList &row : rows) {
        QVariantMap values;
        // A column named twice keeps the later value, because QVariantMap::insert replaces an
        // existing key.
        for (int i = 0; i < columns.size() && i < row.size(); ++i)
            values.insert(columns.at(i), row.at(i));
        if (!insertRow(c, table, values))
            return false;
    }
    return true;
}

bool script(db::Connection &c, const QString &sql)
{
    if (c.executeScript(sql))
        return true;
    ADD_FAILURE() << "schema: " << c.lastError().description.toStdString();
    return false;
}

// Test files need no protection against power loss: skip the syncs.
void fast(db::Connection &c)
{
    c.execute(QStringLiteral("PRAGMA synchronous = OFF"));
}

bool createFile(db::Connection &c, const QString &path)
{
    if (c.create(path)) {
        fast(c);
        return true;
    }
    ADD_FAILURE() << "cannot create " << path.toStdString() << ": " << c.lastError().description.toStdString();
    return false;
}

bool addReference(db::Connection &c)
{
    // A default QVariant is null, used for waste codes that have no class.
    const QVariant null;
    // The tables are filled in this order, and the chain stops at the first failing table. Comuni
    // rows refer to provinces by prvIstat; for example, 104/9 BUDONI belongs to 104 OLBIA-TEMPIO.
    return insertRows(c, "Province", {"prvIstat", "prvDesc", "prvSigla", "prvCCIAA"},
                      {{1, "TORINO", "TO", 1}, {4, "CUNEO", "CN", 4}, {90, "SASSARI", "SS", 90},
                       {91, "NUORO", "NU", 91}, {104, "OLBIA-TEMPIO", "OT", 90}})
        && insertRows(c, "Comuni", {"prvIstat", "comIstat", "comDesc", "comCap", "comCCIAA"},
                      {{1, 3, QStringLiteral("AGLIÈ"), "10011", 1}, {1, 272, "TORINO", "10121", 1},
                       {4, 78, "CUNEO", "12100", 4}, {104, 9, "BUDONI", "08020", 91},
                       {104, 17, "OLBIA", "07026", 90}})
        && insertRows(c, "ComConv", {"prvOld", "comOld", "prvNew", "comNew"}, {{1, 999, 1, 272}})
        && insertRows(c, "Nazioni", {"nazID", "nazDesc"}, {{1, "FRANCIA"}, {2, "GERMANIA"}, {3, "SVIZZERA"}})
        && insertRows(c, "Rifiuti", {"rifCod", "rifDesc", "rifClass"},
                      {{"010000", "RIFIUTI DERIVANTI DA PROSPEZIONE, ESTRAZIONE DA MINIERA O CAVA", null},
                       {"010100", "rifiuti prodotti dall'estrazione di minerali", null},
                       {"010101", "rifiuti da estrazione di minerali metalliferi", null},
                       {"010304", "sterili che possono generare acido prodotti dalla lavorazione di minerale solforoso", "P"},
                       {"160000", "RIFIUTI NON SPECIFICATI ALTRIMENTI NELL'ELENCO", null},
                       {"160100", "veicoli fuori uso appartenenti a diversi modi di trasporto", null},
                       {"160104", "veicoli fuori uso", "P"},
                       {"160106", "veicoli fuori uso, non contenenti liquidi ne' altre componenti pericolose", null}})
        && insertRows(c, "Attivita", {"attCod", "attDesc"},
                      {{"011100", "Coltivazione di cereali (escluso il riso), legumi da granella e semi oleosi"},
                       {"381100", "Raccolta di rifiuti solidi non pericolosi"}})
        && insertRows(c, "CodRegCE", {"crcCod", "crcDesc"},
                      {{"B1010", "Rifiuti di metalli e di leghe metalliche in forma metallica non disperdibile"},
                       {"GC030", "Navi e altre strutture galleggianti destinate alla demolizione"}})
        && insertRows(c, "Codici", {"codType", "codNumb", "codAlfa", "codDesc"},
                      {{1, 1, "R1", "Utilizzazione principale come combustibile"},
                       {1, 13, "R13", "Messa in riserva"},
                       {2, 1, "D1", "Deposito sul o nel suolo"},
                       {2, 5, "D5", "Messa in discarica specialmente allestita"},
                       {2, 12, "D12", "Deposito permanente"},
                       {2, 15, "D15", "Deposito preliminare"}})
        && insertRows(c, "Config", {"CnfDbVer", "CnfType"}, {{"2013.1", 1}});
}

} // namespace

QString sourcePath(const QString &relative)
{
    // QUV_SOURCE_DIR is pasted as a string literal in front of "/", so "data/schema.sql" becomes
    // that directory followed by /data/schema.sql.
    return QStringLiteral(QUV_SOURCE_DIR "/") + relative;
}

CurrentDb::CurrentDb(const QString &path, bool withReference)
    : m_path(path)
    , m_connection(std::make_unique<db::Connection>())
{
    // The schema is read before anything else, so an unreadable schema file fails before any
    // database file is created.
    QFile schema(sourcePath("data/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read data/schema.sql";
        return;
    }
    if (!createFile(*m_connection, path))
        return;
    // The schema and the reference rows go in one transaction. If any step fails, the remaining
    // steps and the commit are skipped, and m_valid stays false.
    db::Transaction transaction(*m_connection);
    m_valid = script(*m_connection, QString::fromUtf8(schema.readAll()))
        && (!withReference || addReference(*m_connection)) && transaction.commit();
}

CurrentDb::~CurrentDb() = default;

db::Connection &CurrentDb::connection()
{
    // After close() the next call opens the file again and turns syncs off once more. A failed
    // open is reported, but the closed connection is still returned.
    if (!m_connection->isOpen()) {
        if (m_connection->open(m_path))
            fast(*m_connection);
        else
            ADD_FAILURE() << "cannot open " << m_path.toStdString();
    }
    return *m_connection;
}

void CurrentDb::close()
{
    m_connection->close();
}

qint64 CurrentDb::insert(const QString &table, const QVariantMap &values)
{
    db::Connection &c = connection();
    // -1 marks a failed insert, which insertRow has already reported.
    return insertRow(c, table, values) ? c.lastInsertRowId() : -1;
}

QVariant CurrentDb::scalar(const QString &sql, const QVariantList &params)
{
    db::Connection &c = connection();
    const QVariant v = c.scalar(sql, params);
    // The error state is checked after the call, because a null result on its own could also be a
    // real NULL value.
    if (c.lastError().isError())
        ADD_FAILURE() << sql.toStdString() << ": " << c.lastError().description.toStdString();
    return v;
}

qint64 CurrentDb::count(const QString &table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdentifier(table))).toLongLong();
}

qint64 CurrentDb::addDeclaration(const QVariantMap &values)
{
    // These defaults form one complete declaration. Entries in `values` replace or add keys; for
    // example, {{"saAnno", 2013}} changes only the year.
    QVariantMap row{{"codFisc", "01234567890"},
                    {"saAnno", 2012},
                    {"ragSoc", "DITTA DI PROVA SRL"},
                    {"prvIstat", Reference::Torino},
                    {"comIstat", Reference::ComuneTorino},
                    {"via", "VIA ROMA"},
                    {"civico", "1"},
                    {"attIstat", "381100"},
                    {"Addetti", 5},
                    {"Mesi", 12},
                    {"slPrvIstat", Reference::Torino},
                    {"slComIstat", Reference::ComuneTorino},
                    {"slVia", "VIA ROMA"},
                    {"saCognome", "ROSSI"},
                    {"saNome", "MARIO"},
                    {"saDataComp", QDate(2013, 3, 1)}};
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        row.insert(it.key(), it.value());
    return insert("SezAnag", row);
}

bool createOldRegistry(const QString &path, const QList<QVariantList> &firms, const QStringList &columns)
{
    QString ditte = QStringLiteral(
        "CREATE TABLE Ditte (AnCodFisc TEXT PRIMARY KEY, AnRagSoc TEXT, AnPrvIstat INTEGER, "
        "AnComIstat INTEGER, AnVia TEXT, AnCivico TEXT, AnCap TEXT, AnPrefTel TEXT, AnTelefono TEXT)");
    QStringList names{"AnCodFisc", "AnRagSoc", "AnPrvIstat", "AnComIstat", "AnVia", "AnCivico", "AnCap",
                      "AnPrefTel", "AnTelefono"};
    // The replacement columns carry no declared type, and their names also become the insert order
    // for each firm's values.
    if (!columns.isEmpty()) {
        QStringList quoted;
        for (const QString &name : columns)
            quoted << db::quoteIdentifier(name);
        ditte = QStringLiteral("CREATE TABLE Ditte (%1)").arg(quoted.join(QStringLiteral(", ")));
        names = columns;
    }
    db::Connection c;
    return createFile(c, path) && script(c, ditte) && insertRows(c, "Ditte", names, firms);
}

bool createOldData(const QString &path, const QVariantMap &user, const QList<QVariantMap> &declarations,
                   const QStringList &sezAnagColumns)
{
    QString sezAnag = QStringLiteral(
        "CREATE TABLE sezAnag (SaID INTEGER PRIMARY KEY AUTOINCREMENT, SaCodFisc TEXT, SaRagSoc TEXT, "
        "SaREA INTEGER, prvIstat INTEGER, comIstat INTEGER, SaVia TEXT, SaCivico TEXT, SaCap TEXT, "
        "SaPref TEXT, SaTel TEXT, SaAddetti INTEGER, SaSlPrv INTEGER, SaSlCom INTEGER, SaSlVia TEXT, "
        "SaSlCivico TEXT, SaSlCAP TEXT, SaSlPref TEXT, SaSlTel TEXT, saCognome TEXT, saNome TEXT, "
        "expID INTEGER DEFAULT 0)");
    if (!sezAnagColumns.isEmpty()) {
        QStringList columns;
        for (const QString &name : sezAnagColumns)
            columns << QLatin1Char('"') + QString(name).remove(QLatin1Char('"')) + QStringLiteral("\" TEXT");
        sezAnag = QStringLiteral("CREATE TABLE sezAnag (%1)").arg(columns.join(QStringLiteral(", ")));
    }
    db::Connection c;
    if (!createFile(c, path)
        || !script(c, "CREATE TABLE Setup (SuCodFisc TEXT, SuRagSoc TEXT, SuVia TEXT, SuCivico TEXT, SuCap TEXT, "
                      "SuPrefTel TEXT, SuTelefono TEXT, prvIstat INTEGER, comIstat INTEGER)")
        || !script(c, sezAnag))
        return false;
    // An empty user map leaves Setup with no rows at all.
    if (!user.isEmpty() && !insertRow(c, "Setup", user))
        return false;
    for (const QVariantMap &d : declarations) {
        if (!insertRow(c, "sezAnag", d))
            return false;
    }
    return true;
}

QList<SchemaChange> objectsOfItsOwn()
{
    // In the first script, MyNotes is dropped after the view that reads it, so MyView is left
    // referring to a table that no longer exists. The last script renames Nazioni and puts a view
    // of the same name in its place.
    return {
        {"vistaRotta.mdb", "CREATE TABLE MyNotes (x); CREATE VIEW MyView AS SELECT x FROM MyNotes; DROP TABLE MyNotes;"},
        {"vista.mdb", "CREATE VIEW Elenco AS SELECT * FROM SezAnag;"},
        {"tabella.mdb", "CREATE TABLE Appunti (testo TEXT); ALTER TABLE SezAnag ADD COLUMN nota TEXT;"},
        {"vistaNazioni.mdb", "ALTER TABLE Nazioni RENAME TO NazioniVere; CREATE VIEW Nazioni AS SELECT * FROM NazioniVere;"},
    };
}

} // namespace testdb
