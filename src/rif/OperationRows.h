#pragma once

#include "platform/text/Currency.h"
#include "tables/TableSet.h"

#include <QList>
#include <QString>

struct ErrorInfo;
namespace db {
class Connection;
}

// One row of an operation grid: the grid's section, the row's code ("" when the code
// list gives none), its quantity and unit (1 "Kg", 2 "t", 0 none).
struct OperationRow
{
    int posizione = 0;
    QString codice;
    Currency qta;
    int umi = 0;
    bool comeLetta = false; // a stored row left as loaded: kept even at a quantity below 0
};

// Rewrites the rows of module `id` from its grids. `grids` holds every grid row in
// grid order, zero quantities included: a stored row is the grids' when some grid
// row has its Posizione and Codice (exactly), and those stored rows, in Posizione,
// Codice order, are overwritten in turn by the grid rows whose quantity is above 0
// (or, for a row left as loaded, other than 0);
// more grid rows add rows, stored rows left over are deleted. Stored rows no grid
// row shows (another Posizione, a code off the lists, no code) stay as they are; a
// grid row without a code is not written. Runs inside the caller's transaction.
// False with the database's reason in `error`.
bool rewriteOperationRows(db::Connection &connection, const OperationTable &table, qint64 id,
                          const QList<OperationRow> &grids, ErrorInfo &error);
