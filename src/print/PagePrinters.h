#pragma once

// Page printers of the section table and the list (see PrintMod.h for the contract).
namespace PrintMod {

// SA1 registry section: one page.
void stampaSA1();
// SA-AUT authorisations: one page.
void stampaSaAut();
// The list of declarations of prnCCIAA (0 all), fifteen a page.
void stampaElencoDichiarazioni();

} // namespace PrintMod
