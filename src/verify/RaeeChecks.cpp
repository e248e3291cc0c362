#include "verify/RaeeChecks.h"

#include "tables/TableSet.h"
#include "verify/CardModules.h"
#include "verify/CheckContext.h"
#include "verify/RawSums.h"
#include "verify/VerificaReport.h"

#include <QList>

namespace {

// A presence counted into kilogram sums as 1 kg.
Kg presence(int flag)
{
    return Kg::fromRaw(Kg::Raw(flag) * 10000);
}

struct Ricevuto
{
    QString code;
    Kg received;
    bool used = false;
};

} // namespace

Kg sommaCodiciRaee(const CheckContext &ctx, qint64 srID, CodeSums &byCode)
{
    Kg total;
    auto rs = ctx.open(QStringLiteral("SELECT qta, Umi, rifCod FROM RecRaee WHERE (srID = ?)"), {srID});
    for (; !rs.eof(); rs.moveNext()) {
        total += kgOf(rs, 0, 1);
        byCode.add(rs, 2, 0);
    }
    return total;
}

void confrontaRicevutiRaee(const CheckContext &ctx, Kg received, Kg rtSum, const QString &code,
                           const QString &cardHeading)
{
    if (!fuoriTolleranza(received, rtSum))
        return;
    VerificaReport &r = ctx.report;
    r.segnalaErrore(codeHeading(cardHeading, code));
    scriviRighe(r, {"La quantità ricevuta da terzi dev'essere uguale", "alla somma delle quantità indicate nei moduli RT-RAEE."});
    r.scriviConfronto(QStringLiteral("Ricevuta da terzi"), received, QStringLiteral("Somma RT-RAEE"), rtSum);
    r.scriviRiga(QString());
}

void controllaRicevutiRaee(const CheckContext &ctx, qint64 srID, const QString &cardHeading)
{
    QList<Ricevuto> table;
    auto rows = ctx.open(QStringLiteral("SELECT rifCod, qta, Umi FROM RecRaee WHERE (srID = ?) AND (Posizione < 3) "
                                        "ORDER BY rifCod COLLATE BINARY, rsrID"),
                         {srID});
    for (; !rows.eof(); rows.moveNext()) {
        const QString code = textOf(rows, 0);
        const Kg qta = kgOf(rows, 1, 2);
        if (!table.isEmpty() && table.last().code == code)
            table.last().received += qta;
        else
            table.append({code, qta});
    }
    auto rt = ctx.open(QStringLiteral("SELECT rifCod, qtaMod, umiMod FROM ModRaee WHERE (srID = ?) AND (tipoMod = 1) "
                                      "ORDER BY rifCod COLLATE BINARY, msrID"),
                       {srID});
    while (!rt.eof()) {
        const QString code = textOf(rt, 0);
        Kg group;
        for (; !rt.eof() && textOf(rt, 0) == code; rt.moveNext())
            group += kgOf(rt, 1, 2);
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

Kg controllaConferitiRaee(const CheckContext &ctx, qint64 srID, const QString &cardHeading)
{
    return controllaConferiti(ctx, tableSet(Comunicazione::Raee), {"DR-RAEE", true}, srID, cardHeading);
}

int esisteGestioneRaee(const CheckContext &ctx, qint64 srID)
{
    auto rs = ctx.open(QStringLiteral("SELECT m.qtaMod, m.qtaDep, m.qta191, d.qta FROM ModRaee m "
                                      "LEFT JOIN RecModRaee d ON d.msrID = m.msrID "
                                      "WHERE (m.srID = ?) AND (m.tipoMod = 4)"),
                       {srID});
    for (; !rs.eof(); rs.moveNext()) {
        for (int i = 0; i < 4; ++i) {
            if (rawQuantity(rs.value(i)).isPositive())
                return 1;
        }
    }
    return 0;
}

bool controllaRaee(const CheckContext &ctx)
{
    auto cards = ctx.open(QStringLiteral("SELECT srID, srTipo, srRAEE, srQta, srumi, qtaGiac, umiGiac FROM SezRaee "
                                         "WHERE (saID = ?) ORDER BY srTipo, srRAEE, srID"),
                          {ctx.saID()});
    if (cards.eof())
        return false;
    VerificaReport &r = ctx.report;
    r.clearSoloAnagrafica();
    for (; !cards.eof(); cards.moveNext()) {
        const CheckRows &c = cards;
        const qint64 srID = intOf(c, 0);
        const bool tra = intOf(c, 1) == 1;
        const QString heading = QStringLiteral("Scheda ") + (tra ? QStringLiteral("TRA-RAEE") : QStringLiteral("CR-RAEE"))
            + QStringLiteral(" categoria: ") + textOf(c, 2);
        CodeSums cardRows;
        const Kg origine = sommaCodiciRaee(ctx, srID, cardRows);
        const Kg delivered = kgOf(c, 3, 4);
        const Kg stock = kgOf(c, 5, 6);
        bool tePresence = false;

        // Step 1: received codes (TRA cards only).
        if (tra)
            controllaRicevutiRaee(ctx, srID, heading);

        // Step 2: DR modules.
        const Kg drTotal = controllaConferitiRaee(ctx, srID, heading);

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
        const RawSums sums{ctx, tableSet(Comunicazione::Raee), srID, cardRows};
        if (sums.moduliSenzaOrigine(
                r, [&](const QString &code) { return codeHeading(heading, code); },
                QStringLiteral("la somma delle quantità in origine (ricevuto + prodotto) è ZERO"),
                QStringLiteral("e sono presenti moduli TE-RAEE.")))
            tePresence = true;

        // Step 5: overall quantities.
        const Kg mg = presence(esisteGestioneRaee(ctx, srID));
        const Kg cardTotal = delivered + stock + drTotal + mg;
        if (origine.isZero()) {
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
