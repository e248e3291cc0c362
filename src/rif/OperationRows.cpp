#include "rif/OperationRows.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/ErrorInfo.h"

#include <QSet>

bool rewriteOperationRows(db::Connection &connection, const OperationTable &table, qint64 id,
                          const QList<OperationRow> &grids, ErrorInfo &error)
{
    QSet<QPair<int, QString>> shown;
    for (const OperationRow &r : grids)
        if (!r.codice.isEmpty())
            shown.insert({r.posizione, r.codice});

    db::Recordset rs;
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?) ORDER BY Posizione, Codice")
                            .arg(db::quoteIdentifier(table.table), db::quoteIdentifier(table.parentKey));
    if (!rs.open(connection, sql, {id}, db::LockType::Optimistic)) {
        error = rs.lastError();
        return false;
    }
    // The stored rows the grids show, as bookmarks in the query's order.
    QList<qint64> pool;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant pos = rs.value(QStringLiteral("Posizione"));
        const QVariant code = rs.value(QStringLiteral("Codice"));
        if (!pos.isNull() && !code.isNull() && shown.contains({pos.toInt(), code.toString()}))
            pool << rs.bookmark();
    }

    qsizetype k = 0;
    for (const OperationRow &r : grids) {
        const bool scritta = r.comeLetta ? r.qta != Currency() : r.qta > Currency();
        if (!scritta || r.codice.isEmpty())
            continue;
        const bool ok = k < pool.size() ? rs.setBookmark(pool.at(k)) : rs.addNew();
        if (ok && k >= pool.size())
            rs.setValue(table.parentKey, id);
        ++k;
        if (ok) {
            rs.setValue(QStringLiteral("Posizione"), r.posizione);
            rs.setValue(QStringLiteral("Codice"), r.codice);
            rs.setValue(QStringLiteral("qta"), QVariant::fromValue(r.qta));
            rs.setValue(QStringLiteral("Umi"), r.umi);
        }
        if (!ok || !rs.update()) {
            error = rs.lastError();
            rs.cancelUpdate();
            return false;
        }
    }
    for (; k < pool.size(); ++k) {
        if (!rs.setBookmark(pool.at(k)) || !rs.deleteRecord()) {
            error = rs.lastError();
            return false;
        }
    }
    return true;
}
