#pragma once

#include <QString>

// What sets the three vehicle cards apart: one row per kind, AUT, ROT and FRA.
struct VfuKind
{
    int formId;        // FormId::AUT, ROT, FRA
    int vfuTipo;       // SezVfu.vfuTipo: 1, 2, 3
    int codType;       // Codici.codType of the grid rows, handed on as tipoSchedaPadre
    const char *form;  // form definition
    QString caption;   // window caption, also the subject of the delete question
    int boxes;         // quantity boxes zbt(0) .. zbt(boxes - 1), each with kgt(i)
    // AUT: the received grid's second and third rows hold qtaPre80 / qtaPost80.
    bool productionYearRows;
};

// The kind of form id AUT, ROT or FRA; nullptr for any other id.
const VfuKind *vfuKind(int formId);
