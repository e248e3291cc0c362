// WEEE and vehicle records: cards ("RA", "VC"), their waste codes ("RB", "VD") and
// modules ("RC"/"VE" for RT and TE, "RD"/"VF" for DR, "RE"/"RF" and "VG"/"VH" for MG).
#include "exchange/ExpClass.h"

#include "exchange/CodeOrder.h"
#include "exchange/FieldValues.h"
#include "exchange/RecordLayout.h"
#include "platform/db/Cursor.h"
#include "tables/TableSet.h"

using layout::Record;

// Everything that differs between the vehicle cards and the WEEE cards, so one writer (addSchede
// and the functions it calls) can serve both. The strings build the SQL, the rec* values pick the
// layout records, and the function pointers map a card's type or a line's position to the text and
// counters written.
struct ExpClass::FamigliaSchede
{
    // Supplies every table and key name the queries use: cards, code lines, modules and their
    // operations.
    const TableSet &tabelle;
    const char *ordineSchede;        // the cards' order in the declaration
    const char *campoTipo;           // the card's type: srTipo, vfuTipo
    // Layout record ids, in order: card, code line, RT/TE module, DR module, and the two MG
    // records handed to putModuloMG.
    int recScheda, recCodice, recModulo, recDR, recSmaltimento, recRecupero;
    bool categoria;                  // lines carry the WEEE category
    bool campiPerTipo;               // the card line's quantities depend on the card's type
    const char *campoOrigine;        // field of a code line that tells where the code comes from
    // Turns a code line's Posizione value into the text written in campoOrigine.
    QString (*origine)(const QVariant &posizione);
    QString origineVuota;            // a code with modules only, not in the standard list
    // Index into m_standard of the standard code list used for the card's type;
    // putCodiceSchedaVuoto looks up a code's origin there.
    int (*listaStandard)(int tipo);
    // The card's text by its type; empty for a type that has none.
    QString (*tag)(int tipo);
    // The declaration counter of the card's type.
    size_t (*contatore)(int tipo);

    // The fields every line of a card carries.
    FieldValues valori(const db::Cursor *row, const Scheda &scheda) const
    {
        // Takes a null row for the code lines putCodiceSchedaVuoto makes up, which have no row of
        // their own.
        FieldValues v(row);
        v.set("tipoScheda", scheda.tag);
        // Only WEEE cards set this; addSchede reads scheda.categoria from srRAEE for them alone.
        if (categoria)
            v.set("srRAEE", scheda.categoria);
        return v;
    }

    static const FamigliaSchede vfu, raee;
};

namespace {

// Posizione 1 gives "RT"; null or any other value gives "PP".
QString origineVfu(const QVariant &posizione)
{
    return !posizione.isNull() && posizione.toInt() == 1 ? QStringLiteral("RT") : QStringLiteral("PP");
}

// Null counts as 0. So 1 gives "DR", 2 gives "PR", and null, 0, 3 or any other value gives "PP".
QString origineRaee(const QVariant &posizione)
{
    const int p = posizione.isNull() ? 0 : posizione.toInt();
    return p == 1 ? QStringLiteral("DR") : p == 2 ? QStringLiteral("PR") : QStringLiteral("PP");
}

} // namespace

// Vehicle cards are sorted by type, then by id. For type 2 the standard list is 3 + 2 = 5 and the
// counter is SchedeAut + 1. A type outside 1 to 3 gets no tag, so addSchede refuses that card.
const ExpClass::FamigliaSchede ExpClass::FamigliaSchede::vfu{
    tableSet(Comunicazione::Veicoli), "vfuTipo, vfuID", "vfuTipo",
    layout::VC, layout::VD, layout::VE, layout::VF, layout::VG, layout::VH,
    false, true, "categoria", origineVfu, "PP",
    [](int tipo) { return 3 + tipo; },
    [](int tipo) {
        static const char *const tags[] = {"AUT", "ROT", "FRA"};
        // The range test keeps tipo - 1 inside the three tags.
        return tipo >= 1 && tipo <= 3 ? QString::fromLatin1(tags[tipo - 1]) : QString();
    },
    [](int tipo) { return size_t(SchedeAut + tipo - 1); }};

// No type makes the tag empty, so addSchede never refuses a WEEE card for its type. Type 1 is TRA,
// and any other type, including 0 for a null srTipo, is written as CRR.
const ExpClass::FamigliaSchede ExpClass::FamigliaSchede::raee{
    tableSet(Comunicazione::Raee), "srTipo, srRAEE", "srTipo",
    layout::RA, layout::RB, layout::RC, layout::RD, layout::RE, layout::RF,
    true, false, "origine", origineRaee, "DR",
    // 21 for TRA, 22 for every card written as "CRR".
    [](int tipo) { return tipo == 1 ? 21 : 22; },
    [](int tipo) { return tipo == 1 ? QStringLiteral("TRA") : QStringLiteral("CRR"); },
    [](int tipo) { return size_t(tipo == 1 ? SchedeTra : SchedeCr); }};

bool ExpClass::addSchedeRaee(qint64 saID)
{
    return addSchede(saID, FamigliaSchede::raee);
}

bool ExpClass::addSchedeVfu(qint64 saID)
{
    return addSchede(saID, FamigliaSchede::vfu);
}

// For each card of declaration saID, this reserves space for the card record, writes the card's
// code lines and modules after it, and then goes back to fill the card with its module counts. It
// returns false only when a query or a nested writer fails. A refusal ends the loop but still
// returns true.
bool ExpClass::addSchede(qint64 saID, const FamigliaSchede &famiglia)
{
    const TableSet &t = famiglia.tabelle;
    db::Cursor schede;
    // Both the table name and the ORDER BY list come from the family, so each family's cards are
    // written in the order its declaration expects.
    if (!openRs(schede, QStringLiteral("SELECT * FROM %1 WHERE saID = ? ORDER BY %2")
                            .arg(t.schede, QLatin1String(famiglia.ordineSchede)),
                {saID}))
        return false;
    const Record &rec = layout::record(famiglia.recScheda);
    const int colTipo = schede.fieldIndex(QLatin1String(famiglia.campoTipo));
    // Looked up for both families, but read only when famiglia.categoria is set.
    const int colCategoria = schede.fieldIndex(QStringLiteral("srRAEE"));
    const int colScheda = schede.fieldIndex(t.scheda);
    // Each pass checks m_refused, so the run stops writing as soon as any refusal has been
    // recorded.
    for (; !schede.eof() && !m_refused; schede.moveNext()) {
        const QVariant tipo = schede.value(colTipo);
        Scheda scheda;
        scheda.famiglia = &famiglia;
        // A null type becomes 0. The vehicle tag rejects 0, and the WEEE tag turns it into CRR.
        scheda.tipo = tipo.isNull() ? 0 : tipo.toInt();
        scheda.tag = famiglia.tag(scheda.tipo);
        if (scheda.tag.isEmpty()) {
            // A card of no known type has no card text: the declaration cannot be written.
            refuse(rec.type, QString::fromLatin1(famiglia.campoTipo), tipo.toString());
            // The card is skipped before any space is reserved or any counter changes.
            continue;
        }
        if (famiglia.categoria)
            scheda.categoria = schede.value(colCategoria);
        // The card's nRT/nDR/nTE/nMG counts are known only after its modules are written, so its
        // bytes are reserved here and filled at this position afterwards.
        const qsizetype pos = reserveRecord(rec.length);
        ++m_dichiarazione[famiglia.contatore(scheda.tipo)];
        // Clearing the counts for each card makes module numbers restart at 1 in every card and
        // makes the n* fields count only this card's modules.
        m_moduli.fill(0);
        // The card's own id column (t.scheda) is the key its code lines and modules are selected
        // by.
        if (!addCodiciScheda(schede.value(colScheda), scheda))
            return false;
        // Moves the writing position back to the reserved slot. This must come after
        // addCodiciScheda, because only then are the counts final.
        m_pos = pos;
        putRecordStart(rec.type, rec.index);
        // Families whose quantities do not depend on the type pass type 0.
        putFields(rec, famiglia.valori(&schede, scheda)
                           .cardType(famiglia.campiPerTipo ? scheda.tipo : 0)
                           .set("nRT", m_moduli[ModRT])
                           .set("nDR", m_moduli[ModDR])
                           .set("nTE", m_moduli[ModTE])
                           .set("nMG", m_moduli[ModMG]));
        // Puts writing back at the end, so the next card follows this card's last module instead
        // of overwriting it.
        seekEnd();
    }
    return true;
}

// Merges two cursors sorted by rifCod: the card's code lines and its modules. A module's records
// follow the first line of its code. A module whose code has no line gets a made-up line first.
// For lines A, A, C and modules A, B, the output is: line A, modules A, line A, empty line B,
// modules B, line C.
bool ExpClass::addCodiciScheda(const QVariant &idScheda, const Scheda &scheda)
{
    const TableSet &t = scheda.famiglia->tabelle;
    // Both selections in the order the walk compares codes in.
    db::Cursor righe, moduli;
    // The COLLATE BINARY order must agree with compareCodes, or the merge would take codes out of
    // step. Posizione and the key make the order of equal codes stable.
    if (!openRs(righe,
                QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rifCod COLLATE BINARY, Posizione, %3")
                    .arg(t.righeScheda, t.scheda, t.chiaveRigheScheda),
                {idScheda}) ||
        !openRs(moduli,
                QStringLiteral("SELECT %1.*, Nazioni.nazDesc FROM %1 "
                               "LEFT JOIN Nazioni ON %1.nazID = Nazioni.nazID WHERE %1.%2 = ? "
                               "ORDER BY %1.rifCod COLLATE BINARY, %1.tipoMod, %1.%3")
                    .arg(t.moduli, t.scheda, t.chiave),
                {idScheda}))
        return false;
    const int colCodice = righe.fieldIndex(QStringLiteral("rifCod"));
    const int colPosizione = righe.fieldIndex(QStringLiteral("Posizione"));
    const int colCodiceModulo = moduli.fieldIndex(QStringLiteral("rifCod"));
    while ((!righe.eof() || !moduli.eof()) && !m_refused) {
        // A cursor that has run out counts as greater, so the other cursor drains to its end.
        const int order = righe.eof()    ? 1
                          : moduli.eof() ? -1
                                         : compareCodes(righe.value(colCodice), moduli.value(colCodiceModulo));
        if (order < 0) {
            putCodiceScheda(righe, colPosizione, scheda);
        } else if (order == 0) {
            putCodiceScheda(righe, colPosizione, scheda);
            if (!addModuliScheda(moduli, scheda))
                return false;
        } else {
            // The code is read before addModuliScheda moves the cursor past it.
            putCodiceSchedaVuoto(moduli.value(colCodiceModulo), scheda);
            if (!addModuliScheda(moduli, scheda))
                return false;
        }
    }
    return true;
}

// Writes the current line, with its origin taken from Posizione, and advances the cursor.
// addCodiciScheda relies on that advance to move its merge forward.
void ExpClass::putCodiceScheda(db::Cursor &righe, int colPosizione, const Scheda &scheda)
{
    const FamigliaSchede &f = *scheda.famiglia;
    const Record &rec = layout::record(f.recCodice);
    putRecordStart(rec.type, rec.index);
    putFields(rec, f.valori(&righe, scheda).set(f.campoOrigine, f.origine(righe.value(colPosizione))));
    putNewLine();
    righe.moveNext();
}

// Makes up a line for a code that has modules but no line of its own. The origin comes from the
// type's standard list, and origineVuota is used when the code is null or not listed. The quantity
// is zero and the unit is 0.
void ExpClass::putCodiceSchedaVuoto(const QVariant &rifCod, const Scheda &scheda)
{
    const FamigliaSchede &f = *scheda.famiglia;
    const Record &rec = layout::record(f.recCodice);
    // For example, a vehicle of type 1 uses list 4 and a TRA card uses list 21.
    const QHash<QString, QString> &standard = m_standard[f.listaStandard(scheda.tipo)];
    const QString tag = rifCod.isNull() ? QString() : standard.value(rifCod.toString());
    putRecordStart(rec.type, rec.index);
    putFields(rec, f.valori(nullptr, scheda)
                       .set(f.campoOrigine, tag.isEmpty() ? f.origineVuota : tag)
                       .set("rifCod", rifCod)
                       .set("qta", QVariant::fromValue(Currency()))
                       .set("Umi", 0));
    putNewLine();
}

// Consumes every module that shares the current module's rifCod and leaves the cursor on the next
// code or at the end. A tipoMod of 1 (RT) or 3 (TE) writes recModulo, 2 writes the DR record, and
// 4 writes MG. Any other value, null included, is passed over without being counted.
bool ExpClass::addModuliScheda(db::Cursor &moduli, const Scheda &scheda)
{
    const FamigliaSchede &f = *scheda.famiglia;
    const TableSet &t = f.tabelle;
    const int colCodice = moduli.fieldIndex(QStringLiteral("rifCod"));
    const int colTipoMod = moduli.fieldIndex(QStringLiteral("tipoMod"));
    const int colChiave = moduli.fieldIndex(t.chiave);
    // Captured once, so every later row is compared against the first code of the run.
    const QVariant code = moduli.value(colCodice);
    const Record &rtte = layout::record(f.recModulo);
    const Record &dr = layout::record(f.recDR);
    for (; !moduli.eof() && !m_refused && compareCodes(moduli.value(colCodice), code) == 0;
         moduli.moveNext()) {
        const QVariant tipoMod = moduli.value(colTipoMod);
        const int tipo = tipoMod.isNull() ? 0 : tipoMod.toInt();
        const QVariant id = moduli.value(colChiave);
        switch (tipo) {
        case 1:
        case 3: {
            // RT and TE are numbered apart: RT, TE, RT gives numModulo 1, 1, 2.
            const int kind = tipo == 1 ? ModRT : ModTE;
            ++m_moduli[size_t(kind)];
            putRecordStart(rtte.type, rtte.index);
            putModulo(rtte, f.valori(&moduli, scheda)
                                .set("tipoModulo", tipo == 1 ? QStringLiteral("RT") : QStringLiteral("TE"))
                                .set("numModulo", m_moduli[size_t(kind)])
                                .set("Privati", tipo == 1 ? moduli.value("Privati") : QVariant(0)),
                      moduli);
            putNewLine();
            break;
        }
        case 2: {
            // Counted before its destinations load, so a failed load returns false with the count
            // already raised.
            ++m_moduli[ModDR];
            Destinazioni dest;
            if (!caricaDestinazioni(dr.type,
                                    QStringLiteral("SELECT Codice, qta, Umi FROM %1 WHERE %2 = ? ORDER BY %3")
                                        .arg(t.operazioni.table, t.chiave, t.chiaveOperazioni),
                                    {id}, dest))
                return false;
            const FieldValues head = f.valori(&moduli, scheda).set("numModulo", m_moduli[ModDR]);
            // Passed to putModulo with the head fields, ahead of the destinations block.
            const int blockFirst = dr.blockFirst(layout::Block::Destinazioni);
            putRecordStart(dr.type, dr.index);
            putModulo(dr, head, moduli, blockFirst);
            // When putDestinazioni returns true, a second record with the same head and the same
            // module number is started, and putDestinazioni is called again with the same dest.
            if (putDestinazioni(dr, dest)) {
                putRecordStart(dr.type, dr.index);
                putModulo(dr, head, moduli, blockFirst);
                putDestinazioni(dr, dest);
            }
            break;
        }
        case 4: {
            // A negative result is a failure. Zero leaves the module unwritten and uncounted. A
            // positive result counts it and writes its two MG records.
            const int loaded = caricaModuloMGSql(
                QStringLiteral("SELECT %1.qtaMod, %1.umiMod, %1.qtaDep, %1.umiDep, %1.qta191, %1.umi191, "
                               "%2.Posizione, %2.Codice, %2.qta, %2.Umi FROM %1 "
                               "LEFT JOIN %2 ON %1.%3 = %2.%3 WHERE %1.%3 = ? ORDER BY %2.%4")
                    .arg(t.moduli, t.operazioni.table, t.chiave, t.chiaveOperazioni),
                {id});
            if (loaded < 0)
                return false;
            if (loaded > 0) {
                ++m_moduli[ModMG];
                putModuloMG(f.recSmaltimento, f.recRecupero,
                            f.valori(&moduli, scheda).set("numModulo", m_moduli[ModMG]),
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
