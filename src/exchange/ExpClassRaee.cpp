// WEEE records: cards "RA", waste codes "RB", modules "RC" (RT, TE), "RD" (DR),
// "RE" and "RF" (MG).
#include "exchange/ExpClass.h"

#include "exchange/CodeOrder.h"
#include "exchange/FieldValues.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Recordset.h"

using layout::Record;

namespace {

FieldValues cardValues(const db::Recordset *row, const QString &tag, const QVariant &categoria)
{
    FieldValues v(row);
    v.set("tipoScheda", tag).set("srRAEE", categoria);
    return v;
}

} // namespace

bool ExpClass::addSchedeRaee(qint64 saID)
{
    db::Recordset schede;
    if (!openRs(schede, "SELECT * FROM SezRaee WHERE saID = ? ORDER BY srTipo, srRAEE", {saID}))
        return false;
    const Record &ra = layout::record(layout::RA);
    for (; !schede.eof(); schede.moveNext()) {
        // The card line is reserved before its codes and modules are written because it must come
        // first in the file, yet its nRT, nDR, nTE and nMG counts are known only after they are
        // written.
        const qsizetype pos = reserveRecord(ra.length);
        Scheda scheda;
        // A null srTipo counts as 0, so it gets the "CRR" tag and the CR counter like every tipo
        // other than 1; for example, tipo 2 gives "CRR" and SchedeCr.
        scheda.tipo = schede.value("srTipo").isNull() ? 0 : schede.value("srTipo").toInt();
        scheda.tag = scheda.tipo == 1 ? QStringLiteral("TRA") : QStringLiteral("CRR");
        scheda.categoria = schede.value("srRAEE");
        ++m_dichiarazione[scheda.tipo == 1 ? SchedeTra : SchedeCr];
        // Module numbers restart for each card, because m_moduli holds the counts of the card
        // being written.
        m_moduli.fill(0);
        if (!addCodiciRaee(schede.value("srID"), scheda))
            return false;
        // This jumps back to the reserved line to fill it in; seekEnd then resumes appending after
        // the card's last code or module line.
        m_pos = pos;
        putRecordStart(ra.type, ra.index);
        putFields(ra, cardValues(&schede, scheda.tag, scheda.categoria)
                          .set("nRT", m_moduli[ModRT])
                          .set("nDR", m_moduli[ModDR])
                          .set("nTE", m_moduli[ModTE])
                          .set("nMG", m_moduli[ModMG]));
        seekEnd();
    }
    return true;
}

// Merges the card's codes with its modules by rifCod. A code with no modules gets its RB line
// only. A code with modules gets its RB line followed by their lines. Modules whose code has no
// code row get a placeholder RB line first. Returns false when either query fails or a module
// query fails.
bool ExpClass::addCodiciRaee(const QVariant &srID, const Scheda &scheda)
{
    // Both selections in the order the walk compares codes in.
    db::Recordset codici, moduli;
    if (!openRs(codici,
                "SELECT * FROM RecRaee WHERE srID = ? "
                "ORDER BY rifCod COLLATE BINARY, Posizione, rsrID",
                {srID}) ||
        !openRs(moduli,
                "SELECT ModRaee.*, Nazioni.nazDesc FROM ModRaee "
                "LEFT JOIN Nazioni ON ModRaee.nazID = Nazioni.nazID WHERE ModRaee.srID = ? "
                "ORDER BY ModRaee.rifCod COLLATE BINARY, ModRaee.tipoMod, ModRaee.msrID",
                {srID}))
        return false;
    // Every pass moves at least one cursor: putCodiceRaee advances codici, and addModuliRaee
    // consumes every module row of the current code.
    while (!codici.eof() || !moduli.eof()) {
        // An exhausted side always loses. For example, codes A, C and modules A, B give code A
        // with its modules, then placeholder B with its modules, then code C alone.
        const int order = codici.eof()   ? 1
                          : moduli.eof() ? -1
                                         : compareCodes(codici.value("rifCod"), moduli.value("rifCod"));
        if (order < 0) {
            putCodiceRaee(codici, scheda);
        } else if (order == 0) {
            putCodiceRaee(codici, scheda);
            if (!addModuliRaee(moduli, scheda))
                return false;
        } else {
            putCodiceRaeeVuoto(moduli.value("rifCod"), scheda);
            if (!addModuliRaee(moduli, scheda))
                return false;
        }
    }
    return true;
}

// Writes one RB line from the current code row, then advances codici, which the merge loop needs
// in order to progress.
void ExpClass::putCodiceRaee(db::Recordset &codici, const Scheda &scheda)
{
    const Record &rb = layout::record(layout::RB);
    const QVariant posizione = codici.value("Posizione");
    // Posizione 1 gives origin "DR" and 2 gives "PR"; any other value, null included, gives "PP".
    const int p = posizione.isNull() ? 0 : posizione.toInt();
    putRecordStart(rb.type, rb.index);
    putFields(rb, cardValues(&codici, scheda.tag, scheda.categoria)
                      .set("origine", p == 1   ? QStringLiteral("DR")
                                      : p == 2 ? QStringLiteral("PR")
                                               : QStringLiteral("PP")));
    putNewLine();
    codici.moveNext();
}

// Placeholder RB line for a code named only by modules. It has no row columns, a zero Currency
// quantity and unit 0.
void ExpClass::putCodiceRaeeVuoto(const QVariant &rifCod, const Scheda &scheda)
{
    const Record &rb = layout::record(layout::RB);
    // The card's standard list: 21 for TRA, 22 for every card written as "CRR".
    const QHash<QString, QString> &standard = m_standard[scheda.tipo == 1 ? 21 : 22];
    // The origin is the tag that the card's standard list gives the code text. A null code, or one
    // not in the list, yields an empty tag and falls back to "DR".
    const QString tag = rifCod.isNull() ? QString() : standard.value(rifCod.toString());
    putRecordStart(rb.type, rb.index);
    putFields(rb, cardValues(nullptr, scheda.tag, scheda.categoria)
                      .set("rifCod", rifCod)
                      .set("origine", tag.isEmpty() ? QStringLiteral("DR") : tag)
                      .set("qta", QVariant::fromValue(Currency()))
                      .set("Umi", 0));
    putNewLine();
}

// Writes the module lines sharing the current row's rifCod and leaves moduli on the first row of
// the next code, or at the end. tipoMod 1 and 3 each give one RC line. 2 gives RD lines. 4 gives
// RE/RF lines. Any other value, null included, is skipped and not counted.
bool ExpClass::addModuliRaee(db::Recordset &moduli, const Scheda &scheda)
{
    const QVariant code = moduli.value("rifCod");
    const Record &rc = layout::record(layout::RC);
    const Record &rd = layout::record(layout::RD);
    // Codes are matched with compareCodes, the same test the merge loop uses, so the loop ends
    // exactly where the merge expects the next code.
    for (; !moduli.eof() && compareCodes(moduli.value("rifCod"), code) == 0; moduli.moveNext()) {
        const QVariant tipoMod = moduli.value("tipoMod");
        const int tipo = tipoMod.isNull() ? 0 : tipoMod.toInt();
        switch (tipo) {
        case 1:
        case 3: {
            const int kind = tipo == 1 ? ModRT : ModTE;
            // RT and TE modules are numbered separately within the card; for example, the first RT
            // and the first TE are both number 1.
            ++m_moduli[size_t(kind)];
            putRecordStart(rc.type, rc.index);
            putModulo(rc, cardValues(&moduli, scheda.tag, scheda.categoria)
                              .set("tipoModulo", tipo == 1 ? QStringLiteral("RT") : QStringLiteral("TE"))
                              .set("numModulo", m_moduli[size_t(kind)])
                              .set("Privati", tipo == 1 ? moduli.value("Privati") : QVariant(0)), moduli);
            putNewLine();
            break;
        }
        case 2: {
            ++m_moduli[ModDR];
            Destinazioni dest;
            if (!caricaDestinazioni(rd.type,
                                    "SELECT Codice, qta, Umi FROM RecModRaee WHERE msrID = ? "
                                    "ORDER BY rmrID",
                                    {moduli.value("msrID")}, dest))
                return false;
            const FieldValues head = cardValues(&moduli, scheda.tag, scheda.categoria)
                                         .set("numModulo", m_moduli[ModDR]);
            // putModulo writes the DR module's fields only up to the destination block, and
            // putDestinazioni writes the block.
            const int blockFirst = rd.blockFirst(layout::Block::Destinazioni);
            putRecordStart(rd.type, rd.index);
            putModulo(rd, head, moduli, blockFirst);
            // When putDestinazioni returns true, a second RD line with the same module fields is
            // written, and the same tables are passed again; a DR module thus gives at most two RD
            // lines.
            if (putDestinazioni(rd, dest)) {
                putRecordStart(rd.type, rd.index);
                putModulo(rd, head, moduli, blockFirst);
                putDestinazioni(rd, dest);
            }
            break;
        }
        case 4: {
            const int loaded = caricaModuloMGSql(
                "SELECT ModRaee.qtaMod, ModRaee.umiMod, ModRaee.qtaDep, ModRaee.umiDep, "
                "ModRaee.qta191, ModRaee.umi191, RecModRaee.Posizione, RecModRaee.Codice, "
                "RecModRaee.qta, RecModRaee.Umi FROM ModRaee "
                "LEFT JOIN RecModRaee ON ModRaee.msrID = RecModRaee.msrID "
                "WHERE ModRaee.msrID = ? ORDER BY RecModRaee.rmrID",
                {moduli.value("msrID")});
            // A negative count means the load failed. Zero means nothing was loaded, so the module
            // is neither counted nor written.
            if (loaded < 0)
                return false;
            if (loaded > 0) {
                ++m_moduli[ModMG];
                putModuloMG(layout::RE, layout::RF,
                            cardValues(&moduli, scheda.tag, scheda.categoria)
                                .set("numModulo", m_moduli[ModMG]),
                            moduli.value("discDep"), moduli.value("disc191"));
            }
            break;
        }
        default:
            break;
        }
    }
    return true;
}
