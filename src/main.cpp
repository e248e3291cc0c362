#include "app/shell/Main.h"
#include "verify/Verifica.h"

#include <QApplication>
#include <QDir>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    registerShellForms();
    registerVerifyForms();
    return Main(app.arguments().mid(1), QCoreApplication::applicationDirPath(), QDir::homePath());
}
