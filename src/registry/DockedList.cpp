/*
 * Lays out a docked list inside its frame and returns the form's size in twips.
 */
#include "registry/DockedList.h"

#include "app/core/FormWindow.h"
#include "controls/zebModule/zebModule.h"
#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"

QSize disponiListaAgganciata(QWidget *form, tbButton *seleziona, fndBar *trova, tbButton *chiudi)
{
    const FormWindow *frame = FormWindow::of(form);
    const QMargins edge = frame->contentsMargins();
    form->resize(frame->width() - edge.left() - edge.right(),
                 frame->height() - frame->captionHeight() - frame->borderHeight());
    // Widths of controls are kept in twips, so the pixel width is converted with twipsPerPixelX.
    const int scaleWidth = form->width() * twipsPerPixelX;
    // For example, with "Seleziona" at Left 120, a scale width of 9000 and "Chiudi" 1000 wide,
    // Left becomes 7880, leaving a 120 gap on the right.
    chiudi->setLeft(scaleWidth - seleziona->Left() - chiudi->Width());
    trova->setWidth(chiudi->Left() - trova->Left());
    return {scaleWidth, form->height() * twipsPerPixelY};
}
