#pragma once

#include <QRect>

class QAbstractScrollArea;
class QWidget;

namespace ui {

// Fits a dialog into the screen's working area now: one larger than the area gets
// scroll bars (its controls move into a scrolled page of the dialog's size, and the
// control that takes the focus is brought into view) and a size that fits; then its
// frame is moved onto the area. Call it where the dialog is shown, once it is placed.
void fitOnScreen(QWidget *dialog);

// Does the same each time the dialog is shown (for dialogs placed by Qt).
void keepOnScreen(QWidget *dialog);

// Scrolls `area` so that `widget`, inside its view, shows whole (as much of it as
// fits, from its top left corner); nothing for a widget outside the view.
void showInScrollArea(QAbstractScrollArea *area, QWidget *widget);

// The working area dialogs are fitted into; an invalid one gives the screen's back.
void setWorkingArea(const QRect &area);

} // namespace ui
