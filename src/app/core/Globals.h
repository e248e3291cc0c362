#pragma once

class QWidget;

// Program-wide state shared by the forms.
extern bool modoSviluppo;   // development mode
extern int filtroRifiuto;   // waste-code filter level: 0, 2 or 4
extern int formAttivo;      // id of the active form
extern int chiusuraForm;    // 2 while cambiaForm unloads every form
extern int idSchedaPadre;   // card key handed to its module forms
extern int tipoSchedaPadre; // card's code list
extern int moduloAperto;    // module or list a card has open; 0 none

// The client area of the main window, where working forms are placed.
extern QWidget *mainClient;
