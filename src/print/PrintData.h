#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace db {
class Recordset;
}

// Reading and formatting the data of printed pages.
namespace PrintMod {

// A read-only recordset on the current database, owned by the caller. A failing
// query records the run error (failRun) and gives null.
std::unique_ptr<db::Recordset> apriRs(const QString &sql, const QVariantList &params = {});
// The number of rows of the query; 0 (and the run error) when it fails.
int contaRecord(const QString &sql, const QVariantList &params = {});
// The modules of kind `tipoMod` of the RIF card `rifID`.
int contaModuliRif(int tipoMod, int rifID);

// A quantity with digit grouping and the decimals of `decimals` (".000": three), in
// the Italian separators; "" for null, a value that is no number, and 0.
QString formatoNumero(const QVariant &value, const QString &decimals = QStringLiteral(".000"));
// " Kg" for 1, " t" for 2, "" otherwise.
QString unitaMisura(const QVariant &value);
// Index of the first element equal to `value`, from index 1 on (index 0 is never
// found); -1 when none.
int cercaIndice(const QVariantList &list, const QVariant &value);

// Values printed with a pattern; a null, or a date that is not valid, gives "".
// Date patterns: "dd / mm / yyyy", "ddmmyy".
QString formatoData(const QVariant &value, const QString &pattern);
// "!@@.@@.@@": the characters placed from the left, blanks for missing ones
// ("011100" -> "01.11.00", "0111" -> "01.11.  ").
QString formatoIstat(const QVariant &value);
// A number in at least `digits` digits with leading zeros ("0000", "00000").
QString formatoCifre(const QVariant &value, int digits);

// Quantity table of a card: rows of five texts
//   0 waste code, 1 position (decimal digits), 2 quantity, 3 unit, 4 printed mark
// where the mark is "0" not yet printed, "-1" printed. Rows are in position order.
using QuantityTable = QList<QStringList>;
constexpr int MarkColumn = 4;

// The first row whose code and position match, -1 when none. A `markColumn` other
// than 0 marks the found row printed.
int cercaCodice(QuantityTable &table, const QString &code, int position, int markColumn);
// Prints, one line each from row `row` of the block at prnY on, the rows of
// `position` not yet printed (code centred at xCode, quantity right-aligned at
// xQuantity, unit at xUnit, Fnt0 `size`), marks them and advances `row`.
// Callers pass row >= 1 (row 0 would draw at y 0). `beforeRow`, when given, runs
// before each line is drawn and may move `row` (a page that continues elsewhere).
void stampaCodiciPosizione(QuantityTable &table, int position, int &row, int markColumn, float rowHeight,
                           float xCode, float xQuantity, float xUnit, float size,
                           const std::function<void(int &)> &beforeRow = {});

} // namespace PrintMod
