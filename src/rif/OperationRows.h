#pragma once

#include "platform/db/StoredValue.h"
#include "platform/text/Currency.h"
#include "tables/TableSet.h"

#include <QList>
#include <QString>
#include <QVariant>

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

// A stored operation row as read: its key, its values as the grids take them, and the
// columns a rewrite writes (Posizione, Codice, qta, Umi) as stored.
struct StoredOperationRow
{
    qint64 key = 0;
    OperationRow valori;
    QVariant umiLetta; // Umi as read, for the grids to show
    QList<db::StoredValue> stored;
};

// The rows of module `id` in Posizione, Codice order. False with the database's reason.
bool readOperationRows(db::Connection &connection, const OperationTable &table, qint64 id,
                       QList<StoredOperationRow> &rows, ErrorInfo &error);

// Rewrites the rows of module `id` from its grids. `grids` holds every grid row in
// grid order, zero quantities included: a stored row is the grids' when some grid
// row has its Posizione and Codice (exactly), and those stored rows, in Posizione,
// Codice order, are overwritten in turn by the grid rows whose quantity is above 0
// (or, for a row left as loaded, other than 0);
// more grid rows add rows, stored rows left over are deleted. Stored rows no grid
// row shows (another Posizione, a code off the lists, no code) stay as they are; a
// grid row without a code is not written. Runs inside the caller's transaction.
//
// `lette` are the rows the grids were loaded from. A stored row that would take the
// values it was loaded with, or that already holds them, is not written. Any other
// row updated or deleted must be as loaded, as stored, and a loaded row whose grid row
// the user changed must still be there: else the rewrite fails with
// db::rowChangedError. A loaded row gone since whose grid row the user left as it was
// is not written back. A row come since the load under a grid row the user left as
// loaded (at a loaded row's values, or at nothing where no row was loaded) is not the
// grids': it stays as it is. `scritte` gets the rows as loaded after the rewrite: `lette`
// with what was written, for the caller to take once its transaction committed.
// False with the database's reason in `error`.
bool rewriteOperationRows(db::Connection &connection, const OperationTable &table, qint64 id,
                          const QList<OperationRow> &grids, const QList<StoredOperationRow> &lette,
                          QList<StoredOperationRow> &scritte, ErrorInfo &error);
