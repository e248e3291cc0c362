#pragma once

#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

// Rows of a block whose base is prnY: row n lies at prnY - rowHeight * n. Labels in
// Times (Fnt1 or Fnt2), values in Courier bold 10 (Fnt0).
namespace PrintMod::rows {

inline void etichetta(const QString &text, int row, float x, float size = 8, const QString &font = Fnt1,
                      float rowHeight = 0.5f, int alignment = 0)
{
    float y = 0;
    scriviEtichetta(text, y, x, font, size, row, rowHeight, alignment);
}

inline void valore(const QVariant &value, int row, float x, int alignment = 0, float rowHeight = 0.5f)
{
    float y = 0;
    scriviValore(value, y, x, Fnt0, 10, row, rowHeight, alignment);
}

// A label or value at an absolute y.
inline void etichettaA(const QString &text, float y, float x, float size = 8, const QString &font = Fnt1)
{
    scriviEtichetta(text, y, x, font, size);
}

inline void valoreA(const QVariant &value, float y, float x, int alignment = 0)
{
    scriviValore(value, y, x, Fnt0, 10, 0, 0, alignment);
}

// A box 18 wide from x 1.5 with its lower edge at y.
inline void riquadro(float y, float height)
{
    disegnaRiquadro(y, height, 18, 1.5f);
}

// Address of the counterparty below base `base`: province, municipality, street and
// number, postcode (rows 2 to 6).
inline void indirizzo(const db::Recordset &rs, float base)
{
    prnY = base;
    etichetta(QStringLiteral("Provincia"), 2, 1.6f);
    valore(rs.value(QStringLiteral("prvDesc")), 2, 4.5f);
    etichetta(QStringLiteral("Comune"), 3, 1.6f);
    valore(rs.value(QStringLiteral("comDesc")), 3, 4.5f);
    etichetta(QStringLiteral("Via"), 4, 1.6f);
    etichetta(QStringLiteral("N. Civico"), 4, 16);
    valore(rs.value(QStringLiteral("via")), 5, 1.6f);
    valore(rs.value(QStringLiteral("civico")), 5, 16);
    etichetta(QStringLiteral("C.A.P."), 6, 1.6f);
    valore(rs.value(QStringLiteral("cap")), 6, 3.5f);
}

// Country and regulation code below base `base`, rows 0.6 apart.
inline void estero(const db::Recordset &rs, float base, float xTitolo, const QString &titolo,
                   const QString &paese, const QString &font)
{
    prnY = base;
    etichetta(titolo, 1, xTitolo, 8, font, 0.6f);
    etichetta(paese, 2, 2.2f, 8, font, 0.6f);
    valore(rs.value(QStringLiteral("nazDesc")), 2, 8, 0, 0.6f);
    etichetta(QStringLiteral("Codice Regolamento (CE) 1013/2006"), 3, 2.2f, 8, Fnt1, 0.6f);
    valore(rs.value(QStringLiteral("regCE")), 3, 8, 0, 0.6f);
}

} // namespace PrintMod::rows
