#include "verify/VfuChecks.h"

#include "verify/CheckContext.h"
#include "verify/RawSums.h"
#include "verify/VerificaReport.h"

#include <QList>

namespace {

QString heading(const QString &cardName)
{
    return QStringLiteral("Scheda ") + cardName;
}

QString codeHeading(const QString &cardName, const QString &code)
{
    return heading(cardName) + QStringLiteral(" codice rifiuto: ") + code;
}

struct Ricevuto
{
    QString code;
    Kg received;
    Kg rt;
};

void confronto(VerificaReport &r, const char *label1, Kg v1, const char *label2, Kg v2)
{
    r.scriviConfronto(QString::fromUtf8(label1), v1, QString::fromUtf8(label2), v2);
}

} // namespace

Kg controllaRicevutiVfu(const CheckContext &ctx, qint64 vfuID, const QString &cardName, Kg split)
{
    VerificaReport &r = ctx.report;
    Kg origine;
    QList<Ricevuto> table;
    auto rows = ctx.open(QStringLiteral("SELECT Posizione, rifCod, qta, Umi FROM RecVfu WHERE (vfuID = ?) "
                                        "ORDER BY Posizione, rifCod COLLATE BINARY, rvID"),
                         {vfuID});
    for (; !rows.eof(); rows.moveNext()) {
        const Kg qta = kgOf(rows, 2, 3);
        origine += qta;
        if (intOf(rows, 0) == 1)
            table.append({textOf(rows, 1), qta, Kg()});
    }
    auto rt = ctx.open(QStringLiteral("SELECT rifCod, qtaMod, umiMod FROM ModVfu WHERE (vfuID = ?) AND (tipoMod = 1) "
                                      "ORDER BY rifCod COLLATE BINARY, mvID"),
                       {vfuID});
    for (; !rt.eof(); rt.moveNext()) {
        const QString code = textOf(rt, 0);
        const Kg qta = kgOf(rt, 1, 2);
        auto it = std::find_if(table.begin(), table.end(), [&code](const Ricevuto &e) { return e.code == code; });
        if (it != table.end())
            it->rt += qta;
        else
            table.append({code, Kg(), qta});
    }
    if (cardName == QLatin1String("AUT")) {
        auto it = std::find_if(table.cbegin(), table.cend(),
                               [](const Ricevuto &e) { return e.code == QLatin1String("160104"); });
        const Kg r160104 = it != table.cend() ? it->received : Kg();
        if (r160104.isZero()) {
            r.segnalaAvviso(heading(cardName));
            scriviRighe(r, {"Per il CER 160104 la quantità ricevuta è ZERO.", ""});
        }
        if (fuoriTolleranza(r160104, split)) {
            r.segnalaErrore(QStringLiteral("Scheda AUT codice rifiuto: 160104"));
            scriviRighe(r, {"la quantità specificata è diversa dalla somma delle quantità",
                            "indicate nei campi: precedente al 1980 e successivo al 1980.", ""});
        }
    }
    for (const Ricevuto &e : table) {
        if (!fuoriTolleranza(e.received, e.rt))
            continue;
        r.segnalaErrore(codeHeading(cardName, e.code));
        scriviRighe(r, {"la quantità ricevuta da terzi dev'essere uguale",
                        "alla somma delle quantità indicate nei moduli RT-VEIC."});
        confronto(r, "Ricevuta da terzi", e.received, "Somma RT-VEIC", e.rt);
    }
    return origine;
}

Kg controllaConferitiVfu(const CheckContext &ctx, qint64 vfuID, const QString &cardName, Kg &drSmalt,
                         Kg &drRecMateria, Kg &drRecEnergia)
{
    VerificaReport &r = ctx.report;
    drSmalt = drRecMateria = drRecEnergia = Kg();
    Kg total;
    int number = 0;
    auto rs = ctx.open(QStringLiteral("SELECT m.mvID, m.rifCod, m.qtaMod, m.umiMod, d.Posizione, d.Codice, d.qta, d.Umi "
                                      "FROM ModVfu m LEFT JOIN RecModVfu d ON d.mvID = m.mvID "
                                      "WHERE (m.vfuID = ?) AND (m.tipoMod = 2) "
                                      "ORDER BY m.rifCod COLLATE BINARY, m.mvID, d.rmvID"),
                       {vfuID});
    qint64 current = 0;
    QString code;
    Kg quantity, destinations;
    const auto close = [&] {
        ++number;
        total += quantity;
        if (!fuoriTolleranza(quantity, destinations))
            return;
        r.segnalaAvviso(codeHeading(cardName, code) + QStringLiteral(" modulo DR-VEIC n. ") + QString::number(number));
        scriviRighe(r, {"la quantità conferita nell'anno dev'essere uguale alla somma",
                        "delle quantità conferite ripartite per destinazione del rifiuto."});
        confronto(r, "q.ta conferita", quantity, "Somma q.ta", destinations);
    };
    for (; !rs.eof(); rs.moveNext()) {
        const qint64 mvID = intOf(rs, 0);
        if (mvID != current) {
            if (current != 0)
                close();
            current = mvID;
            code = textOf(rs, 1);
            quantity = kgOf(rs, 2, 3);
            destinations = Kg();
        }
        const Kg qta = kgOf(rs, 6, 7);
        destinations += qta;
        if (intOf(rs, 4) == 1) {
            if (textOf(rs, 5) == QLatin1String("R1"))
                drRecEnergia += qta;
            else
                drRecMateria += qta;
        } else {
            drSmalt += qta;
        }
    }
    if (current != 0)
        close();
    return total;
}

Kg sommaGestioneVfu(const CheckContext &ctx, qint64 vfuID)
{
    Kg total;
    auto mods = ctx.open(QStringLiteral("SELECT qtaMod, umiMod, qtaDep, umiDep, qta191, umi191 FROM ModVfu "
                                        "WHERE (vfuID = ?) AND (tipoMod = 4)"),
                         {vfuID});
    for (; !mods.eof(); mods.moveNext())
        total += kgOf(mods, 0, 1) + kgOf(mods, 2, 3) + kgOf(mods, 4, 5);
    auto rows = ctx.open(QStringLiteral("SELECT d.qta, d.Umi FROM ModVfu m INNER JOIN RecModVfu d ON d.mvID = m.mvID "
                                        "WHERE (m.vfuID = ?) AND (m.tipoMod = 4)"),
                         {vfuID});
    for (; !rows.eof(); rows.moveNext())
        total += kgOf(rows, 0, 1);
    return total;
}

bool controllaVfu(const CheckContext &ctx)
{
    // The pairs of quantity and unit from the third column on, in this order.
    enum { Terzi, Proprio, Smalt, RecMat, RecEner, Giac, Q104, Pre80, Post80 };
    auto cards = ctx.open(QStringLiteral("SELECT vfuID, vfuTipo, qtaTerzi, umiTerzi, qtaProprio, umiProprio, qtaSmalt, "
                                         "umiSmalt, qtaRecMat, umiRecMat, qtaRecEner, umiRecEner, qtaGiac, umiGiac, "
                                         "qta104, umi104, qtaPre80, umiPre80, qtaPost80, umiPost80 FROM SezVfu "
                                         "WHERE (saID = ?) ORDER BY vfuTipo, vfuID"),
                          {ctx.saID()});
    if (cards.eof())
        return false;
    VerificaReport &r = ctx.report;
    r.clearSoloAnagrafica();
    for (; !cards.eof(); cards.moveNext()) {
        const CheckRows &c = cards;
        const qint64 vfuID = intOf(c, 0);
        const qint64 tipo = intOf(c, 1);
        const QString name = tipo == 1 ? QStringLiteral("AUT") : tipo == 2 ? QStringLiteral("ROT") : QStringLiteral("FRA");
        const auto kg = [&c](int pair) { return kgOf(c, 2 + 2 * pair, 3 + 2 * pair); };
        const Kg split = tipo == 1 ? kg(Pre80) + kg(Post80) : Kg();
        const Kg delivered = kg(Terzi);
        const Kg smalt = kg(Smalt);
        const Kg recMat = kg(RecMat);
        const Kg recEner = kg(RecEner);

        // Step 1: received codes.
        const Kg origine = controllaRicevutiVfu(ctx, vfuID, name, split);

        // Step 2: DR modules.
        Kg drSmalt, drMat, drEner;
        const Kg drTotal = controllaConferitiVfu(ctx, vfuID, name, drSmalt, drMat, drEner);

        // Step 3: the card against its DR modules.
        bool delivery = false;
        if (delivered.isZero() && drTotal.isPositive()) {
            r.segnalaAvviso(heading(name));
            scriviRighe(r, {"la quantità del rifiuto consegnato a terzi della scheda è ZERO,",
                            "mentre la somma delle quantità di tutti i CER  riportati",
                            "nei moduli DR-VEIC allegati alla stessa è diversa da ZERO."});
            delivery = true;
        } else if (fuoriTolleranza(delivered, drTotal)) {
            r.segnalaAvviso(heading(name));
            scriviRighe(r, {"la quantità del rifiuto consegnato a terzi della scheda,",
                            "dev'essere uguale alla somma delle quantità",
                            "di tutti moduli DR-VEIC allegati alla stessa."});
            delivery = true;
        }
        if (delivery)
            confronto(r, "Quantità consegnata", delivered, "Somma DR-VEIC", drTotal);
        struct Split
        {
            Kg card, dr;
            const char *first, *fourth, *label;
        };
        const Split splits[] = {
            {smalt, drSmalt, "la quantità a smaltimento svolta presso terzi indicata in",
             "indicate come avviate a smaltimento (da D1 a D15).", "Quantità a smaltimento"},
            {recMat, drMat, "la quantità a recupero di materia svolta presso terzi indicata in",
             "indicate come avviate alle operazioni di recupero (da R2 a R13).", "Q.ta a recupero materia"},
            {recEner, drEner, "la quantità a recupero di energia svolta presso terzi indicata in",
             "indicate come avviate alle operazioni di recupero R1.", "Q.ta a recupero energia"},
        };
        for (const Split &s : splits) {
            if (!fuoriTolleranza(s.card, s.dr))
                continue;
            r.segnalaAvviso(heading(name));
            scriviRighe(r, {s.first, "RIEPILOGO ATTIVITA' per la gestione è diversa dalla somma delle quantità",
                            "di tutti i CER riportati nei moduli DR-VEIC allegati alla scheda,", s.fourth});
            confronto(r, s.label, s.card, "Somma DR-VEIC", s.dr);
        }

        // Step 4: modules of codes the card does not hold.
        const RawSums sums{ctx, QStringLiteral("RecVfu"), QStringLiteral("vfuID"), vfuID,
                           QStringLiteral("ModVfu"), QStringLiteral("RecModVfu"), QStringLiteral("mvID")};
        sums.moduliSenzaOrigine(r, [&](const QString &code) { return codeHeading(name, code); },
                                QStringLiteral("la quantità in origine (ricevuto + prodotto) è ZERO"),
                                QStringLiteral("mentre la quantità trasportata è DIVERSA DA ZERO."));

        // Step 5: overall quantities.
        const Kg mg = sommaGestioneVfu(ctx, vfuID);
        Kg activity = kg(Proprio) + smalt + recMat + recEner;
        if (tipo != 1 && tipo != 2)
            activity += kg(Post80);
        const Kg stock = tipo == 1 ? kg(Giac) + kg(Q104) : kg(Giac);
        if (origine.isZero()) {
            if ((delivered + activity + stock + mg).isZero()) {
                r.segnalaErrore(heading(name));
                scriviRighe(r, {"La somma delle quantità in origine, destinazione e riepilogo attività",
                                "e dei moduli MG-VEIC è ZERO.", ""});
            }
            if ((delivered + activity).isPositive()) {
                r.segnalaAvviso(heading(name));
                scriviRighe(r, {"La somma delle quantità in origine (ricevuto + prodotto) è ZERO,",
                                "mentre la somma delle quantità in destinazione e riepilogo",
                                "attività svolta in proprio/presso terzi è DIVERSA DA ZERO.", ""});
            }
        } else if ((delivered + activity).isZero()) {
            r.segnalaAvviso(heading(name));
            scriviRighe(r, {"La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,",
                            "mentre la somma delle quantità in destinazione e riepilogo",
                            "attività svolta in proprio/presso terzi è ZERO.", ""});
        }
        if ((activity + stock + mg).isZero()) {
            r.segnalaAvviso(heading(name));
            scriviRighe(r, {"La somma delle quantità in riepilogo attività", "e dei moduli MG-VEIC è ZERO.", ""});
        }
    }
    return true;
}
