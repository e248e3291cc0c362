#include "app/shell/Main.h"
#include "print/PrintForms.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    registerShellForms();
    registerPrintForms();
    return Main(app.arguments().mid(1), QCoreApplication::applicationDirPath(), QDir::homePath());
}
