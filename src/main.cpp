/*
 * Sets the Italian locale before the application object exists and installs the translation after
 * it. It then registers each module's forms and calls Main with the arguments (minus the program
 * name), the program's folder and the home folder. Main's result becomes the exit code.
 */
#include "app/shell/Main.h"
#include "exchange/ExportForms.h"
#include "exchange/Importa.h"
#include "platform/ui/Translation.h"
#include "platform/ui/TypedKeys.h"
#include "print/PrintForms.h"
#include "raee/RaeeForms.h"
#include "registry/RegistryForms.h"
#include "rif/RifForms.h"
#include "vfu/VfuForms.h"
#include "verify/Verifica.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    ui::useItalianLocale();
    QApplication app(argc, argv);
    ui::installItalianTranslation();
    ui::keepTypedKeys();
    registerShellForms();
    registerRegistryForms();
    registerRifForms();
    registerVfuForms();
    registerRaeeForms();
    registerVerifyForms();
    registerImportForms();
    registerPrintForms();
    registerExportForms();
    return Main(app.arguments().mid(1), QCoreApplication::applicationDirPath(), QDir::homePath());
}
