/*
 * Checks each WEEE card of the current declaration against its waste rows and modules.
 * controllaRaee reads the cards and sorts them. For each card it reads the modules and sums the
 * waste rows by code through sommaCodiciRaee. It then runs, in order, the received-against-RT
 * comparison (TRA cards only), the DR checks, the card-against-DR comparison, the warnings for
 * module codes without origin and the overall balance. Each finding goes to the report under a
 * heading naming the card kind and category.
 */
#include "verify/RaeeChecks.h"

#include "tables/TableSet.h"
#include "verify/CardModules.h"
#include "verify/CheckContext.h"
#include "verify/RawSums.h"
#include "verify/VerificaReport.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// A presence counted into kilogram sums as 1 kg.
Kg presence(int flag)
{
    // 10000 raw is 1 kg in ten-thousandths; the flag comes as 0 or 1 from esisteGestioneRaee or
    // from a bool.
    return Kg::fromRaw(Kg::Raw(flag) * 10000);
}

// A received code with its rows' quantities summed; `used` marks that an RT group matched it, so
// the unmatched ones are compared with zero afterwards.
struct Ricevuto
{
    QString code;
    Kg received;
    bool used = false;
};

} // namespace

Kg sommaCodiciRaee(const CheckContext &ctx, qint64 srID, CodeSums &byCode, QList<RigaRicevuta> *received)
{
    Kg total;
    auto rs = ctx.open(QStringLiteral("SELECT qta, Umi, rifCod, Posizione, rsrID FROM RecRaee WHERE (srID = ?)"), srID);
    for (; !rs.eof(); rs.moveNext()) {
        const Kg qta = kgOf(rs, 0, 1);
        total += qta;
        // The total is in kilograms after units, while byCode gets the raw stored quantity, whose
        // sign alone RawSums uses.
        byCode.add(rs, 2, 0);
        // Positions below 3, as SQL compares them.
        const std::optional<long double> posizione = rs.number(3);
        // Only a position stored as a number below 3 counts; a null or text position gives no
        // number, and its row is left out of `received` though it stays in the total.
        if (received && posizione && *posizione < 3)
            received->append({rs.order(2), intOf(rs, 4), textOf(rs, 2), qta});
    }
    return total;
}

void confrontaRicevutiRaee(const CheckContext &ctx, Kg received, Kg rtSum, const QString &code,
                           const QString &cardHeading)
{
    // The received quantity is the reference. A code received but without RT modules compares a
    // positive quantity with 0 and is reported. An RT group with nothing received is reported
    // whenever its sum is not 0.
    if (!fuoriTolleranza(received, rtSum))
        return;
    VerificaReport &r = ctx.report;
    r.segnalaErrore(codeHeading(cardHeading, code));
    scriviRighe(r, {"La quantità ricevuta da terzi dev'essere uguale", "alla somma delle quantità indicate nei moduli RT-RAEE."});
    r.scriviConfronto(QStringLiteral("Ricevuta da terzi"), received, QStringLiteral("Somma RT-RAEE"), rtSum);
    r.scriviRiga(QString());
}

void controllaRicevutiRaee(const CheckContext &ctx, const ModuliScheda &moduli, QList<RigaRicevuta> received,
                           const QString &cardHeading)
{
    // By code (its bytes), then by key.
    std::sort(received.begin(), received.end(), [](const RigaRicevuta &a, const RigaRicevuta &b) {
        return std::tie(a.codice, a.id) < std::tie(b.codice, b.id);
    });
    QList<Ricevuto> table;
    for (const RigaRicevuta &row : received) {
        // The sort puts rows of equal code next to each other, so one pass merges them into one
        // entry per code.
        if (!table.isEmpty() && table.last().code == row.code)
            table.last().received += row.qta;
        else
            table.append({row.code, row.qta});
    }
    const QList<const ModuloScheda *> rt = moduli.perCodice(1);
    for (qsizetype i = 0; i < rt.size();) {
        const QString code = rt.at(i)->code;
        Kg group;
        // Consecutive RT modules sharing a code form one group; `i` advances in here, so the outer
        // loop resumes at the next code.
        for (; i < rt.size() && rt.at(i)->code == code; ++i)
            group += rt.at(i)->qtaMod;
        Kg received;
        for (Ricevuto &e : table) {
            if (e.code == code) {
                received = e.received;
                e.used = true;
                break;
            }
        }
        confrontaRicevutiRaee(ctx, received, group, code, cardHeading);
    }
    for (const Ricevuto &e : table) {
        if (!e.used)
            confrontaRicevutiRaee(ctx, e.received, Kg(), e.code, cardHeading);
    }
}

Kg controllaConferitiRaee(const CheckContext &ctx, const ModuliScheda &moduli, const QString &cardHeading)
{
    return controllaConferiti(ctx, moduli, {"DR-RAEE", true}, cardHeading);
}

int esisteGestioneRaee(const ModuliScheda &moduli)
{
    for (const ModuloScheda &m : moduli.moduli) {
        if (m.tipo != 4)
            continue;
        // Any positive stored sum of an MG module, or of one of its operation rows, counts; zero
        // or negative ones do not.
        if (m.rawMod.isPositive() || m.rawDep.isPositive() || m.raw191.isPositive())
            return 1;
        for (const OperazioneModulo &o : moduli.operazioniDi(m)) {
            if (o.raw.isPositive())
                return 1;
        }
    }
    return 0;
}

bool controllaRaee(const CheckContext &ctx)
{
    auto cards = ctx.open(QStringLiteral("SELECT srID, srTipo, srRAEE, srQta, srumi, qtaGiac, umiGiac FROM SezRaee "
                                         "WHERE (saID = ?)"), ctx.saID());
    // Without cards the only-registry flag is left as it is, and false tells the caller there is
    // no WEEE section.
    if (cards.eof())
        return false;
    VerificaReport &r = ctx.report;
    r.clearSoloAnagrafica();
    // By kind, category and key: sorted here, not in a sorter of SQL's.
    struct Scheda
    {
        SqlOrder tipo, categoria;
        qint64 id = 0;
        bool tra = false;
        QString categoriaText;
        Kg delivered, stock;
    };
    QList<Scheda> schede;
    for (; !cards.eof(); cards.moveNext()) {
        const CheckRows &c = cards;
        schede.append({c.order(1), c.order(2), intOf(c, 0), intOf(c, 1) == 1, textOf(c, 2), kgOf(c, 3, 4), kgOf(c, 5, 6)});
    }
    // SqlOrder ranks give SQL's order of mixed values (nulls, then numbers, texts, blobs), with
    // the key breaking ties.
    std::sort(schede.begin(), schede.end(), [](const Scheda &a, const Scheda &b) {
        return std::tie(a.tipo, a.categoria, a.id) < std::tie(b.tipo, b.categoria, b.id);
    });
    for (const Scheda &scheda : std::as_const(schede)) {
        const qint64 srID = scheda.id;
        const bool tra = scheda.tra;
        const QString heading = QStringLiteral("Scheda ") + (tra ? QStringLiteral("TRA-RAEE") : QStringLiteral("CR-RAEE"))
            + QStringLiteral(" categoria: ") + scheda.categoriaText;
        const ModuliScheda moduli = ModuliScheda::leggi(ctx, tableSet(Comunicazione::Raee), srID);
        CodeSums cardRows;
        QList<RigaRicevuta> received;
        // Received rows are gathered only for TRA cards, the only ones step 1 checks.
        const Kg origine = sommaCodiciRaee(ctx, srID, cardRows, tra ? &received : nullptr);
        const Kg delivered = scheda.delivered;
        const Kg stock = scheda.stock;
        bool tePresence = false;

        // Step 1: received codes (TRA cards only).
        if (tra)
            controllaRicevutiRaee(ctx, moduli, received, heading);

        // Step 2: DR modules.
        const Kg drTotal = controllaConferitiRaee(ctx, moduli, heading);

        // Step 3: the card against its DR modules.
        if (fuoriTolleranza(delivered, drTotal)) {
            r.segnalaAvviso(heading);
            scriviRighe(r, {"la quantità del rifiuto consegnato a terzi della scheda,",
                            "dev'essere uguale alla somma delle quantità",
                            "di tutti i moduli DR_RAEE allegati alla stessa."});
            r.scriviConfronto(QStringLiteral("Quantità consegnata"), delivered, QStringLiteral("Somma DR-RAEE"), drTotal);
            r.scriviRiga(QString());
        }

        // Step 4: modules of codes the card does not hold.
        const RawSums sums{moduli, cardRows};
        if (sums.moduliSenzaOrigine(
                r, [&](const QString &code) { return codeHeading(heading, code); },
                QStringLiteral("la somma delle quantità in origine (ricevuto + prodotto) è ZERO"),
                QStringLiteral("e sono presenti moduli TE-RAEE.")))
            tePresence = true;

        // Step 5: overall quantities.
        const Kg mg = presence(esisteGestioneRaee(moduli));
        const Kg cardTotal = delivered + stock + drTotal + mg;
        if (origine.isZero()) {
            // E.g. take origin 0, with delivered, stock and DR all 0 and no MG. A TE module
            // flagged in step 4 adds 1 kg here, so there is no error, and cardTotal leaves it out
            // and stays 0, so there is no warning either. Without that TE module the error is
            // reported.
            if ((delivered + stock + drTotal + presence(tePresence) + mg).isZero()) {
                r.segnalaErrore(heading);
                scriviRighe(r, {"La somma delle quantità in origine, destinazione e dei moduli MG-RAEE è ZERO.", ""});
            }
            if (cardTotal.isPositive()) {
                r.segnalaAvviso(heading);
                scriviRighe(r, {"La somma delle quantità in origine (ricevuto + prodotto) è ZERO,",
                                "mentre la somma delle quantità in destinazione e dei moduli",
                                "MG-RAEE associati è DIVERSA DA ZERO.", ""});
            }
        } else if (cardTotal.isZero()) {
            r.segnalaAvviso(heading);
            scriviRighe(r, {"La somma delle quantità in origine (ricevuto + prodotto) è DIVERSA DA ZERO,",
                            "mentre la somma delle quantità in destinazione e dei moduli MG-RAEE associati è ZERO.",
                            ""});
        }
    }
    return true;
}
