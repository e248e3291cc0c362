#pragma once

#include <QPixmap>

// The shell's own drawn pictures.
namespace pictures {

QPixmap folder32();   // "Sfoglia"
QPixmap unlink16();   // "Rimuovi collegamento"
QPixmap save16();     // "Registra"
QPixmap close16();    // "Chiudi"

QPixmap emblem(int size);       // the program's emblem: window icon, home screen, about box
QPixmap declaration(int size);  // a declaration sheet
QPixmap wasteBin(int size);     // a waste bin with the recycling mark

} // namespace pictures
