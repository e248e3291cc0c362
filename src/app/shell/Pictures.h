#pragma once

#include <QPixmap>

// The shell's own drawn pictures.
namespace pictures {

QPixmap folder32();   // "Sfoglia"
QPixmap unlink16();   // "Rimuovi collegamento"
QPixmap save16();     // "Registra"
QPixmap close16();    // "Chiudi"

} // namespace pictures
