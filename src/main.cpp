#include "app/core/QuvClass.h"
#include "app/shell/MainForm.h"

#include <QApplication>
#include <QDir>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool modoSviluppo = args.join(QLatin1Char(' ')) == QLatin1String("Sviluppo");

    const QString folder = QuvClass::programFolder(modoSviluppo, QCoreApplication::applicationDirPath(),
                                                   QDir::homePath());
    QDir().mkpath(folder);
    quvClass = new QuvClass(folder);

    int rc = 0;
    {
        MainForm mainForm;
        mainForm.showMaximized();
        rc = app.exec();
    }
    delete quvClass;
    quvClass = nullptr;
    return rc;
}
