/*
 * Loads the export forms' resources, then registers factories that build the export dialog and the
 * export log under their FormIds.
 */
#include "exchange/ExportForms.h"

#include "app/core/FormSwitch.h"
#include "exchange/expForm.h"
#include "exchange/expList.h"

// Outside any namespace, as the resource initializer requires.
static void initExportResources()
{
    Q_INIT_RESOURCE(exportForms);
}

void registerExportForms()
{
    initExportResources();
    registerForm(FormId::Export, [](QWidget *parent) { return new expForm(parent); });
    registerForm(FormId::ExpList, [](QWidget *parent) { return new expList(parent); });
}
