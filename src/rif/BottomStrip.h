#pragma once

class zebButton;

// Where the bottom strip puts "Nuova scheda", "Elimina scheda" and "Chiudi" for an
// inner width W, the save button's left L and width B (twips): G = (W - 2L - 4B)
// rounded, then divided by 3 without remainder.
struct StripLayout
{
    int nuova = 0;
    int elimina = 0;
    int chiudi = 0;
};
StripLayout stripLayout(double innerWidth, int left, int buttonWidth, int closeWidth);

// Spreads the four buttons of a bottom strip `innerWidth` twips wide: the save button
// keeps its margin, "Chiudi" takes the same margin on the right, the other two share
// the gaps.
void spaziaStriscia(int innerWidth, zebButton *salva, zebButton *nuova, zebButton *elimina, zebButton *chiudi);
