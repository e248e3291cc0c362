/*
 * Manages grids that each list the Codici codes of one type, one row per code with quantity and
 * unit columns. riempi() builds the rows and, per grid, a code-to-row map. carica() places the
 * stored operation rows and keeps each stored quantity exactly in m_lette, keyed by grid row.
 * righe() turns the grids back into operation rows, preferring those kept quantities. scrivi()
 * hands them to rewriteOperationRows with the rows last read (m_caricate), which fills m_scritte.
 * salvataggioRiuscito() then makes m_scritte the new baseline. The edit handlers track whether a
 * cell was typed into, so an untouched stored value survives.
 */
#include "rif/OperationGrids.h"

#include "app/core/DbClass.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebText/TypedValue.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/ErrorInfo.h"

#include <QStringList>

OperationGrids::OperationGrids(const QList<zebGrid *> &grids, const QList<int> &codTypes, OleColor descriptionColour,
                               QObject *parent)
    : QObject(parent), m_grids(grids), m_codTypes(codTypes), m_colore(descriptionColour)
{
    // One entry per grid, indexed as m_grids.
    m_righe.resize(m_grids.size());
    m_lette.resize(m_grids.size());
    for (int i = 0; i < m_grids.size(); ++i) {
        zebGrid *g = m_grids.at(i);
        connect(g, &zebGrid::RequestEdit, this, [this, g](bool &, int &key, QVariant &valore) {
            m_valorePrecedente = valore;
            // Only quantity-column edits are tracked. Row 0 never matches m_lette, whose keys come
            // from rows numbered from 1.
            m_rigaInModifica = g->Col() == ColQta ? g->Row() : 0;
            // An edit opened with Enter (13) or with a key below 1 does not count as touching the
            // cell.
            m_toccata = key >= 1 && key != 13; // started by a typed character
        });
        connect(g->zbt(), &zebText::editedByUser, this, [this] { m_toccata = true; });
        // Untouched, the stored value replaces what the cell parsed. Touched, the row leaves
        // m_lette, so righe() takes the cell's value. modificato() is raised only when the value
        // differs from the one before the edit.
        connect(g, &zebGrid::ValidateEdit, this, [this, i](bool &, QVariant &valore) {
            // A stored quantity the cell cannot hold reads back otherwise: untouched,
            // it stays as shown; edited, the cell's value is the row's.
            if (m_rigaInModifica > 0 && m_lette[i].contains(m_rigaInModifica)) {
                if (!m_toccata)
                    valore = m_valorePrecedente;
                else
                    m_lette[i].remove(m_rigaInModifica);
            }
            if (!typedvalue::same(valore, m_valorePrecedente))
                emit modificato();
        });
    }
}

bool OperationGrids::riempi(ErrorInfo &error)
{
    // Duplicates are dropped: types {1, 2, 2} become {1, 2}, giving "IN (?, ?)".
    QList<int> types;
    for (int t : m_codTypes)
        if (!types.contains(t))
            types << t;
    QStringList marks;
    QVariantList params;
    for (int t : types) {
        marks << QStringLiteral("?");
        params << t;
    }
    for (zebGrid *g : m_grids)
        g->setFixedCols(2);
    const QString sql = QStringLiteral("SELECT codType, codAlfa, codDesc FROM Codici WHERE codType IN (%1) "
                                       "ORDER BY codType, codNumb")
                            .arg(marks.join(QStringLiteral(", ")));
    const bool found = dbClass->listRsOpen(sql, params);
    db::Recordset &rs = dbClass->listRs;
    // Only a failed open is an error. An open query with no rows leaves the grids empty and
    // returns true.
    if (!found && !rs.isOpen()) {
        error = rs.lastError();
        return false;
    }
    for (; found && !rs.eof(); rs.moveNext()) {
        const int type = rs.value(QStringLiteral("codType")).toInt();
        const QString code = rs.value(QStringLiteral("codAlfa")).toString();
        // One Codici row can feed several grids: a type 2 code is added to both grid 1 and grid 2.
        for (int i = 0; i < m_grids.size(); ++i) {
            if (m_codTypes.at(i) != type)
                continue;
            zebGrid *g = m_grids.at(i);
            const int r = g->addRow(0, {rs.value(QStringLiteral("codDesc")), 0, 1});
            g->setTextMatrix(r, 0, code);
            g->setRow(r);
            g->setCol(ColDescrizione);
            g->setCellBackColor(g->BackColor());
            g->setCellForeColor(m_colore);
            g->setCellAlignment(1);
            g->setCellFontBold(false);
            // The first row of a duplicated code wins. An empty code gets a row but no map entry,
            // so no stored row can land on it.
            if (!code.isEmpty() && !m_righe[i].contains(code))
                m_righe[i].insert(code, r);
        }
    }
    rs.close();
    for (zebGrid *g : m_grids) {
        g->setRow(1);
        g->setCol(ColQta);
    }
    return true;
}

void OperationGrids::azzera()
{
    // Forgets the quantities and rows last read, so the grids no longer stand for any stored
    // module until carica() runs.
    for (QHash<int, Currency> &lette : m_lette)
        lette.clear();
    m_caricate.clear();
    for (zebGrid *g : m_grids) {
        for (int r = 1; r <= g->Rows(); ++r) {
            g->setTextMatrix(r, ColQta, 0);
            g->setTextMatrix(r, ColUmi, 1);
        }
        g->setRow(1);
        g->setCol(ColQta);
    }
}

bool OperationGrids::carica(const OperationTable &table, qint64 id, ErrorInfo &error)
{
    if (!readOperationRows(dbClass->quvCnn, table, id, m_caricate, error))
        return false;
    for (const StoredOperationRow &stored : std::as_const(m_caricate)) {
        const OperationRow &row = stored.valori;
        // posizione is 1-based and selects the grid. Rows whose position or code is not in the
        // grids are not shown, but they stay in m_caricate.
        const int g = row.posizione - 1;
        if (g < 0 || g >= m_grids.size())
            continue;
        const int r = rigaDelCodice(g, row.codice);
        if (r == 0)
            continue;
        // The exact Currency is kept, while the cell gets a double. righe() writes the Currency
        // back unless the cell is edited.
        m_lette[g].insert(r, row.qta);
        m_grids.at(g)->setTextMatrix(r, ColQta, row.qta.toDouble());
        m_grids.at(g)->setTextMatrix(r, ColUmi, stored.umiLetta);
    }
    return true;
}

QList<OperationRow> OperationGrids::righe() const
{
    QList<OperationRow> out;
    for (int i = 0; i < m_grids.size(); ++i) {
        const zebGrid *g = m_grids.at(i);
        for (int r = 1; r <= g->Rows(); ++r) {
            OperationRow row;
            row.posizione = i + 1;
            row.codice = g->TextMatrix(r, 0).toString().trimmed();
            // comeLetta marks a row whose quantity is the one read, not one parsed from the cell.
            const auto letta = m_lette.at(i).constFind(r);
            row.comeLetta = letta != m_lette.at(i).constEnd();
            row.qta = row.comeLetta ? *letta : Currency::fromDouble(g->TextMatrix(r, ColQta).toDouble());
            row.umi = g->TextMatrix(r, ColUmi).toInt();
            out << row;
        }
    }
    return out;
}

bool OperationGrids::scrivi(db::Connection &connection, const OperationTable &table, qint64 id, ErrorInfo &error)
{
    return rewriteOperationRows(connection, table, id, righe(), m_caricate, m_scritte, error);
}

void OperationGrids::salvataggioRiuscito()
{
    // Called after the commit in MgPanel::scrivi(), so the rows just written become what the next
    // save compares against.
    m_caricate = m_scritte;
}

int OperationGrids::rigaDelCodice(int g, const QString &code) const
{
    // An empty or unknown code gives 0, which callers skip.
    return code.isEmpty() ? 0 : m_righe.at(g).value(code, 0);
}

void OperationGrids::setHelpContext(int idHelp)
{
    for (zebGrid *g : m_grids)
        g->setHelpContext(idHelp);
}
