// The export dialog on the offscreen platform, with the real verification closed by
// its "Chiudi" once the run ends, scripted message boxes and Save dialog, and a
// test-only list of declarations behind "Lista".
#include "ExportFixture.h"
#include "SubmissionCheck.h"
#include "support/FormTestFixture.h"
#include "verify/ChecksFixture.h"

#include "controls/Label/Label.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/ProgressBar/ProgressBar.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "exchange/ExportForms.h"
#include "exchange/ExportPageCache.h"
#include "exchange/ImportCheck.h"
#include "exchange/expForm.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/FileDialog.h"
#include "verify/Verifica.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QCloseEvent>
#include <QDialog>
#include <QProcess>
#include <QScreen>

#include <algorithm>

namespace {

const fx::Fields Olbia{{"prvIstat", 104}, {"comIstat", 17}}; // chamber of Sassari (90)

// Builds a declaration with a clean rif card from a copy of the given fields, with the tax code
// and name set on top. With the default fields it lies in Olbia and so falls under the chamber of
// Sassari.
fx::Declaration fit(const char *codFisc, const char *ragSoc, fx::Fields more = Olbia)
{
    fx::Declaration d;
    d.fields = more;
    d.fields.set("codFisc", codFisc).set("ragSoc", ragSoc);
    d.rif = {cleanRif()};
    return d;
}

// No card at all: an error of the registry section.
fx::Declaration wrong(const char *codFisc, fx::Fields more = Olbia)
{
    // Only fields and tax code are set: no name and no rif card.
    fx::Declaration d;
    d.fields = more;
    d.fields.set("codFisc", codFisc);
    return d;
}

// A file that cannot be created.
class UncreatableFile : public ExportFile
{
public:
    // Every call fails. errorString is empty, so the "Accesso negato." the writer test expects has
    // to come from EACCES.
    bool open(const QString &) override { return false; }
    bool append(const QByteArray &) override { return false; }
    bool overwrite(qint64, const QByteArray &) override { return false; }
    bool commit() override { return false; }
    void discard() override {}
    QString errorString() const override { return QString(); }
    int systemError() const override { return EACCES; }
};

// Holds the scripted Save dialog, the expForm under test and the hooks that drive the verification
// and the declaration list. The poller and the factories below answer those windows from the event
// loop while the dialog waits on them.
struct ExportDialog : FormTestFixture
{
    ui::ScriptedFileDialog files;
    std::unique_ptr<expForm> dialog;
    bool cancelVerifica = false; // "Annulla" while the verification checks its first declaration
    // What "Lista" hands back, and the saID and tax code it was opened with.
    struct { bool chosen = false; qint64 saID = 0; QString codFisc, name; } pick;
    // Each opening of the list records modalClass's Key and Codice as they were at that moment, in
    // opening order.
    QList<QPair<QVariant, QVariant>> listOpenedWith;
    std::string cacheInVerifica; // the page cache's size while the verification was open
    QString verificaEnd;         // what the verification said when "Chiudi" closed it
    // Every pass over the top-level widgets overwrites cacheInVerifica while a Verifica is open,
    // so it keeps the last size seen. Once the verification's second button reads "Chiudi",
    // meaning the run ended, the poller saves its message and closes it.
    TopLevelPoller poller{[this](QWidget *w) {
        auto *v = qobject_cast<Verifica *>(w);
        if (!v)
            return;
        cacheInVerifica = cacheSize();
        if (v->zbb(1)->Caption() == "Chiudi") {
            verificaEnd = v->zbl(0)->Caption();
            click(v->zbb(1));
        }
    }};

    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerVerifyForms();
        // The verification starts by itself once it shows: a cancel is clicked from
        // within its run, which waits for it, not when the poller comes by.
        registerForm(FormId::Verifica, [this](QWidget *parent) {
            auto *v = new Verifica(parent);
            // dichiarazioneIniziata with n == 1 fires when the first declaration is started. The
            // click is queued with a zero timer so that it runs from the event loop during the
            // run, not inside the signal.
            QObject::connect(&v->run(), &VerificaRun::dichiarazioneIniziata, v, [this, v](int n) {
                if (cancelVerifica && n == 1)
                    QTimer::singleShot(0, v, [v] { click(v->zbb(1)); });
            });
            return v;
        });
        registerExportForms();
        // Opens a bare QDialog that, once the event loop runs, copies pick into modalClass if a
        // choice was set up, then rejects itself. Key gets the saID as text and Status true tells
        // the caller that a choice was made.
        registerForm(FormId::ListDic, [this](QWidget *parent) {
            listOpenedWith << qMakePair(modalClass->Key, modalClass->Codice);
            auto *list = new QDialog(parent);
            QTimer::singleShot(0, list, [this, list] {
                if (pick.chosen) {
                    modalClass->Status = true;
                    modalClass->Key = QString::number(pick.saID);
                    modalClass->Codice = pick.codFisc;
                    modalClass->ragioneSociale = pick.name;
                }
                list->reject();
            });
            return list;
        });
        // Verification reports go into the test's temporary folder; TearDown puts the default
        // back.
        VerificaReport::setFolder(dir.path());
    }
    void TearDown() override
    {
        // The dialog was created with form as its parent, so it is destroyed here first, before
        // the base fixture tears form down.
        dialog.reset();
        VerificaReport::setFolder(QString());
        recorded.expectAllAnswered();
        FormTestFixture::TearDown();
    }

    qint64 add(const fx::Declaration &d)
    {
        fx::Written w;
        QString error;
        // On failure the error is printed and w.saID is returned as the call left it.
        EXPECT_TRUE(fx::addDeclaration(db.connection(), d, &w, &error)) << error.toStdString();
        return w.saID;
    }

    void openDialog()
    {
        // The database is opened only once, so tests that open the dialog again in a loop reuse
        // the same connection.
        if (!dbClass->quvDbOpened()) {
            ASSERT_TRUE(open());
        }
        // make_unique replaces any earlier dialog, destroying it along with the connections made
        // to it.
        dialog = std::make_unique<expForm>(form.get());
        dialog->show();
        ASSERT_TRUE(activate(dialog.get()));
    }

    // Chooses "Multipla" and types the sigla; leaving the box validates it.
    void multipla(const char *sigla)
    {
        // optExp(1) is "Multipla". type() then fills zbt(1), the sigla box.
        click(dialog->optExp(1)->button());
        type(dialog->zbt(1), QString::fromLatin1(sigla));
    }
    void singola(qint64 saID, const char *codFisc = "", const char *name = "")
    {
        // Unless given, codFisc and name are empty; most callers need only the saID.
        pick = {true, saID, codFisc, name};
        click(dialog->zbb(0));
        ASSERT_TRUE(activate(dialog.get())); // the list was over the main window
    }
    void procedi()
    {
        // zbb(1) is "Procedi", which runs the verification and then shows page 2.
        click(dialog->zbb(1));
        ASSERT_TRUE(activate(dialog.get())); // the verification was over the main window
    }
    void estrai(const QString &path)
    {
        // Queues path as the Save dialog's answer, then presses zbb(4), "Estrai".
        files.expect(path);
        click(dialog->zbb(4));
    }
    QString status() const { return dialog->labStatus()->Caption(); }
    // dir.path() already ends in a separator; this is also the name the Save dialog proposes.
    QString exportPath() const { return dir.path() + "Esportazioni/Quv2012.000"; }

    QString sql(const QString &query)
    {
        QProcess p;
        p.start("sqlite3", {db.path(), query});
        EXPECT_TRUE(p.waitForFinished(10000));
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    static std::string cacheSize()
    {
        // Reads cache_size on the application's own connection. A negative value is a size in KiB.
        return dbClass->quvCnn.scalar("PRAGMA main.cache_size").toString().toStdString();
    }
    // One saID:ExpID:saExp triple per declaration, by saID. For example, "2:1:-1" is saID 2,
    // stamped with export 1, with saExp -1 as verification leaves a declaration fit for export.
    QString stamps() { return sql("SELECT group_concat(saID || ':' || ExpID || ':' || saExp, ' ') FROM "
                                  "(SELECT * FROM SezAnag ORDER BY saID)"); }
};

} // namespace

TEST_F(ExportDialog, OpensOnTheSelectionAndOnlyItsButtonsCloseIt)
{
    openDialog();
    EXPECT_EQ(dialog->windowTitle(), "Estrazione delle dichiarazioni");
    // That is 677 by 281 pixels.
    EXPECT_EQ(dialog->size(), QSize(10155 / 15, 4215 / 15));
    // Centred on the main window, as far as the screen's working area lets it.
    const QRect area = dialog->screen()->availableGeometry();
    // The expected place: the dialog's frame centred on the main window, then each coordinate
    // clamped so that the frame stays inside the screen's available area. Two pixels of difference
    // are allowed.
    QRect centred = dialog->frameGeometry();
    centred.moveCenter(form->frameGeometry().center());
    centred.moveTo(std::max(area.left(), std::min(centred.left(), area.left() + area.width() - centred.width())),
                   std::max(area.top(), std::min(centred.top(), area.top() + area.height() - centred.height())));
    EXPECT_LE((dialog->frameGeometry().topLeft() - centred.topLeft()).manhattanLength(), 2);
    // Opening the dialog creates the Esportazioni folder under the data folder.
    EXPECT_TRUE(QFileInfo(dir.path() + "Esportazioni").isDir());
    EXPECT_TRUE(dialog->pag(0)->isVisible());
    EXPECT_FALSE(dialog->pag(1)->isVisible());
    EXPECT_EQ(dialog->pag(1)->geometry(), dialog->pag(0)->geometry());
    EXPECT_TRUE(dialog->optExp(0)->Value());
    EXPECT_TRUE(dialog->optInc(0)->Value());
    EXPECT_FALSE(dialog->zbt(1)->isEnabled());
    EXPECT_TRUE(dialog->zbb(0)->isEnabled());
    EXPECT_TRUE(dialog->zbt(0)->Locked());
    EXPECT_TRUE(dialog->zbt(2)->Locked());

    // Neither Escape nor a direct close request hides the dialog; only zbb(2) does, and it ends
    // the dialog as Rejected.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    QCloseEvent request;
    QApplication::sendEvent(dialog.get(), &request);
    QApplication::processEvents();
    EXPECT_TRUE(dialog->isVisible());
    click(dialog->zbb(2));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(ExportDialog, TheOptionsSwitchBetweenListAndSigla)
{
    const qint64 sa = add(fit("11111111111", "DITTA UNO"));
    openDialog();
    // Choosing in the list shows the declaration's name in zbt(0).
    singola(sa, "11111111111", "DITTA UNO");
    EXPECT_EQ(dialog->zbt(0)->Text(), "DITTA UNO");

    // Switching to Multipla empties the name, enables the sigla box, greys "Lista" and shows the
    // province's name for "SS".
    multipla("SS");
    EXPECT_EQ(dialog->zbt(0)->Text(), "");
    EXPECT_TRUE(dialog->zbt(1)->isEnabled());
    EXPECT_FALSE(dialog->zbb(0)->isEnabled());
    EXPECT_EQ(dialog->zbt(2)->Text(), "SASSARI");

    // Going back to "Singola" empties sigla and province and reverses the enabling.
    click(dialog->optExp(0)->button());
    EXPECT_EQ(dialog->zbt(1)->Text(), "");
    EXPECT_EQ(dialog->zbt(2)->Text(), "");
    EXPECT_FALSE(dialog->zbt(1)->isEnabled());
    EXPECT_TRUE(dialog->zbb(0)->isEnabled());

    // "Multipla" forgot the declaration: the list opens on the current one again.
    quvClass->Sa1ID = 5;
    pick.chosen = false;
    click(dialog->zbb(0));
    ASSERT_EQ(listOpenedWith.size(), 2);
    EXPECT_EQ(listOpenedWith[0].first.toInt(), 0);
    EXPECT_EQ(listOpenedWith[1].first.toInt(), 5);
    EXPECT_EQ(listOpenedWith[1].second.toString(), "");
}

TEST_F(ExportDialog, TheListOpensOnTheChosenDeclaration)
{
    const qint64 sa = add(fit("11111111111", "DITTA UNO"));
    quvClass->Sa1ID = 9;
    openDialog();
    // pick.chosen is still false here, so the list is cancelled and the name stays empty. This
    // first opening carries Sa1ID, 9.
    click(dialog->zbb(0));  // cancelled: nothing chosen
    EXPECT_EQ(dialog->zbt(0)->Text(), "");
    singola(sa, "11111111111", "DITTA UNO");
    click(dialog->zbb(0));
    // The third opening carries the saID and tax code chosen at the second.
    ASSERT_EQ(listOpenedWith.size(), 3);
    EXPECT_EQ(listOpenedWith[0].first.toInt(), 9);
    EXPECT_EQ(listOpenedWith[2].first.toLongLong(), sa);
    EXPECT_EQ(listOpenedWith[2].second.toString(), "11111111111");
}

TEST_F(ExportDialog, PageOneAsksForWhatIsMissingAndKeepsTheFocusThere)
{
    openDialog();
    // Procedi with nothing chosen shows one information box titled with the main window's caption,
    // and the focus goes to the name box.
    script.expect(ui::IdOk);
    procedi();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, "Attenzione, selezionare una dichiarazione tramite il bottone 'Lista'");
    EXPECT_EQ(script.shown()[0].title, quvClass->Caption());
    EXPECT_EQ(script.shown()[0].style, ui::MbOk | ui::MbIconInformation);
    EXPECT_SOON(dialog->zbt(0)->hasFocus());

    // Under Multipla with an empty sigla, the message asks for the sigla and the focus moves to
    // zbt(1); page 1 stays.
    click(dialog->optExp(1)->button());
    script.expect(ui::IdOk);
    procedi();
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[1].text, "Attenzione, inserire sigla della provincia");
    EXPECT_SOON(dialog->zbt(1)->hasFocus());
    EXPECT_TRUE(dialog->pag(0)->isVisible());
}

TEST_F(ExportDialog, LeavingTheSiglaValidatesIt)
{
    struct Case
    {
        const char *what;
        const char *typed;
        QStringList messages;
        const char *sigla;     // in the box afterwards
        const char *province;  // the chamber province's name
        bool stays;            // the focus stays in the box
    };
    // Traced: "ss" is upper-cased. "ot" is a province whose chamber is Sassari, so it turns into
    // "SS" with one notice. "XX" stays with its error. Digits and blanks are dropped, leaving the
    // same message as an empty box.
    const Case cases[] = {
        {"lower case", "ss", {}, "SS", "SASSARI", false},
        {"the chamber is another province's", "ot",
         {"Attenzione, la CCIAA di competenza per OLBIA-TEMPIO è: SASSARI.\n(ad eccezione di Budoni e San "
          "Teodoro per i quali la CCIAA di competenza è NUORO)."},
         "SS", "SASSARI", false},
        {"unknown", "XX", {"Attenzione, sigla provincia digitata errata!"}, "XX", "", true},
        {"empty", "", {"Attenzione, sigla provincia richiesta"}, "", "", true},
        {"digits and blanks are refused", "1 ", {"Attenzione, sigla provincia richiesta"}, "", "", true},
    };
    openDialog();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from Singola, which clears the sigla, before Multipla types into it
        // again.
        click(dialog->optExp(0)->button());
        script.clear();
        // One OK is queued per message the case expects, so an extra box finds no answer.
        for (int i = 0; i < c.messages.size(); ++i)
            script.expect(ui::IdOk);
        multipla(c.typed);
        QStringList shown;
        for (const ui::MessageRequest &r : script.shown())
            shown << r.text;
        EXPECT_EQ(shown, c.messages);
        EXPECT_EQ(dialog->zbt(1)->Text(), c.sigla);
        EXPECT_EQ(dialog->zbt(2)->Text(), c.province);
        // The focus settles from the event loop, hence the wait.
        EXPECT_SOON((dialog->zbt(1)->hasFocus()) == (c.stays));
        if (c.stays) {  // typed right, the focus goes on
            // After a refusal the focus stays, so the text is replaced in place. Two letters are
            // enough for the focus to move on without a Tab.
            dialog->zbt(1)->SelectAll();
            QTest::keyClicks(dialog->zbt(1)->focusProxy(), "TO");
            EXPECT_SOON(!dialog->zbt(1)->hasFocus());
            EXPECT_EQ(dialog->zbt(2)->Text(), "TORINO");
        }
    }
    // A sigla not changed since the focus came is not looked up again.
    script.clear();
    // The box still holds "TO" from the last case, so the Tab leaves it unchanged and no box is
    // shown.
    dialog->zbt(1)->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(script.shown().isEmpty());

    // A click on an option button leaves the box too: it validates, and a refusal eats the click.
    script.expect(ui::IdOk);
    dialog->zbt(1)->SetFocus();
    dialog->zbt(1)->SelectAll();
    // A single "T" is not a known sigla.
    QTest::keyClicks(dialog->zbt(1)->focusProxy(), "T");
    QAbstractButton *option = dialog->optInc(1)->button();
    // The click goes through the window at the option's centre, mapped into dialog coordinates, so
    // the focus leaves the sigla box the way a real click would.
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {},
                      option->mapTo(dialog.get(), option->rect().center()));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, "Attenzione, sigla provincia digitata errata!");
    // The refused validation leaves the option unchecked and the focus back in the box.
    EXPECT_FALSE(dialog->optInc(1)->Value());
    EXPECT_SOON(dialog->zbt(1)->hasFocus());
}

TEST_F(ExportDialog, ADeclarationFoundWrongCannotBeExtracted)
{
    const qint64 sa = add(wrong("11111111111"));
    openDialog();
    singola(sa);
    procedi();
    // The verification always leads to page 2, even when nothing there can be extracted; "Estrai"
    // stays grey and the status empty.
    ASSERT_TRUE(dialog->pag(1)->isVisible());
    EXPECT_FALSE(dialog->pag(0)->isVisible());
    EXPECT_EQ(dialog->labDic(0)->Caption(), "Nessuna dichiarazione esportabile");
    EXPECT_EQ(dialog->labDic(1)->Caption(), "Una dichiarazione non esportabile perchè errata");
    EXPECT_FALSE(dialog->zbb(4)->isEnabled());
    EXPECT_EQ(status(), "");

    // zbb(3) goes back to page 1, with the focus on "Procedi".
    click(dialog->zbb(3));
    EXPECT_TRUE(dialog->pag(0)->isVisible());
    EXPECT_FALSE(dialog->pag(1)->isVisible());
    EXPECT_SOON(dialog->zbb(1)->hasFocus());
}

TEST_F(ExportDialog, AChamberExportWritesLogsAndStampsExactlyTheFitDeclarations)
{
    // The saIDs are 1 to 6 in this order: three fit ones under Sassari, two wrong ones (one
    // already stamped 7) and a fit one in Torino.
    add(fit("33333333333", "DITTA A"));
    add(fit("11111111111", "DITTA B"));
    add(wrong("22222222222"));
    add(fit("11111111111", "DITTA D"));
    fx::Fields exported = Olbia;
    add(wrong("44444444444", exported.set("ExpID", 7)));
    add(fit("55555555555", "ALTRA CAMERA", {}));  // Torino: not selected
    openDialog();
    multipla("SS");
    // optInc(1) also takes in declarations exported before.
    click(dialog->optInc(1)->button());
    procedi();
    ASSERT_TRUE(dialog->pag(1)->isVisible());
    EXPECT_EQ(dialog->labDic(0)->Caption(), "3 dichiarazioni esportabili");
    EXPECT_EQ(dialog->labDic(1)->Caption(), "2 dichiarazioni non esportabili perchè errate");
    EXPECT_TRUE(dialog->zbb(4)->isEnabled());
    // After the verification, the fit Sassari ones (1, 2, 4) carry saExp -1 and the wrong ones 0.
    // The Torino one, outside the selection, keeps 0.
    EXPECT_EQ(stamps(), "1:0:-1 2:0:-1 3:0:0 4:0:-1 5:7:0 6:0:0");

    estrai(exportPath());
    ASSERT_EQ(files.shown().size(), 1);
    const ui::FileRequest &r = files.shown()[0];
    EXPECT_EQ(r.kind, ui::FileRequest::SaveFile);
    EXPECT_EQ(r.title, "Salva file esportazione dichiarazioni Quv");
    EXPECT_EQ(r.startPath, dir.path() + "Esportazioni/Quv2012.000");
    EXPECT_EQ(r.filters, QStringList({"Esportazione QUV (Quv2012.000)", "Tutti i files .000 (*.000)",
                                      "Tutti i files (*.*)"}));
    EXPECT_EQ(r.defaultSuffix, "000");

    EXPECT_EQ(status(), "Esportazione terminata. Le dichiarazioni sono state esportate nel file:\r" + exportPath());
    // checkSubmissionFile reporting nothing and verificaFile for 2012 finding no faulty line and
    // three declarations both accept the file.
    const QByteArray bytes = readFileBytes(exportPath());
    EXPECT_EQ(checkSubmissionFile(bytes), QStringList());
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const CheckResult check = verificaFile(&buffer, 2012);
    EXPECT_EQ(check.faultLine, 0);
    EXPECT_EQ(check.declarations, 3);
    QStringList names;
    // Seven characters from offset 64 of each AA record hold the start of the name. The order is
    // by tax code, then saID: B (111, saID 2), D (111, saID 4), A (333, saID 1).
    for (const QByteArray &l : ExportFixture::ofType(ExportFixture::splitLines(bytes), "AA"))
        names << QString::fromLatin1(l.mid(64, 7));
    EXPECT_EQ(names, QStringList({"DITTA B", "DITTA D", "DITTA A"}));  // tax code, then saID

    // One log row for the whole run: no saID for a chamber export, province 90, three declarations
    // and a date.
    EXPECT_EQ(sql("SELECT expID || '|' || ifnull(expSaID, '-') || '|' || expProv || '|' || expDic || '|' || "
                  "(expData IS NOT NULL) FROM expTab"),
              "1|-|90|3|1");
    // Only the three written declarations take export 1 as their ExpID; number 5 keeps its 7.
    EXPECT_EQ(stamps(), "1:1:-1 2:1:-1 3:0:0 4:1:-1 5:7:0 6:0:0");
    EXPECT_FALSE(dialog->zbb(4)->isEnabled());
    EXPECT_TRUE(dialog->zbb(3)->isEnabled());
    EXPECT_EQ(dialog->zbb(5)->Caption(), "Chiudi");
    EXPECT_EQ(dialog->pb()->Value(), 3);
    EXPECT_FALSE(ui::busyPointer());

    // "Chiudi" of page 2 closes.
    click(dialog->zbb(5));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ExportDialog, AnExportedDeclarationGoesAgainOnlyWhenAsked)
{
    // ExpID 4 marks it as exported before.
    const qint64 sa = add(fit("11111111111", "DITTA UNO", {{"ExpID", 4}}));
    openDialog();
    singola(sa);
    procedi();
    // Excluded as exported, it counts neither as exportable nor as wrong.
    EXPECT_EQ(dialog->labDic(0)->Caption(), "Nessuna dichiarazione esportabile");
    EXPECT_EQ(dialog->labDic(1)->Caption(), "Nessuna dichiarazione non esportabile");
    EXPECT_FALSE(dialog->zbb(4)->isEnabled());

    click(dialog->zbb(3));
    click(dialog->optInc(1)->button());
    procedi();
    EXPECT_EQ(dialog->labDic(0)->Caption(), "Una dichiarazione esportabile");
    estrai(exportPath());
    // A single export logs the saID, no province and a count of 1, and the stamp replaces 4 with
    // the new export's id.
    EXPECT_EQ(sql("SELECT expID || '|' || expSaID || '|' || ifnull(expProv, '-') || '|' || expDic FROM expTab"),
              QString("1|%1|-|1").arg(sa));
    EXPECT_EQ(sql("SELECT ExpID FROM SezAnag"), "1");
}

// The export's page cache from the verification to the end of the writing; going
// back to page 1, a verification that leaves nothing to write and closing give the
// connection its own size back.
TEST_F(ExportDialog, ThePageCacheIsTheExportsFromTheVerificationToTheWriting)
{
    // The export's size in SQLite's negative KiB form, to be compared with cacheSize().
    const std::string exports = std::to_string(-ExportPageCache::BoundKiB);
    const qint64 sa = add(fit("11111111111", "DITTA UNO"));
    const qint64 bad = add(wrong("22222222222"));
    const qint64 later = add(fit("33333333333", "DITTA TRE"));
    openDialog();
    // The connection's own size is set after the dialog opens, and it is what the dialog must
    // restore each time.
    ASSERT_TRUE(dbClass->quvCnn.execute("PRAGMA main.cache_size = -3000"));
    singola(sa);
    procedi();
    // The poller saw the export size while the verification was open, and it stays on page 2.
    EXPECT_EQ(cacheInVerifica, exports);
    EXPECT_EQ(cacheSize(), exports);
    click(dialog->zbb(3));
    EXPECT_EQ(cacheSize(), "-3000");

    procedi();
    EXPECT_EQ(cacheSize(), exports);
    estrai(exportPath());
    EXPECT_EQ(status(), "Esportazione terminata. Le dichiarazioni sono state esportate nel file:\r" + exportPath());
    EXPECT_EQ(cacheSize(), "-3000");

    click(dialog->zbb(3));
    // The wrong declaration leaves nothing to write, so the size is restored as soon as the
    // verification ends.
    singola(bad);
    cacheInVerifica.clear();
    procedi();
    EXPECT_EQ(cacheInVerifica, exports);
    EXPECT_FALSE(dialog->zbb(4)->isEnabled());
    EXPECT_EQ(cacheSize(), "-3000");

    click(dialog->zbb(3));
    singola(later);
    procedi();
    EXPECT_EQ(cacheSize(), exports);
    // Closing from page 2 without writing also restores the size.
    click(dialog->zbb(5));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(cacheSize(), "-3000");
}

TEST_F(ExportDialog, AVerificationCancelledInItsDialogStaysOnPageOne)
{
    const qint64 sa = add(fit("11111111111", "DITTA UNO"));
    openDialog();
    singola(sa);
    // Set before Procedi, so that the Verifica factory's hook clicks "Annulla" on the first
    // declaration.
    cancelVerifica = true;
    script.expect(ui::IdOk);
    procedi();
    ASSERT_EQ(script.shown().size(), 1);
    // The verification gives its own cancel message; the dialog then shows one box of its own and
    // stays on page 1.
    EXPECT_EQ(verificaEnd, "Verifica annullata dall'utente");
    EXPECT_EQ(script.shown()[0].text, "Operazione annullata dall'utente.");
    EXPECT_TRUE(dialog->pag(0)->isVisible());
    EXPECT_FALSE(dialog->pag(1)->isVisible());
}

TEST_F(ExportDialog, AVerificationEndedByADatabaseErrorAddsNoSecondMessage)
{
    const qint64 sa = add(fit("11111111111", "DITTA UNO"));
    // Dropping a table the verification reads makes it end on a database error.
    ASSERT_TRUE(db.connection().execute("DROP TABLE SezRaee"));
    openDialog();
    singola(sa);
    // The only box expected is the verification's error box; the dialog adds nothing.
    script.expect(ui::IdOk);  // the verification's error box
    procedi();
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].title.startsWith("Errore codice: ")) << script.shown()[0].title.toStdString();
    EXPECT_TRUE(dialog->pag(0)->isVisible());
}

// A database that fills up, with every page taken, when an update of saExp meets `when`.
QStringList fillsUpWhen(const char *when)
{
    // Each update that meets the condition inserts a 200000-byte blob. With the page count capped
    // at its current value, that insert finds no free pages and the update fails with a full
    // database.
    return {"CREATE TABLE Pieno (x)",
            QString("CREATE TRIGGER riempie AFTER UPDATE OF saExp ON SezAnag WHEN %1 "
                    "BEGIN INSERT INTO Pieno VALUES (zeroblob(200000)); END")
                .arg(when)};
}

// A marking over the chamber of Sassari refused by `fault` (run on the database with its
// pages capped at their count when `full`), with an earlier export's mark left on a
// declaration of another chamber: the refusal's message once, then page 2 with the reason.
void refuseMarking(ExportDialog &t, const QStringList &fault, bool full, const QString &reason)
{
    // With the three declarations the callers add first, this one is saID 4 (3 in the REA test).
    // Its ExpID 3 and saExp -1 are the marks left by an earlier export.
    t.add(fit("99999999999", "ALTRA CAMERA", {{"ExpID", 3}, {"saExp", -1}})); // Torino
    // The faults go in through the test's own connection before the dialog opens.
    for (const QString &sql : fault)
        ASSERT_TRUE(t.db.connection().execute(sql)) << sql.toStdString();
    t.openDialog();
    if (full) {
        // The cap goes on the application's connection, the one that does the marking, at the page
        // count it has just after opening.
        const int pages = dbClass->quvCnn.scalar("PRAGMA page_count").toInt();
        ASSERT_TRUE(dbClass->quvCnn.execute(QString("PRAGMA max_page_count = %1").arg(pages)));
    }
    t.multipla("SS");
    t.script.expect(ui::IdOk);
    t.procedi();
    ASSERT_EQ(t.script.shown().size(), 1);
    EXPECT_TRUE(t.script.shown()[0].text.contains(reason)) << t.script.shown()[0].text.toStdString();
    ASSERT_TRUE(t.dialog->pag(1)->isVisible());
    EXPECT_TRUE(t.status().startsWith(reason)) << t.status().toStdString();
}

// One refused marking: the statements that cause it, whether pages are capped, the reason the
// message and status must carry, and the expected counts, stamps and written names.
struct RefusedMarking
{
    const char *what;
    QStringList fault;
    bool full;
    const char *reason;
    QString exportable;  // labDic(0)
    const char *stamps;  // saID:ExpID:saExp after the verification
    QStringList written; // the declarations "Estrai" writes; none: it stays grey
};

// The marks left by an earlier export count only once this run's clearing is in the
// database: a refused clearing or commit makes nothing exportable.
const RefusedMarking refusedMarkings[] = {
    {"the clearing", fillsUpWhen("NEW.saExp = 0 AND OLD.saExp <> 0"), true, "Disco pieno",
     "Nessuna dichiarazione esportabile", "1:0:0 2:0:0 3:0:0 4:3:-1", {}},
    {"the first mark", fillsUpWhen("NEW.saExp <> 0"), true, "Disco pieno", "Nessuna dichiarazione esportabile",
     "1:0:0 2:0:0 3:0:0 4:3:0", {}},
    {"a later mark", fillsUpWhen("NEW.saExp <> 0 AND NEW.codFisc >= '2'"), true, "Disco pieno",
     "Una dichiarazione esportabile", "1:0:-1 2:0:0 3:0:0 4:3:0", {"DITTA A"}},
    // A page cap refuses statements, never a commit: a deferred reference does.
    {"the commit",
     {"CREATE TABLE Rimando (saID INTEGER REFERENCES SezAnag (saID) DEFERRABLE INITIALLY DEFERRED)",
      "CREATE TRIGGER rimanda AFTER UPDATE OF saExp ON SezAnag WHEN NEW.saExp <> 0 AND NEW.codFisc >= '2' "
      "BEGIN INSERT INTO Rimando VALUES (0); END"},
     false, "Operazione non ammessa", "Nessuna dichiarazione esportabile", "1:0:0 2:0:0 3:0:0 4:3:-1", {}},
};

// gtest prints the parameter as its what text.
void PrintTo(const RefusedMarking &c, std::ostream *os)
{
    *os << c.what;
}

struct MarkingRefused : ExportDialog, ::testing::WithParamInterface<RefusedMarking>
{
};

// Test names are the what texts without spaces, such as "thefirstmark".
INSTANTIATE_TEST_SUITE_P(Refusals, MarkingRefused, ::testing::ValuesIn(refusedMarkings),
                         [](const auto &info) { return QString(info.param.what).remove(' ').toStdString(); });

TEST_P(MarkingRefused, OnlyThisRunsMarksAreCountedAndWritten)
{
    // The cases traced: a refused clearing keeps saID 4's old -1 and marks nothing. A refused
    // first mark clears saID 4 but marks nothing. A later mark fails at DITTA B, so only DITTA A
    // (saID 1) is marked and written. With the deferred reference, the commit fails and every
    // change is undone, so saID 4 keeps its -1.
    const RefusedMarking &c = GetParam();
    add(fit("11111111111", "DITTA A"));
    add(fit("22222222222", "DITTA B"));
    add(wrong("33333333333"));
    ASSERT_NO_FATAL_FAILURE(refuseMarking(*this, c.fault, c.full, c.reason));
    EXPECT_EQ(dialog->labDic(0)->Caption(), c.exportable);
    // The checks went on all the same.
    EXPECT_EQ(dialog->labDic(1)->Caption(), "Una dichiarazione non esportabile perchè errata");
    EXPECT_EQ(stamps(), c.stamps);
    // ASSERT, so a case with nothing to write stops here instead of pressing a grey button.
    ASSERT_EQ(dialog->zbb(4)->isEnabled(), !c.written.isEmpty());
    if (c.written.isEmpty())
        return;
    estrai(exportPath());
    EXPECT_TRUE(status().startsWith("Esportazione terminata.")) << status().toStdString();
    QStringList names;
    for (const QByteArray &l : ExportFixture::ofType(ExportFixture::splitLines(readFileBytes(exportPath())), "AA"))
        names << QString::fromLatin1(l.mid(64, 7));
    EXPECT_EQ(names, c.written);
}

// The one declaration marked is left out by the writer: the run that writes nothing
// says why the other was not marked.
TEST_F(ExportDialog, AMarkingStoppedByAFullDatabaseCountsWhatItMarkedAndTheEmptyRunSaysWhy)
{
    // The huge REA is accepted by the verification, which marks DITTA A as exportable; the writer
    // leaves it out.
    fx::Fields big = Olbia;
    add(fit("11111111111", "DITTA A", big.set("REA", 1000000000)));
    add(fit("22222222222", "DITTA B"));
    ASSERT_NO_FATAL_FAILURE(
        refuseMarking(*this, fillsUpWhen("NEW.saExp <> 0 AND NEW.codFisc >= '2'"), true, "Disco pieno"));
    EXPECT_EQ(dialog->labDic(0)->Caption(), "Una dichiarazione esportabile");
    ASSERT_TRUE(dialog->zbb(4)->isEnabled());
    // DITTA A (codFisc below '2') is marked, DITTA B's marking is refused, and the Torino
    // declaration, saID 3, had its old mark cleared.
    EXPECT_EQ(stamps(), "1:0:-1 2:0:0 3:3:0");
    estrai(exportPath());
    // With nothing written, the status starts with that fact, then gives the marking's reason and
    // names the declaration that was left out. No file is made.
    EXPECT_TRUE(status().startsWith("Nessuna dichiarazione esportata: il file non è stato scritto.\rDisco pieno"))
        << status().toStdString();
    EXPECT_TRUE(status().contains("Non esportata: 11111111111")) << status().toStdString();
    EXPECT_FALSE(QFile::exists(exportPath()));
}

TEST_F(ExportDialog, ACancelledSaveDialogChangesNothing)
{
    const qint64 sa = add(fit("11111111111", "DITTA UNO"));
    openDialog();
    singola(sa);
    procedi();
    // The Save dialog is cancelled: page 2, the button and the status stay, and no file or log row
    // appears.
    files.expectCancel();
    click(dialog->zbb(4));
    EXPECT_EQ(files.shown().size(), 1);
    EXPECT_TRUE(dialog->pag(1)->isVisible());
    EXPECT_TRUE(dialog->zbb(4)->isEnabled());
    EXPECT_EQ(status(), "");
    EXPECT_FALSE(QFile::exists(exportPath()));
    EXPECT_EQ(sql("SELECT count(*) FROM expTab"), "0");

    // A folder that does not exist is no choice either.
    estrai(dir.path() + "manca/Quv2012.000");
    EXPECT_TRUE(dialog->zbb(4)->isEnabled());
    EXPECT_EQ(status(), "");
}

// Mended: a read-only file used to be taken, and the writer's error came after the verification.
TEST_F(ExportDialog, TheSaveDialogRefusesAReadOnlyFile)
{
    const qint64 sa = add(fit("11111111111", "DITTA UNO"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "Esportazioni"));
    dir.write("Esportazioni/Quv2012.000", "old");
    // The earlier export is made read-only, so the Save dialog must refuse it.
    ASSERT_TRUE(QFile::setPermissions(exportPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    openDialog();
    singola(sa);
    procedi();
    const QString other = dir.path() + "Esportazioni/altro.000";
    // Two answers are queued: first the read-only file, then other.
    files.expect(exportPath());
    script.expect(ui::IdOk);
    estrai(other);
    ASSERT_EQ(files.shown().size(), 2);
    // The first request asks for read-only files to be refused. After the warning box, the dialog
    // comes back proposing the refused file.
    EXPECT_TRUE(files.shown()[0].refuseReadOnly);
    EXPECT_EQ(files.shown()[1].startPath, exportPath()) << "shown again on the refused file";
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text,
              exportPath() + "\nIl file è di sola lettura.\nScegliere un altro nome di file.");
    EXPECT_EQ(script.shown()[0].title, "Salva file esportazione dichiarazioni Quv");
    EXPECT_EQ(script.shown()[0].style, ui::MbOk | ui::MbIconWarning);
    // The read-only file keeps its old content and the export goes into other.
    EXPECT_EQ(dir.read("Esportazioni/Quv2012.000"), QByteArray("old"));
    EXPECT_TRUE(status().startsWith("Esportazione terminata.")) << status().toStdString();
    EXPECT_TRUE(status().contains(other));
    EXPECT_TRUE(QFile::exists(other));
}

// "Annulla" during the writing stops after the declaration being written; the file
// at the chosen name is left as it was (the old export used to delete it) and
// nothing is logged or stamped.
TEST_F(ExportDialog, CancellingTheWritingLeavesTheEarlierFileAndTheMarks)
{
    add(fit("11111111111", "DITTA A"));
    add(fit("22222222222", "DITTA B"));
    add(fit("33333333333", "DITTA C"));
    struct Case { const char *what; bool earlier; };
    for (const Case c : {Case{"over an earlier export", true}, Case{"without one", false}}) {
        SCOPED_TRACE(c.what);
        // Removes the file a previous case left, so that each case starts from a known folder.
        QFile::remove(exportPath());
        ASSERT_TRUE(QDir().mkpath(dir.path() + "Esportazioni"));
        if (c.earlier)
            dir.write("Esportazioni/Quv2012.000", "earlier export\r\n");
        openDialog();
        multipla("SS");
        procedi();
        ASSERT_TRUE(dialog->zbb(4)->isEnabled());
        QString captionWhileWriting;
        bool backWhileWriting = true;
        // When writing starts on the first declaration, this saves the caption of zbb(5) and the
        // state of the back button, then queues a click on "Annulla". The lambda holds locals by
        // reference; the connection ends when the dialog is destroyed.
        QObject::connect(&dialog->run(), &EsportazioneRun::dichiarazioneIniziata, dialog.get(), [&](int n) {
            if (n != 1)
                return;
            captionWhileWriting = dialog->zbb(5)->Caption();
            backWhileWriting = dialog->zbb(3)->isEnabled();
            QTimer::singleShot(0, dialog.get(), [this] { click(dialog->zbb(5)); });
        });
        estrai(exportPath());
        EXPECT_EQ(captionWhileWriting, "Annulla");
        EXPECT_FALSE(backWhileWriting);
        // The run stopped after the first declaration.
        EXPECT_EQ(dialog->pb()->Value(), 1);
        EXPECT_EQ(status(), "Esportazione annullata dall'utente");
        if (c.earlier) {
            EXPECT_EQ(readFileBytes(exportPath()), "earlier export\r\n");
        } else {
            EXPECT_FALSE(QFile::exists(exportPath()));
        }
        // No other file is left in the folder: only the earlier export, or nothing.
        EXPECT_EQ(QDir(dir.path() + "Esportazioni").entryList(QDir::Files).size(), c.earlier ? 1 : 0);
        EXPECT_EQ(sql("SELECT count(*) FROM expTab"), "0");
        // The marks from the verification stay and nothing is stamped.
        EXPECT_EQ(stamps(), "1:0:-1 2:0:-1 3:0:-1");
        EXPECT_FALSE(dialog->zbb(4)->isEnabled());
        EXPECT_TRUE(dialog->zbb(3)->isEnabled());
        EXPECT_EQ(dialog->zbb(5)->Caption(), "Chiudi");
        EXPECT_TRUE(dialog->isVisible());
        // The dialog is destroyed before the locals its connection refers to go out of scope.
        dialog.reset();
    }
}

TEST_F(ExportDialog, TheWritersFailuresAreShownAndNothingIsLoggedOrStamped)
{
    add(fit("11111111111", "DITTA A"));
    add(fit("22222222222", "DITTA B"));
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<ExportFile>()> file;
        QString status;
    };
    const QString path = exportPath();
    const Case cases[] = {
        {"cannot create", [] { return std::make_unique<UncreatableFile>(); },
         "Errore apertura file di esportazione: " + path + "\r\nAccesso negato."},
        {"write failure part way", [] { return std::make_unique<FailingExportFile>(1600); },
         "Errore scrittura file di esportazione: " + path + "\r\nDisco pieno."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(dir.path() + "Esportazioni"));
        // The earlier file must survive either failure.
        dir.write("Esportazioni/Quv2012.000", "earlier");
        openDialog();
        multipla("SS");
        procedi();
        // The file factory is swapped after the verification, so only the writing uses the failing
        // file.
        dialog->run().setFileFactory(c.file);
        estrai(path);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(readFileBytes(path), "earlier");
        EXPECT_EQ(sql("SELECT count(*) FROM expTab"), "0");
        EXPECT_EQ(stamps(), "1:0:-1 2:0:-1");
        EXPECT_FALSE(dialog->zbb(4)->isEnabled());
        EXPECT_TRUE(dialog->zbb(3)->isEnabled());
        dialog.reset();
    }
}

TEST_F(ExportDialog, ADeclarationTheWriterLeavesOutIsNamedAndNeitherCountedNorStamped)
{
    add(fit("11111111111", "DITTA A"));
    fx::Fields big = Olbia;
    add(fit("22222222222", "DITTA GRANDE", big.set("REA", 1000000000)));
    openDialog();
    multipla("SS");
    procedi();
    EXPECT_EQ(dialog->labDic(0)->Caption(), "2 dichiarazioni esportabili");
    estrai(exportPath());
    EXPECT_EQ(status(), "Esportazione terminata. Le dichiarazioni sono state esportate nel file:\r" + exportPath()
                            + "\rNon esportata: 22222222222 DITTA GRANDE, valore \"1000000000\" non ammesso nel "
                              "campo REA del record AA");
    // The log counts only the declaration actually written.
    EXPECT_EQ(sql("SELECT expDic FROM expTab"), "1");
    // The declaration left out has its saExp cleared to 0 and is not stamped.
    EXPECT_EQ(stamps(), "1:1:-1 2:0:0");
    EXPECT_EQ(checkSubmissionFile(readFileBytes(exportPath())), QStringList());
}

TEST_F(ExportDialog, WhenEveryDeclarationIsLeftOutNoFileIsKeptAndNothingLogged)
{
    fx::Fields big = Olbia;
    const qint64 sa = add(fit("22222222222", "DITTA GRANDE", big.set("REA", 1000000000)));
    openDialog();
    singola(sa);
    procedi();
    estrai(exportPath());
    EXPECT_EQ(status(), "Nessuna dichiarazione esportata: il file non è stato scritto.\rNon esportata: 22222222222 "
                        "DITTA GRANDE, valore \"1000000000\" non ammesso nel campo REA del record AA");
    // With every declaration left out, no file is kept and no log row is written, and the mark is
    // left as the verification set it.
    EXPECT_FALSE(QFile::exists(exportPath()));
    EXPECT_EQ(sql("SELECT count(*) FROM expTab"), "0");
    EXPECT_EQ(stamps(), QString("%1:0:-1").arg(sa));
}

// The log row and the stamp are one write: a refused stamp leaves neither (the old
// export kept a log row whose declarations still counted as never exported).
TEST_F(ExportDialog, ARefusedStampLeavesNoLogRowAndSaysTheExportWasNotLogged)
{
    add(fit("11111111111", "DITTA A"));
    add(fit("22222222222", "DITTA B"));
    // Any update of ExpID aborts with this message, so the file gets written but the stamp fails.
    ASSERT_TRUE(db.connection().execute("CREATE TRIGGER noStamp BEFORE UPDATE OF ExpID ON SezAnag "
                                        "BEGIN SELECT RAISE(ABORT, 'timbro rifiutato'); END"));
    openDialog();
    multipla("SS");
    procedi();
    script.expect(ui::IdOk);
    estrai(exportPath());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.contains("timbro rifiutato")) << script.shown()[0].text.toStdString();
    EXPECT_EQ(status(), "Il file è stato scritto, ma l'esportazione non è stata registrata: timbro rifiutato\r"
                            + exportPath() + "\rle dichiarazioni non risultano esportate.");
    // Neither the log row nor any stamp is there, though the file written is still a valid
    // submission.
    EXPECT_EQ(sql("SELECT count(*) FROM expTab"), "0");
    EXPECT_EQ(stamps(), "1:0:-1 2:0:-1");
    EXPECT_EQ(checkSubmissionFile(readFileBytes(exportPath())), QStringList());
    EXPECT_FALSE(dialog->zbb(4)->isEnabled());
}

TEST_F(ExportDialog, APathWithBlanksQuotesSemicolonsAndAccentsIsWrittenAsChosen)
{
    const qint64 sa = add(fit("11111111111", "DITTA UNO"));
    // The folder and file names hold blanks, quotes, a semicolon and accented letters, and the
    // status must quote the path unchanged.
    const QString folder = dir.path() + "Città d'Aosta; \"prova\"";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/invio è; 'uno'.000";
    openDialog();
    singola(sa);
    procedi();
    estrai(path);
    EXPECT_EQ(status(), "Esportazione terminata. Le dichiarazioni sono state esportate nel file:\r" + path);
    EXPECT_EQ(checkSubmissionFile(readFileBytes(path)), QStringList());
    EXPECT_EQ(sql("SELECT ExpID FROM SezAnag"), "1");
}
