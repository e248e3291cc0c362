// Vehicle records: cards "VC", waste codes "VD", modules "VE" (RT, TE), "VF" (DR),
// "VG" and "VH" (MG).
#include "exchange/ExpClass.h"

#include "exchange/CodeOrder.h"
#include "exchange/FieldValues.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Recordset.h"

using layout::Record;

namespace {

// Unlike the shared writer's values, these never carry a WEEE category.
FieldValues cardValues(const db::Recordset *row, const QString &tag)
{
    FieldValues v(row);
    v.set("tipoScheda", tag);
    return v;
}

} // namespace

// Writes each vehicle card of declaration saID from SezVfu: it reserves the VC record, writes the
// card's VD lines and modules after it, and then fills VC with the module counts. Unlike
// addSchede, the loop does not check m_refused.
bool ExpClass::addSchedeVfu(qint64 saID)
{
    db::Recordset schede;
    if (!openRs(schede, "SELECT * FROM SezVfu WHERE saID = ? ORDER BY vfuTipo, vfuID", {saID}))
        return false;
    const Record &vc = layout::record(layout::VC);
    for (; !schede.eof(); schede.moveNext()) {
        const QVariant vfuTipo = schede.value("vfuTipo");
        Scheda scheda;
        scheda.tipo = vfuTipo.isNull() ? 0 : vfuTipo.toInt();
        // Only types 1 to 3 have a card text; null (read as 0) and any other value are refused and
        // skipped.
        if (scheda.tipo < 1 || scheda.tipo > 3) {
            // A card of no known type has no card text: the declaration cannot be written.
            refuse(vc.type, QStringLiteral("vfuTipo"), vfuTipo.toString());
            continue;
        }
        static const char *const tags[] = {"AUT", "ROT", "FRA"};
        scheda.tag = QString::fromLatin1(tags[scheda.tipo - 1]);
        // The reserved VC bytes are filled at pos once addCodiciVfu has counted the card's
        // modules.
        const qsizetype pos = reserveRecord(vc.length);
        // AUT, ROT and FRA use three consecutive counters starting at SchedeAut.
        ++m_dichiarazione[size_t(SchedeAut + scheda.tipo - 1)];
        // Module numbers and the n* counts restart for every card.
        m_moduli.fill(0);
        if (!addCodiciVfu(schede.value("vfuID"), scheda))
            return false;
        // Returns to the reserved slot; seekEnd below sends writing back past the card's modules.
        m_pos = pos;
        putRecordStart(vc.type, vc.index);
        putFields(vc, cardValues(&schede, scheda.tag)
                          .cardType(scheda.tipo)
                          .set("nRT", m_moduli[ModRT])
                          .set("nDR", m_moduli[ModDR])
                          .set("nTE", m_moduli[ModTE])
                          .set("nMG", m_moduli[ModMG]));
        seekEnd();
    }
    return true;
}

// Merges the card's RecVfu lines with its ModVfu modules, both sorted by rifCod as compareCodes
// orders them. Each module run follows the first line of its code. A module code with no line gets
// a made-up VD line first.
bool ExpClass::addCodiciVfu(const QVariant &vfuID, const Scheda &scheda)
{
    // Both selections in the order the walk compares codes in.
    db::Recordset righe, moduli;
    if (!openRs(righe,
                "SELECT * FROM RecVfu WHERE vfuID = ? "
                "ORDER BY rifCod COLLATE BINARY, Posizione, rvID",
                {vfuID}) ||
        !openRs(moduli,
                "SELECT ModVfu.*, Nazioni.nazDesc FROM ModVfu "
                "LEFT JOIN Nazioni ON ModVfu.nazID = Nazioni.nazID WHERE ModVfu.vfuID = ? "
                "ORDER BY ModVfu.rifCod COLLATE BINARY, ModVfu.tipoMod, ModVfu.mvID",
                {vfuID}))
        return false;
    // A cursor at its end counts as greater, so whichever cursor remains is written to its end.
    while (!righe.eof() || !moduli.eof()) {
        const int order = righe.eof()    ? 1
                          : moduli.eof() ? -1
                                         : compareCodes(righe.value("rifCod"), moduli.value("rifCod"));
        if (order < 0) {
            putCodiceVfu(righe, scheda);
        } else if (order == 0) {
            putCodiceVfu(righe, scheda);
            if (!addModuliVfu(moduli, scheda))
                return false;
        } else {
            // Read before addModuliVfu advances past this code.
            putCodiceVfuVuoto(moduli.value("rifCod"), scheda);
            if (!addModuliVfu(moduli, scheda))
                return false;
        }
    }
    return true;
}

// Writes one VD line from the current row and advances the cursor. "categoria" holds RT when
// Posizione is 1, and PP otherwise, null included.
void ExpClass::putCodiceVfu(db::Recordset &righe, const Scheda &scheda)
{
    const Record &vd = layout::record(layout::VD);
    const QVariant posizione = righe.value("Posizione");
    const bool ricevuto = !posizione.isNull() && posizione.toInt() == 1;
    putRecordStart(vd.type, vd.index);
    putFields(vd, cardValues(&righe, scheda.tag)
                      .set("categoria", ricevuto ? QStringLiteral("RT") : QStringLiteral("PP")));
    putNewLine();
    righe.moveNext();
}

// The standard list for type t is 3 + t, so ROT uses list 5. A null or unlisted code falls back to
// PP. The quantity written is zero and the unit 0.
void ExpClass::putCodiceVfuVuoto(const QVariant &rifCod, const Scheda &scheda)
{
    const Record &vd = layout::record(layout::VD);
    const QHash<QString, QString> &standard = m_standard[3 + scheda.tipo];
    const QString tag = rifCod.isNull() ? QString() : standard.value(rifCod.toString());
    putRecordStart(vd.type, vd.index);
    putFields(vd, cardValues(nullptr, scheda.tag)
                      .set("categoria", tag.isEmpty() ? QStringLiteral("PP") : tag)
                      .set("rifCod", rifCod)
                      .set("qta", QVariant::fromValue(Currency()))
                      .set("Umi", 0));
    putNewLine();
}

// Consumes the run of modules whose rifCod equals the current one: types 1 and 3 write VE, 2
// writes VF, and 4 writes VG/VH. Other types are passed over uncounted. The cursor is left on the
// next code or at the end.
bool ExpClass::addModuliVfu(db::Recordset &moduli, const Scheda &scheda)
{
    const QVariant code = moduli.value("rifCod");
    const Record &ve = layout::record(layout::VE);
    const Record &vf = layout::record(layout::VF);
    for (; !moduli.eof() && compareCodes(moduli.value("rifCod"), code) == 0; moduli.moveNext()) {
        const QVariant tipoMod = moduli.value("tipoMod");
        const int tipo = tipoMod.isNull() ? 0 : tipoMod.toInt();
        switch (tipo) {
        case 1:
        case 3: {
            // RT and TE keep separate counters, so each is numbered from 1 within the card.
            const int kind = tipo == 1 ? ModRT : ModTE;
            ++m_moduli[size_t(kind)];
            putRecordStart(ve.type, ve.index);
            putModulo(ve, cardValues(&moduli, scheda.tag)
                              .set("tipoModulo", tipo == 1 ? QStringLiteral("RT") : QStringLiteral("TE"))
                              .set("numModulo", m_moduli[size_t(kind)])
                              .set("Privati", tipo == 1 ? moduli.value("Privati") : QVariant(0)), moduli);
            putNewLine();
            break;
        }
        case 2: {
            // Raised before the destinations load; a failed load returns false.
            ++m_moduli[ModDR];
            Destinazioni dest;
            if (!caricaDestinazioni(vf.type,
                                    "SELECT Codice, qta, Umi FROM RecModVfu WHERE mvID = ? "
                                    "ORDER BY rmvID",
                                    {moduli.value("mvID")}, dest))
                return false;
            const FieldValues head =
                cardValues(&moduli, scheda.tag).set("numModulo", m_moduli[ModDR]);
            const int blockFirst = vf.blockFirst(layout::Block::Destinazioni);
            putRecordStart(vf.type, vf.index);
            putModulo(vf, head, moduli, blockFirst);
            // A true result starts a second VF record with the same head and number and writes the
            // same dest again.
            if (putDestinazioni(vf, dest)) {
                putRecordStart(vf.type, vf.index);
                putModulo(vf, head, moduli, blockFirst);
                putDestinazioni(vf, dest);
            }
            break;
        }
        case 4: {
            // Below zero means failure; zero writes and counts nothing.
            const int loaded = caricaModuloMGSql(
                "SELECT ModVfu.qtaMod, ModVfu.umiMod, ModVfu.qtaDep, ModVfu.umiDep, "
                "ModVfu.qta191, ModVfu.umi191, RecModVfu.Posizione, RecModVfu.Codice, "
                "RecModVfu.qta, RecModVfu.Umi FROM ModVfu "
                "LEFT JOIN RecModVfu ON ModVfu.mvID = RecModVfu.mvID "
                "WHERE ModVfu.mvID = ? ORDER BY RecModVfu.rmvID",
                {moduli.value("mvID")});
            if (loaded < 0)
                return false;
            if (loaded > 0) {
                ++m_moduli[ModMG];
                putModuloMG(layout::VG, layout::VH,
                            cardValues(&moduli, scheda.tag).set("numModulo", m_moduli[ModMG]),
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
