#include "app/core/Globals.h"

class ModalClass;

bool modoSviluppo = false;
int filtroRifiuto = 0;
int formAttivo = 0;
int chiusuraForm = 0;
int idSchedaPadre = 0;
int tipoSchedaPadre = 0;
int moduloAperto = 0;
QWidget *mainClient = nullptr;
// Declared in ModalClass.h; a pointer the parts without widgets hand results through.
ModalClass *modalClass = nullptr;
