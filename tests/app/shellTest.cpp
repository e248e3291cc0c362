/*
 * Tests the main window's form switching, menus, home screen and about box against a QuvClass in a
 * temporary folder. Three working form ids build TestForm, which records its id when it unloads,
 * and three dialog ids have factories that make nothing, so the switching rules can be checked
 * without the real forms. Each test starts with the home screen shown; TearDown unloads everything
 * before the main window and the globals go. Other tests start the built program as a separate
 * process to check that a second copy raises the first and ends, and check that wheel turns reach
 * only the focused grid.
 */
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/QuvClass.h"
#include "app/shell/InfoForm.h"
#include "app/shell/Logo.h"
#include "app/shell/Main.h"
#include "app/shell/MainForm.h"
#include "app/shell/SingleInstance.h"
#include "support/Dialogs.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QWheelEvent>
#include <QMdiArea>
#include <QMenu>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// A working form for the tests: records when it unloads.
struct TestForm : QWidget
{
    // Loading makes this form's id the active one, which cambiaForm compares against.
    TestForm(QWidget *parent, int id, QStringList *log) : QWidget(parent), m_id(id), m_log(log)
    {
        formAttivo = id;
    }
    // Logging the id lets tests check which forms unloaded and in what order; mostraLogo then
    // brings the home screen back.
    ~TestForm() override
    {
        m_log->append(QString::number(m_id));
        mostraLogo();
    }
    int m_id;
    // Points into the fixture's unloaded list, which outlives every form because TearDown unloads
    // them all first.
    QStringList *m_log;
};

struct ShellTest : ::testing::Test
{
    TempDir dir;
    std::unique_ptr<QuvClass> quv;
    std::unique_ptr<MainForm> form;
    QStringList unloaded;

    void SetUp() override
    {
        quv = std::make_unique<QuvClass>(dir.path());
        // The global points at the fixture's object and is cleared in TearDown before that object
        // is destroyed.
        quvClass = quv.get();
        registerShellForms();
        // Each factory captures this fixture and its id, so every form logs into the same list.
        for (int id : {FormId::SA1, FormId::RIF, FormId::AUT})
            registerForm(id, [this, id](QWidget *p) { return new TestForm(p, id, &unloaded); });
        // Dialogs the tests only switch to.
        for (int id : {FormId::Verifica, FormId::PrnDich, FormId::PrnList})
            registerForm(id, [](QWidget *) { return nullptr; });
        form = std::make_unique<MainForm>();
        mainForm = form.get();
        form->show();
        // Every test starts with the home screen as the active form.
        showForm(FormId::Logo);
    }
    void TearDown() override
    {
        unloadAllForms();
        unregisterForms();
        mainForm = nullptr;
        form.reset();
        quvClass = nullptr;
        quv.reset();
        formAttivo = 0;
    }
};

TEST_F(ShellTest, CambiaFormClosesEverythingLastFirstWithoutPrompts)
{
    EXPECT_EQ(formAttivo, int(FormId::Logo));
    // Switching from the home screen to a working form returns true but unloads nothing yet, not
    // even the home screen.
    EXPECT_TRUE(cambiaForm(FormId::RIF));
    EXPECT_EQ(loadedFormCount(), 0);
    showForm(FormId::RIF);
    showForm(FormId::AUT); // a module form opened by the card, loaded last
    EXPECT_FALSE(cambiaForm(FormId::AUT));   // already active: nothing closes
    EXPECT_EQ(loadedFormCount(), 2);
    EXPECT_TRUE(cambiaForm(FormId::PrnDich)); // a dialog: close all, home screen back
    // Unloaded last first: AUT's id, then RIF's, as text.
    EXPECT_EQ(unloaded, (QStringList{"5", "3"}));
    EXPECT_EQ(formAttivo, int(FormId::Logo));
    EXPECT_NE(currentLogo(), nullptr);
    // Only the home screen is loaded again.
    EXPECT_EQ(loadedFormCount(), 1);
}

TEST_F(ShellTest, AFormIdWithoutAFactoryClosesNothing)
{
    // Neither registered: a working form and a dialog.
    for (int id : {int(FormId::INT), int(FormId::Importa)}) {
        SCOPED_TRACE(id);
        QPointer<Logo> logo = currentLogo();
        // With no factory cambiaForm returns false, and the home screen stays.
        EXPECT_FALSE(cambiaForm(id));
        EXPECT_FALSE(logo.isNull());
        EXPECT_EQ(formAttivo, int(FormId::Logo));

        cambiaForm(FormId::SA1);
        showForm(FormId::SA1);
        // Over a working form, too, nothing unloads and the form stays active.
        EXPECT_FALSE(cambiaForm(id));
        EXPECT_TRUE(unloaded.isEmpty());
        EXPECT_EQ(loadedFormCount(), 1);
        EXPECT_EQ(formAttivo, int(FormId::SA1));
        cambiaForm(FormId::PrnList); // back to the home screen
        unloaded.clear();
    }
}

TEST_F(ShellTest, DialogOverTheHomeScreenClosesNothing)
{
    QPointer<Logo> logo = currentLogo();
    // A dialog over the home screen returns true and leaves the home screen loaded.
    EXPECT_TRUE(cambiaForm(FormId::Verifica));
    EXPECT_FALSE(logo.isNull());
}

TEST_F(ShellTest, ClosingAWorkingFormBringsTheHomeScreenBack)
{
    cambiaForm(FormId::SA1);
    QWidget *sa1 = showForm(FormId::SA1);
    ASSERT_NE(sa1, nullptr);
    EXPECT_EQ(currentLogo(), nullptr);
    sa1->close();
    // processEvents does not run deferred deletions outside an event loop, so they are sent
    // explicitly; the form's destructor then brings the home screen back.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(currentLogo(), nullptr);
    EXPECT_EQ(formAttivo, int(FormId::Logo));
}

TEST_F(ShellTest, AbilitaMenuFollowsUserAndDeclaration)
{
    struct Case { const char *user; int sa1; bool declarationItems; };
    // The same user without a declaration (Sa1ID 0) and with one (12).
    const Case cases[] = {{"Mario", 0, false}, {"Mario", 12, true}};
    for (const Case &c : cases) {
        quv->Utente = c.user;
        quv->Sa1ID = c.sa1;
        form->abilitaMenu();
        // Items 1, 3, 5 and 7 of sms follow whether a declaration is open.
        for (int i : {1, 3, 5, 7})
            EXPECT_EQ(form->item("sms", i)->isEnabled(), c.declarationItems) << i;
        EXPECT_TRUE(form->item("mmUtil")->isEnabled());
        EXPECT_TRUE(form->item("sms", 0)->isEnabled());
        EXPECT_FALSE(form->item("smI", 10)->isEnabled()); // no previous year's registry linked
    }
    // Without a user the utility and print menus and SA1 go off and stay off.
    quv->Utente.clear();
    quv->Sa1ID = 12;
    form->abilitaMenu();
    EXPECT_FALSE(form->item("mmUtil")->isEnabled());
    EXPECT_FALSE(form->item("mmPrint")->isEnabled());
    EXPECT_FALSE(form->item("sms", 0)->isEnabled());
    EXPECT_FALSE(form->item("sms", 1)->isEnabled());
    quv->Utente = "Mario";
    form->abilitaMenu();
    // The utility menu stays off with the user back, while item 1 of sms, which follows the
    // declaration, is enabled again.
    EXPECT_FALSE(form->item("mmUtil")->isEnabled());
    EXPECT_TRUE(form->item("sms", 1)->isEnabled());
}

TEST_F(ShellTest, MenusCarryTheirCaptionsAndTheDevelopmentMenuIsHidden)
{
    EXPECT_EQ(form->item("sms", 0)->text(), QStringLiteral("&SA1 - Sezione anagrafica"));
    EXPECT_EQ(form->item("smI", 10)->text(), QStringLiteral("&Anagrafiche anno precedente"));
    EXPECT_EQ(form->item("smp", 10)->text(), QStringLiteral("Elenco dichiarazioni"));
    // Both are hidden, yet the development items keep their shortcuts, F2 and Ctrl+F1.
    EXPECT_FALSE(form->item("smh", 1)->isVisible());
    EXPECT_FALSE(form->item("mmSviluppo")->isVisible());
    EXPECT_EQ(form->item("smSviluppo", 0)->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(form->item("smSviluppo", 10)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F1));
}

TEST_F(ShellTest, HomeScreenShowsYearsAndUser)
{
    quv->Utente = QStringLiteral("Ditta Rossi");
    cambiaForm(FormId::SA1);
    showForm(FormId::SA1);
    cambiaForm(FormId::PrnList); // shows the home screen anew
    Logo *logo = currentLogo();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->labUser()->text(), QStringLiteral("Ditta Rossi"));
    bool yearFound = false;
    // Any label of the home screen may carry the year line, so all are searched.
    for (QLabel *l : logo->findChildren<QLabel *>())
        yearFound = yearFound || l->text() == QStringLiteral("Da utilizzarsi per le dichiarazioni con riferimento all'anno: 2012");
    EXPECT_TRUE(yearFound);
}

TEST_F(ShellTest, AboutBoxClosesOnTheFirstKeyReleased)
{
    // showForm blocks until the modal box closes, so this timer runs inside the box's own loop and
    // finds it as the active modal widget; an ASSERT here returns from the lambda only.
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<InfoForm *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Informazioni su QUV  2013"));
        EXPECT_EQ(box->findChild<QLabel *>("Label3_0")->text(), QStringLiteral("Rev. 2.0.2"));
        EXPECT_EQ(box->findChild<QLabel *>("Label3_1")->text(), QStringLiteral("08/02/2013"));
        // Releasing a key closes the box, which lets showForm return.
        QTest::keyRelease(box, Qt::Key_A);
    });
    showForm(FormId::InfoForm);
    // After showForm returns, no modal box is left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ShellTest, AboutBoxClosesOnItsLargePictureButNotOnTheSmallOnes)
{
    QTimer::singleShot(0, [] {
        auto *box = qobject_cast<InfoForm *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (const char *name : {"Image1", "Image2", "Image3"}) {
            auto *picture = box->findChild<QLabel *>(name);
            ASSERT_NE(picture, nullptr) << name;
            EXPECT_FALSE(picture->pixmap().isNull()) << name;
        }
        for (const char *small : {"Image2", "Image3"}) {
            click(box->findChild<QLabel *>(small));
            EXPECT_TRUE(box->isVisible()) << small;
        }
        click(box->findChild<QLabel *>("Image1"));
        // Closing the box here keeps a failed check from leaving showForm waiting.
        if (box->isVisible()) {
            ADD_FAILURE() << "the large picture did not close the box";
            box->reject();
        }
    });
    showForm(FormId::InfoForm);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(SingleInstance, ASecondStartRaisesTheFirstAndEnds)
{
    TempDir dir;
    // The binary runs from the temporary folder, so its settings file and instance key are those
    // of this folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUV_BINARY), dir.file("quv")));
    SingleInstance first(dir.path());
    // This process holds the claim that the second start finds.
    ASSERT_TRUE(first.claim());
    QSignalSpy raised(&first, &SingleInstance::activationRequested);
    const QByteArray settings = "[PATH]\nQuv2012=/dati/Quv2013.mdb\n[Quv]\nSa1ID=7\nRifID=3\nIntID=2\n";
    dir.write("quv2013.ini", settings);

    QProcess second;
    // The offscreen platform lets the child run without a display.
    second.setProcessEnvironment([] {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }());
    second.start(dir.file("quv"), {});
    ASSERT_TRUE(second.waitForStarted());
    // The second copy must end by itself within 60 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The second start asked the first copy to come forward exactly once.
    EXPECT_EQ(raised.count(), 1);
    // The running copy's current declaration and cards stay for the next start.
    EXPECT_EQ(dir.read("quv2013.ini"), settings);
}

// A temporary folder where the check's lock cannot be made (here a regular file)
// does not stop the program: it opens its database.
TEST(SingleInstance, ACheckThatCannotBeMadeLetsTheProgramStart)
{
    TempDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUV_BINARY), dir.file("quv")));
    testdb::CurrentDb db(dir.file("Quv2013.mdb"));
    db.close();
    dir.write("quv2013.ini", "[PATH]\nQuv2012=" + db.path().toUtf8() + "\n");
    // A regular file named tmp, and TMPDIR points at it below, so the instance lock cannot be made
    // there.
    dir.write("tmp", "not a folder\n");

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TMPDIR", dir.file("tmp"));
    program.setProcessEnvironment(env);
    program.start(dir.file("quv"), {});
    ASSERT_TRUE(program.waitForStarted());
    // Waits until the database lock appears or the program ends, whichever comes first.
    EXPECT_SOON(QFile::exists(db.path() + ".lock") || program.state() == QProcess::NotRunning);
    // Still running: the failed check did not stop it, and the lock shows the database was opened.
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_TRUE(QFile::exists(db.path() + ".lock"));
    program.kill();
    EXPECT_SOON(program.state() == QProcess::NotRunning);
}

TEST(SingleInstance, KeysDifferByFolderAndFitASocketName)
{
    // Different folders give different keys.
    EXPECT_NE(SingleInstance::keyFor("/a/"), SingleInstance::keyFor("/b/"));
    // A 500-character path still gives a key of at most 40 characters.
    EXPECT_LE(SingleInstance::keyFor(QString(500, 'x')).size(), 40);
}

} // namespace

namespace {

// A grid stand-in for the wheel routing: any widget with an invokable mouseWheel(int).
class WheelTarget : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Q_INVOKABLE lets mouseWheel be called by name through Qt's meta-object system; every call
    // adds its delta to the list.
    Q_INVOKABLE void mouseWheel(int delta) { deltas << delta; }
    QList<int> deltas;
};

TEST_F(ShellTest, WheelTurnsReachTheFocusedGridOnly)
{
    // The grid takes the focus, while the edit is placed 100 pixels lower.
    auto *grid = new WheelTarget(form->clientArea());
    grid->setFocusPolicy(Qt::StrongFocus);
    auto *edit = new QLineEdit(form->clientArea());
    edit->move(0, 100);
    grid->show();
    edit->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    grid->setFocus();
    // One vertical turn of -120.
    QWheelEvent turn(QPointF(5, 5), form->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the edit while the grid holds the focus, the turn reaches the grid.
    QApplication::sendEvent(edit, &turn); // over another control
    EXPECT_EQ(grid->deltas, QList<int>{-120});
    edit->setFocus();
    // Sent to the grid while the edit holds the focus, the turn adds no further delta.
    QApplication::sendEvent(grid, &turn);
    EXPECT_EQ(grid->deltas.size(), 1);
}

} // namespace

#include "shellTest.moc"
