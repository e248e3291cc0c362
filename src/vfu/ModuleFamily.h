#pragma once

#include "tables/TableSet.h"

#include <QString>
#include <QStringList>

// The module forms of the vehicle and WEEE cards share one frame: the waste-code
// list `cmbRif` with the "Tutti i CER" box `chkAll` above the module, the hand-over
// from the card below which it opens, and the close question. A family row says
// what differs between the forms.

struct ModuleFamily
{
    QString form;       // "TE_VEIC", ...
    QString caption;    // title strip and window caption
    Comunicazione comunicazione;
    int tipoMod;        // ModVfu / ModRaee.tipoMod
    // The received-waste forms list the card's received codes only, have no box
    // and disable their controls only when the list is empty.
    bool ricevuti;
    // Set into moduloAperto when the form loads (the MG forms); 0 leaves it.
    int moduloAperto;
    QString descrizione;     // the description box, "zbtRif" or "zbt(3)"
    QString salva;           // the save button, the module's modified flag
    QStringList comandi;     // the controls switched with the list, cmbRif first
};

// The family row of a module form by its name; nullptr for an unknown name.
const ModuleFamily *moduleFamily(const QString &form);

// The picture a code's entry takes when its first module is saved: 20 when the card
// holds the code (a vehicle card any row of it; a WEEE card a first row, by
// Posizione, above 0), else 21. Errors count as "not held".
int immagineCodice(Comunicazione comunicazione, qint64 idScheda, const QString &codice);
