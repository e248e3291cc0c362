#include "app/shell/Main.h"

#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/QuvClass.h"
#include "app/shell/InfoForm.h"
#include "app/shell/Logo.h"
#include "app/shell/MainForm.h"
#include "app/shell/SingleInstance.h"

#include <QApplication>
#include <QDir>

void registerShellForms()
{
    registerForm(FormId::Logo, [](QWidget *parent) { return new Logo(parent); });
    registerForm(FormId::InfoForm, [](QWidget *parent) { return new InfoForm(parent); });
}

int Main(const QStringList &arguments, const QString &executableFolder, const QString &homeFolder)
{
    setHourglass(true);
    modoSviluppo = arguments.join(QLatin1Char(' ')) == QLatin1String("Sviluppo");
    const QString folder = QuvClass::programFolder(modoSviluppo, executableFolder, homeFolder);
    QDir().mkpath(folder);
    quvClass = new QuvClass(folder);

    SingleInstance instance(folder);
    if (!instance.claim()) {
        instance.activateRunning();
        QApplication::processEvents();
        delete quvClass;
        quvClass = nullptr;
        setHourglass(false);
        return 0;
    }

    int rc = 0;
    {
        MainForm form;
        mainForm = &form;
        QObject::connect(&instance, &SingleInstance::activationRequested, &form, &MainForm::bringToFront);
        form.showMaximized();
        QApplication::processEvents();
        showForm(FormId::Logo);
        QApplication::processEvents();

        filtroRifiuto = 0;
        const int len = int(quvClass->getIniFile(QStringLiteral("Quv"), QStringLiteral("FiltroRifiuto"), QString()).size());
        if (len == 2 || len == 4)
            filtroRifiuto = len;
        form.abilitaMenu();
        setHourglass(false);
        rc = QApplication::exec();
        mainForm = nullptr;
    }
    delete quvClass;
    quvClass = nullptr;
    return rc;
}
