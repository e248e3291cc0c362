// WEEE and vehicle records: cards ("RA", "VC"), their waste codes ("RB", "VD") and
// modules ("RC"/"VE" for RT and TE, "RD"/"VF" for DR, "RE"/"RF" and "VG"/"VH" for MG).
#include "exchange/ExpClass.h"

#include "exchange/CodeOrder.h"
#include "exchange/FieldValues.h"
#include "exchange/RecordLayout.h"
#include "exchange/RowCursor.h"

using layout::Record;

struct ExpClass::FamigliaSchede
{
    // Tables: code rows, modules and their destination/operation rows, with their keys.
    QString righe, chiaveRighe, chiaveScheda;
    QString moduli, chiaveModuli;
    QString dettagli, chiaveDettagli;
    int recCodice, recModulo, recDR, recSmaltimento, recRecupero;
    bool categoria;                  // lines carry the WEEE category
    const char *campoOrigine;        // field of a code line that tells where the code comes from
    QString (*origine)(const QVariant &posizione);
    QString origineVuota;            // a code with modules only, not in the standard list
    int (*listaStandard)(int tipo);

    // The fields every line of a card carries.
    FieldValues valori(const RowCursor *row, const Scheda &scheda) const
    {
        FieldValues v(row);
        v.set("tipoScheda", scheda.tag);
        if (categoria)
            v.set("srRAEE", scheda.categoria);
        return v;
    }

    static const FamigliaSchede vfu, raee;
};

namespace {

QString origineVfu(const QVariant &posizione)
{
    return !posizione.isNull() && posizione.toInt() == 1 ? QStringLiteral("RT") : QStringLiteral("PP");
}

QString origineRaee(const QVariant &posizione)
{
    const int p = posizione.isNull() ? 0 : posizione.toInt();
    return p == 1 ? QStringLiteral("DR") : p == 2 ? QStringLiteral("PR") : QStringLiteral("PP");
}

} // namespace

const ExpClass::FamigliaSchede ExpClass::FamigliaSchede::vfu{
    "RecVfu", "rvID", "vfuID", "ModVfu", "mvID", "RecModVfu", "rmvID",
    layout::VD, layout::VE, layout::VF, layout::VG, layout::VH,
    false, "categoria", origineVfu, "PP",
    [](int tipo) { return 3 + tipo; }};

const ExpClass::FamigliaSchede ExpClass::FamigliaSchede::raee{
    "RecRaee", "rsrID", "srID", "ModRaee", "msrID", "RecModRaee", "rmrID",
    layout::RB, layout::RC, layout::RD, layout::RE, layout::RF,
    true, "origine", origineRaee, "DR",
    // 21 for TRA, 22 for every card written as "CRR".
    [](int tipo) { return tipo == 1 ? 21 : 22; }};

bool ExpClass::addSchedeRaee(qint64 saID)
{
    RowCursor schede;
    if (!openRs(schede, "SELECT * FROM SezRaee WHERE saID = ? ORDER BY srTipo, srRAEE", {saID}))
        return false;
    const Record &ra = layout::record(layout::RA);
    for (; !schede.eof() && !m_refused; schede.moveNext()) {
        const qsizetype pos = reserveRecord(ra.length);
        Scheda scheda;
        scheda.famiglia = &FamigliaSchede::raee;
        scheda.tipo = schede.value("srTipo").isNull() ? 0 : schede.value("srTipo").toInt();
        scheda.tag = scheda.tipo == 1 ? QStringLiteral("TRA") : QStringLiteral("CRR");
        scheda.categoria = schede.value("srRAEE");
        ++m_dichiarazione[scheda.tipo == 1 ? SchedeTra : SchedeCr];
        m_moduli.fill(0);
        if (!addCodiciScheda(schede.value("srID"), scheda))
            return false;
        m_pos = pos;
        putRecordStart(ra.type, ra.index);
        putFields(ra, scheda.famiglia->valori(&schede, scheda)
                          .set("nRT", m_moduli[ModRT])
                          .set("nDR", m_moduli[ModDR])
                          .set("nTE", m_moduli[ModTE])
                          .set("nMG", m_moduli[ModMG]));
        seekEnd();
    }
    return true;
}

bool ExpClass::addSchedeVfu(qint64 saID)
{
    RowCursor schede;
    if (!openRs(schede, "SELECT * FROM SezVfu WHERE saID = ? ORDER BY vfuTipo, vfuID", {saID}))
        return false;
    const Record &vc = layout::record(layout::VC);
    for (; !schede.eof() && !m_refused; schede.moveNext()) {
        const QVariant vfuTipo = schede.value("vfuTipo");
        Scheda scheda;
        scheda.famiglia = &FamigliaSchede::vfu;
        scheda.tipo = vfuTipo.isNull() ? 0 : vfuTipo.toInt();
        if (scheda.tipo < 1 || scheda.tipo > 3) {
            // A card of no known type has no card text: the declaration cannot be written.
            refuse(vc.type, QStringLiteral("vfuTipo"), vfuTipo.toString());
            continue;
        }
        static const char *const tags[] = {"AUT", "ROT", "FRA"};
        scheda.tag = QString::fromLatin1(tags[scheda.tipo - 1]);
        const qsizetype pos = reserveRecord(vc.length);
        ++m_dichiarazione[size_t(SchedeAut + scheda.tipo - 1)];
        m_moduli.fill(0);
        if (!addCodiciScheda(schede.value("vfuID"), scheda))
            return false;
        m_pos = pos;
        putRecordStart(vc.type, vc.index);
        putFields(vc, scheda.famiglia->valori(&schede, scheda)
                          .cardType(scheda.tipo)
                          .set("nRT", m_moduli[ModRT])
                          .set("nDR", m_moduli[ModDR])
                          .set("nTE", m_moduli[ModTE])
                          .set("nMG", m_moduli[ModMG]));
        seekEnd();
    }
    return true;
}

bool ExpClass::addCodiciScheda(const QVariant &idScheda, const Scheda &scheda)
{
    const FamigliaSchede &f = *scheda.famiglia;
    // Both selections in the order the walk compares codes in.
    RowCursor righe, moduli;
    if (!openRs(righe,
                QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rifCod COLLATE BINARY, Posizione, %3")
                    .arg(f.righe, f.chiaveScheda, f.chiaveRighe),
                {idScheda}) ||
        !openRs(moduli,
                QStringLiteral("SELECT %1.*, Nazioni.nazDesc FROM %1 "
                               "LEFT JOIN Nazioni ON %1.nazID = Nazioni.nazID WHERE %1.%2 = ? "
                               "ORDER BY %1.rifCod COLLATE BINARY, %1.tipoMod, %1.%3")
                    .arg(f.moduli, f.chiaveScheda, f.chiaveModuli),
                {idScheda}))
        return false;
    while ((!righe.eof() || !moduli.eof()) && !m_refused) {
        const int order = righe.eof()    ? 1
                          : moduli.eof() ? -1
                                         : compareCodes(righe.value("rifCod"), moduli.value("rifCod"));
        if (order < 0) {
            putCodiceScheda(righe, scheda);
        } else if (order == 0) {
            putCodiceScheda(righe, scheda);
            if (!addModuliScheda(moduli, scheda))
                return false;
        } else {
            putCodiceSchedaVuoto(moduli.value("rifCod"), scheda);
            if (!addModuliScheda(moduli, scheda))
                return false;
        }
    }
    return true;
}

void ExpClass::putCodiceScheda(RowCursor &righe, const Scheda &scheda)
{
    const FamigliaSchede &f = *scheda.famiglia;
    const Record &rec = layout::record(f.recCodice);
    putRecordStart(rec.type, rec.index);
    putFields(rec, f.valori(&righe, scheda).set(f.campoOrigine, f.origine(righe.value("Posizione"))));
    putNewLine();
    righe.moveNext();
}

void ExpClass::putCodiceSchedaVuoto(const QVariant &rifCod, const Scheda &scheda)
{
    const FamigliaSchede &f = *scheda.famiglia;
    const Record &rec = layout::record(f.recCodice);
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

bool ExpClass::addModuliScheda(RowCursor &moduli, const Scheda &scheda)
{
    const FamigliaSchede &f = *scheda.famiglia;
    const QVariant code = moduli.value("rifCod");
    const Record &rtte = layout::record(f.recModulo);
    const Record &dr = layout::record(f.recDR);
    for (; !moduli.eof() && !m_refused && compareCodes(moduli.value("rifCod"), code) == 0;
         moduli.moveNext()) {
        const QVariant tipoMod = moduli.value("tipoMod");
        const int tipo = tipoMod.isNull() ? 0 : tipoMod.toInt();
        const QVariant id = moduli.value(f.chiaveModuli);
        switch (tipo) {
        case 1:
        case 3: {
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
            ++m_moduli[ModDR];
            Destinazioni dest;
            if (!caricaDestinazioni(dr.type,
                                    QStringLiteral("SELECT Codice, qta, Umi FROM %1 WHERE %2 = ? ORDER BY %3")
                                        .arg(f.dettagli, f.chiaveModuli, f.chiaveDettagli),
                                    {id}, dest))
                return false;
            const FieldValues head = f.valori(&moduli, scheda).set("numModulo", m_moduli[ModDR]);
            const int blockFirst = dr.blockFirst(layout::Block::Destinazioni);
            putRecordStart(dr.type, dr.index);
            putModulo(dr, head, moduli, blockFirst);
            if (putDestinazioni(dr, dest)) {
                putRecordStart(dr.type, dr.index);
                putModulo(dr, head, moduli, blockFirst);
                putDestinazioni(dr, dest);
            }
            break;
        }
        case 4: {
            const int loaded = caricaModuloMGSql(
                QStringLiteral("SELECT %1.qtaMod, %1.umiMod, %1.qtaDep, %1.umiDep, %1.qta191, %1.umi191, "
                               "%2.Posizione, %2.Codice, %2.qta, %2.Umi FROM %1 "
                               "LEFT JOIN %2 ON %1.%3 = %2.%3 WHERE %1.%3 = ? ORDER BY %2.%4")
                    .arg(f.moduli, f.dettagli, f.chiaveModuli, f.chiaveDettagli),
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
