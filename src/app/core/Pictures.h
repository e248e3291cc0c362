#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn in code, and the main window's image lists by number.
namespace pictures {

QPixmap folder32();   // "Sfoglia"
QPixmap unlink16();   // "Rimuovi collegamento"
QPixmap save16();     // "Registra"
QPixmap close16();    // "Chiudi"

QPixmap emblem(int size);       // the program's emblem: window icon, home screen, about box
QPixmap declaration(int size);  // a declaration sheet
QPixmap wasteBin(int size);     // a waste bin with the recycling mark

// 16-pixel button pictures, 1-based: 2 close, 3 firm registry, 4 list of modules,
// 5 list / regulation codes, 6 save, 7 delete, 8 import, 9 select, 10 edit, 15 new,
// 16 new declaration, 17 summary, 18 previous year, 19 tree, 20 and 21 the marks of
// the waste codes with modules. A null picture for any other number.
QPixmap img16(int n);
// The window icon of the working form with id 1 to 10; null for any other id.
QPixmap imgMenu(int formId);
// 32-pixel pictures: 1 the folder ("Sfoglia"); null for any other number.
QPixmap img32(int n);

// The pictures a form definition may name, each by a resource path such as
// ":/pictures/salva.png", in the order the design tool lists them.
struct Named
{
    QString path;
    QString description; // Italian, for the design tool
};
QList<Named> catalogue();
// The picture `path` names; null when it names none of the catalogue.
QPixmap byPath(const QString &path);

} // namespace pictures
