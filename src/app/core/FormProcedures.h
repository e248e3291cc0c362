#pragma once

#include <QString>

class QTreeWidget;
class QWidget;

// Small procedures the forms share.

// Enter (13) becomes 0 and a queued Tab moves to the next control.
void enterToTab(int &keyCode);
// Centres a child form (its frame, when it has one) in the main window's client area.
void centerForm(QWidget *form);
// "Elimino <what>" / "sei sicuro?", No as the default; true on Yes.
bool confermaElimina(const QString &what);
// The save prompt of a form being closed. Asks only when modified and closed by the
// user or the form itself (unload mode 0 or 1) while no cambiaForm is running.
// Yes gives true; Cancel sets `cancel`. Given the form, a value the user is typing
// in its focused control counts as a change: Yes first takes it (the control
// validates; a refused value sets `cancel`, with its message), Cancel goes back to
// it, No drops it.
bool chiediSalvaChiusura(bool &cancel, int unloadMode, bool modified, const QString &prompt,
                         const QWidget *form = nullptr);
// The same question before leaving a changed record.
bool chiediSalva(bool &cancel, bool modified, const QString &prompt, const QWidget *form = nullptr);
// A control whose value never marks its form: what is typed there asks nothing.
void nonSegnaModifica(QWidget *control);
// A button without validation of `form` that opened nothing: the value the user was
// typing goes back into its control as typed, unchecked, the cursor there.
void riprendiModifica(const QWidget *form);
// Fits column `column` (1-based) of a report list so that the columns fill its width,
// allowing for the vertical scroll bar. `visibleRows` 0 means unknown: it is measured
// and returned; otherwise the column is refitted only when the scroll bar comes or goes.
int adattaColonna(QTreeWidget *list, int column, int visibleRows, bool itemAdded, int columns);
