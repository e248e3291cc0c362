#pragma once

#include <QString>
#include <QVariant>

// Page printers of the section table and the list (see PrintMod.h for the contract).
namespace PrintMod {

// SA1 registry section: one page.
void stampaSA1();
// SA-AUT authorisations: one page.
void stampaSaAut();
// The list of declarations of prnCCIAA (0 all), fifteen a page.
void stampaElencoDichiarazioni();

// RIF cards in waste-code order, numbered 0001 on; after each card page its RT-SP,
// TE-SP, MG-SP, DR-SP and RE-SP pages.
void stampaRif();
// The module pages of one RIF card (key, card number, waste code); each kind numbers
// its pages from 00001. TE-SP holds ten transporters a page.
void stampaRtSp(int rifID, const int &numeroScheda, const QString &rifCod);
void stampaDrSp(int rifID, const int &numeroScheda, const QString &rifCod);
void stampaTeSp(int rifID, const int &numeroScheda, const QString &rifCod);
void stampaReSp(int rifID, const int &numeroScheda, const QString &rifCod);

// Module queries of the MG pages, with the values they bind in order:
//   QueryMgSp   rifID
//   QueryMgVeic saID, vfuTipo, rifCod
//   QueryMgRaee srRAEE, saID, srTipo, rifCod
// One row per operation row of the module (a single row with null operation columns
// for a module without any); none when the module does not exist.
extern const QString QueryMgSp;
extern const QString QueryMgVeic;
extern const QString QueryMgRaee;
// Families of the MG pages.
enum FamigliaMg { MgSp = 0, MgVeic = 1, MgRaee = 2 };
// One MG module on one page, or two when it holds disposal and article-191 data.
// `numero` is the card number (MG-SP) or the module number (MG-VEIC, MG-RAEE);
// `riferimento` the vehicle card kind or the WEEE category (unused for MG-SP).
void stampaModuloMg(int chiave, int numero, const QString &rifCod, const QString &sql, const QVariantList &params,
                    int famiglia, int riferimento);
// Headings of the MG pages on the open page: bands, identification rows, footer
// ("MG-SP", or "MG-SP 1/2" for page 1 of 2); prnY is left at 24.
void intestaMgSp(int numero, const QString &rifCod, int pagina);
void intestaMgVeic(int numero, const QString &rifCod, int tipo, int pagina);
void intestaMgRaee(int numero, const QString &rifCod, int categoria, int pagina);

// INT cards with their UO and UD pages (four units a page).
void stampaInt();
void stampaUo(int intID, const int &numeroScheda, const QString &rifCod);
void stampaUd(int intID, const int &numeroScheda, const QString &rifCod);

// The AUT (two pages), ROT and FRA cards of the declaration, each followed by its
// RT, DR, TE and MG module pages; nothing when the card does not exist.
void stampaAut();
void stampaRot();
void stampaFra();
// The module pages of the vehicle card of kind `vfuTipo` (1 AUT, 2 ROT, 3 FRA); each
// kind numbers its pages from 00001. RT and DR one page a module, TE seven
// transporters of one waste code a page, MG through stampaModuloMg.
void stampaRtVeic(int vfuTipo);
void stampaDrVeic(int vfuTipo);
void stampaTeVeic(int vfuTipo);
void stampaMgVeic(int vfuTipo);

// The TRA-RAEE cards (two pages) and CR-RAEE cards (one page) of the declaration, one
// per category in ascending order, each followed by its module pages.
void stampaTraRaee();
void stampaCrRaee();
// One card of category `srRAEE` with its modules; nothing when it does not exist.
void stampaSchedaTra(const int &srRAEE);
void stampaSchedaCr(const int &srRAEE);
// The module pages of the WEEE card of type `srTipo` (1 TRA, 2 CR) and category
// `srRAEE`, numbered from 00001 for each card and kind. TE ten transporters a page.
// The DR card type comes as text ("1", "2") and is bound as such.
void stampaRtRaee(int srTipo, const int &srRAEE);
void stampaDrRaee(const QString &srTipo, const int &srRAEE);
void stampaTeRaee(int srTipo, const int &srRAEE);
void stampaMgRaee(int srTipo, const int &srRAEE);

} // namespace PrintMod
