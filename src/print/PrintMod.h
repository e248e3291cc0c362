#pragma once

#include "pdf/clsPDFCreator.h"
#include "platform/text/ErrorInfo.h"

#include <QString>

#include <memory>

// Declaration printing: one print run writes one PDF document through clsPDFCreator
// and hands it, complete and valid, to the desktop's viewer.
//
// A run is synchronous. The section flags are a text of digits, one per position of
// the section table; the section at position p (1..16) prints when its character is
// a digit other than 0. Sections always print in table order:
//   1 SA1   2 SA-AUT   3 RIF   4 INT   5 AUT   6 ROT   7 FRA   8 TRA-RAEE   9 CR-RAEE
//
// A page printer (see PagePrinter) begins and ends its own pages through the page
// frame of PrintDraw.h; no page is open when it is called or when it returns. It reads
// the database through apriRs/contaRecord (PrintData.h): a failing query records the
// run error and the printer returns at once. After each section the run stops on a
// run error or a write error of the writer: the document is given up (its file
// removed), the error (context "Stampa") is handed up (notice::error), no viewer is
// started. Messages go up the same way (app/core/Notices.h).
namespace PrintMod {

// Module state of the current run (one set for the program; each run overwrites it).
extern std::unique_ptr<clsPDFCreator> prnPdf; // the document being written
extern QString prnFile;    // its full path
extern int prnSaID;        // saID of the declaration being printed
extern QString prnCodFisc; // its tax code
extern int prnAnno;        // declaration year
extern float prnY;         // base y (cm) of the block being drawn
extern int prnCCIAA;       // chamber of the list; 0 all

// What a run takes from its surroundings. `pdf` gives the writer's clock, random digit,
// output folder (default the executable's folder) and output wrapper. The viewer is
// notice::document, mostraDocumento in the program (tests install the recorder of
// ui::openDocument).
struct PrintEnvironment
{
    PdfEnvironment pdf;
};
void setPrintEnvironment(PrintEnvironment environment);
const PrintEnvironment &printEnvironment();

// Prints the sections of `flags` of one declaration and shows the document.
void stampaDichiarazione(int saID, const QString &codFisc, const QString &flags);
// Prints the list of the declarations of the chamber of province `cciaa` (0 all).
void stampaElenco(int cciaa);

// Opens the document of a declaration: older declaration documents removed, the
// default file name, the five fonts and the four header form objects. False (the
// writer released, the error shown) when the file cannot be created.
bool iniziaStampa(int saID, const QString &codFisc);
// Closes the document and shows it. A document without pages is given up with
// "Nessun dato da stampare per le sezioni selezionate!"; a failed write is shown
// as an error. The writer is released in every case.
void chiudiStampa();

// Section table. A page printer draws its section of the declaration prnSaID.
using PagePrinter = void (*)();
constexpr int SectionCount = 16;
// The printer at `position` (1..16); null where the position prints nothing.
PagePrinter sectionPrinter(int position);
// Installs `printer` at `position`; returns the one it replaces.
PagePrinter setSectionPrinter(int position, PagePrinter printer);

// Run error: the first failure of a query or step of the current run.
void failRun(const ErrorInfo &error);
bool runFailed();
const ErrorInfo &runError();

} // namespace PrintMod
