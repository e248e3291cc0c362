#include "verify/VfuChecks.h"

#include "tables/TableSet.h"
#include "verify/CardModules.h"
#include "verify/CheckContext.h"
#include "verify/RawSums.h"
#include "verify/VerificaReport.h"

#include <QList>

namespace {

QString heading(const QString &cardName)
{
    return QStringLiteral("Scheda ") + cardName;
}

struct Ricevuto
{
    QString code;
    Kg received;
    Kg rt;
};

} // namespace

Kg controllaRicevutiVfu(const CheckContext &ctx, qint64 vfuID, const QString &cardName, Kg split, CodeSums &byCode)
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
        byCode.add(rows, 1, 2);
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
        r.segnalaErrore(codeHeading(heading(cardName), e.code));
        scriviRighe(r, {"la quantità ricevuta da terzi dev'essere uguale",
                        "alla somma delle quantità indicate nei moduli RT-VEIC."});
        confronto(r, "Ricevuta da terzi", e.received, "Somma RT-VEIC", e.rt);
    }
    return origine;
}

Kg controllaConferitiVfu(const CheckContext &ctx, qint64 vfuID, const QString &cardName, Kg &drSmalt,
                         Kg &drRecMateria, Kg &drRecEnergia)
{
    drSmalt = drRecMateria = drRecEnergia = Kg();
    const auto destinazione = [&](int posizione, const QString &codice, Kg qta) {
        if (posizione != 1)
            drSmalt += qta;
        else if (codice == QLatin1String("R1"))
            drRecEnergia += qta;
        else
            drRecMateria += qta;
    };
    return controllaConferiti(ctx, tableSet(Comunicazione::Veicoli), {"DR-VEIC", false}, vfuID, heading(cardName),
                              destinazione);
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

namespace {

// A vehicle card's line, its quantity pairs in kilograms.
struct SchedaVfu
{
    qint64 id = 0;
    qint64 tipo = 0;
    QString name; // "AUT", "ROT", "FRA"
    Kg terzi, proprio, smalt, recMat, recEner, giac, q104, pre80, post80;
};

const QString SchedaVfuSql = QStringLiteral(
    "SELECT vfuID, vfuTipo, qtaTerzi, umiTerzi, qtaProprio, umiProprio, qtaSmalt, umiSmalt, qtaRecMat, umiRecMat, "
    "qtaRecEner, umiRecEner, qtaGiac, umiGiac, qta104, umi104, qtaPre80, umiPre80, qtaPost80, umiPost80 FROM SezVfu "
    "WHERE (saID = ?) ORDER BY vfuTipo, vfuID");

SchedaVfu leggiScheda(const CheckRows &c)
{
    // The pairs of quantity and unit from the third column on, in this order.
    enum { Terzi, Proprio, Smalt, RecMat, RecEner, Giac, Q104, Pre80, Post80 };
    const auto kg = [&c](int pair) { return kgOf(c, 2 + 2 * pair, 3 + 2 * pair); };
    SchedaVfu s;
    s.id = intOf(c, 0);
    s.tipo = intOf(c, 1);
    s.name = s.tipo == 1 ? QStringLiteral("AUT") : s.tipo == 2 ? QStringLiteral("ROT") : QStringLiteral("FRA");
    s.terzi = kg(Terzi);
    s.proprio = kg(Proprio);
    s.smalt = kg(Smalt);
    s.recMat = kg(RecMat);
    s.recEner = kg(RecEner);
    s.giac = kg(Giac);
    s.q104 = kg(Q104);
    s.pre80 = kg(Pre80);
    s.post80 = kg(Post80);
    return s;
}

// The card's DR modules: their total and their sums by destination.
struct ConferitiVfu
{
    Kg totale, smalt, recMat, recEner;
};

// The card's quantity delivered to third parties against its DR modules, in total
// and by kind of destination.
void confrontaConsegnato(VerificaReport &r, const SchedaVfu &s, const ConferitiVfu &dr)
{
    bool delivery = false;
    if (s.terzi.isZero() && dr.totale.isPositive()) {
        r.segnalaAvviso(heading(s.name));
        scriviRighe(r, {"la quantità del rifiuto consegnato a terzi della scheda è ZERO,",
                        "mentre la somma delle quantità di tutti i CER  riportati",
                        "nei moduli DR-VEIC allegati alla stessa è diversa da ZERO."});
        delivery = true;
    } else if (fuoriTolleranza(s.terzi, dr.totale)) {
        r.segnalaAvviso(heading(s.name));
        scriviRighe(r, {"la quantità del rifiuto consegnato a terzi della scheda,",
                        "dev'essere uguale alla somma delle quantità",
                        "di tutti moduli DR-VEIC allegati alla stessa."});
        delivery = true;
    }
    if (delivery)
        confronto(r, "Quantità consegnata", s.terzi, "Somma DR-VEIC", dr.totale);
    struct Split
    {
        Kg card, dr;
        const char *first, *fourth, *label;
    };
    const Split splits[] = {
        {s.smalt, dr.smalt, "la quantità a smaltimento svolta presso terzi indicata in",
         "indicate come avviate a smaltimento (da D1 a D15).", "Quantità a smaltimento"},
        {s.recMat, dr.recMat, "la quantità a recupero di materia svolta presso terzi indicata in",
         "indicate come avviate alle operazioni di recupero (da R2 a R13).", "Q.ta a recupero materia"},
        {s.recEner, dr.recEner, "la quantità a recupero di energia svolta presso terzi indicata in",
         "indicate come avviate alle operazioni di recupero R1.", "Q.ta a recupero energia"},
    };
    for (const Split &split : splits) {
        if (!fuoriTolleranza(split.card, split.dr))
            continue;
        r.segnalaAvviso(heading(s.name));
        scriviRighe(r, {split.first, "RIEPILOGO ATTIVITA' per la gestione è diversa dalla somma delle quantità",
                        "di tutti i CER riportati nei moduli DR-VEIC allegati alla scheda,", split.fourth});
        confronto(r, split.label, split.card, "Somma DR-VEIC", split.dr);
    }
}

// Modules of codes the card does not hold.
void moduliSenzaOrigine(const CheckContext &ctx, const SchedaVfu &s, const CodeSums &cardRows)
{
    const RawSums sums{ctx, tableSet(Comunicazione::Veicoli), s.id, cardRows};
    sums.moduliSenzaOrigine(ctx.report, [&](const QString &code) { return codeHeading(heading(s.name), code); },
                            QStringLiteral("la quantità in origine (ricevuto + prodotto) è ZERO"),
                            QStringLiteral("mentre la quantità trasportata è DIVERSA DA ZERO."));
}

// The card's overall quantities: origin, destination, activity, stock and MG modules.
void controllaTotali(VerificaReport &r, const SchedaVfu &s, Kg origine, Kg mg)
{
    Kg activity = s.proprio + s.smalt + s.recMat + s.recEner;
    if (s.tipo != 1 && s.tipo != 2)
        activity += s.post80;
    const Kg stock = s.tipo == 1 ? s.giac + s.q104 : s.giac;
    if (origine.isZero()) {
        if ((s.terzi + activity + stock + mg).isZero()) {
            r.segnalaErrore(heading(s.name));
            scriviRighe(r, {"La somma delle quantità in origine, destinazione e riepilogo attività",
                            "e dei moduli MG-VEIC è ZERO.", ""});
        }
        if ((s.terzi + activity).isPositive()) {
            r.segnalaAvviso(heading(s.name));
            scriviRighe(r, {"La somma delle quantità in origine (ricevuto + prodotto) è ZERO,",
                            "mentre la somma delle quantità in destinazione e riepilogo",
                            "attività svolta in proprio/presso terzi è DIVERSA DA ZERO.", ""});
        }
    } else if ((s.terzi + activity).isZero()) {
        r.segnalaAvviso(heading(s.name));
        scriviRighe(r, {"La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,",
                        "mentre la somma delle quantità in destinazione e riepilogo",
                        "attività svolta in proprio/presso terzi è ZERO.", ""});
    }
    if ((activity + stock + mg).isZero()) {
        r.segnalaAvviso(heading(s.name));
        scriviRighe(r, {"La somma delle quantità in riepilogo attività", "e dei moduli MG-VEIC è ZERO.", ""});
    }
}

} // namespace

bool controllaVfu(const CheckContext &ctx)
{
    auto cards = ctx.open(SchedaVfuSql, {ctx.saID()});
    if (cards.eof())
        return false;
    ctx.report.clearSoloAnagrafica();
    for (; !cards.eof(); cards.moveNext()) {
        const SchedaVfu s = leggiScheda(cards);
        CodeSums cardRows;
        const Kg origine = controllaRicevutiVfu(ctx, s.id, s.name, s.tipo == 1 ? s.pre80 + s.post80 : Kg(), cardRows);
        ConferitiVfu dr;
        dr.totale = controllaConferitiVfu(ctx, s.id, s.name, dr.smalt, dr.recMat, dr.recEner);
        confrontaConsegnato(ctx.report, s, dr);
        moduliSenzaOrigine(ctx, s, cardRows);
        controllaTotali(ctx.report, s, origine, sommaGestioneVfu(ctx, s.id));
    }
    return true;
}
