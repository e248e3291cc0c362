#pragma once

#include "platform/text/ErrorInfo.h"
#include "vfu/ModuleFamily.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
}

// The entries of a module form's waste-code list: the card's codes (list A) merged
// with the codes that have modules of the form's kind (list B), in code order.
namespace modulelist {

// Pictures of img16: codes with modules the card holds, and codes with modules only.
constexpr int ConModuli = 20, SoloModuli = 21;

struct Entry
{
    QString code;
    QString description;  // "" for a null one
    int picture = 0;
};

// A row of list A (code, description) or list B (code, description, quantity total).
struct Row
{
    QVariant code;
    QVariant description;
    QVariant total;
};

struct Query
{
    QString sql;
    QVariantList params;
};

// The card's codes: every code on the card, or (ticked) the card's whole code list.
Query listaScheda(Comunicazione c, bool tutti, qint64 card, int codeList);
// The codes that have modules of kind `tipoMod`, with the card's total for each.
Query listaModuli(Comunicazione c, qint64 card, int tipoMod);
// The received-waste forms: the codes the card received, and the codes with modules.
Query listaRicevuti(Comunicazione c, qint64 card);
Query moduliPerCodice(Comunicazione c, qint64 card, int tipoMod);

// A and B walked together by code. A code of both takes its picture from B's total:
// on a vehicle card 21 when the total is null, else 20; on a WEEE card 20 when the
// total (null as 0) is not zero, else 21. A code of B only has 21; of A only, none.
// Rows with a null code are skipped; a code met again gives no second entry.
QList<Entry> merge(const QList<Row> &a, const QList<Row> &b, Comunicazione c);

// The received codes (no picture), each code with modules marked 20; the codes with
// modules that the card did not receive follow at the end with picture 21 and the
// tag of a missing code.
QList<Entry> mergeRicevuti(const QList<Row> &ricevuti, const QList<Row> &conModuli);
extern const QString RifiutoNonTrovato;

// Reads the rows of a query, three columns at most; false with the reason on error.
bool read(db::Connection &cnn, const Query &q, QList<Row> &rows, ErrorInfo *error = nullptr);

} // namespace modulelist
