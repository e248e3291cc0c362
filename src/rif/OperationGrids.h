#pragma once

#include "controls/form/StoredValues.h"
#include "rif/OperationRows.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>

class zebGrid;
namespace db {
class Connection;
}

// The operation grids of a module (MG: recovery, disposal, disposal under article
// 191; DR: recovery and disposal at destination). Grid i lists the Codici rows of
// its code list in codNumb order and stands for Posizione i + 1; each grid has the
// code in grid column 0, the description in column 1 (fixed), the quantity in
// column 2 and the unit in column 3.
//
// A committed cell edit that changed the cell's value raises modificato(). A stored
// quantity stays as stored (the cell may not hold it) until the user changes its cell.
class OperationGrids : public QObject
{
    Q_OBJECT
public:
    static constexpr int ColDescrizione = 1, ColQta = 2, ColUmi = 3;

    // `codTypes[i]` is the code list of `grids[i]` (one list may serve two grids);
    // descriptions are drawn in `descriptionColour` on the grid's back colour.
    OperationGrids(const QList<zebGrid *> &grids, const QList<int> &codTypes, OleColor descriptionColour,
                   QObject *parent = nullptr);

    int count() const { return int(m_grids.size()); }
    zebGrid *grid(int i) const { return m_grids.at(i); }

    // Fills the grids from Codici: two fixed columns, each row at 0 "Kg", the first
    // quantity cell current. False with the reason on a database error.
    bool riempi(ErrorInfo &error);
    // Every row back to 0 "Kg", the first quantity cell current.
    void azzera();
    // Shows the stored rows of module `id`: each in the first row of its Posizione's
    // grid with its code; rows no grid row shows are skipped, and of two rows of one
    // code the later shows. The rows read are the ones the next save compares with.
    bool carica(const OperationTable &table, qint64 id, ErrorInfo &error);
    // Every grid row, grid by grid, for rewriteOperationRows; a stored row the user has
    // not changed carries its stored quantity.
    QList<OperationRow> righe() const;
    // Rewrites the rows of module `id` from the grids, inside the caller's transaction,
    // against the rows as loaded (see rewriteOperationRows).
    bool scrivi(db::Connection &connection, const OperationTable &table, qint64 id, ErrorInfo &error);
    // The caller's transaction committed: what was written counts as loaded.
    void salvataggioRiuscito();
    // The grid row of `code` in grid `g`, 0 when none (an empty code has none).
    int rigaDelCodice(int g, const QString &code) const;
    void setHelpContext(int idHelp);

signals:
    void modificato();

private:
    QList<zebGrid *> m_grids;
    QList<int> m_codTypes;
    OleColor m_colore;
    QList<QHash<QString, int>> m_righe;
    // Per grid: the stored quantities of the rows shown from the database, until the
    // user changes their cells.
    QList<QHash<int, Currency>> m_lette;
    // The module's rows as loaded (or as last saved), and as the pending save left them.
    QList<StoredOperationRow> m_caricate, m_scritte;
    QVariant m_valorePrecedente;
    int m_rigaInModifica = 0; // the row whose quantity cell is being edited
    bool m_toccata = false;   // the user changed the cell being edited
};
