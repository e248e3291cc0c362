#pragma once

#include "support/DeclarationBuilder.h"

#include <QList>
#include <QString>

namespace db {
class Connection;
}

// The benchmark workload: many full declarations spread over several chambers of
// commerce. Each declaration has five RIF cards (three RT modules: private persons,
// an Italian and a foreign counterparty; two DR modules of which one foreign, twelve
// transporters, an RE and an MG module with recovery, disposal and article-191 rows),
// two INT cards with five UO and two UD modules, an AUT card with eight waste rows and RT, DR (three
// destinations), TE and MG modules, a TRA card with six waste rows and the same
// modules, and the SA-AUT dates of both communications. Every third declaration
// carries findings (index % 3 == 0): an error on a RIF card (index % 9 == 0), a
// warning on a DR-VEIC module (index % 9 == 3), an error on the first INT card (index % 9 == 6);
// the others are correct.
namespace fx {

// Where declarations are placed: one municipality of each chamber of commerce.
struct Chamber
{
    int code = 0;  // the chamber code (Comuni.comCCIAA)
    int prvIstat = 0;
    int comIstat = 0;
};

// The first `count` chamber codes of the municipalities (Comuni.comCCIAA), by code,
// each with its first municipality of a known province; fewer when the tables hold fewer.
QList<Chamber> chambers(db::Connection &connection, int count);

// Declaration number `index` (0-based) of the workload, placed in `chamber`.
// Tax codes are distinct 11-digit numbers in index order. With `everyCard` its
// vehicle and WEEE cards are those of printedCards instead.
Declaration workloadDeclaration(int index, const Chamber &chamber, bool everyCard = false);

// The vehicle and WEEE cards of a declaration that prints every page kind: AUT, ROT
// and FRA cards with waste rows in both parts, two RT modules a received code (one
// of private persons), a DR module with recovery and disposal rows, nine
// transporters of one code and MG modules for two codes; TRA and CR cards in
// categories 1, 4 and 7, each with every module kind it takes.
void printedCards(Declaration &declaration);

// Writes `declarations` workload declarations, declaration i in chamber i % chambers,
// in one transaction. False with `error` when the reference tables hold fewer
// chambers than asked or a row is refused.
bool generateWorkload(db::Connection &connection, int declarations, int chambers, QString *error = nullptr,
                      bool everyCard = false);

} // namespace fx
