#pragma once

#include "verify/CheckContext.h"
#include "verify/Kg.h"
#include "verify/RifChecks.h"

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <span>
#include <unordered_map>

struct TableSet;

// The heading of a vehicle or WEEE card's entry about one of its waste codes.
QString codeHeading(const QString &cardHeading, const QString &code);

// What tells the DR modules of one kind of card apart: the name a warning gives them
// ("DR-VEIC", "DR-RAEE") and whether their number starts again at 1 with each new
// waste code, or runs on over the whole card.
struct ModuliDR
{
    const char *nome;
    bool numeroPerCodice;
};

// A destination row of a DR module: Posizione (1 recovery, else disposal), the
// operation's code and its quantity in kilograms.
using DestinazioneDR = std::function<void(int posizione, const QString &codice, Kg qta)>;

// A module of a vehicle or WEEE card, as the checks read it.
struct ModuloScheda
{
    qint64 id = 0;
    qint64 tipo = 0; // its kind; 0 unless stored as a whole number
    SqlOrder codeOrder;
    bool hasCode = false;
    QString code;
    Kg qtaMod, qtaDep, qta191;  // in kilograms
    Kg rawMod, rawDep, raw191;  // as stored
    qsizetype primaOperazione = 0, operazioni = 0; // its rows in ModuliScheda::operazioni
};

// An operation row of a module.
struct OperazioneModulo
{
    qint64 posizione = 0; // 0 when missing
    QString codice;
    Kg qta; // in kilograms
    Kg raw; // as stored
};

// The modules of one vehicle or WEEE card with their operation rows, read once for
// all the card's checks: two queries in place of one for each check.
struct ModuliScheda
{
    QList<ModuloScheda> moduli;           // by key
    QList<OperazioneModulo> operazioni;   // grouped by module, by key within a group; groups in no order

    // The card's modules: those read for the run, else by the card's own queries.
    static ModuliScheda leggi(const CheckContext &ctx, const TableSet &tables, qint64 card);
    // Every card's of the database, by card key.
    static std::unordered_map<qint64, ModuliScheda> leggiTutte(db::Connection &cnn, const TableSet &tables);
    // The operation rows of one of the modules.
    std::span<const OperazioneModulo> operazioniDi(const ModuloScheda &m) const
    {
        return {operazioni.constData() + m.primaOperazione, size_t(m.operazioni)};
    }
    // The modules of a kind in code order (the codes' bytes, no code first), then by key.
    QList<const ModuloScheda *> perCodice(qint64 tipo) const;
};

// Each DR module of a card, by code, against the sum of its destination rows: beyond
// tolerance a warning under the code's heading and the module's number. Returns the
// modules' total; `destinazione`, when given, sees every destination row.
Kg controllaConferiti(const CheckContext &ctx, const ModuliScheda &scheda, const ModuliDR &moduli,
                      const QString &cardHeading, const DestinazioneDR &destinazione = {});

// The modules of every card of the database, each table read once in key order: for
// a run over most declarations, where that costs less than the queries of each card.
class ModuliLetti
{
public:
    // Throws CheckFailure.
    explicit ModuliLetti(db::Connection &cnn);
    // A card's modules or their totals (none for a card without modules).
    const ModuliRif &rif(qint64 rifID) const;
    ModuliInt intermediazione(qint64 intID) const;
    const ModuliScheda &scheda(const TableSet &tables, qint64 card) const;

private:
    std::unordered_map<qint64, ModuliRif> m_rif;
    std::unordered_map<qint64, ModuliInt> m_int;
    // By the modules' table of the card's set.
    std::map<QString, std::unordered_map<qint64, ModuliScheda>> m_schede;
};
