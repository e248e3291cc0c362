/*
 * Spreads the four buttons of a card's bottom strip. stripLayout computes the left edges from the
 * inner width and the save button's margin and width, and spaziaStriscia moves the buttons there.
 */
#include "rif/BottomStrip.h"

#include "controls/zebButton/zebButton.h"

#include <cmath>

StripLayout stripLayout(double innerWidth, int left, int buttonWidth, int closeWidth)
{
    // For W = 10000, L = 120 and B = 1500: 10000 - 240 - 6000 = 3760, and 3760 / 3 gives G = 1253.
    // That puts nuova at 2873 and elimina at 5626.
    const int g = int(std::lround(innerWidth - 2.0 * left - 4.0 * buttonWidth)) / 3;
    StripLayout s;
    s.nuova = left + buttonWidth + g;
    s.elimina = left + 2 * (buttonWidth + g);
    // "Chiudi" ends at the same distance L from the right edge: for W = 10000, L = 120 and a
    // 1500-wide close button, it starts at 8380.
    s.chiudi = int(std::lround(innerWidth)) - closeWidth - left;
    return s;
}

void spaziaStriscia(int innerWidth, zebButton *salva, zebButton *nuova, zebButton *elimina, zebButton *chiudi)
{
    const StripLayout s = stripLayout(innerWidth, salva->Left(), salva->Width(), chiudi->Width());
    nuova->setLeft(s.nuova);
    elimina->setLeft(s.elimina);
    chiudi->setLeft(s.chiudi);
}
