/*
 * Checks each vehicle card (AUT, ROT, FRA) of the current declaration against its waste rows and
 * modules, and writes warnings and errors to the report. controllaVfu reads the cards and sorts
 * them by kind and key. For each card it loads the modules once, then runs in order the received
 * check, the DR check, the delivered comparison, the modules-without-origin check and the totals
 * check. The received check fills the per-code sums that the modules-without-origin check reads
 * afterwards, and it returns the origin that the totals check uses. Quantities are Kg values and
 * are compared through fuoriTolleranza.
 */
#include "verify/VfuChecks.h"

#include "tables/TableSet.h"
#include "verify/CardModules.h"
#include "verify/CheckContext.h"
#include "verify/RawSums.h"
#include "verify/VerificaReport.h"

#include <QList>

#include <algorithm>
#include <tuple>
#include <utility>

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

// Every row of the card adds to origin and to byCode, but only rows at position 1 go into the
// comparison table. Each RT module (perCodice(1)) adds to the first table entry of its code, or
// opens a new entry with nothing received. E.g. 160104 received 100 kg against RT modules of 60
// and 40 kg gives rt 100. An RT module whose code has no received row makes an entry with received
// 0.
Kg controllaRicevutiVfu(const CheckContext &ctx, const ModuliScheda &moduli, qint64 vfuID, const QString &cardName,
                        Kg split, CodeSums &byCode)
{
    VerificaReport &r = ctx.report;
    Kg origine;
    // The received rows in the order of position, code (its bytes) and key.
    struct Riga
    {
        SqlOrder posizione, codice;
        qint64 id = 0;
        QString code;
        Kg qta;
    };
    QList<Riga> rows;
    auto rs = ctx.open(QStringLiteral("SELECT Posizione, rifCod, qta, Umi, rvID FROM RecVfu WHERE (vfuID = ?)"), vfuID);
    for (; !rs.eof(); rs.moveNext()) {
        const Kg qta = kgOf(rs, 2, 3);
        origine += qta;
        byCode.add(rs, 1, 2);
        if (intOf(rs, 0) == 1)
            rows.append({rs.order(0), rs.order(1), intOf(rs, 4), textOf(rs, 1), qta});
    }
    // The sort fixes the order of the table's entries, and so the order in which their errors
    // reach the report.
    std::sort(rows.begin(), rows.end(), [](const Riga &a, const Riga &b) {
        return std::tie(a.posizione, a.codice, a.id) < std::tie(b.posizione, b.codice, b.id);
    });
    QList<Ricevuto> table;
    for (const Riga &row : rows)
        table.append({row.code, row.qta, Kg()});
    for (const ModuloScheda *m : moduli.perCodice(1)) {
        auto it = std::find_if(table.begin(), table.end(), [m](const Ricevuto &e) { return e.code == m->code; });
        if (it != table.end())
            it->rt += m->qtaMod;
        else
            table.append({m->code, Kg(), m->qtaMod});
    }
    // Only the AUT card compares its received 160104 with split, the pre-1980 plus post-1980 sum
    // that controllaVfu passes; for other cards split is zero and is not read. A missing 160104
    // entry counts as zero received, so it gets the warning, and the error too when split is out
    // of tolerance against zero.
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
    // Each entry is checked once, including those that only modules added; a pair within tolerance
    // writes nothing.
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

Kg controllaConferitiVfu(const CheckContext &ctx, const ModuliScheda &moduli, const QString &cardName, Kg &drSmalt,
                         Kg &drRecMateria, Kg &drRecEnergia)
{
    // The outputs are zeroed first, since the destination lambda only adds to them.
    drSmalt = drRecMateria = drRecEnergia = Kg();
    // Any position other than 1 counts as disposal; position 1 with code R1 counts as energy
    // recovery; every other code at position 1 counts as material recovery.
    const auto destinazione = [&](int posizione, const QString &codice, Kg qta) {
        if (posizione != 1)
            drSmalt += qta;
        else if (codice == QLatin1String("R1"))
            drRecEnergia += qta;
        else
            drRecMateria += qta;
    };
    return controllaConferiti(ctx, moduli, {"DR-VEIC", false}, heading(cardName), destinazione);
}

// Only modules of type 4 count: for each one, its three quantities plus every operation row that
// operazioniDi returns for it.
Kg sommaGestioneVfu(const ModuliScheda &moduli)
{
    Kg total;
    for (const ModuloScheda &m : moduli.moduli) {
        if (m.tipo != 4)
            continue;
        total += m.qtaMod + m.qtaDep + m.qta191;
        for (const OperazioneModulo &o : moduli.operazioniDi(m))
            total += o.qta;
    }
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

// The column order matters: leggiScheda reads the quantity and unit pairs by position, two columns
// each, from index 2.
const QString SchedaVfuSql = QStringLiteral(
    "SELECT vfuID, vfuTipo, qtaTerzi, umiTerzi, qtaProprio, umiProprio, qtaSmalt, umiSmalt, qtaRecMat, umiRecMat, "
    "qtaRecEner, umiRecEner, qtaGiac, umiGiac, qta104, umi104, qtaPre80, umiPre80, qtaPost80, umiPost80 FROM SezVfu "
    "WHERE (saID = ?)");

SchedaVfu leggiScheda(const CheckRows &c)
{
    // The pairs of quantity and unit from the third column on, in this order.
    enum { Terzi, Proprio, Smalt, RecMat, RecEner, Giac, Q104, Pre80, Post80 };
    // Pair p sits at columns 2+2p (quantity) and 3+2p (unit). E.g. Giac, pair 5, reads columns 12
    // and 13, which are qtaGiac and umiGiac.
    const auto kg = [&c](int pair) { return kgOf(c, 2 + 2 * pair, 3 + 2 * pair); };
    SchedaVfu s;
    s.id = intOf(c, 0);
    s.tipo = intOf(c, 1);
    // Any kind other than 1 or 2 is named FRA.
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
    // The zero case comes first and has its own text. Either branch adds one comparison line, and
    // the three destination splits below are checked whatever happened here.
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
void moduliSenzaOrigine(const CheckContext &ctx, const SchedaVfu &s, const ModuliScheda &moduli,
                        const CodeSums &cardRows)
{
    // Pairs the card's module sums with the per-code row sums from controllaRicevutiVfu, so a code
    // carried by modules but with zero origin on the card gets reported.
    const RawSums sums{moduli, cardRows};
    sums.moduliSenzaOrigine(ctx.report, [&](const QString &code) { return codeHeading(heading(s.name), code); },
                            QStringLiteral("la quantità in origine (ricevuto + prodotto) è ZERO"),
                            QStringLiteral("mentre la quantità trasportata è DIVERSA DA ZERO."));
}

// The card's overall quantities: origin, destination, activity, stock and MG modules.
void controllaTotali(VerificaReport &r, const SchedaVfu &s, Kg origine, Kg mg)
{
    // Only FRA cards (kind neither 1 nor 2) count the post-1980 quantity as activity, and only AUT
    // cards add q104 to stock.
    Kg activity = s.proprio + s.smalt + s.recMat + s.recEner;
    if (s.tipo != 1 && s.tipo != 2)
        activity += s.post80;
    const Kg stock = s.tipo == 1 ? s.giac + s.q104 : s.giac;
    // With zero origin, an all-zero card gets the error, and then the final warning too, since
    // activity, stock and mg are all zero. Positive delivery or activity with zero origin gives
    // the warning instead; the two cannot both fire.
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
    // This is checked apart from origin, so it can add to either branch above.
    if ((activity + stock + mg).isZero()) {
        r.segnalaAvviso(heading(s.name));
        scriviRighe(r, {"La somma delle quantità in riepilogo attività", "e dei moduli MG-VEIC è ZERO.", ""});
    }
}

} // namespace

bool controllaVfu(const CheckContext &ctx)
{
    auto cards = ctx.open(SchedaVfuSql, ctx.saID());
    // With no card the report is left untouched and the declaration counts as having no vehicle
    // card.
    if (cards.eof())
        return false;
    ctx.report.clearSoloAnagrafica();
    // By kind, then by key: sorted here, not in a sorter of SQL's.
    QList<std::pair<SqlOrder, SchedaVfu>> schede;
    for (; !cards.eof(); cards.moveNext())
        schede.append({cards.order(1), leggiScheda(cards)});
    // Sorted first by the SqlOrder of the kind column, then by key.
    std::sort(schede.begin(), schede.end(), [](const auto &a, const auto &b) {
        return std::tie(a.first, a.second.id) < std::tie(b.first, b.second.id);
    });
    for (const auto &[order, s] : std::as_const(schede)) {
        const ModuliScheda moduli = ModuliScheda::leggi(ctx, tableSet(Comunicazione::Veicoli), s.id);
        CodeSums cardRows;
        // The 1980 split is passed only for AUT cards.
        const Kg origine = controllaRicevutiVfu(ctx, moduli, s.id, s.name, s.tipo == 1 ? s.pre80 + s.post80 : Kg(),
                                                cardRows);
        ConferitiVfu dr;
        dr.totale = controllaConferitiVfu(ctx, moduli, s.name, dr.smalt, dr.recMat, dr.recEner);
        confrontaConsegnato(ctx.report, s, dr);
        // This must follow controllaRicevutiVfu, which fills cardRows.
        moduliSenzaOrigine(ctx, s, moduli, cardRows);
        controllaTotali(ctx.report, s, origine, sommaGestioneVfu(moduli));
    }
    return true;
}
