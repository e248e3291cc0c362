/*
 * Reads the modules and operation rows of vehicle and WEEE cards, one card at a time or every card
 * at once, and checks DR quantities against their destination rows. SQL texts are built from a
 * TableSet's names and cached by module table. ModuliLetti reads the special-waste, INT and
 * vehicle/WEEE module tables in single passes, so that a run's checks take a card's modules from
 * memory; ModuliScheda::leggi uses them when the context has them.
 */
#include "verify/CardModules.h"

#include "tables/TableSet.h"
#include "verify/CheckContext.h"
#include "verify/VerificaReport.h"

#include <QHash>

#include <algorithm>

QString codeHeading(const QString &cardHeading, const QString &code)
{
    // Heading "H" with code "C" gives "H codice rifiuto: C".
    return cardHeading + QStringLiteral(" codice rifiuto: ") + code;
}

namespace {

// Table and key names come from the table set, never from data; the texts are made
// once for each set.
struct SqlModuli
{
    QString moduli, operazioni, tuttiModuli, tutteOperazioni;
};

const SqlModuli &sqlModuli(const TableSet &tables)
{
    // Keyed by the module table's name, so each set's four texts are built on first use and reused
    // afterwards.
    static QHash<QString, SqlModuli> texts;
    auto text = texts.find(tables.moduli);
    if (text == texts.end()) {
        // The same column list feeds modulo in both module queries. The all-cards query puts the
        // card key in front of it, which is why the all-cards reader passes 1 as the first column.
        const QString columns = QStringLiteral("%1, tipoMod, rifCod, qtaMod, umiMod, qtaDep, umiDep, qta191, umi191")
                                    .arg(tables.chiave);
        text = texts.insert(tables.moduli,
            {QStringLiteral("SELECT %1 FROM %2 WHERE (%3 = ?) ORDER BY %4")
                 .arg(columns, tables.moduli, tables.scheda, tables.chiave),
             QStringLiteral("SELECT d.%1, d.Posizione, d.Codice, d.qta, d.Umi FROM %2 m "
                            "INNER JOIN %3 d ON d.%1 = m.%1 WHERE (m.%4 = ?) ORDER BY m.%1, d.%5")
                 .arg(tables.chiave, tables.moduli, tables.operazioni.table, tables.scheda,
                      tables.chiaveOperazioni),
             QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4").arg(tables.scheda, columns, tables.moduli, tables.chiave),
             QStringLiteral("SELECT %1, Posizione, Codice, qta, Umi FROM %2 ORDER BY %3")
                 .arg(tables.chiave, tables.operazioni.table, tables.chiaveOperazioni)});
    }
    return *text;
}

// A module of columns key, tipoMod, rifCod, qtaMod, umiMod, qtaDep, umiDep, qta191,
// umi191 from `first` on.
ModuloScheda modulo(const CheckRows &rs, int first)
{
    const auto col = [first](int c) { return first + c; };
    ModuloScheda m;
    m.id = intOf(rs, col(0));
    m.tipo = rs.whole(col(1)).value_or(0);
    m.codeOrder = rs.order(col(2));
    // A null code column leaves hasCode false and is told apart from an empty code.
    m.hasCode = !isNullField(rs, col(2));
    m.code = textOf(rs, col(2));
    m.qtaMod = kgOf(rs, col(3), col(4));
    m.qtaDep = kgOf(rs, col(5), col(6));
    m.qta191 = kgOf(rs, col(7), col(8));
    // The raw values keep the stored numbers next to their conversion to kilograms.
    m.rawMod = rs.raw(col(3));
    m.rawDep = rs.raw(col(5));
    m.raw191 = rs.raw(col(7));
    return m;
}

// An operation row of columns Posizione, Codice, qta, Umi from `first` on.
OperazioneModulo operazione(const CheckRows &rs, int first)
{
    return {intOf(rs, first), textOf(rs, first + 1), kgOf(rs, first + 2, first + 3), rs.raw(first + 2)};
}

} // namespace

ModuliScheda ModuliScheda::leggi(const CheckContext &ctx, const TableSet &tables, qint64 card)
{
    // A run that read every card answers from memory and skips both queries.
    if (ctx.moduli)
        return ctx.moduli->scheda(tables, card);
    ModuliScheda s;
    const SqlModuli &text = sqlModuli(tables);
    auto mods = ctx.open(text.moduli, card);
    for (; !mods.eof(); mods.moveNext())
        s.moduli.append(modulo(mods, 0));
    auto ops = ctx.open(text.operazioni, card);
    qsizetype module = 0;
    for (; !ops.eof(); ops.moveNext()) {
        const qint64 id = intOf(ops, 0);
        // Modules and rows both come in module-key order, so the index only moves forward. A row
        // whose module is not found ends the walk.
        while (module < s.moduli.size() && s.moduli.at(module).id != id)
            ++module;
        if (module == s.moduli.size())
            break; // both read in the order of the keys: none missed
        ModuloScheda &m = s.moduli[module];
        // The rows of each module are contiguous. For example, modules 5 and 7 with rows (5,a),
        // (7,b), (7,c) give module 5 first row 0 and count 1, and module 7 first row 1 and count
        // 2.
        if (m.operazioni == 0)
            m.primaOperazione = s.operazioni.size();
        ++m.operazioni;
        s.operazioni.append(operazione(ops, 1));
    }
    return s;
}

std::unordered_map<qint64, ModuliScheda> ModuliScheda::leggiTutte(db::Connection &cnn, const TableSet &tables)
{
    const SqlModuli &text = sqlModuli(tables);
    std::unordered_map<qint64, ModuliScheda> cards;
    // Each module's card and place in it, for the operation rows.
    std::unordered_map<qint64, std::pair<ModuliScheda *, qsizetype>> modules;
    CheckRows mods(cnn, text.tuttiModuli, {});
    for (; !mods.eof(); mods.moveNext()) {
        // Cards are created on the first module that names them. References to unordered_map
        // elements stay valid through rehashing, so the pointers kept below remain usable.
        ModuliScheda &card = cards[intOf(mods, 0)];
        card.moduli.append(modulo(mods, 1));
        // The module's index is kept instead of a pointer, since appending to the card's QList may
        // move its elements.
        modules.emplace(card.moduli.constLast().id, std::make_pair(&card, card.moduli.size() - 1));
    }
    // The rows in key order, kept by module until every one is read.
    std::unordered_map<qint64, QList<OperazioneModulo>> rows;
    CheckRows ops(cnn, text.tutteOperazioni, {});
    for (; !ops.eof(); ops.moveNext()) {
        const qint64 id = intOf(ops, 0);
        // Rows of modules that were not read are skipped.
        if (modules.contains(id))
            rows[id].append(operazione(ops, 1));
    }
    for (auto &[id, list] : rows) {
        const auto &[card, index] = modules.at(id);
        ModuloScheda &m = card->moduli[index];
        // Each module's rows are appended as one contiguous group. The groups follow the hash
        // map's order, which is why groups come in no order.
        m.primaOperazione = card->operazioni.size();
        m.operazioni = list.size();
        card->operazioni.append(list);
    }
    return cards;
}

QList<const ModuloScheda *> ModuliScheda::perCodice(qint64 tipo) const
{
    QList<const ModuloScheda *> list;
    for (const ModuloScheda &m : moduli)
        if (m.tipo == tipo)
            list.append(&m);
    // A stable sort keeps modules with equal codes in key order.
    std::stable_sort(list.begin(), list.end(),
                     [](const ModuloScheda *a, const ModuloScheda *b) { return a->codeOrder < b->codeOrder; });
    return list;
}

Kg controllaConferiti(const CheckContext &ctx, const ModuliScheda &scheda, const ModuliDR &moduli,
                      const QString &cardHeading, const DestinazioneDR &destinazione)
{
    VerificaReport &r = ctx.report;
    Kg total;
    QString code, previousCode;
    int number = 0;
    Kg quantity, destinations;
    const auto close = [&] {
        total += quantity;
        // Every module's quantity goes into the total, whether or not it is warned about.
        if (!fuoriTolleranza(quantity, destinations))
            return;
        r.segnalaAvviso(codeHeading(cardHeading, code) + QStringLiteral(" modulo ") + QString::fromLatin1(moduli.nome)
                        + QStringLiteral(" n. ") + QString::number(number));
        scriviRighe(r, {"la quantità conferita nell'anno dev'essere uguale alla somma",
                        "delle quantità conferite ripartite per destinazione del rifiuto."});
        confronto(r, "q.ta conferita", quantity, "Somma q.ta", destinations);
    };
    for (const ModuloScheda *m : scheda.perCodice(2)) {
        code = m->code;
        // With numbering per code, codes A, A, B get numbers 1, 2, 1. Without it they get 1, 2, 3.
        number = moduli.numeroPerCodice && code != previousCode ? 1 : number + 1;
        previousCode = code;
        quantity = m->qtaMod;
        // Each module's destination sum starts from zero.
        destinations = Kg();
        // A module without destination rows counts as one empty row.
        if (m->operazioni == 0 && destinazione)
            destinazione(0, QString(), Kg());
        for (const OperazioneModulo &o : scheda.operazioniDi(*m)) {
            destinations += o.qta;
            if (destinazione)
                destinazione(int(o.posizione), o.codice, o.qta);
        }
        close();
    }
    return total;
}

ModuliLetti::ModuliLetti(db::Connection &cnn)
{
    // The MG modules, for their operation rows.
    std::unordered_map<qint64, ModuliRif *> mg;
    // Special-waste modules are grouped by card key, rifID.
    CheckRows rs(cnn,
                 QStringLiteral("SELECT rifID, mrID, tipoMod, prvIstat, qtaMod, umiMod, qtaSmalt, umiSmalt, qtaDep, "
                                "umiDep, qta191, umi191 FROM ModRif ORDER BY mrID"),
                 {});
    for (; !rs.eof(); rs.moveNext()) {
        ModuliRif &card = m_rif[intOf(rs, 0)];
        // Only modules for which aggiungiModulo returns true are recorded for their RecRif rows.
        // Rows of any other module are skipped below.
        if (card.aggiungiModulo(rs, 1))
            mg.emplace(intOf(rs, 1), &card);
    }
    CheckRows ops(cnn, QStringLiteral("SELECT mrID, rrID, Posizione, Codice, qta, Umi FROM RecRif ORDER BY rrID"), {});
    for (; !ops.eof(); ops.moveNext()) {
        const qint64 mrID = intOf(ops, 0);
        const auto module = mg.find(mrID);
        if (module != mg.end())
            module->second->aggiungiOperazione(mrID, ops, 1);
    }
    // INT modules are read without order and grouped by intID.
    CheckRows intMods(cnn, QStringLiteral("SELECT intID, tipoMod, qtaMod, umiMod FROM ModInt"), {});
    for (; !intMods.eof(); intMods.moveNext())
        m_int[intOf(intMods, 0)].aggiungiModulo(intMods, 1);
    // Vehicle and WEEE sets are stored under their module table's name, which scheda looks up. The
    // special-waste set is not stored there.
    for (const Comunicazione c : {Comunicazione::Veicoli, Comunicazione::Raee})
        m_schede.emplace(tableSet(c).moduli, ModuliScheda::leggiTutte(cnn, tableSet(c)));
}

const ModuliRif &ModuliLetti::rif(qint64 rifID) const
{
    // A card without modules gets one shared empty value, so the returned reference stays valid.
    static const ModuliRif none;
    const auto found = m_rif.find(rifID);
    return found == m_rif.end() ? none : found->second;
}

ModuliInt ModuliLetti::intermediazione(qint64 intID) const
{
    const auto found = m_int.find(intID);
    // Returned by value, so a missing card gets a fresh empty value.
    return found == m_int.end() ? ModuliInt() : found->second;
}

const ModuliScheda &ModuliLetti::scheda(const TableSet &tables, qint64 card) const
{
    static const ModuliScheda none;
    const auto set = m_schede.find(tables.moduli);
    // A set that was not read, such as the special-waste one, gives the empty value, just like a
    // card without modules.
    if (set == m_schede.end())
        return none;
    const auto found = set->second.find(card);
    return found == set->second.end() ? none : found->second;
}
