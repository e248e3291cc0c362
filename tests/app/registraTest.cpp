/*
 * Drives the user-registration dialog with a real database in a temporary folder. Each test calls
 * start, which builds this year's database, writes the settings file linking it (and, if asked,
 * last year's folder), creates the globals and shows the main window before any dialog opens.
 * Message boxes go to a scripted answerer: a test queues each answer with expect before the action
 * that shows the box, and TearDown fails the test if one is left unused. Boxes and buttons are
 * reached by index through zbt and zbb, and saved values are read back from the Setup table.
 */
#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "app/shell/Connetti.h"
#include "app/shell/Logo.h"
#include "app/shell/Main.h"
#include "app/shell/MainForm.h"
#include "app/shell/Registra.h"
#include "controls/comboCom/comboCom.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScreenFit.h"
#include "registry/Anagrafiche.h"
#include "support/Dialogs.h"
#include "support/PostedKeys.h"
#include "support/RecordedUi.h"
#include "support/TempDir.h"
#include "support/TestDatabase.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Shows a window and waits until it is the active one.
bool showActive(QWidget *w)
{
    w->show();
    // Tests go on to click and type, so they need this window to hold the focus; a false result
    // stops them with ASSERT.
    return activate(w);
}

// script is the same answerer as recorded.script, so answers queued on either are the ones the
// dialogs read.
struct RegistraTest : ::testing::Test
{
    TempDir dir;
    RecordedUi recorded;
    ui::ScriptedMessageBox &script = recorded.script;
    std::unique_ptr<MainForm> form;

    void SetUp() override { registerShellForms(); }
    void TearDown() override
    {
        // Forms are unloaded and their factories dropped while the main window still exists, and
        // the global pointer is cleared before that window is destroyed, so nothing reaches a
        // deleted main form.
        unloadAllForms();
        unregisterForms();
        mainForm = nullptr;
        form.reset();
        releaseGlobals();
        formAttivo = 0;
        // Checked last: an answer queued but never asked for fails the test.
        recorded.expectAllAnswered();
    }
    void start(const QString &oldFolder = QString())
    {
        // The database is made and closed at once, so only the program's own connection holds the
        // file.
        testdb::CurrentDb current(dir.file("Quv2013.mdb"));
        current.close();
        // This year's database goes under the Quv2012 key and, only when given, last year's folder
        // under Quv2011; createGlobals is then given the same folder.
        QByteArray ini = "[PATH]\nQuv2012=" + dir.file("Quv2013.mdb").toUtf8() + "\n";
        if (!oldFolder.isEmpty())
            ini += "Quv2011=" + oldFolder.toUtf8() + "\n";
        dir.write("quv2013.ini", ini);
        createGlobals(dir.path());
        form = std::make_unique<MainForm>();
        mainForm = form.get();
        // A failed ASSERT here returns from start only, not from the calling test.
        ASSERT_TRUE(showActive(form.get()));
        ASSERT_TRUE(dbClass->openQuvDb());
    }
    QString previousYear(bool withRegistry)
    {
        QDir(dir.path()).mkpath("old");
        // EXPECT, not ASSERT, because gtest's ASSERT macros need a function returning void and
        // this one returns the folder.
        EXPECT_TRUE(testdb::createOldData(dir.file("old/QUV12DAT.MDB"),
                                          {{"SuCodFisc", "00743110157"}, {"SuRagSoc", "STUDIO VERDI"}, {"SuVia", "VIA PO"},
                                           {"SuCivico", "3"}, {"SuCap", "10100"}, {"prvIstat", 1}, {"comIstat", 272}}));
        // Whether the registry file exists decides whether the dialog shows the import box, as the
        // tests below check.
        if (withRegistry) {
            EXPECT_TRUE(testdb::createOldRegistry(dir.file("old/QUV12ANA.MDB")));
        }
        return dir.file("old");
    }
    QVariant setup(const char *field)
    {
        // With no Setup row, or a NULL in the column, the QVariant is invalid; tests use that to
        // tell that nothing, or an empty box, was stored.
        return dbClass->quvCnn.scalar(QStringLiteral("SELECT %1 FROM Setup").arg(field));
    }
};

TEST_F(RegistraTest, FirstRunProposesLastYearsUser)
{
    // Last year's data with its registry: the dialog proposes that user and offers the import.
    start(previousYear(true));
    Registra dialog(form.get());
    ASSERT_TRUE(showActive(&dialog));
    EXPECT_EQ(formAttivo, int(FormId::Registra));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Registrazione dati utente"));
    EXPECT_EQ(dialog.zbt(0)->Text(), QStringLiteral("00743110157"));
    EXPECT_EQ(dialog.zbt(1)->Text(), QStringLiteral("STUDIO VERDI"));
    // The combo shows 1272 for prvIstat 1 and comIstat 272 of last year's data, and the
    // abbreviation TO follows from it.
    EXPECT_EQ(dialog.cmbCom()->Value(), 1272);
    EXPECT_EQ(dialog.zbt(2)->Text(), QStringLiteral("TO"));
    // Box 8 holds the e-mail, which last year's data does not give.
    EXPECT_EQ(dialog.zbt(8)->Text(), QString());
    // A proposal taken from last year counts as unsaved, so Save is enabled before anything is
    // typed.
    EXPECT_TRUE(dialog.zbb(0)->Enabled());
    EXPECT_TRUE(dialog.chkImport()->isVisibleTo(&dialog));
    // Closing the unsaved proposal asks; No closes without saving.
    script.expect(ui::IdNo);
    click(dialog.zbb(1));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Attenzione dati cambiati, vuoi salvarli?"));
    EXPECT_EQ(script.shown()[0].style, 35);
    EXPECT_FALSE(dialog.isVisible());
    // After No the Setup table has no saved tax code.
    EXPECT_FALSE(setup("codFisc").isValid());
    // Closing the dialog makes the home screen the active form again.
    EXPECT_EQ(formAttivo, int(FormId::Logo));
}

TEST_F(RegistraTest, EveryCaptionFitsItsLabel)
{
    start();
    Registra dialog(form.get());
    ASSERT_TRUE(showActive(&dialog));
    const auto labels = dialog.findChildren<QLabel *>();
    ASSERT_FALSE(labels.isEmpty());
    // Only visible labels with text are measured: the text's width must fit the label's contents
    // and the label must not start left of the dialog.
    for (const QLabel *label : labels) {
        if (!label->isVisibleTo(&dialog) || label->text().isEmpty())
            continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_GE(label->x(), 0) << label->text().toStdString();
    }
}

TEST_F(RegistraTest, SavingRegistersTheUserAndReopensClean)
{
    start(previousYear(false));
    {
        Registra dialog(form.get());
        ASSERT_TRUE(showActive(&dialog));
        // Opened on the main window's database alone, with old data but no old registry.
        EXPECT_FALSE(dialog.chkImport()->isVisibleTo(&dialog)); // no registry file linked
        type(dialog.zbt(8), "studio@example.it"); // typed in capitals
        click(dialog.zbb(0));
        // Saving turns Save off until something changes again.
        EXPECT_FALSE(dialog.zbb(0)->Enabled());
        // The saved name becomes the program's current user at once.
        EXPECT_EQ(quvClass->Utente, QStringLiteral("STUDIO VERDI"));
        click(dialog.zbb(1)); // nothing changed since: no question
    }
    EXPECT_EQ(setup("ragSoc").toString(), QStringLiteral("STUDIO VERDI"));
    // Setup keeps 272, the municipality part, while the combo showed 1272.
    EXPECT_EQ(setup("comIstat").toInt(), 272);
    EXPECT_EQ(setup("email").toString(), QStringLiteral("STUDIO@EXAMPLE.IT"));
    EXPECT_FALSE(setup("telefono").isValid()); // empty boxes store null

    // A second dialog reads back the saved row: Save starts off and the e-mail comes back in
    // capitals.
    Registra again(form.get());
    ASSERT_TRUE(showActive(&again));
    EXPECT_FALSE(again.zbb(0)->Enabled());
    EXPECT_EQ(again.zbt(8)->Text(), QStringLiteral("STUDIO@EXAMPLE.IT"));
    type(again.zbt(1), "STUDIO BIANCHI");
    // Any edit turns Save back on.
    EXPECT_TRUE(again.zbb(0)->Enabled());
    click(again.zbb(0));
    EXPECT_EQ(setup("ragSoc").toString(), QStringLiteral("STUDIO BIANCHI"));
    // Saving again rewrites the one Setup row rather than adding another.
    EXPECT_EQ(dbClass->quvCnn.scalar("SELECT COUNT(*) FROM Setup").toInt(), 1);
}

// "Chiudi" does not check the box being left: the Tab out of the e-mail reaches the
// hidden box after it, which does.
TEST_F(RegistraTest, AnEditOfTheEmailAloneIsSaved)
{
    start();
    // A user already saved, so the dialog opens with nothing to save and Save off.
    ASSERT_TRUE(dbClass->quvCnn.execute(QStringLiteral(
        "INSERT INTO Setup (codFisc, ragSoc, prvIstat, comIstat, email) "
        "VALUES ('00743110157', 'STUDIO VERDI', 1, 272, 'VECCHIA@EXAMPLE.IT')")));
    Registra dialog(form.get());
    ASSERT_TRUE(showActive(&dialog));
    ASSERT_FALSE(dialog.zbb(0)->Enabled());
    type(dialog.zbt(8), "nuova@example.it");
    EXPECT_TRUE(dialog.zbb(0)->Enabled());
    click(dialog.zbb(0));
    // The e-mail is stored in capitals, although it was the only box changed before the click.
    EXPECT_EQ(setup("email").toString(), QStringLiteral("NUOVA@EXAMPLE.IT"));
    EXPECT_FALSE(dialog.zbb(0)->Enabled());
}

TEST_F(RegistraTest, RequiredFieldsAreAskedFor)
{
    start();
    Registra dialog(form.get());
    ASSERT_TRUE(showActive(&dialog));
    // A new user: Save stays off until something is typed.
    EXPECT_FALSE(dialog.zbb(0)->Enabled());
    type(dialog.zbt(0), "00743110157");
    EXPECT_TRUE(dialog.zbb(0)->Enabled());
    // The answer is queued before the click whose check shows the box.
    script.expect(ui::IdOk);
    click(dialog.zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Attenzione, campo Nome o Ragione sociale richiesto."));
    EXPECT_EQ(script.shown()[0].style, 64);
    // The warning puts the focus back in the name box; the focus moves through events, so qWaitFor
    // polls for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.zbt(1)->isAncestorOf(QApplication::focusWidget()); }, 2000));
    type(dialog.zbt(1), "STUDIO");
    script.expect(ui::IdOk);
    click(dialog.zbb(0));
    // With tax code and name given, the next missing field is the municipality, and still nothing
    // is saved.
    EXPECT_EQ(script.shown()[1].text, QStringLiteral("Attenzione, campo Comune richiesto."));
    EXPECT_FALSE(setup("codFisc").isValid());
    // Closing now: Yes tries to save, the missing municipality keeps the dialog open.
    script.expect(ui::IdYes);
    script.expect(ui::IdOk);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    // Cancel on the question also keeps the dialog open.
    script.expect(ui::IdCancel);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(RegistraTest, ARefusedTaxCodeStillMarksTheChange)
{
    start();
    Registra dialog(form.get());
    ASSERT_TRUE(showActive(&dialog));
    script.expect(ui::IdNo);
    type(dialog.zbt(0), "12345678901"); // wrong check digit, not confirmed
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].style, 36);
    // Refusing the tax code brings the focus back to it, yet Save is enabled because the box did
    // change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.zbt(0)->isAncestorOf(QApplication::focusWidget()); }, 2000));
    EXPECT_TRUE(dialog.zbb(0)->Enabled());
}

TEST_F(RegistraTest, TheMunicipalityFillsAbbreviationAndPostcodeWhenEmpty)
{
    start();
    Registra dialog(form.get());
    ASSERT_TRUE(showActive(&dialog));
    type(dialog.zbt(0), "00743110157");
    type(dialog.zbt(1), "STUDIO");
    // Choosing a municipality, then moving the focus to box 3, ends the choice and fills the empty
    // abbreviation and postcode.
    dialog.cmbCom()->SetFocus();
    QTest::keyClicks(dialog.cmbCom()->cmb(), "cuneo");
    dialog.zbt(3)->SetFocus();
    EXPECT_EQ(dialog.zbt(2)->Text(), QStringLiteral("CN"));
    EXPECT_EQ(dialog.zbt(5)->Text(), QStringLiteral("12100"));
    // A postcode typed by hand, then a second municipality: the abbreviation follows the new one
    // while the typed postcode stays.
    type(dialog.zbt(5), "12345");
    dialog.cmbCom()->SetFocus();
    // Selecting the old text first lets the typed name replace it.
    dialog.cmbCom()->cmb()->lineEdit()->selectAll();
    QTest::keyClicks(dialog.cmbCom()->cmb(), "torino");
    dialog.zbt(3)->SetFocus();
    EXPECT_EQ(dialog.zbt(2)->Text(), QStringLiteral("TO"));
    EXPECT_EQ(dialog.zbt(5)->Text(), QStringLiteral("12345"));
}

// Typed faster than they are handled, the keys land as when typed one by one: the full
// tax code moves on to the name by itself, the Tab on to the municipality, which takes
// the whole name.
TEST_F(RegistraTest, KeysTypedAtOnceLandAsTypedOneByOne)
{
    start();
    // A saved user, so leaving the name box raises no warning.
    ASSERT_TRUE(dbClass->quvCnn.execute(QStringLiteral(
        "INSERT INTO Setup (codFisc, ragSoc, prvIstat, comIstat) VALUES ('00743110157', 'STUDIO VERDI', 1, 272)")));
    Registra dialog(form.get());
    ASSERT_TRUE(showActive(&dialog));
    ASSERT_TRUE(dialog.zbt(0)->SetFocus());
    // Keys posted before the edit box holds the focus would land elsewhere, so the test waits for
    // it.
    ASSERT_SOON(dialog.zbt(0)->editBox()->hasFocus());
    // All keys are posted at once: the sixteenth character completes the tax code and moves on to
    // the name, the Tab then passes the name, and the rest goes into the municipality in capitals.
    postTyping(&dialog, QStringLiteral("RSSMRA80A01H501U\tStudio Rossi"));
    EXPECT_SOON(dialog.cmbCom()->Text() == QStringLiteral("STUDIO ROSSI")) << qPrintable(dialog.cmbCom()->Text());
    EXPECT_EQ(dialog.zbt(0)->Text(), QStringLiteral("RSSMRA80A01H501U"));
    // The name keeps its saved value because the Tab left it untouched.
    EXPECT_EQ(dialog.zbt(1)->Text(), QStringLiteral("STUDIO VERDI"));
}

// The same keys for a new user: the Tab out of the empty name raises its warning (once),
// a real modal box. The keys typed ahead are its own ("Studio ", the space answering
// it), and the rest lands in the name, where the focus stays.
TEST_F(RegistraTest, KeysTypedAheadOfTheNameWarningGoToIt)
{
    start();
    Registra dialog(form.get());
    ASSERT_TRUE(showActive(&dialog));
    ASSERT_TRUE(dialog.zbt(0)->SetFocus());
    ASSERT_SOON(dialog.zbt(0)->editBox()->hasFocus());
    // With no scripted answerer the warning is a real modal box, answered by the posted keys;
    // Restore puts the answerer back even if the test returns early.
    ui::setMessageAnswerer(nullptr);
    struct Restore
    {
        ui::ScriptedMessageBox &script;
        ~Restore() { ui::setMessageAnswerer(&script); }
    } restore{script};
    ShownBoxes boxes;
    postTyping(&dialog, QStringLiteral("RSSMRA80A01H501U\tStudio Rossi"));
    failIfABoxIsLeftOpen();
    // Only the part after the space that answered the box reaches the name.
    EXPECT_SOON(dialog.zbt(1)->Text() == QStringLiteral("ROSSI")) << qPrintable(dialog.zbt(1)->Text());
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Attenzione, campo Nome o Ragione sociale richiesto.")});
    EXPECT_EQ(dialog.zbt(0)->Text(), QStringLiteral("RSSMRA80A01H501U"));
    // The municipality stays empty because the focus never left the name.
    EXPECT_EQ(dialog.cmbCom()->Text(), QString());
    EXPECT_SOON(dialog.zbt(1)->editBox()->hasFocus());
}

// On a screen smaller than a dialog the whole frame lies on the working area and the
// dialog scrolls: a button out of sight comes into view when it takes the focus, and
// a click closes the dialog.
TEST_F(RegistraTest, DialogsLargerThanTheScreenScrollTheirButtonsIntoView)
{
    start();
    const QRect area(0, 0, 640, 480);
    // A 640 by 480 working area, smaller than both dialogs; Restore sets it back to an empty
    // rectangle when the test ends, however it ends.
    ui::setWorkingArea(area);
    struct Restore
    {
        ~Restore() { ui::setWorkingArea({}); }
    } restore;
    // An ASSERT in this lambda returns from the lambda only, leaving the caller to go on with the
    // next dialog.
    const auto reachable = [&](QDialog *dialog, Control *button) {
        ASSERT_TRUE(showActive(dialog));
        EXPECT_TRUE(area.contains(dialog->frameGeometry())) << dialog->frameGeometry().width();
        button->SetFocus(); // a tool button takes no focus: it lies in sight
        // The part of the dialog inside the working area, in screen coordinates; the button counts
        // as reachable once it lies wholly in it.
        const QRect shown = area & QRect(dialog->mapToGlobal(QPoint()), dialog->size());
        EXPECT_SOON(shown.contains(QRect(button->mapToGlobal(QPoint()), button->size())));
        windowClick(button);
        EXPECT_SOON(!dialog->isVisible());
    };
    {
        Registra dialog(form.get());
        // Button 1 closes the registration dialog, here clicked only after it has scrolled into
        // sight.
        reachable(&dialog, dialog.zbb(1));
    }
    Anagrafiche dialog(form.get());
    // A tool button of the registry dialog, which per the comment above already lies in sight.
    reachable(&dialog, dialog.tbb(3));
}

TEST_F(RegistraTest, ImportIsHandedOverOnlyAfterSaving)
{
    // Last year's registry is linked, so the import box is there to check.
    start(previousYear(true));
    {
        Registra dialog(form.get());
        ASSERT_TRUE(showActive(&dialog));
        dialog.chkImport()->setChecked(true);
        script.expect(ui::IdNo);
        click(dialog.zbb(1));
        // Closing with No discards the save, and the checked import is not handed over.
        EXPECT_FALSE(modalClass->Status);
    }
    Registra dialog(form.get());
    ASSERT_TRUE(showActive(&dialog));
    dialog.chkImport()->setChecked(true);
    click(dialog.zbb(0));
    click(dialog.zbb(1));
    // Checked, saved, then closed: the import is handed over.
    EXPECT_TRUE(modalClass->Status);
}

// A new user on a fresh machine: no settings file, the shipped database linked,
// the user registered, the menus enabled.
TEST_F(RegistraTest, FirstStartOnAFreshMachine)
{
    // The template database is copied and made readable and writable by the owner; no settings
    // file is written, as on a first start.
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUV_TEMPLATE_DB), dir.file("Quv2013.mdb")));
    QFile::setPermissions(dir.file("Quv2013.mdb"), QFile::ReadOwner | QFile::WriteOwner);
    createGlobals(dir.path());
    form = std::make_unique<MainForm>();
    mainForm = form.get();
    ASSERT_TRUE(showActive(form.get()));
    showForm(FormId::Logo);
    int step = 0;
    {
        // The poller is handed top-level windows while startUp runs; step makes each window
        // handled once and in order: the connect window first, then the registration dialog once
        // it is active.
        TopLevelPoller poll([&](QWidget *w) {
            if (auto *c = qobject_cast<Connetti *>(w); c && step == 0) {
                step = 1;
                click(c->zbb(2));
            } else if (auto *r = qobject_cast<Registra *>(w); r && step == 1 && r->isActiveWindow()) {
                step = 2;
                type(r->zbt(0), "00743110157");
                type(r->zbt(1), "STUDIO ROSSI");
                r->cmbCom()->SetFocus();
                QTest::keyClicks(r->cmbCom()->cmb(), "aglie'");
                r->zbt(3)->SetFocus();
                click(r->zbb(0));
                click(r->zbb(1));
            }
        });
        // startUp runs inside the poller's scope, so the windows it shows are handled; the poller
        // ends with the block.
        startUp(*form);
    }
    // Step 2 shows that both windows were reached and handled.
    EXPECT_EQ(step, 2);
    EXPECT_EQ(quvClass->Utente, QStringLiteral("STUDIO ROSSI"));
    EXPECT_EQ(currentLogo()->labUser()->text(), QStringLiteral("STUDIO ROSSI"));
    EXPECT_EQ(dbClass->quvCnn.scalar("SELECT comIstat FROM Setup").toInt(), 1); // AGLIE' 1/1
    EXPECT_TRUE(form->item("mmUtil")->isEnabled());
    EXPECT_TRUE(form->item("mmPrint")->isEnabled());
    EXPECT_TRUE(form->item("sms", 0)->isEnabled());
    EXPECT_FALSE(form->item("sms", 1)->isEnabled()); // no declaration yet
}

} // namespace
