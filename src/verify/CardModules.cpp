#include "verify/CardModules.h"

#include "tables/TableSet.h"
#include "verify/CheckContext.h"
#include "verify/VerificaReport.h"

#include <QHash>

#include <algorithm>

QString codeHeading(const QString &cardHeading, const QString &code)
{
    return cardHeading + QStringLiteral(" codice rifiuto: ") + code;
}

ModuliScheda ModuliScheda::leggi(const CheckContext &ctx, const TableSet &tables, qint64 card)
{
    ModuliScheda s;
    // Table and key names come from the table set, never from data; the texts are
    // made once for each set.
    struct Sql
    {
        QString moduli, operazioni;
    };
    static QHash<QString, Sql> texts;
    auto text = texts.find(tables.moduli);
    if (text == texts.end()) {
        text = texts.insert(tables.moduli,
            {QStringLiteral("SELECT %1, tipoMod, rifCod, qtaMod, umiMod, qtaDep, umiDep, qta191, umi191 "
                            "FROM %2 WHERE (%3 = ?) ORDER BY %1")
                 .arg(tables.chiave, tables.moduli, tables.scheda),
             QStringLiteral("SELECT d.%1, d.Posizione, d.Codice, d.qta, d.Umi FROM %2 m "
                            "INNER JOIN %3 d ON d.%1 = m.%1 WHERE (m.%4 = ?) ORDER BY m.%1, d.%5")
                 .arg(tables.chiave, tables.moduli, tables.operazioni.table, tables.scheda,
                      tables.chiaveOperazioni)});
    }
    auto mods = ctx.open(text->moduli, {card});
    for (; !mods.eof(); mods.moveNext()) {
        ModuloScheda m;
        m.id = intOf(mods, 0);
        m.tipo = mods.whole(1).value_or(0);
        m.codeOrder = mods.order(2);
        m.hasCode = !isNullField(mods, 2);
        m.code = textOf(mods, 2);
        m.qtaMod = kgOf(mods, 3, 4);
        m.qtaDep = kgOf(mods, 5, 6);
        m.qta191 = kgOf(mods, 7, 8);
        m.rawMod = mods.raw(3);
        m.rawDep = mods.raw(5);
        m.raw191 = mods.raw(7);
        s.moduli.append(std::move(m));
    }
    auto ops = ctx.open(text->operazioni, {card});
    qsizetype module = 0;
    for (; !ops.eof(); ops.moveNext()) {
        const qint64 id = intOf(ops, 0);
        while (module < s.moduli.size() && s.moduli.at(module).id != id)
            ++module;
        if (module == s.moduli.size())
            break; // both read in the order of the keys: none missed
        ModuloScheda &m = s.moduli[module];
        if (m.operazioni == 0)
            m.primaOperazione = s.operazioni.size();
        ++m.operazioni;
        s.operazioni.append({intOf(ops, 1), textOf(ops, 2), kgOf(ops, 3, 4), ops.raw(3)});
    }
    return s;
}

QList<const ModuloScheda *> ModuliScheda::perCodice(qint64 tipo) const
{
    QList<const ModuloScheda *> list;
    for (const ModuloScheda &m : moduli)
        if (m.tipo == tipo)
            list.append(&m);
    std::stable_sort(list.begin(), list.end(),
                     [](const ModuloScheda *a, const ModuloScheda *b) { return a->codeOrder < b->codeOrder; });
    return list;
}

Kg controllaConferiti(const CheckContext &ctx, const ModuliScheda &scheda, const ModuliDR &moduli,
                      const QString &cardHeading, const DestinazioneDR &destinazione)
{
    VerificaReport &r = ctx.report;
    Kg total;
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
    for (const ModuloScheda *m : scheda.perCodice(2)) {
        code = m->code;
        number = moduli.numeroPerCodice && code != previousCode ? 1 : number + 1;
        previousCode = code;
        quantity = m->qtaMod;
        destinations = Kg();
        // A module without destination rows counts as one empty row.
        if (m->operazioni == 0 && destinazione)
            destinazione(0, QString(), Kg());
        for (const OperazioneModulo &o : scheda.operazioniDi(*m)) {
            destinations += o.qta;
            if (destinazione)
                destinazione(int(o.posizione), o.codice, o.qta);
        }
        close();
    }
    return total;
}
