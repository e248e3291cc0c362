/*
 * Checks each special-waste (RIF) card and each brokerage (INT) card of the current declaration
 * against its own modules and writes every mismatch to the run's VerificaReport. controllaRif
 * reads the declaration's cards from SezRif, sorts them, totals each card's modules with
 * sommaModuliRif and then runs the per-card rules of controllaCard. Module totals come either from
 * ctx.moduli, when the run has already read them, or from one query per card, plus one query per
 * MG module for its operation rows. ModuliRif and ModuliInt only add rows up; all reporting
 * happens in the check functions. Finding any card clears the report's only-registry flag for the
 * declaration.
 */
#include "verify/RifChecks.h"

#include "verify/CardModules.h"
#include "verify/CheckContext.h"
#include "verify/VerificaReport.h"

#include <QList>

#include <algorithm>
#include <tuple>

namespace {

// The tipoMod codes of ModRif rows; code 3 is left out because sommaModuliRif's query never
// returns it.
enum TipoModRif { RT = 1, DR = 2, MG = 4, RE = 5 };

struct CardRif
{
    // The field order matches the quantity columns of controllaRif's query, which fills them pair
    // by pair in this order.
    Kg prod, terzi, fuori, tras, cons, giac, rec, smalt;
};

// Rows 1 to 10 of a card that declares something.
void controllaCard(VerificaReport &r, const QString &text, const CardRif &c, const TotaliRif &t)
{
    // Nothing is produced in or out of the unit, yet stock is held: warning only, not an error.
    if ((c.prod + c.fuori).isZero() && c.giac.isPositive()) {
        r.segnalaAvviso(text);
        scriviRighe(r, {"Dev 'essere indicata l'attività di produzione.",
                        "La sola giacenza non può rientrare nei limiti definiti per il deposito",
                        "temporaneo e l’attività svolta si configura come deposito preliminare (D15)",
                        "o messa in riserva (R13), attività rispettivamente di smaltimento e di recupero,",
                        "effettuabili solo previa apposita autorizzazione o comunicazione.", ""});
    }
    // Received-from-third-parties must match the RT total within tolerance, in both directions.
    if (fuoriTolleranza(c.terzi, t.rt)) {
        r.segnalaErrore(text);
        scriviRighe(r, {"la quantità ricevuta da terzi dev'essere uguale",
                        "alla somma delle quantità indicate nei moduli RT-SP."});
        confronto(r, "Ricevuta da terzi", c.terzi, "Somma RT-SP", t.rt);
    }
    if (fuoriTolleranza(c.cons, t.dr)) {
        r.segnalaErrore(text);
        scriviRighe(r, {"la quantità conferita a terzi per operazioni di recupero o smaltimento,",
                        "dev'essere uguale alla somma delle quantità indicate nei moduli DR-SP."});
        confronto(r, "Recupero / smaltimento", c.cons, "Somma DR-SP", t.dr);
    }
    if (fuoriTolleranza(c.fuori, t.re)) {
        r.segnalaErrore(text);
        scriviRighe(r, {"la quantità prodotta fuori dall'unità locale dev'essere",
                        "uguale alla somma delle quantità indicate nei moduli RE-SP."});
        confronto(r, "Prodotta fuori", c.fuori, "Somma RE-SP", t.re);
    }
    if (c.cons.isZero() && c.tras.isPositive()) {
        r.segnalaAvviso(text);
        scriviRighe(r, {"la quantità trasportata è DIVERSA DA ZERO e la quantità consegnata a terzi è ZERO.", ""});
    }
    // Recovery is only flagged when the card exceeds the MG recovery total; a smaller card value
    // is accepted.
    if (c.rec > t.mgRecupero && fuoriTolleranza(c.rec, t.mgRecupero)) {
        r.segnalaErrore(text);
        scriviRighe(r, {"la quantità complessiva di rifiuto avviata a recupero nell'unità locale,",
                        "dev'essere minore o uguale alla somma delle operazioni di recupero",
                        "da R1 a R13 indicate nel modulo MG-SP."});
        confronto(r, "Recupero", c.rec, "Somma MG-SP", t.mgRecupero);
    }
    // The tolerance test would not catch this case reliably, so zero against a positive MG total
    // is checked on its own.
    if (c.rec.isZero() && t.mgRecupero.isPositive()) {
        r.segnalaErrore(text);
        scriviRighe(r, {"la quantità complessiva di rifiuto avviata a recupero nell'unità locale è ZERO,",
                        "mentre la somma delle operazioni di recupero da R1 a R13 indicate nel modulo MG-SP",
                        "è DIVERSA DA ZERO."});
        confronto(r, "Recupero", c.rec, "Somma MG-SP", t.mgRecupero);
    }
    if (c.smalt > t.mgSmalt && fuoriTolleranza(c.smalt, t.mgSmalt)) {
        r.segnalaErrore(text);
        scriviRighe(r, {"la quantità complessiva di rifiuto avviata a smaltimento nell'unità locale,",
                        "dev'essere minore o uguale alla somma delle operazioni di smaltimento",
                        "da D1 a D15 indicate nel modulo MG-SP."});
        confronto(r, "Smaltimento", c.smalt, "Somma MG-SP", t.mgSmalt);
    }
    if (c.smalt.isZero() && t.mgSmalt.isPositive()) {
        r.segnalaErrore(text);
        scriviRighe(r, {"la quantità complessiva di rifiuto avviata a smaltimento nell'unità locale è ZERO,",
                        "mentre la somma delle operazioni di smaltimento da D1 a D15 indicate nel modulo MG-SP",
                        "è DIVERSA DA ZERO."});
        confronto(r, "Smaltimento", c.smalt, "Somma MG-SP", t.mgSmalt);
    }
    // Mass balance. For example, produced 100 kg with nothing from third parties or outside gives
    // origine 100; consigned 60 plus stock 40 gives destinazione 100, so no warning. MG stock (the
    // R0 row plus the MG module quantity) counts on the destination side.
    const Kg origine = c.prod + c.fuori + c.terzi;
    const Kg destinazione = c.cons + c.giac + c.rec + c.smalt + t.mgStock();
    if (fuoriTolleranza(origine, destinazione)) {
        r.segnalaAvviso(text);
        // The sign shows which side is larger: '>' when origine exceeds destinazione.
        r.scriviRiga(QStringLiteral("la quantità in origine è ") + (origine > destinazione ? u'>' : u'<')
                     + QStringLiteral(" della quantità in destinazione/gestione."));
        scriviRighe(r, {"Origine = rifiuto prodotto nell'unità locale + ricevuto da terzi + prodotto fuori dall'unità locale.",
                        "Destinazione/gestione = Rifiuto consegnato a terzi + giacenza presso il produttore + qta avviata a recupero",
                        "  + qta avviata a smaltimento + preparazione per riutilizzo + giacenza al 31/12 modulo MG-SP.",
                        ""});
    }
}

// Cards by code (its bytes), then by key: sorted here, not in a sorter of SQL's.
template<class Scheda>
void ordinaPerCodice(QList<Scheda> &cards)
{
    // Ties on the code are broken by the card key, so cards with equal codes keep a stable,
    // repeatable order.
    std::sort(cards.begin(), cards.end(),
              [](const Scheda &a, const Scheda &b) { return std::tie(a.codice, a.id) < std::tie(b.codice, b.id); });
}

} // namespace

// Adds one module row to the totals. It returns true only for an MG module, so the caller knows to
// read that module's operation rows next.
bool ModuliRif::aggiungiModulo(const CheckRows &rs, int first)
{
    const auto col = [first](int c) { return first + c; };
    const Kg qtaMod = kgOf(rs, col(3), col(4));
    // Column 1 is tipoMod; any code not in the enum adds to no total.
    switch (intOf(rs, col(1))) {
    case RT:
        totali.rt += qtaMod;
        break;
    case DR: {
        // drCount counts every DR module, Italian or foreign, so DrDiverso::numero is the module's
        // position among all of the card's DR modules.
        ++drCount;
        totali.dr += qtaMod;
        // A missing province is no foreign destination.
        if (isNullField(rs, col(2)) || intOf(rs, col(2)) != 0)
            break;
        // The foreign split is qtaSmalt plus qtaDep plus qta191, which must match the module
        // quantity within tolerance.
        const Kg split = kgOf(rs, col(5), col(6)) + kgOf(rs, col(7), col(8)) + kgOf(rs, col(9), col(10));
        if (fuoriTolleranza(qtaMod, split))
            drDiversi.append({drCount, qtaMod, split});
        break;
    }
    case MG:
        // For MG, qtaDep and qta191 count as disposal, while the module quantity itself is stock.
        totali.mgSmalt += kgOf(rs, col(7), col(8)) + kgOf(rs, col(9), col(10));
        totali.mgGiacenza += qtaMod;
        return true;
    case RE:
        totali.re += qtaMod;
        break;
    default:
        break;
    }
    return false;
}

// Sorts one MG operation row: any position other than 1 counts as disposal, and position 1 counts
// as recovery unless its code is "R0".
void ModuliRif::aggiungiOperazione(qint64 mrID, const CheckRows &rs, int first)
{
    const Kg qta = kgOf(rs, first + 3, first + 4);
    if (intOf(rs, first + 1) != 1) {
        totali.mgSmalt += qta;
    } else if (textOf(rs, first + 2) != QLatin1String("R0")) {
        totali.mgRecupero += qta;
    } else {
        // The R0 key is (mrID, rrID); because rows arrive ordered by mrID and then rrID, the last
        // R0 row read replaces earlier ones, and the initial {-1, -1} lets the first one in.
        const std::pair<qint64, qint64> chiave{mrID, intOf(rs, first)};
        if (chiave > chiaveR0) {
            chiaveR0 = chiave;
            totali.mgR0 = qta;
        }
    }
}

void ModuliInt::aggiungiModulo(const CheckRows &rs, int first)
{
    const Kg q = kgOf(rs, first + 1, first + 2);
    // tipoMod 1 adds to UO; every other tipoMod adds to UD.
    if (intOf(rs, first) == 1)
        uo += q;
    else
        ud += q;
}

ModuliInt sommaModuliInt(const CheckContext &ctx, qint64 intID)
{
    // Totals read in advance for the whole run are used instead of querying.
    if (ctx.moduli)
        return ctx.moduli->intermediazione(intID);
    ModuliInt m;
    auto rs = ctx.open(QStringLiteral("SELECT tipoMod, qtaMod, umiMod FROM ModInt WHERE (intID = ?)"), intID);
    for (; !rs.eof(); rs.moveNext())
        m.aggiungiModulo(rs, 0);
    return m;
}

ModuliRif sommaModuliRif(const CheckContext &ctx, qint64 rifID)
{
    if (ctx.moduli)
        return ctx.moduli->rif(rifID);
    ModuliRif m;
    // TE modules (tipoMod 3) count in no total: the query leaves them out.
    auto rs = ctx.open(QStringLiteral("SELECT mrID, tipoMod, prvIstat, qtaMod, umiMod, qtaSmalt, umiSmalt, qtaDep, "
                                      "umiDep, qta191, umi191 FROM ModRif WHERE (rifID = ?) AND (tipoMod <> 3) "
                                      "ORDER BY mrID"), rifID);
    // MG modules are followed by their RecRif rows; other module kinds need no second query.
    for (; !rs.eof(); rs.moveNext()) {
        if (!m.aggiungiModulo(rs, 0))
            continue;
        const qint64 mrID = intOf(rs, 0);
        auto ops = ctx.open(
            QStringLiteral("SELECT rrID, Posizione, Codice, qta, Umi FROM RecRif WHERE (mrID = ?) ORDER BY rrID"), mrID);
        for (; !ops.eof(); ops.moveNext())
            m.aggiungiOperazione(mrID, ops, 0);
    }
    return m;
}

void controllaRif(const CheckContext &ctx)
{
    auto rs = ctx.open(QStringLiteral("SELECT rifID, rifCod, qtaProd, umiProd, qtaTerzi, umiTerzi, qtaFuori, umiFuori, "
                                      "qtaTras, umiTras, qtaCons, umiCons, qtaGiac, umiGiac, qtaRec, umiRec, qtaSmalt, "
                                      "umiSmalt FROM SezRif WHERE (saID = ?)"), ctx.saID());
    // Any RIF card means the declaration is more than its registry section.
    if (!rs.eof())
        ctx.report.clearSoloAnagrafica();
    struct Scheda
    {
        SqlOrder codice;
        qint64 id = 0;
        QString code;
        CardRif c;
    };
    QList<Scheda> cards;
    for (; !rs.eof(); rs.moveNext()) {
        // The pairs of quantity and unit from the third column on.
        const auto kg = [&rs](int pair) { return kgOf(rs, 2 + 2 * pair, 3 + 2 * pair); };
        cards.append({rs.order(1), intOf(rs, 0), textOf(rs, 1), {kg(0), kg(1), kg(2), kg(3), kg(4), kg(5), kg(6), kg(7)}});
    }
    // Sorting here fixes the report order by card code instead of relying on the database's
    // ordering.
    ordinaPerCodice(cards);
    for (const Scheda &card : std::as_const(cards)) {
        const QString text = QStringLiteral("Scheda RIF codice: ") + card.code;
        const CardRif &c = card.c;
        const ModuliRif moduli = sommaModuliRif(ctx, card.id);
        // Foreign DR mismatches are reported first, even for a card that then fails the all-zero
        // check.
        for (const ModuliRif::DrDiverso &dr : moduli.drDiversi) {
            VerificaReport &r = ctx.report;
            r.segnalaErrore(text + QStringLiteral(" modulo DR-SP n. ") + QString::number(dr.numero));
            scriviRighe(r, {"la quantità conferita all'estero nell'anno dev'essere uguale alla somma",
                            "delle quantità a smaltimento, a recupero di energia e recupero di materia."});
            confronto(r, "Conferita", dr.conferita, "Qta a smaltimento + Rec. energia + Rec. materia", dr.split);
        }
        const TotaliRif &t = moduli.totali;
        const Kg all = c.prod + c.terzi + c.fuori + c.tras + c.cons + c.giac + c.rec + c.smalt + t.mgRecupero
            + t.mgSmalt + t.mgStock();
        // A card with no quantity anywhere, in the card or in its MG totals, gets a single error
        // and skips the row checks.
        if (all.isZero()) {
            ctx.report.segnalaErrore(text);
            scriviRighe(ctx.report, {"Dev'essere indicata almeno una tra le attività di origine del rifiuto,",
                                     "trasporto, destinazione, operazioni di recupero o smaltimento",
                                     "oppure compilare un modulo MG.", ""});
            continue;
        }
        controllaCard(ctx.report, text, c, t);
    }
}

void controllaInt(const CheckContext &ctx)
{
    auto rs = ctx.open(QStringLiteral("SELECT intID, rifCod, intQta, intUmi FROM SezInt WHERE (saID = ?)"), ctx.saID());
    // Any INT card means the declaration is more than its registry section.
    if (!rs.eof())
        ctx.report.clearSoloAnagrafica();
    struct Scheda
    {
        SqlOrder codice;
        qint64 id = 0;
        QString code;
        Kg traded;
    };
    QList<Scheda> cards;
    for (; !rs.eof(); rs.moveNext())
        cards.append({rs.order(1), intOf(rs, 0), textOf(rs, 1), kgOf(rs, 2, 3)});
    ordinaPerCodice(cards);
    for (const Scheda &card : std::as_const(cards)) {
        const Kg traded = card.traded;
        const ModuliInt m = sommaModuliInt(ctx, card.id);
        const Kg uo = m.uo, ud = m.ud;
        // The brokered quantity must match both the UO total and the UD total; either mismatch
        // gives one error that lists all three values.
        if (fuoriTolleranza(traded, uo) || fuoriTolleranza(traded, ud)) {
            VerificaReport &r = ctx.report;
            r.segnalaErrore(QStringLiteral("Scheda INT codice: ") + card.code);
            scriviRighe(r, {"la quantità complessivamente intermediata deve essere uguale",
                            "alla somma delle quantità riportate nei moduli UO e",
                            "alla somma delle quantità riportate nei moduli UD."});
            r.scriviConfronto(QStringLiteral("q.ta commerc."), traded, QStringLiteral("Somma UO"), uo,
                              std::make_pair(QStringLiteral("Somma UD"), ud));
        }
    }
}
