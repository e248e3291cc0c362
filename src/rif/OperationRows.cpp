#include "rif/OperationRows.h"

#include "app/core/NullValues.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/ErrorInfo.h"

#include <QHash>
#include <QSet>

namespace {

QString moduleRows(const OperationTable &table)
{
    return QStringLiteral("SELECT * FROM %1 WHERE (%2 = ?) ORDER BY Posizione, Codice")
        .arg(db::quoteIdentifier(table.table), db::quoteIdentifier(table.parentKey));
}

// The current row of `rs`, an optimistic recordset of the table.
StoredOperationRow rowOf(const db::Recordset &rs, const OperationTable &table)
{
    StoredOperationRow r;
    r.key = rs.value(table.key).toLongLong();
    r.valori.posizione = rs.value(QStringLiteral("Posizione")).toInt();
    r.valori.codice = rs.value(QStringLiteral("Codice")).toString();
    r.valori.qta = nullToCur(rs.value(QStringLiteral("qta")));
    r.umiLetta = rs.value(QStringLiteral("Umi"));
    r.valori.umi = r.umiLetta.toInt();
    for (const char *column : {"Posizione", "Codice", "qta", "Umi"})
        r.stored << rs.stored(QLatin1String(column));
    return r;
}

bool sameValues(const OperationRow &a, const OperationRow &b)
{
    return a.posizione == b.posizione && a.codice == b.codice && a.qta == b.qta && a.umi == b.umi;
}

} // namespace

bool readOperationRows(db::Connection &connection, const OperationTable &table, qint64 id,
                       QList<StoredOperationRow> &rows, ErrorInfo &error)
{
    rows.clear();
    db::Recordset rs;
    if (!rs.open(connection, moduleRows(table), {id}, db::LockType::Optimistic)) {
        error = rs.lastError();
        return false;
    }
    for (; !rs.eof(); rs.moveNext())
        rows << rowOf(rs, table);
    return true;
}

bool rewriteOperationRows(db::Connection &connection, const OperationTable &table, qint64 id,
                          const QList<OperationRow> &grids, const QList<StoredOperationRow> &lette,
                          QList<StoredOperationRow> &scritte, ErrorInfo &error)
{
    // The first grid row of each Posizione and code.
    QHash<QPair<int, QString>, qsizetype> shown;
    for (qsizetype i = 0; i < grids.size(); ++i)
        if (!grids.at(i).codice.isEmpty() && !shown.contains({grids.at(i).posizione, grids.at(i).codice}))
            shown.insert({grids.at(i).posizione, grids.at(i).codice}, i);
    QHash<qint64, StoredOperationRow> letta, dopo;
    for (const StoredOperationRow &r : lette)
        letta.insert(r.key, r);
    dopo = letta;
    // Whether the user left grid row `i` as loaded: at the values of a row loaded
    // under its code, or, where none was, at nothing to write.
    const auto leftAsLoaded = [&](qsizetype i) {
        const OperationRow &r = grids.at(i);
        bool loaded = false;
        for (const StoredOperationRow &l : lette) {
            if (l.valori.posizione != r.posizione || l.valori.codice != r.codice)
                continue;
            if (sameValues(l.valori, r))
                return true;
            loaded = true;
        }
        return !loaded && !(r.qta > Currency());
    };

    db::Recordset rs;
    if (!rs.open(connection, moduleRows(table), {id}, db::LockType::Optimistic)) {
        error = rs.lastError();
        return false;
    }
    // The stored rows the grids show, as bookmarks in the query's order. A row come
    // since under a grid row the user left as loaded is not the user's: it stays.
    QList<qint64> pool;
    QSet<qint64> inPool;
    for (; !rs.eof(); rs.moveNext()) {
        const QVariant pos = rs.value(QStringLiteral("Posizione"));
        const QVariant code = rs.value(QStringLiteral("Codice"));
        const auto grid = pos.isNull() || code.isNull() ? shown.constEnd()
                                                         : shown.constFind({pos.toInt(), code.toString()});
        if (grid == shown.constEnd())
            continue;
        const qint64 key = rs.value(table.key).toLongLong();
        if (!letta.contains(key) && leftAsLoaded(*grid))
            continue;
        pool << rs.bookmark();
        inPool << key;
    }

    // A loaded row gone since: its grid row left as it was is not written back, a
    // changed one finds the row changed.
    QSet<qsizetype> notWritten;
    for (const StoredOperationRow &l : lette) {
        const auto grid = shown.constFind({l.valori.posizione, l.valori.codice});
        if (inPool.contains(l.key) || grid == shown.constEnd())
            continue;
        const qsizetype i = *grid;
        if (grids.at(i).qta != l.valori.qta || grids.at(i).umi != l.valori.umi) {
            error = db::rowChangedError(table.table);
            return false;
        }
        notWritten << i;
    }
    // A stored row written over or deleted must be as it was loaded.
    const auto asLoaded = [&](const StoredOperationRow &now) {
        const auto l = letta.constFind(now.key);
        if (l != letta.constEnd() && l->stored == now.stored)
            return true;
        error = db::rowChangedError(table.table);
        return false;
    };

    qsizetype k = 0;
    for (qsizetype i = 0; i < grids.size(); ++i) {
        const OperationRow &r = grids.at(i);
        const bool scritta = r.comeLetta ? r.qta != Currency() : r.qta > Currency();
        if (!scritta || r.codice.isEmpty() || notWritten.contains(i))
            continue;
        const bool reused = k < pool.size();
        bool ok = reused ? rs.setBookmark(pool.at(k)) : rs.addNew();
        ++k;
        if (ok && reused) {
            const StoredOperationRow now = rowOf(rs, table);
            // Left as loaded, or already as the grid has it: not written.
            const auto l = letta.constFind(now.key);
            if (l != letta.constEnd() && sameValues(l->valori, r))
                continue;
            if (sameValues(now.valori, r)) {
                dopo.insert(now.key, now);
                continue;
            }
            if (!asLoaded(now))
                return false;
        }
        if (ok && !reused)
            rs.setValue(table.parentKey, id);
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
        const StoredOperationRow written = rowOf(rs, table);
        dopo.insert(written.key, written);
    }
    for (; k < pool.size(); ++k) {
        if (!rs.setBookmark(pool.at(k))) {
            error = rs.lastError();
            return false;
        }
        const StoredOperationRow now = rowOf(rs, table);
        if (!asLoaded(now))
            return false;
        if (!rs.deleteRecord()) {
            error = rs.lastError();
            return false;
        }
        dopo.remove(now.key);
    }
    scritte = dopo.values();
    return true;
}
