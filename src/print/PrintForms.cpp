/*
 * Loads the print forms' resources and registers PrnDich and PrnList as forms, each built with the
 * parent it is given.
 */
#include "print/PrintForms.h"

#include "app/core/FormSwitch.h"
#include "print/PrnDich.h"
#include "print/PrnList.h"

static void initPrintResources()
{
    Q_INIT_RESOURCE(printForms);
}

void registerPrintForms()
{
    initPrintResources();
    registerForm(FormId::PrnDich, [](QWidget *parent) { return new PrnDich(parent); });
    registerForm(FormId::PrnList, [](QWidget *parent) { return new PrnList(parent); });
}
