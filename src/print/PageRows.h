#pragma once

#include "print/PrintDraw.h"
#include "print/PrintMod.h"

#include <QString>
#include <QVariant>

// Rows of a block whose base is prnY: row n lies at prnY - rowHeight * n. Labels in
// Times (Fnt1 or Fnt2), values in Courier bold 10 (Fnt0).
namespace PrintMod::rows {

inline void etichetta(const QString &text, int row, float x, float size = 8, const QString &font = Fnt1,
                      float rowHeight = 0.5f)
{
    float y = 0;
    scriviEtichetta(text, y, x, font, size, row, rowHeight);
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

} // namespace PrintMod::rows
