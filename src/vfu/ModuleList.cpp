/*
 * Builds the SQL for a module form's code lists, on the vehicle tables (RecVfu, ModVfu) or the
 * WEEE tables (RecRaee, ModRaee), reads the rows, and merges them into list entries. Callers read
 * list A through listaScheda or listaRicevuti and list B through listaModuli or moduliPerCodice,
 * then pass both lists to merge or mergeRicevuti. merge walks both lists as sorted by code, which
 * each query here orders by.
 */
#include "vfu/ModuleList.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"

#include <QHash>
#include <QSet>

namespace modulelist {

// The description that mergeRicevuti gives to a code that has modules but that the card did not
// receive.
const QString RifiutoNonTrovato =
    QStringLiteral("*** Rifiuto non trovato o con quantità a zero nella scheda padre ***");

// Parameters bind in the order of the placeholders; the vehicle branches take no rows from Rifiuti
// when the list is ticked.
Query listaScheda(Comunicazione c, bool tutti, qint64 card, int codeList)
{
    if (c == Comunicazione::Veicoli) {
        if (tutti)
            return {QStringLiteral("SELECT DISTINCT codAlfa, codDesc FROM Codici WHERE (codType = ? AND codAlfa <> ?) "
                                   "ORDER BY codAlfa"),
                    {codeList, QStringLiteral("\"")}};
        return {QStringLiteral("SELECT DISTINCT RecVfu.rifCod, Rifiuti.rifDesc FROM RecVfu INNER JOIN Rifiuti "
                               "ON RecVfu.rifCod = Rifiuti.rifCod WHERE (RecVfu.vfuID = ?) ORDER BY RecVfu.rifCod"),
                {card}};
    }
    // The ticked WEEE list unites the code list with the card's own codes, so a card code missing
    // from the list still shows; UNION also drops rows repeated across both halves.
    if (tutti)
        return {QStringLiteral("SELECT DISTINCT Codici.codAlfa AS Codice, Rifiuti.rifDesc FROM Codici INNER JOIN Rifiuti "
                               "ON Codici.codAlfa = Rifiuti.rifCod WHERE (Codici.codType = ?) UNION "
                               "SELECT DISTINCT RecRaee.rifCod AS Codice, Rifiuti.rifDesc FROM RecRaee INNER JOIN Rifiuti "
                               "ON RecRaee.rifCod = Rifiuti.rifCod WHERE (RecRaee.srID = ?) ORDER BY Codice"),
                {codeList, card}};
    return {QStringLiteral("SELECT DISTINCT RecRaee.rifCod, Rifiuti.rifDesc FROM RecRaee INNER JOIN Rifiuti "
                           "ON RecRaee.rifCod = Rifiuti.rifCod WHERE (RecRaee.srID = ?) ORDER BY RecRaee.rifCod"),
            {card}};
}

// The LEFT JOINs keep every code with modules, even when the card has no row of it; its SUM is
// then null, which picture reads as nothing held.
Query listaModuli(Comunicazione c, qint64 card, int tipoMod)
{
    if (c == Comunicazione::Veicoli)
        return {QStringLiteral("SELECT ModVfu.rifCod, Rifiuti.rifDesc, SUM(RecVfu.qta) AS totQta "
                               "FROM (ModVfu LEFT JOIN RecVfu ON (ModVfu.vfuID = RecVfu.vfuID) "
                               "AND (ModVfu.rifCod = RecVfu.rifCod)) LEFT JOIN Rifiuti ON ModVfu.rifCod = Rifiuti.rifCod "
                               "WHERE (ModVfu.vfuID = ? AND ModVfu.tipoMod = ?) "
                               "GROUP BY ModVfu.rifCod, Rifiuti.rifDesc ORDER BY ModVfu.rifCod"),
                {card, tipoMod}};
    return {QStringLiteral("SELECT ModRaee.rifCod, Rifiuti.rifDesc, SUM(RecRaee.qta) AS recQta "
                           "FROM (ModRaee LEFT JOIN RecRaee ON (ModRaee.srID = RecRaee.srID) "
                           "AND (ModRaee.rifCod = RecRaee.rifCod)) LEFT JOIN Rifiuti ON ModRaee.rifCod = Rifiuti.rifCod "
                           "WHERE (ModRaee.srID = ? AND ModRaee.tipoMod = ?) "
                           "GROUP BY ModRaee.rifCod, Rifiuti.rifDesc ORDER BY ModRaee.rifCod"),
            {card, tipoMod}};
}

// On a vehicle card, rows with Posizione 1 count as received; on a WEEE card, rows with Posizione
// below 3.
Query listaRicevuti(Comunicazione c, qint64 card)
{
    if (c == Comunicazione::Veicoli)
        return {QStringLiteral("SELECT DISTINCT RecVfu.rifCod, Rifiuti.rifDesc FROM RecVfu INNER JOIN Rifiuti "
                               "ON RecVfu.rifCod = Rifiuti.rifCod WHERE (RecVfu.vfuID = ? AND RecVfu.Posizione = 1) "
                               "ORDER BY RecVfu.rifCod"),
                {card}};
    return {QStringLiteral("SELECT DISTINCT RecRaee.rifCod, Rifiuti.rifDesc FROM RecRaee INNER JOIN Rifiuti "
                           "ON RecRaee.rifCod = Rifiuti.rifCod WHERE (RecRaee.srID = ? AND RecRaee.Posizione < 3) "
                           "ORDER BY RecRaee.rifCod"),
            {card}};
}

// Two columns only: read puts the count where a description would go and leaves total null.
Query moduliPerCodice(Comunicazione c, qint64 card, int tipoMod)
{
    if (c == Comunicazione::Veicoli)
        return {QStringLiteral("SELECT rifCod, Count(mvID) AS Moduli FROM ModVfu WHERE (vfuID = ? AND tipoMod = ?) "
                               "GROUP BY rifCod ORDER BY rifCod"),
                {card, tipoMod}};
    return {QStringLiteral("SELECT rifCod, Count(msrID) AS Moduli FROM ModRaee WHERE (srID = ? AND tipoMod = ?) "
                           "GROUP BY rifCod ORDER BY rifCod"),
            {card, tipoMod}};
}

namespace {

QString text(const QVariant &v)
{
    // Null becomes an empty string, as Entry's description expects.
    return v.isNull() ? QString() : v.toString();
}

// On a vehicle card any non-null sum gives 20, even 0. On a WEEE card the sum must also be
// non-zero, using Currency's isZero, or otherwise a double; for example, a WEEE total of 0.0 gives
// 21.
int picture(const QVariant &total, Comunicazione c)
{
    if (c == Comunicazione::Veicoli)
        return total.isNull() ? SoloModuli : ConModuli;
    const bool zero = total.isNull()
        || (total.metaType() == QMetaType::fromType<Currency>() ? total.value<Currency>().isZero()
                                                                 : total.toDouble() == 0.0);
    return zero ? SoloModuli : ConModuli;
}

} // namespace

QList<Entry> merge(const QList<Row> &a, const QList<Row> &b, Comunicazione c)
{
    QList<Entry> out;
    out.reserve(a.size() + b.size());
    QSet<QString> seen;
    // Only a code's first appearance makes an entry; a later duplicate from either list is
    // dropped.
    auto add = [&](const Row &r, int pic) {
        const QString code = r.code.toString();
        if (!seen.contains(code)) {
            seen.insert(code);
            out.append({code, text(r.description), pic});
        }
    };
    qsizetype i = 0, j = 0;
    // Rows with a null code are passed over before each comparison, at the start and after every
    // step.
    auto skipNulls = [](const QList<Row> &l, qsizetype &k) {
        while (k < l.size() && l.at(k).code.isNull())
            ++k;
    };
    for (skipNulls(a, i), skipNulls(b, j); i < a.size() || j < b.size(); skipNulls(a, i), skipNulls(b, j)) {
        if (i >= a.size()) {
            add(b.at(j++), SoloModuli);
        } else if (j >= b.size()) {
            add(a.at(i++), 0);
        } else {
            const QString ca = a.at(i).code.toString(), cb = b.at(j).code.toString();
            // A code in both lists gives one entry, built from A's row with B's picture, and both
            // indices advance.
            if (ca == cb) {
                add(a.at(i++), picture(b.at(j++).total, c));
            } else if (ca < cb) {
                add(a.at(i++), 0);
            } else {
                add(b.at(j++), SoloModuli);
            }
        }
    }
    return out;
}

// Keeps the received rows in their given order and needs no sorting: the hash remembers each
// code's position in out.
QList<Entry> mergeRicevuti(const QList<Row> &ricevuti, const QList<Row> &conModuli)
{
    QList<Entry> out;
    out.reserve(ricevuti.size() + conModuli.size());
    QHash<QString, qsizetype> at;
    for (const Row &r : ricevuti) {
        if (r.code.isNull() || at.contains(r.code.toString()))
            continue;
        at.insert(r.code.toString(), out.size());
        out.append({r.code.toString(), text(r.description), 0});
    }
    for (const Row &r : conModuli) {
        if (r.code.isNull())
            continue;
        const QString code = r.code.toString();
        if (const auto it = at.constFind(code); it != at.constEnd()) {
            // Every received entry starts at 0; a code repeated in conModuli meets its appended
            // entry at 21 and leaves it unchanged.
            if (out[*it].picture == 0)
                out[*it].picture = ConModuli;
            continue;
        }
        at.insert(code, out.size());
        // Codes with modules that the card did not receive are appended after all received codes.
        out.append({code, RifiutoNonTrovato, SoloModuli});
    }
    return out;
}

bool read(db::Connection &cnn, const Query &q, QList<Row> &rows, ErrorInfo *error)
{
    // Cleared first, so on failure rows is empty; error is filled only when a pointer is given.
    rows.clear();
    db::Recordset rs;
    if (!rs.open(cnn, q.sql, q.params)) {
        if (error)
            *error = rs.lastError();
        return false;
    }
    rows.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        rows.append({rs.value(0), rs.value(1), rs.fieldCount() > 2 ? rs.value(2) : QVariant()});
    return true;
}

} // namespace modulelist
