#include "print/PrintForms.h"

void registerPrintForms()
{
}
