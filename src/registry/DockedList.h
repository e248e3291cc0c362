#pragma once

#include <QSize>

class QWidget;
class fndBar;
class tbButton;

// The layout the docked lists (the list of cards, the waste-code tree) share: the form
// fills the frame dock() placed it in, "Chiudi" stands as far from the right edge as
// "Seleziona" from the left, and the find bar reaches "Chiudi". Returns the form's
// inner size in twips.
QSize disponiListaAgganciata(QWidget *form, tbButton *seleziona, fndBar *trova, tbButton *chiudi);
