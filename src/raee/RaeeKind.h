#pragma once

#include <QString>

// What sets the two WEEE cards apart: one row per card type, TRA and CR.
struct RaeeKind
{
    int formId;          // FormId::TRA, CR
    int srTipo;          // SezRaee.srTipo: 1, 2
    int codType;         // Codici.codType of the grid rows, handed on as tipoSchedaPadre
    const char *form;    // form definition
    QString caption;     // window caption, also the subject of the delete question
    int grids;           // TRA: received zbg(0) and produced zbg(1); CR: the one zbg
    int soglia;          // a row id leaving more than this by 100 may be removed
    bool titoliCentrati; // headings at x00 centred
    // Module buttons: zbb index and the docked code of its form (31 RT, 32 DR, 33 TE, 34 MG).
    int primoModulo;     // zbb index of the first module button
    int primoCodice;     // its docked code
    int pulsanteMG;      // zbb index of "Moduli MG-RAEE"
    bool attivita;       // optAtt "Si"/"No" in srUL, which also switches "Moduli MG-RAEE"

    int ultimoModulo() const { return pulsanteMG; }
    int codiceModulo(int index) const { return primoCodice + index - primoModulo; }
};

// The kind of form id TRA or CR; nullptr for any other id.
const RaeeKind *raeeKind(int formId);
