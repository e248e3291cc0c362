#pragma once

#include <functional>

class QWidget;

// Form ids (formAttivo values).
namespace FormId {
enum : int {
    SA1 = 1, SA_AUT = 2, RIF = 3, INT = 4, AUT = 5, ROT = 6, FRA = 7, TRA = 8, CR = 9, ExpList = 10,
    Logo = 100, Verifica = 101, Connetti = 102, Registra = 103, Export = 104, Importa = 105,
    ImportAnag = 106, PrnDich = 107, PrnList = 108, InfoForm = 200,
    // Pick lists and other dialogs reached through the broker.
    Anagrafiche = 301, ListDic = 302, ListMod = 303, ListRegCE = 304, ListAtt = 305, Riepilogo = 306,
};
}

// Makes the form with the given id, a child of `parent` (working forms) or a dialog
// over it. Each subsystem's library registers its forms at start-up, so lower layers
// never depend on higher ones; an id without a factory opens nothing.
using FormFactory = std::function<QWidget *(QWidget *parent)>;
void registerForm(int id, FormFactory factory);
bool hasForm(int id);
// Forgets every factory, of the forms and of the docked forms, as before the first
// registration.
void unregisterForms();
// Creates and shows the form: a working form modeless in its sub-window of the main
// window's client area (FormWindow), a dialog modally (returns once it has closed).
// Null when no factory exists.
QWidget *showForm(int id);

// The loaded forms, in load order (the main window is not among them).
void formLoaded(QWidget *form);
int loadedFormCount();

// Unloads every loaded form, last first, without save prompts: with unload mode 1
// for cambiaForm, 4 when the main window closes.
void unloadAllForms(int unloadMode = 1);
// Closes what is open before another working form or a dialog opens. An id without
// a factory closes nothing and gives false.
bool cambiaForm(int id);
// Before the user closes every loaded form (closing the program): the control that
// has the focus validates the value the user is typing in it (a refused one stops
// here, with its message), then the forms, last loaded first, ask their closing
// question for unsaved changes. False when one of them stays (Cancel, or a save
// that failed): every form, formAttivo included, stays as it was.
bool confermaChiusura();
// The same before a switch the user asks for (a menu item or its key), when
// cambiaForm(id) closes forms. The program's own switches call cambiaForm alone
// and close silently.
bool confermaCambioForm(int id);
// Shows the home screen again unless cambiaForm is closing every form.
void mostraLogo();
