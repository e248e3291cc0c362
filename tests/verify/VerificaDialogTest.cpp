// The dialog "Verifica" on the offscreen platform: options, sigla, the run it shows,
// the hand-over fields, the report button, cancelling and closing.

#include "ChecksFixture.h"
#include "support/DbGlobals.h"
#include "support/Dialogs.h"
#include "support/RecordedUi.h"
#include "support/UserInput.h"

#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/Label/Label.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/Desktop.h"
#include "verify/Verifica.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>

namespace {

// codFisc is set after the extra fields, so it overrides any codFisc passed in `more`. The one
// clean rif section makes the declaration correct.
fx::Declaration correct(const char *codFisc, const fx::Fields &more = {})
{
    fx::Declaration d;
    d.fields = more;
    d.fields.set("codFisc", codFisc);
    d.rif = {cleanRif()};
    return d;
}

// Raising the origin quantity above the destination yields a warning, so the declaration counts as
// to be checked.
fx::Declaration toCheck(const char *codFisc)
{
    fx::Declaration d = correct(codFisc);
    d.rif[0].fields.qty("qtaProd", 200);
    return d;
}

// No rif section at all: a registry section alone is an error.
fx::Declaration wrong(const char *codFisc, const fx::Fields &more = {})
{
    fx::Declaration d;
    d.fields = more;
    d.fields.set("codFisc", codFisc);
    return d;
}

class VerificaDialog : public ::testing::Test
{
protected:
    // The database comes with the broker that showVerifica and the dialog use to hand over their
    // results.
    DbGlobals<WithBroker> globals;
    RecordedUi ui;
    // The dialog reports Status, checkOk, checkKo and checkErrore through this global object, so
    // each test reads them here.
    ModalClass &broker = *modalClass;
    // Every path the dialog asks to open is recorded. openerWorks decides what the recorder
    // answers, and false plays a system with no application for the file.
    QStringList opened;
    bool openerWorks = true;
    std::unique_ptr<Verifica> dialog;

    void SetUp() override
    {
        VerificaReport::setFolder(globals.dir.path());
        ui::setDocumentOpenRecorder([this](const QString &path) {
            opened << path;
            return openerWorks;
        });
    }
    void TearDown() override
    {
        // The dialog is destroyed before the forms are unregistered and the globals are reset.
        dialog.reset();
        unregisterForms();
        ui::setDocumentOpenRecorder(nullptr);
        VerificaReport::setFolder(QString());
        modoSviluppo = false;
        // Showing the dialog sets formAttivo, so it is put back for the next test.
        formAttivo = 0;
        ui.expectAllAnswered();
    }

    qint64 add(const fx::Declaration &d)
    {
        fx::Written w;
        QString error;
        EXPECT_TRUE(fx::addDeclaration(globals.db.connection(), d, &w, &error)) << error.toStdString();
        return w.saID;
    }

    // What the dialog showed as its run started, read while the run waits there
    // (declarations selected, none checked yet): one entry a run.
    struct AtRunStart
    {
        QString band;
        bool options, counts, reportButton; // the frames zbl(1), zbl(2) shown
        QString closeCaption;
    };
    QList<AtRunStart> runStarts;
    bool runArmed = false; // the dialog armed its timer to start a run by itself

    // Opens the dialog as showVerifica hands it over, shown and active. An export's
    // run starts on the timer the dialog arms as it loads: the run is held until the
    // dialog is active (a box of the run would take the activation), then let go
    // unless `held` (startHeldRun() lets it go).
    void open(int mode = -1, int code = 0, bool exp = false, bool held = false)
    {
        // The database opens only once, so a test that calls open() several times keeps working on
        // the same data.
        if (!dbClass->quvDbOpened()) {
            ASSERT_TRUE(globals.open());
        }
        // These broker fields are the hand-over that showVerifica would set. Mode -1 opens on the
        // options, while modes 1 and 2 with a code start a marking run by themselves.
        broker.Status = false;
        broker.checkErrore = false;
        broker.checkMode = mode;
        broker.checkCode = code;
        broker.checkExp = exp;
        runStarts.clear();
        dialog = std::make_unique<Verifica>();
        // The timer is read before it is stopped. Active means the dialog meant to start a run
        // with no click.
        runArmed = dialog->Timer1().isActive();
        dialog->Timer1().stop();
        // selezionate comes after the selection and before the first check, so these captions and
        // visibilities are what the dialog showed as the run began.
        QObject::connect(&dialog->run(), &VerificaRun::selezionate, dialog.get(), [this] {
            runStarts << AtRunStart{band(), dialog->zbl(1)->isVisible(), dialog->zbl(2)->isVisible(),
                                    dialog->zbb(0)->isVisible(), dialog->zbb(1)->Caption()};
        });
        dialog->show();
        ASSERT_TRUE(activate(dialog.get()));
        if (!held)
            startHeldRun();
    }
    void startHeldRun()
    {
        // The timer is restarted only when the dialog had armed it. A dialog opened on the options
        // never arms it.
        if (runArmed)
            dialog->Timer1().start();
    }

    void choose(int option) { click(dialog->optVer(option)->button()); }
    void startRun() { click(dialog->zbb(0)); }
    int shown(int box) { return dialog->zbt(box)->Value().toInt(); }
    QString band() { return dialog->zbl(0)->Caption(); }
    // A run that has ended, whether finished, cancelled or interrupted, turns the second button's
    // caption to "Chiudi".
    bool finished() { return dialog->zbb(1)->Caption() == "Chiudi"; }

    QString marks()
    {
        // The sqlite3 program runs in a separate process, so it reads only what the run has
        // written to the file.
        QProcess p;
        p.start("sqlite3", {globals.db.path(), "SELECT group_concat(saID || ':' || saExp, ' ') FROM "
                                               "(SELECT saID, saExp FROM SezAnag ORDER BY saID)"});
        EXPECT_TRUE(p.waitForFinished(10000));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
};

TEST_F(VerificaDialog, OpensOnTheOptions)
{
    // With Sa1ID at 0 there is no current declaration, so option 1 opens disabled.
    quvClass->Sa1ID = 0;
    open();
    EXPECT_EQ(dialog->windowTitle(), "Verifica");
    EXPECT_EQ(formAttivo, FormId::Verifica);
    EXPECT_EQ(band(), "Verifica delle dichiarazioni inserite");
    EXPECT_TRUE(dialog->zbl(1)->isVisible());
    EXPECT_FALSE(dialog->zbl(2)->isVisible());
    EXPECT_TRUE(dialog->optVer(0)->Value());
    EXPECT_FALSE(dialog->optVer(1)->isEnabled());  // no current declaration
    EXPECT_FALSE(dialog->zbt(0)->isEnabled());
    EXPECT_EQ(dialog->chkExp()->Value(), 0);
    EXPECT_EQ(dialog->zbb(0)->Caption(), "Verifica");
    EXPECT_EQ(dialog->zbb(1)->Caption(), "Annulla");
    EXPECT_FALSE(dialog->zbb(1)->CausesValidation());
    EXPECT_EQ(dialog->Label1(3)->ForeColor().value, 0x000000FFu);
    EXPECT_EQ(dialog->Label1(5)->ForeColor().value, 0x000000FFu);
    EXPECT_FALSE(dialog->Timer1().isActive());

    // Option 2 enables the sigla box. Going back to option 0 disables it, but its text is kept.
    choose(2);
    EXPECT_TRUE(dialog->zbt(0)->isEnabled());
    dialog->zbt(0)->setValue("TO");
    choose(0);
    EXPECT_FALSE(dialog->zbt(0)->isEnabled());
    EXPECT_EQ(dialog->zbt(0)->Text(), "TO");  // kept

}

// With nothing selected the run ends at once. The bar stands at 1 of 1, every count is 0, Status
// is true and the earlier report file is left untouched.
TEST_F(VerificaDialog, EmptySelectionFinishesAtOnce)
{
    globals.dir.write("Quv2013Err.txt", "earlier");
    open();
    startRun();
    EXPECT_TRUE(finished());
    EXPECT_EQ(band(), "Verifica della/e dichiarazioni terminata");
    EXPECT_FALSE(dialog->zbl(1)->isVisible());
    EXPECT_TRUE(dialog->zbl(2)->isVisible());
    EXPECT_EQ(dialog->pb()->Max(), 1);
    EXPECT_EQ(dialog->pb()->Value(), 1);
    for (int box = 1; box <= 4; ++box)
        EXPECT_EQ(shown(box), 0);
    EXPECT_TRUE(broker.Status);
    EXPECT_EQ(broker.checkOk, 0);
    EXPECT_EQ(broker.checkKo, 0);
    EXPECT_FALSE(dialog->zbb(0)->isVisible());
    EXPECT_EQ(globals.dir.read("Quv2013Err.txt"), "earlier");
}

// The boxes show 1 total, 2 correct, 3 to check and 4 wrong. checkOk counts correct plus to-check
// declarations (2), and checkKo counts the wrong one.
TEST_F(VerificaDialog, CountsShowsAndOpensTheReport)
{
    add(correct("11111111111"));
    add(toCheck("22222222222"));
    fx::Declaration both = toCheck("33333333333");
    // An RT module on top of the warning adds an error, so this declaration counts as wrong.
    both.rif[0].modules << fx::Module{fx::RT, qty("qtaMod", 10)};  // and an error
    add(both);
    open();
    startRun();
    EXPECT_TRUE(finished());
    EXPECT_EQ(shown(1), 3);
    EXPECT_EQ(shown(2), 1);
    EXPECT_EQ(shown(3), 1);
    EXPECT_EQ(shown(4), 1);
    EXPECT_EQ(dialog->pb()->Value(), 3);
    EXPECT_EQ(dialog->pb()->Max(), 3);
    EXPECT_TRUE(broker.Status);
    EXPECT_EQ(broker.checkOk, 2);
    EXPECT_EQ(broker.checkKo, 1);
    EXPECT_EQ(marks(), "1:0 2:0 3:0");  // stand-alone: nothing marked
    ASSERT_TRUE(dialog->zbb(0)->isVisible());
    EXPECT_EQ(dialog->zbb(0)->Caption(), "Visualizza errori");
    // The report button asks to open Quv2013Err.txt in the report folder, and the report names the
    // wrong declarant.
    click(dialog->zbb(0));
    EXPECT_EQ(opened, QStringList({globals.dir.path() + "Quv2013Err.txt"}));
    EXPECT_TRUE(readFileBytes(opened.value(0)).contains("33333333333"));
}

// Without an application for text files the user learns where the report is, and it stays.
TEST_F(VerificaDialog, AReportNoApplicationOpensIsNamedWithItsFullPath)
{
    fx::Declaration wrong = toCheck("33333333333");
    wrong.rif[0].modules << fx::Module{fx::RT, qty("qtaMod", 10)};
    add(wrong);
    open();
    startRun();
    ASSERT_TRUE(finished());
    ASSERT_EQ(dialog->zbb(0)->Caption(), "Visualizza errori");
    // From here the recorder refuses to open the document, so the dialog must show a box with the
    // report's absolute path.
    openerWorks = false;
    ui.script.expect(ui::IdOk);
    click(dialog->zbb(0));
    const QString report = globals.dir.path() + "Quv2013Err.txt";
    EXPECT_EQ(opened, QStringList{report});
    ASSERT_EQ(ui.script.shown().size(), 1);
    EXPECT_EQ(ui.script.shown()[0].text, "Nessuna applicazione ha potuto aprire il documento.\n"
                                         "Il documento si trova in:\n" + QFileInfo(report).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(report));
    // The failed open neither deletes the report nor closes the dialog.
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(VerificaDialog, AllCorrectKeepsTheReportButtonHidden)
{
    add(correct("11111111111"));
    open();
    startRun();
    EXPECT_EQ(shown(2), 1);
    EXPECT_FALSE(dialog->zbb(0)->isVisible());
}

TEST_F(VerificaDialog, ExportedDeclarationsOnlyWhenAsked)
{
    // Without the tick the exported declaration is left out of the selection.
    add(correct("11111111111"));
    const qint64 exported = add(correct("22222222222", {{"ExpID", 3}}));
    open();
    startRun();
    EXPECT_EQ(shown(1), 1);

    // A fresh dialog opens with the tick cleared, so it has to be clicked again.
    open();
    click(dialog->chkExp()->button());
    EXPECT_EQ(dialog->chkExp()->Value(), 1);
    startRun();
    EXPECT_EQ(shown(1), 2);

    // The current declaration is checked even when exported, ticked or not.
    quvClass->Sa1ID = int(exported);
    open();
    ASSERT_TRUE(dialog->optVer(1)->isEnabled());
    choose(1);
    startRun();
    EXPECT_EQ(shown(1), 1);
    EXPECT_EQ(shown(2), 1);
}

TEST_F(VerificaDialog, SiglaMessagesKeepTheFocusOnTheSigla)
{
    add(correct("11111111111"));
    // Both declarations share this province and town, so a run by province sigla takes both and
    // leaves the first out.
    const fx::Fields olbia{{"prvIstat", 104}, {"comIstat", 17}};
    add(correct("22222222222", olbia));
    add(wrong("33333333333", olbia));
    open();
    choose(2);

    // An empty sigla stops the run with a box before anything is selected, and the options stay
    // visible.
    ui.script.expect(ui::IdOk);
    startRun();
    ASSERT_EQ(ui.script.shown().size(), 1);
    EXPECT_EQ(ui.script.shown().at(0).text, "Attenzione, sigla provincia richiesta.");
    // The focus comes back with the window once the box has gone.
    EXPECT_SOON(dialog->zbt(0)->hasFocus());
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_TRUE(dialog->zbl(1)->isVisible());

    // Typed letters are upper-cased. Two letters fill the box and move the focus on, which is why
    // events are processed before the next click.
    QTest::keyClicks(dialog->zbt(0)->focusProxy(), "xx");
    EXPECT_EQ(dialog->zbt(0)->Text(), "XX");
    QApplication::processEvents();  // two letters fill the box: the focus moves on
    ui.script.expect(ui::IdOk);
    startRun();
    ASSERT_EQ(ui.script.shown().size(), 2);
    EXPECT_EQ(ui.script.shown().at(1).text.toStdString(), "Attenzione, sigla provincia digitata errata!");
    EXPECT_SOON(dialog->zbt(0)->hasFocus());
    // An unknown sigla comes back focused with its whole text selected, ready to be typed over.
    EXPECT_EQ(dialog->zbt(0)->SelText(), "XX");
    EXPECT_TRUE(dialog->zbl(1)->isVisible());

    // A province whose chamber is another's: told, then that chamber is checked.
    dialog->zbt(0)->setValue("OT");
    ui.script.expect(ui::IdOk);
    startRun();
    ASSERT_EQ(ui.script.shown().size(), 3);
    EXPECT_TRUE(ui.script.shown().at(2).text.startsWith("Attenzione, la CCIAA di competenza per OLBIA-TEMPIO è: SASSARI."));
    EXPECT_TRUE(finished());
    EXPECT_EQ(shown(1), 2);
    EXPECT_EQ(shown(4), 1);
}

// The sigla box emits Validate each time the focus leaves it for the export tick or an option.
TEST_F(VerificaDialog, LeavingTheSiglaForAnOptionOrTheBoxValidatesIt)
{
    open();
    choose(2);
    int validations = 0;
    QObject::connect(dialog->zbt(0), &zebText::Validate, [&validations](bool &) { ++validations; });
    ASSERT_TRUE(dialog->zbt(0)->SetFocus());
    click(dialog->chkExp()->button());
    EXPECT_EQ(validations, 1);
    ASSERT_TRUE(dialog->zbt(0)->SetFocus());
    click(dialog->optVer(0)->button());
    EXPECT_EQ(validations, 2);
    // Enter on an option or the box moves on like Tab.
    ASSERT_TRUE(dialog->optVer(0)->SetFocus());
    // Return on an option moves the focus as Tab does, without changing which option is chosen.
    QTest::keyClick(dialog->optVer(0)->button(), Qt::Key_Return);
    EXPECT_SOON(!dialog->optVer(0)->button()->hasFocus());
    EXPECT_TRUE(dialog->optVer(0)->Value());
}

TEST_F(VerificaDialog, ExportModeStartsByItselfAndMarks)
{
    const qint64 ok = add(correct("11111111111"));
    const qint64 check = add(toCheck("22222222222"));
    const qint64 bad = add(wrong("33333333333"));
    const qint64 exported = add(correct("44444444444", {{"ExpID", 1}}));
    const qint64 cuneo = add(correct("55555555555", {{"prvIstat", 4}, {"comIstat", 78}}));
    // Every mark is set first, so a 0 afterwards shows the run cleared it. The run marks only the
    // selected declarations that are not wrong.
    globals.db.connection().execute("UPDATE SezAnag SET saExp = -1");
    struct Case
    {
        int mode, code;
        bool exp;
        QList<qint64> marked;
        int ok, ko;
    };
    const Case cases[] = {
        {1, 1, false, {ok, check}, 2, 1},
        {1, 1, true, {ok, check, exported}, 3, 1},
        {2, int(cuneo), false, {cuneo}, 1, 0},
        {2, int(exported), false, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.code << "/" << c.exp);
        // The run is held so the dialog can be checked before it starts. Export mode hides the
        // options at once and does not make itself formAttivo.
        open(c.mode, c.code, c.exp, true);
        EXPECT_TRUE(runArmed);
        EXPECT_NE(formAttivo, FormId::Verifica);
        EXPECT_FALSE(dialog->zbl(1)->isVisible());
        EXPECT_EQ(band(), "Verifica della/e dichiarazioni in corso, attendere...");
        startHeldRun();
        // EXPECT_SOON is used because the run starts from the timer rather than from a click.
        EXPECT_SOON(finished());
        // Started once, with no click, and still showed it was running as it ran.
        ASSERT_EQ(runStarts.size(), 1);
        const AtRunStart &start = runStarts[0];
        EXPECT_EQ(start.band, "Verifica della/e dichiarazioni in corso, attendere...");
        EXPECT_FALSE(start.options);
        EXPECT_TRUE(start.counts);
        EXPECT_FALSE(start.reportButton);
        EXPECT_EQ(start.closeCaption, "Annulla");
        EXPECT_EQ(band(), "Verifica della/e dichiarazioni terminata");
        EXPECT_TRUE(broker.Status);
        EXPECT_EQ(broker.checkOk, c.ok);
        EXPECT_EQ(broker.checkKo, c.ko);
        QStringList expected;
        // The ids were added in this order, which matches the saID order that marks() reports.
        for (qint64 id : {ok, check, bad, exported, cuneo})
            expected << QStringLiteral("%1:%2").arg(id).arg(c.marked.contains(id) ? -1 : 0);
        EXPECT_EQ(marks(), expected.join(' '));
    }
}

TEST_F(VerificaDialog, DevelopmentDeclarantInAndOutOfDevelopmentMode)
{
    const qint64 dev = add(wrong(VerificaRun::CodiceFiscaleSviluppo.toLatin1().constData()));
    for (bool development : {false, true}) {
        SCOPED_TRACE(development);
        modoSviluppo = development;
        // Not held: in export mode for this one declaration the run starts by itself as soon as
        // the dialog is active.
        open(2, int(dev), true);
        EXPECT_SOON(finished());
        EXPECT_EQ(shown(2), development ? 1 : 0);
        EXPECT_EQ(shown(4), development ? 0 : 1);
        EXPECT_EQ(marks(), QStringLiteral("%1:%2").arg(dev).arg(development ? -1 : 0));
    }
}

TEST_F(VerificaDialog, AnnullaDuringARunStopsAfterTheCurrentDeclaration)
{
    for (const char *cf : {"11111111111", "22222222222", "33333333333", "44444444444"})
        add(correct(cf));
    open(1, 1, false, true);
    // The click is queued with a zero timer, so it happens in the event loop while the run is
    // still in progress. The run stops after the second declaration.
    QObject::connect(&dialog->run(), &VerificaRun::dichiarazioneIniziata, dialog.get(), [this](int n) {
        if (n == 2)
            QTimer::singleShot(0, dialog.get(), [this] { click(dialog->zbb(1)); });
    });
    startHeldRun();
    EXPECT_SOON(finished());
    EXPECT_EQ(shown(1), 2);
    EXPECT_EQ(band(), "Verifica annullata dall'utente");
    // A cancelled run hands over Status false and checkOk 0, though two declarations were checked.
    // The marks already written for them stay.
    EXPECT_FALSE(broker.Status);
    EXPECT_EQ(broker.checkOk, 0);
    EXPECT_TRUE(dialog->isVisible());  // the click only cancelled
    EXPECT_EQ(marks(), "1:-1 2:-1 3:0 4:0");
}

TEST_F(VerificaDialog, AnnullaBeforeARunClosesWithStatusFalse)
{
    open();
    broker.Status = true;
    // Before any run, the second button closes the dialog.
    click(dialog->zbb(1));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(VerificaDialog, OnlyItsOwnButtonsCloseIt)
{
    open();
    // Escape and close() are both ignored, and the title bar has no close button. Only the second
    // button closes the dialog, before a run or after it.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    startRun();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    click(dialog->zbb(1));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(VerificaDialog, UnwritableReportIsToldOnceAndTheCountsStay)
{
    add(wrong("11111111111"));
    add(toCheck("22222222222"));
    // The report folder does not exist. The one box names the full path of the report file, and
    // the counts are still shown and handed over.
    VerificaReport::setFolder(globals.dir.path() + "missing");
    open();
    ui.script.expect(ui::IdOk);
    startRun();
    ASSERT_EQ(ui.script.shown().size(), 1);
    EXPECT_TRUE(ui.script.shown().at(0).text.contains(globals.dir.path() + "missing/Quv2013Err.txt"));
    EXPECT_TRUE(ui.script.shown().at(0).text.contains("cartella o file inesistente"));
    EXPECT_EQ(shown(3), 1);
    EXPECT_EQ(shown(4), 1);
    EXPECT_TRUE(broker.Status);
    EXPECT_EQ(broker.checkOk, 1);
    EXPECT_EQ(broker.checkKo, 1);
    // No report was written, so the button to view it stays hidden.
    EXPECT_FALSE(dialog->zbb(0)->isVisible());
}

TEST_F(VerificaDialog, DatabaseErrorInterruptsTheRun)
{
    fx::Declaration d = correct("11111111111");
    d.vfu = {cleanRot()};
    d.fields.set("vfuAut208", QDate(2010, 1, 1));
    add(d);
    // Dropping the vehicles table makes the check of this declaration fail in the database. The
    // run ends with checkErrore, Status false and its mark unwritten.
    ASSERT_TRUE(globals.db.connection().execute("DROP TABLE RecModVfu"));
    ui.script.expect(ui::IdOk);
    open(1, 1, false);
    EXPECT_SOON(finished());
    EXPECT_EQ(band(), "Verifica interrotta per errore");
    EXPECT_FALSE(broker.Status);
    EXPECT_EQ(broker.checkOk, 0);
    EXPECT_TRUE(broker.checkErrore);
    EXPECT_EQ(marks(), "1:0");
}

TEST_F(VerificaDialog, ShowVerificaOpensTheRegisteredDialog)
{
    ASSERT_TRUE(globals.open());
    registerVerifyForms();
    const qint64 id = add(correct("11111111111"));
    // showVerifica returns only once the dialog closes, so the poller clicks "Chiudi" when the run
    // has finished.
    TopLevelPoller closer([](QWidget *w) {
        if (auto *v = qobject_cast<Verifica *>(w); v && v->zbb(1)->Caption() == "Chiudi")
            click(v->zbb(1));
    });
    // checkErrore is set beforehand to show that showVerifica clears it for a run without errors.
    broker.checkErrore = true;
    broker.showVerifica(2, int(id), false);
    EXPECT_TRUE(broker.Status);
    EXPECT_FALSE(broker.checkErrore);
    EXPECT_EQ(broker.checkOk, 1);
    EXPECT_EQ(marks(), QStringLiteral("%1:-1").arg(id));
}

} // namespace
