/*
 * Handles start-up and shutdown. Main checks every form definition, works out the program folder,
 * lets only one copy run, creates the global objects and shows the main window with the home
 * screen. It then calls startUp, which opens the current database or asks for one, fetches the
 * registered user, restores the last declaration and reads the waste-code filter. After the event
 * loop ends, the main window is destroyed before the globals are released.
 */
#include "app/shell/Main.h"

#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/QuvClass.h"
#include "app/shell/Connetti.h"
#include "app/shell/InfoForm.h"
#include "app/shell/Logo.h"
#include "app/shell/MainForm.h"
#include "app/shell/Registra.h"
#include "app/shell/SingleInstance.h"
#include "controls/form/FormHost.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageStyle.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QLabel>

static void initShellResources()
{
    // Q_INIT_RESOURCE must be used outside any namespace, hence this separate function.
    Q_INIT_RESOURCE(shellForms);
}

void registerShellForms()
{
    initShellResources();
    // Each form id gets a factory that builds its widget under the given parent.
    registerForm(FormId::Connetti, [](QWidget *parent) { return new Connetti(parent); });
    registerForm(FormId::Registra, [](QWidget *parent) { return new Registra(parent); });
    registerForm(FormId::Logo, [](QWidget *parent) { return new Logo(parent); });
    registerForm(FormId::InfoForm, [](QWidget *parent) { return new InfoForm(parent); });
}

bool checkForms(const QString &folder)
{
    const QDir dir(folder);
    // Sorted by name, so the first rejected definition in that order is the one reported.
    for (const QString &name : dir.entryList({QStringLiteral("*.form")}, QDir::Files, QDir::Name)) {
        QString why;
        if (FormHost::check(dir.filePath(name), &why))
            continue;
        // The hourglass is cleared so the message is not shown under a busy cursor.
        setHourglass(false);
        showMessage(QStringLiteral("La definizione di form \"%1\" è stata rifiutata (%2).\n"
                                   "Il programma non può proseguire e viene chiuso.")
                        .arg(name, why),
                    ui::MbOk | ui::MbIconError);
        return false;
    }
    return true;
}

void createGlobals(const QString &programFolder)
{
    // An existing quvClass is kept; the other two objects are always created anew.
    if (!quvClass)
        quvClass = new QuvClass(programFolder);
    modalClass = new ModalClass;
    dbClass = new DbClass;
}

void releaseGlobals()
{
    // quvClass's destructor writes the declarant keys to the settings when a database was opened
    // in this run.
    delete dbClass;
    dbClass = nullptr;
    delete quvClass;
    quvClass = nullptr;
    delete modalClass;
    modalClass = nullptr;
}

namespace {

void showUserOnLogo(const QString &user)
{
    // Does nothing while no home screen is showing.
    if (Logo *logo = currentLogo())
        logo->labUser()->setText(user);
}

// The declaration of "Sa1ID", when it still exists with a known place.
void restoreDeclaration(MainForm &form)
{
    quvClass->Sa1ID = quvClass->getIniInt(QStringLiteral("Quv"), QStringLiteral("Sa1ID"));
    // A zero or negative Sa1ID means no declaration was saved.
    if (quvClass->Sa1ID <= 0)
        return;
    auto rs = dbClass->quvRs(
        QStringLiteral("SELECT SezAnag.CodFisc, SezAnag.RagSoc, SezAnag.Via, SezAnag.Civico, Comuni.ComDesc, "
                       "Province.PrvSigla FROM (SezAnag INNER JOIN Province ON SezAnag.PrvIstat = Province.PrvIstat) "
                       "INNER JOIN Comuni ON (SezAnag.ComIstat = Comuni.ComIstat) AND (SezAnag.PrvIstat = "
                       "Comuni.PrvIstat) WHERE (SezAnag.SaID = ?)"),
        db::LockType::ReadOnly, {quvClass->Sa1ID});
    if (!rs || !rs->isOpen() || rs->eof()) {
        // A saved declaration that is no longer in the database is dropped. Sa1ID stays 0, and
        // RifID and IntID are not read.
        quvClass->Sa1ID = 0;
        return;
    }
    quvClass->CodiceFiscale = nullToStr(rs->value(QStringLiteral("codFisc")));
    quvClass->RifID = quvClass->getIniInt(QStringLiteral("Quv"), QStringLiteral("RifID"));
    quvClass->IntID = quvClass->getIniInt(QStringLiteral("Quv"), QStringLiteral("IntID"));
    auto f = [&rs](const char *name) { return nullToStr(rs->value(QString::fromLatin1(name))); };
    // The text reads as RagSoc - U. L.: Via Civico ComDesc (PrvSigla).
    form.setDeclarantText(f("ragSoc") + QStringLiteral(" - U. L.: ") + f("via") + QLatin1Char(' ') + f("civico")
                          + QLatin1Char(' ') + f("comDesc") + QStringLiteral(" (") + f("prvSigla") + QLatin1Char(')'));
}

} // namespace

void startUp(MainForm &form)
{
    form.hookModalClass();
    modalClass->showUser = showUserOnLogo;

    // A file without the program's tables counts as one that does not open.
    if (!dbClass->openQuvDb() || !dbClass->verificaQuvDb())
        showForm(FormId::Connetti);
    // Tested again because the linking dialog may or may not have opened a file.
    if (dbClass->quvDbOpened()) {
        auto rs = dbClass->quvRs(QStringLiteral("SELECT RagSoc FROM Setup"), db::LockType::ReadOnly);
        if (rs && rs->isOpen() && !rs->eof())
            quvClass->Utente = nullToStr(rs->value(QStringLiteral("ragSoc")));
        // The Setup recordset is released before the registration dialog may open.
        rs.reset();
        if (quvClass->Utente.isEmpty())
            modalClass->showRegistra();
        // Tested again after registration, which may or may not have set a user.
        if (!quvClass->Utente.isEmpty()) {
            showUserOnLogo(quvClass->Utente);
            restoreDeclaration(form);
        }
    }
    const int len = int(quvClass->getIniFile(QStringLiteral("Quv"), QStringLiteral("FiltroRifiuto"), QString()).size());
    // Only a value of length 2 or 4 counts, so "AB" gives level 2 and "ABC" gives 0.
    // rifiutoSelezionabile reads this level.
    filtroRifiuto = (len == 2 || len == 4) ? len : 0;
    form.abilitaMenu();
}

int Main(const QStringList &arguments, const QString &executableFolder, const QString &homeFolder)
{
    setHourglass(true);
    // A form that cannot be built would leave its window without controls.
    if (!checkForms(QStringLiteral(":/forms")))
        return 1;
    // Development mode is on only when the arguments, joined with spaces, are exactly "Sviluppo";
    // any extra argument turns it off.
    modoSviluppo = arguments.join(QLatin1Char(' ')) == QLatin1String("Sviluppo");
    const QString folder = QuvClass::programFolder(modoSviluppo, executableFolder, homeFolder);
    // The folder is made before SingleInstance, which is given this folder.
    QDir().mkpath(folder);

    // A second copy ends before it has any state: it writes nothing to the settings.
    SingleInstance instance(folder);
    if (!instance.claim()) {
        instance.activateRunning();
        // Lets the activation request go out before this copy returns.
        QApplication::processEvents();
        setHourglass(false);
        return 0;
    }
    createGlobals(folder);

    int rc = 0;
    {
        // The main window lives in this block, so it is destroyed and mainForm cleared before
        // releaseGlobals.
        MainForm form;
        mainForm = &form;
        QObject::connect(&instance, &SingleInstance::activationRequested, &form, &MainForm::bringToFront);
        // Also maximized where no window manager honours the request.
        if (QScreen *screen = QGuiApplication::primaryScreen())
            form.setGeometry(screen->availableGeometry());
        form.showMaximized();
        // The main window is painted before the home screen and any start-up dialog appear.
        QApplication::processEvents();
        showForm(FormId::Logo);
        QApplication::processEvents();
        startUp(form);
        setHourglass(false);
        rc = QApplication::exec();
        mainForm = nullptr;
    }
    releaseGlobals();
    return rc;
}
