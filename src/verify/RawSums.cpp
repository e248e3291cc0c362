#include "verify/RawSums.h"

#include "tables/TableSet.h"
#include "verify/CheckContext.h"
#include "verify/VerificaReport.h"

namespace {

// Added here rather than by SQL's sum(), which stops at 64 bits.
Kg addUp(CheckRows rs)
{
    Kg total;
    for (; !rs.eof(); rs.moveNext())
        total += rawQuantity(rs.value(0));
    return total;
}

} // namespace

Kg RawSums::cardRows(const QString &code) const
{
    // Table and key names come from the table set, never from data.
    return addUp(ctx.open(QStringLiteral("SELECT qta FROM %1 WHERE (%2 = ?) AND (rifCod = ? COLLATE BINARY)")
                              .arg(tables.righeScheda, tables.scheda),
                          {card, code}));
}

Kg RawSums::operationRows(const QString &code) const
{
    return addUp(ctx.open(QStringLiteral("SELECT d.qta FROM %1 m INNER JOIN %2 d ON d.%3 = m.%3 "
                                         "WHERE (m.%4 = ?) AND (m.tipoMod = 4) AND (m.rifCod = ? COLLATE BINARY)")
                              .arg(tables.moduli, tables.operazioni.table, tables.chiave, tables.scheda),
                          {card, code}));
}

bool RawSums::moduliSenzaOrigine(VerificaReport &r, const std::function<QString(const QString &)> &codeHeading,
                                 const QString &origineZero, const QString &conTrasporto) const
{
    bool trasporto = false;
    auto pairs = ctx.open(QStringLiteral("SELECT DISTINCT rifCod, tipoMod FROM %1 "
                                         "WHERE (%2 = ?) AND (tipoMod IN (2, 3)) "
                                         "ORDER BY rifCod COLLATE BINARY, tipoMod")
                              .arg(tables.moduli, tables.scheda),
                          {card});
    for (; !pairs.eof(); pairs.moveNext()) {
        const QString code = textOf(pairs, 0);
        if (!cardRows(code).isZero())
            continue;
        const bool dr = intOf(pairs, 1) == 2;
        r.segnalaAvviso(codeHeading(code));
        r.scriviRiga(origineZero);
        r.scriviRiga(dr ? QStringLiteral("mentre la quantità conferita è DIVERSA DA ZERO.") : conTrasporto);
        r.scriviRiga(QString());
        trasporto = trasporto || !dr;
    }
    auto mgCodes = ctx.open(QStringLiteral("SELECT DISTINCT rifCod FROM %1 WHERE (%2 = ?) AND (tipoMod = 4) "
                                           "ORDER BY rifCod COLLATE BINARY")
                                .arg(tables.moduli, tables.scheda),
                            {card});
    for (; !mgCodes.eof(); mgCodes.moveNext()) {
        const QString code = textOf(mgCodes, 0);
        if (!cardRows(code).isZero() || !operationRows(code).isPositive())
            continue;
        r.segnalaAvviso(codeHeading(code));
        scriviRighe(r, {"la quantità in origine (ricevuto + prodotto) è ZERO",
                        "mentre la somma delle attività di recupero o smaltimento",
                        "svolte nell'unità locale è DIVERSA DA ZERO.", ""});
    }
    return trasporto;
}
