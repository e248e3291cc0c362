#include "verify/RawSums.h"

#include "tables/TableSet.h"
#include "verify/CheckContext.h"
#include "verify/VerificaReport.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

void CodeSums::add(const CheckRows &rs, int codeColumn, int quantityColumn)
{
    // Added here rather than by SQL's sum(), which stops at 64 bits.
    if (!isNullField(rs, codeColumn))
        m_sums[textOf(rs, codeColumn)] += rs.raw(quantityColumn);
}

namespace {

// A module kind of a code, as SELECT DISTINCT rifCod, tipoMod ... ORDER BY rifCod
// COLLATE BINARY, tipoMod gives them: one of the codes that differ only in the case
// of ASCII letters (the column's collation), the first read; no code first, then by
// the code's UTF-8 bytes.
struct CodeKind
{
    bool hasCode = false;
    QByteArray bytes;
    QString code;
    int tipo = 0;

    auto key() const { return std::tie(hasCode, bytes, tipo); }
    bool operator<(const CodeKind &o) const { return key() < o.key(); }
    QByteArray folded() const
    {
        QByteArray f = bytes;
        for (char &c : f)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return f;
    }
};

} // namespace

bool RawSums::moduliSenzaOrigine(VerificaReport &r, const std::function<QString(const QString &)> &codeHeading,
                                 const QString &origineZero, const QString &conTrasporto) const
{
    // Table and key names come from the table set, never from data. Sorted here: a
    // card has few modules, and SQL would sort them in a sorter of its own. No IN
    // list: SQLite would build a table of it at each run.
    QList<CodeKind> kinds;
    auto mods = ctx.open(QStringLiteral("SELECT rifCod, tipoMod FROM %1 WHERE (%2 = ?) "
                                        "AND (tipoMod = 2 OR tipoMod = 3 OR tipoMod = 4)")
                             .arg(tables.moduli, tables.scheda),
                         {card});
    std::set<std::tuple<bool, QByteArray, int>> seen;
    for (; !mods.eof(); mods.moveNext()) {
        CodeKind k;
        k.hasCode = !isNullField(mods, 0);
        k.code = textOf(mods, 0);
        k.bytes = k.code.toUtf8();
        k.tipo = int(intOf(mods, 1));
        if (seen.insert({k.hasCode, k.folded(), k.tipo}).second)
            kinds.append(std::move(k));
    }
    if (kinds.isEmpty())
        return false;
    std::sort(kinds.begin(), kinds.end());

    bool trasporto = false;
    for (const CodeKind &k : kinds) {
        if (k.tipo == 4 || !cardRows.of(k.code).isZero())
            continue;
        const bool dr = k.tipo == 2;
        r.segnalaAvviso(codeHeading(k.code));
        r.scriviRiga(origineZero);
        r.scriviRiga(dr ? QStringLiteral("mentre la quantità conferita è DIVERSA DA ZERO.") : conTrasporto);
        r.scriviRiga(QString());
        trasporto = trasporto || !dr;
    }

    // The MG modules' operation rows, read only for a code without origin.
    std::optional<CodeSums> operations;
    for (const CodeKind &k : kinds) {
        if (k.tipo != 4 || !cardRows.of(k.code).isZero())
            continue;
        if (!operations) {
            operations.emplace();
            auto rows = ctx.open(QStringLiteral("SELECT m.rifCod, d.qta FROM %1 m INNER JOIN %2 d ON d.%3 = m.%3 "
                                                "WHERE (m.%4 = ?) AND (m.tipoMod = 4)")
                                     .arg(tables.moduli, tables.operazioni.table, tables.chiave, tables.scheda),
                                 {card});
            for (; !rows.eof(); rows.moveNext())
                operations->add(rows, 0, 1);
        }
        if (!operations->of(k.code).isPositive())
            continue;
        r.segnalaAvviso(codeHeading(k.code));
        scriviRighe(r, {"la quantità in origine (ricevuto + prodotto) è ZERO",
                        "mentre la somma delle attività di recupero o smaltimento",
                        "svolte nell'unità locale è DIVERSA DA ZERO.", ""});
    }
    return trasporto;
}
