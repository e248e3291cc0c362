#pragma once

#include <QString>

// The communications a declaration holds cards of: special waste, vehicles, WEEE.
enum class Comunicazione { Rifiuti, Veicoli, Raee };

// Where a module's operation rows live: a table of rows (Posizione, Codice, qta, Umi)
// under the module's key.
struct OperationTable
{
    QString table;      // "RecRif", "RecModVfu", "RecModRaee"
    QString parentKey;  // "mrID", "mvID", "msrID"
    QString key;        // the rows' own: "rrID", "rmvID", "rmrID"
};

// The tables of one communication's cards, with their keys. A vehicle or WEEE card
// lists its waste codes in rows of its own and hangs its modules under the card; a
// special-waste card is one code, its rows table is empty.
struct TableSet
{
    QString schede;            // the cards: "SezRif", "SezVfu", "SezRaee"
    QString scheda;            // their key, also in the rows and modules: "rifID", "vfuID", "srID"
    QString righeScheda;       // the card's waste rows: "", "RecVfu", "RecRaee"
    QString chiaveRigheScheda; // their key: "", "rvID", "rsrID"
    QString moduli;            // "ModRif", "ModVfu", "ModRaee"
    QString chiave;            // their key: "mrID", "mvID", "msrID"
    OperationTable operazioni; // the modules' operation rows
    QString chiaveOperazioni;  // their key: "rrID", "rmvID", "rmrID"
};

const TableSet &tableSet(Comunicazione comunicazione);
