#include "print/PagePrinters.h"
#include "print/PrintMod.h"

#include <array>

namespace PrintMod {

namespace {

// Position p of the section flags prints g_sections[p - 1].
std::array<PagePrinter, SectionCount> g_sections = {
    stampaSA1,   // 1 SA1
    stampaSaAut, // 2 SA-AUT
    stampaRif,   // 3 RIF cards with their modules
    stampaInt,   // 4 INT cards with their modules
    stampaAut,   // 5 AUT card with its modules
    stampaRot,   // 6 ROT card with its modules
    stampaFra,   // 7 FRA card with its modules
    stampaTraRaee, // 8 TRA-RAEE cards with their modules
    stampaCrRaee, // 9 CR-RAEE cards with their modules
};

} // namespace

PagePrinter sectionPrinter(int position)
{
    if (position < 1 || position > SectionCount)
        return nullptr;
    return g_sections[position - 1];
}

PagePrinter setSectionPrinter(int position, PagePrinter printer)
{
    if (position < 1 || position > SectionCount)
        return nullptr;
    PagePrinter previous = g_sections[position - 1];
    g_sections[position - 1] = printer;
    return previous;
}

} // namespace PrintMod
