#pragma once

#include <QString>

namespace db {
class Connection;
}

// The picture of the first module of a waste code in the WEEE module forms (TE-RAEE,
// MG-RAEE, DR-RAEE): 20 when the card's first RecRaee row of the code, taken in the
// order Posizione, rsrID, holds a quantity above 0; 21 when it holds 0 or none, or
// the card has no row of the code.
int immaginePrimoModulo(db::Connection &cnn, qint64 srID, const QString &rifCod);
