#pragma once

#include "verify/Kg.h"

#include <QList>
#include <QString>

#include <utility>

class CheckRows;
struct CheckContext;

// Module totals of one RIF card, in kilograms.
struct TotaliRif
{
    Kg rt;          // RT modules
    Kg dr;          // DR modules, Italian and foreign
    Kg re;          // RE modules
    Kg mgRecupero;  // MG rows in position 1 other than "R0"
    Kg mgSmalt;     // MG rows in any other position, plus qtaDep and qta191
    Kg mgR0;        // the MG "R0" row
    Kg mgGiacenza;  // qtaMod of the MG module
    Kg mgStock() const { return mgR0 + mgGiacenza; }
};

// What the modules of one RIF card add up to, built from its module rows in key
// order and their MG operation rows; also its foreign DR modules whose split differs.
struct ModuliRif
{
    struct DrDiverso
    {
        int numero = 0; // among the card's DR modules
        Kg conferita, split;
    };
    TotaliRif totali;
    int drCount = 0;
    QList<DrDiverso> drDiversi;
    // The (module, row) keys of the "R0" row in totali.mgR0: the last one counts.
    std::pair<qint64, qint64> chiaveR0{-1, -1};

    // A module row of columns mrID, tipoMod, prvIstat, qtaMod, umiMod, qtaSmalt,
    // umiSmalt, qtaDep, umiDep, qta191, umi191 from `first` on; true for an MG module.
    bool aggiungiModulo(const CheckRows &rs, int first);
    // An operation row of MG module mrID: rrID, Posizione, Codice, qta, Umi from `first` on.
    void aggiungiOperazione(qint64 mrID, const CheckRows &rs, int first);
};

// The UO and UD module totals of one INT card.
struct ModuliInt
{
    Kg uo, ud;
    // A module row of columns tipoMod, qtaMod, umiMod from `first` on.
    void aggiungiModulo(const CheckRows &rs, int first);
};

// The special-waste checks of the current declaration: every RIF card against
// itself and its modules, every INT card against its UO and UD modules. Each clears
// the only-registry flag when the declaration has a card of its kind.
void controllaRif(const CheckContext &ctx);
void controllaInt(const CheckContext &ctx);

// The module totals of a card: those read for the run, else by the card's own queries.
ModuliRif sommaModuliRif(const CheckContext &ctx, qint64 rifID);
ModuliInt sommaModuliInt(const CheckContext &ctx, qint64 intID);
