#include "verify/CardModules.h"

#include "tables/TableSet.h"
#include "verify/CheckContext.h"
#include "verify/VerificaReport.h"

QString codeHeading(const QString &cardHeading, const QString &code)
{
    return cardHeading + QStringLiteral(" codice rifiuto: ") + code;
}

Kg controllaConferiti(const CheckContext &ctx, const TableSet &tables, const ModuliDR &moduli, qint64 card,
                      const QString &cardHeading, const DestinazioneDR &destinazione)
{
    VerificaReport &r = ctx.report;
    // Table and key names come from the table set, never from data.
    auto rs = ctx.open(QStringLiteral("SELECT m.%1, m.rifCod, m.qtaMod, m.umiMod, d.qta, d.Umi, d.Posizione, d.Codice "
                                      "FROM %2 m LEFT JOIN %3 d ON d.%1 = m.%1 "
                                      "WHERE (m.%4 = ?) AND (m.tipoMod = 2) "
                                      "ORDER BY m.rifCod COLLATE BINARY, m.%1, d.%5")
                           .arg(tables.chiave, tables.moduli, tables.operazioni.table, tables.scheda,
                                tables.chiaveOperazioni),
                       {card});
    Kg total;
    qint64 current = 0;
    QString code, previousCode;
    int number = 0;
    Kg quantity, destinations;
    const auto close = [&] {
        total += quantity;
        if (!fuoriTolleranza(quantity, destinations))
            return;
        r.segnalaAvviso(codeHeading(cardHeading, code) + QStringLiteral(" modulo ") + QString::fromLatin1(moduli.nome)
                        + QStringLiteral(" n. ") + QString::number(number));
        scriviRighe(r, {"la quantità conferita nell'anno dev'essere uguale alla somma",
                        "delle quantità conferite ripartite per destinazione del rifiuto."});
        confronto(r, "q.ta conferita", quantity, "Somma q.ta", destinations);
    };
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 id = intOf(rs, 0);
        if (id != current) {
            if (current != 0)
                close();
            current = id;
            code = textOf(rs, 1);
            number = moduli.numeroPerCodice && code != previousCode ? 1 : number + 1;
            previousCode = code;
            quantity = kgOf(rs, 2, 3);
            destinations = Kg();
        }
        const Kg qta = kgOf(rs, 4, 5);
        destinations += qta;
        if (destinazione)
            destinazione(int(intOf(rs, 6)), textOf(rs, 7), qta);
    }
    if (current != 0)
        close();
    return total;
}
