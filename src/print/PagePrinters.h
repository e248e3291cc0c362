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

} // namespace PrintMod
