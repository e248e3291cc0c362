#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {
class Connection;
}

// Declarations described compactly and written into every table of a current
// database: SezAnag, the RIF and INT cards with their modules and MG operation
// rows, the vehicle and WEEE cards with their waste rows, modules and operation
// rows. Only the fields a description names are written (plus the keys that tie
// the rows together); no GoogleTest here, so benchmarks and fuzzers link it too.
//
//   fx::Declaration d;
//   d.rif = {{"010101", fx::Fields().qty("qtaTerzi", 100),
//             {{fx::RT, fx::Fields().qty("qtaMod", 0.1, fx::T)}}}};
//   fx::addDeclaration(connection, d);
namespace fx {

// Units of the quantity fields.
constexpr int Kg = 1, T = 2;
// Module kinds (tipoMod) of the RIF, vehicle and WEEE cards and of the INT cards.
constexpr int RT = 1, DR = 2, TE = 3, MG = 4, RE = 5;
constexpr int UO = 1, UD = 2;
// Card kinds.
constexpr int AUT = 1, ROT = 2, FRA = 3;
constexpr int TRA = 1, CR = 2;

// The unit field paired with a quantity field: qtaX -> umiX, qta -> Umi,
// intQta -> intUmi, srQta -> srumi.
QString unitField(const QString &quantityField);

// Column values of one row, in any order. A quantity is a Currency value.
class Fields : public QVariantMap
{
public:
    using QVariantMap::QVariantMap;
    Fields() = default;

    Fields &set(const QString &field, const QVariant &value);
    // A quantity and its unit (unit 0: the unit field is left out, i.e. missing).
    Fields &qty(const QString &quantityField, double value, int unit = Kg);
    // A quantity given as raw ten-thousandths, for values beyond a double's precision.
    Fields &qtyRaw(const QString &quantityField, qint64 raw, int unit = Kg);
};

// A Currency value for a CURRENCY column.
QVariant currency(double value);

// A waste row (RecVfu, RecRaee) and an operation row (RecRif, RecModVfu, RecModRaee).
Fields wasteRow(int posizione, const QString &rifCod, double qta, int unit = Kg);
Fields operationRow(int posizione, const QString &codice, double qta, int unit = Kg);

// The builders below are filled by aggregate initialisers that leave trailing members
// out: every member has a default ({} included), so none is left uninitialised.

// A module with its operation rows (MG, and the DR modules of vehicle and WEEE cards).
struct Module
{
    int tipoMod = 0;
    Fields fields{};
    QList<Fields> rows{};
};

// A RIF or INT card: its waste code, fields, modules.
struct RifCard
{
    QString rifCod{};
    Fields fields{};
    QList<Module> modules{};
};

// A vehicle card (vfuTipo AUT, ROT, FRA) with its waste rows and modules.
struct VfuCard
{
    int vfuTipo = AUT;
    Fields fields{};
    QList<Fields> rows{};
    QList<Module> modules{};
};

// A WEEE card (srTipo TRA or CR, category srRAEE) with its waste rows and modules.
struct RaeeCard
{
    int srTipo = TRA;
    int srRAEE = 1;
    Fields fields{};
    QList<Fields> rows{};
    QList<Module> modules{};
};

// One declaration. Its SezAnag row holds `fields` over these defaults, which keep
// it in every selection of the sample reference tables: codFisc "01234567890",
// ragSoc "DITTA DI PROVA SRL", prvIstat 1, comIstat 272 (TORINO). A field set to an
// invalid QVariant is written as null.
struct Declaration
{
    Fields fields{};
    QList<RifCard> rif{};
    QList<RifCard> intCards{};
    QList<VfuCard> vfu{};
    QList<RaeeCard> raee{};
};

// The keys written, in description order (modules of all cards of a kind in turn).
struct Written
{
    qint64 saID = 0;
    QList<qint64> rifIDs, intIDs, vfuIDs, srIDs;
    QList<qint64> modRifIDs, modIntIDs, modVfuIDs, modRaeeIDs;
};

// Writes the declaration in one transaction; false with `error` when a row is refused.
bool addDeclaration(db::Connection &connection, const Declaration &declaration, Written *written = nullptr,
                    QString *error = nullptr);
// The same without a transaction of its own, for callers that write many in one.
bool writeDeclaration(db::Connection &connection, const Declaration &declaration, Written *written = nullptr,
                      QString *error = nullptr);

// The schema of data/schema.sql run on an empty database.
bool createSchema(db::Connection &connection, QString *error = nullptr);

// The shipped code lists of data/reference/Codici.csv for the given codType values
// (all lists when empty), replacing the rows of those lists, together with the
// Rifiuti rows of data/reference/Rifiuti.csv that their codes name (rows already
// present are kept).
bool loadShippedCodici(db::Connection &connection, const QList<int> &types = {}, QString *error = nullptr);

// A file of the source tree, from its path relative to the root.
QString sourceFile(const QString &relative);

} // namespace fx
