#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace db {
class Connection;
}

// Builders of the databases that data and form tests work on, each in the test's
// own temporary folder. A builder that fails reports a test failure itself.
namespace testdb {

// A file or folder of the source tree, from its path relative to the root.
QString sourcePath(const QString &relative);

// The sample reference rows of a current test database (codes tests may rely on):
//   Province  1 TORINO "TO" (chamber 1), 4 CUNEO "CN" (4), 90 SASSARI "SS" (90),
//             91 NUORO "NU" (91), 104 OLBIA-TEMPIO "OT" (chamber 90)
//   Comuni    1/3 "AGLIÈ" 10011, 1/272 TORINO 10121, 4/78 CUNEO 12100,
//             104/9 BUDONI 08020 (chamber 91), 104/17 OLBIA 07026 (chamber 90)
//   ComConv   1/999 -> 1/272
//   Nazioni   1 FRANCIA, 2 GERMANIA, 3 SVIZZERA
//   Rifiuti   chapters 010000 and 160000, sub-chapters 010100 and 160100,
//             entries 010101, 010304 (hazardous "P"), 160104 ("P"), 160106
//   Attivita  011100, 381100
//   CodRegCE  B1010, GC030
//   Codici    type 1: 1 R1, 13 R13; type 2: 1 D1, 5 D5, 12 D12, 15 D15
//   Config    CnfDbVer "2013.1", CnfType 1
struct Reference
{
    static constexpr int Torino = 1, Cuneo = 4, OlbiaTempio = 104;
    static constexpr int ComuneAglie = 3, ComuneTorino = 272;
};

// The current database: the full schema from data/schema.sql, with the sample
// reference rows unless asked otherwise.
class CurrentDb
{
public:
    explicit CurrentDb(const QString &path, bool withReference = true);
    ~CurrentDb();

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    // A connection of the builder's own on the file, opened on first use.
    db::Connection &connection();
    // Closes the builder's connection (the file stays).
    void close();

    // Inserts one row with the given columns; returns its rowid (the autonumber key).
    qint64 insert(const QString &table, const QVariantMap &values);
    // The first column of the first row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    qint64 count(const QString &table);

    // A declaration of tax code "01234567890" in Torino; `values` add or replace columns.
    qint64 addDeclaration(const QVariantMap &values = {});

private:
    QString m_path;
    std::unique_ptr<db::Connection> m_connection;
    bool m_valid = false;
};

// A script run on a current database, with the name of the file it makes.
struct SchemaChange
{
    const char *file;
    const char *sql;
};

// Changes after which a current database is still one the program takes: tables,
// views and columns of its own (a view that no longer compiles among them), and a
// view in place of a program table that is not one of the ten it requires.
QList<SchemaChange> objectsOfItsOwn();

// The previous year's registry file (QUV12ANA.MDB): table Ditte with the columns of
// the current Ditte in the same order, prefixed "An" (AnCodFisc, AnRagSoc,
// AnPrvIstat, AnComIstat, AnVia, AnCivico, AnCap, AnPrefTel, AnTelefono).
// Each firm is a row of values in that order. `columns` replaces those columns by
// the named ones, declared without a type, so that they keep the values as given
// (a file of another layout: fewer or more columns).
bool createOldRegistry(const QString &path, const QList<QVariantList> &firms = {},
                       const QStringList &columns = {});

// The previous year's data file (QUV12DAT.MDB): table Setup (SuCodFisc, SuRagSoc,
// SuVia, SuCivico, SuCap, SuPrefTel, SuTelefono, prvIstat, comIstat) with the one
// row `user` (none when empty), and table sezAnag (SaID, SaCodFisc, SaRagSoc, SaREA,
// prvIstat, comIstat, SaVia, SaCivico, SaCap, SaPref, SaTel, SaAddetti, SaSlPrv,
// SaSlCom, SaSlVia, SaSlCivico, SaSlCAP, SaSlPref, SaSlTel, saCognome, saNome, expID)
// with `declarations`. `sezAnagColumns` replaces those columns of sezAnag by the
// named text columns (a file of another layout).
bool createOldData(const QString &path, const QVariantMap &user = {},
                   const QList<QVariantMap> &declarations = {}, const QStringList &sezAnagColumns = {});

} // namespace testdb
