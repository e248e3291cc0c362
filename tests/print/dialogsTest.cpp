/*
 * Tests the two print dialogs from the running program. PrnDich loads one declaration into six
 * text fields and nine section boxes, and prints the ticked sections. PrnList picks a province
 * from a combo box and prints the list of declarations under that province's chamber.
 * PrintFormTest registers the print forms, clears the shared PrnDich choices, and points the print
 * output at "out/" of the test's folder. Each test opens a dialog over the main window, drives it
 * with clicks, ticks and typed keys, and then checks the fields, the shared choices in
 * prnDichScelte(), the documents written and opened, and the message boxes answered from `script`.
 */
#include "PageChecks.h"
#include "PrintFixture.h"
#include "support/FormTestFixture.h"

#include "app/core/FormSwitch.h"
#include "app/core/ModalClass.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebCombo/zebCombo.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/Desktop.h"
#include "print/PrintForms.h"
#include "print/PrnDich.h"
#include "print/PrnList.h"
#include "support/Dialogs.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>

#include <memory>

namespace {

// The running program of the form tests with the print dialogs registered and the
// print output in "out/" of the test's folder; the dialogs shown over the main window.
struct PrintFormTest : FormTestFixture
{
    // Held by pointer so it can be built after the base SetUp has made `dir`, and destroyed in
    // TearDown before the base tears the program down.
    std::unique_ptr<PrintOutput> output;

    void SetUp() override
    {
        FormTestFixture::SetUp();
        registerPrintForms();
        // The dialog's choices outlive each opening (see the boxes test below), so each test
        // starts from cleared choices and leaves them cleared.
        resetPrnDichScelte();
        // The PrintOutput constructor installs the print environment and the document opener;
        // setFolder reads that environment back, so it must come second.
        output = std::make_unique<PrintOutput>();
        output->setFolder(dir.path() + QStringLiteral("out/"));
    }
    void TearDown() override
    {
        // Destroying the output first clears the opener and environment, and ends an opener left
        // running, while the program still exists.
        output.reset();
        resetPrnDichScelte();
        FormTestFixture::TearDown();
    }
    // The dialog has the main form as its parent and is activated so that clicks and keys reach
    // it; it closes when the returned pointer goes out of scope.
    template<class Dialog> std::unique_ptr<Dialog> show()
    {
        auto d = std::make_unique<Dialog>(form.get());
        d->show();
        activate(d.get());
        return d;
    }
};

// A list of declarations standing in for the pick list: it picks `saID`, or is
// closed without a pick when `saID` is 0, and remembers what it was opened on.
struct PickList
{
    // The declaration id to pick; 0 makes the list close without a pick.
    int pick = 0;
    QVariant openedOn;
    PickList()
    {
        // Builds a bare dialog in place of the list. It records the key the caller put in
        // modalClass before opening, which is the declaration the list should open on.
        registerForm(FormId::ListDic, [this](QWidget *parent) {
            auto *d = new QDialog(parent);
            openedOn = modalClass->Key;
            // Queued on the event loop, so the answer comes only after the caller has received the
            // dialog and started it; done() then ends that run.
            QTimer::singleShot(0, d, [d, this] {
                // Status and Key carry the pick back to the caller; on a cancel both are left as
                // they were.
                if (pick) {
                    modalClass->Status = true;
                    modalClass->Key = QString::number(pick);
                }
                d->done(pick ? QDialog::Accepted : QDialog::Rejected);
            });
            return d;
        });
    }
};

// The six text fields in order; the expectations below show them as name, town, province, street,
// number and postcode.
QStringList fields(const PrnDich &d)
{
    QStringList out;
    for (int i = 0; i < 6; ++i)
        out << d.zbt(i)->Text();
    return out;
}

// One character per section box, '1' when ticked, e.g. "010000001" for boxes 1 and 8.
QString boxes(const PrnDich &d)
{
    QString out;
    for (int i = 0; i < PrnDich::Sezioni; ++i)
        out += d.chk(i)->Value() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// The fields of a dialog with no declaration loaded.
const QStringList NoFields(6, QString());

// A click on a check box's square.
void tick(CheckBox *box)
{
    QTest::mouseClick(box->button(), Qt::LeftButton, {}, QPoint(8, 8));
}

} // namespace

TEST_F(PrintFormTest, PrnDichDialog_OpensOnTheCurrentDeclarationOrEmpty)
{
    const qint64 saID = db.addDeclaration({{"cap", "10121"}});
    ASSERT_TRUE(open());
    {
        // Inner scope: this first dialog, opened with no current declaration, is destroyed before
        // the second one opens.
        auto d = show<PrnDich>();
        EXPECT_EQ(d->windowTitle(), "Stampa delle dichiarazioni");
        EXPECT_EQ(fields(*d), NoFields);
        EXPECT_FALSE(d->zbb(1)->isEnabled());
        EXPECT_EQ(boxes(*d), "111111111");
    }
    // With a current declaration, the dialog loads it, enables printing (zbb(1)) and stores its id
    // and tax code in the shared choices.
    quvClass->Sa1ID = int(saID);
    auto d = show<PrnDich>();
    EXPECT_EQ(fields(*d), QStringList({"DITTA DI PROVA SRL", "TORINO", "TO", "VIA ROMA", "1", "10121"}));
    EXPECT_TRUE(d->zbb(1)->isEnabled());
    EXPECT_EQ(prnDichScelte().saIDScelto, saID);
    EXPECT_EQ(prnDichScelte().codFiscScelto, "01234567890");
}

TEST_F(PrintFormTest, PrnDichDialog_PicksFromTheListAndKeepsItsChoiceOnCancel)
{
    const qint64 first = db.addDeclaration();
    const qint64 second = db.addDeclaration({{"ragSoc", "SECONDA SPA"}, {"codFisc", "09876543210"}});
    ASSERT_TRUE(open());
    quvClass->Sa1ID = int(first);
    auto d = show<PrnDich>();
    PickList list;
    list.pick = int(second);
    click(d->zbb(0));
    EXPECT_EQ(list.openedOn, first) << "the list opens on the declaration shown";
    EXPECT_EQ(d->zbt(0)->Text(), "SECONDA SPA");
    EXPECT_EQ(prnDichScelte().saIDScelto, second);
    EXPECT_EQ(prnDichScelte().codFiscScelto, "09876543210");

    // A cancelled pick leaves the loaded declaration and the choices as they were, and the list
    // still opens on that declaration.
    list.pick = 0;
    click(d->zbb(0));
    EXPECT_EQ(list.openedOn, second);
    EXPECT_EQ(d->zbt(0)->Text(), "SECONDA SPA");
    EXPECT_TRUE(d->zbb(1)->isEnabled());
}

TEST_F(PrintFormTest, PrnDichDialog_ADeclarationOfAnUnknownMunicipalityCannotBeLoaded)
{
    const qint64 good = db.addDeclaration();
    // comIstat 999 names no known municipality; loading fails, the fields empty and printing is
    // disabled. The chosen id stays on `good` while the tax code is cleared.
    const qint64 unknown = db.addDeclaration({{"ragSoc", "IGNOTA"}, {"comIstat", 999}});
    ASSERT_TRUE(open());
    quvClass->Sa1ID = int(good);
    auto d = show<PrnDich>();
    PickList list;
    list.pick = int(unknown);
    click(d->zbb(0));
    EXPECT_EQ(fields(*d), NoFields);
    EXPECT_FALSE(d->zbb(1)->isEnabled());
    EXPECT_EQ(prnDichScelte().saIDScelto, good);
    EXPECT_EQ(prnDichScelte().codFiscScelto, "");
}

TEST_F(PrintFormTest, PrnDichDialog_BoxesAreKeptAcrossOpeningsAndAllTickedInANewRun)
{
    ASSERT_TRUE(open());
    {
        auto d = show<PrnDich>();
        // zbb(4) unticks every box and zbb(3) ticks every box. Closing the dialog, by the window
        // or by zbb(2), stores the boxes in sezioniScelte, and the next opening shows them again.
        click(d->zbb(4));
        EXPECT_EQ(boxes(*d), "000000000");
        tick(d->chk(1));
        tick(d->chk(8));
        EXPECT_EQ(boxes(*d), "010000001");
        d->close();
    }
    EXPECT_EQ(prnDichScelte().sezioniScelte, "010000001");
    {
        auto d = show<PrnDich>();
        EXPECT_EQ(boxes(*d), "010000001");
        click(d->zbb(3));
        EXPECT_EQ(boxes(*d), "111111111");
        click(d->zbb(4));
        click(d->zbb(2)); // "Chiudi"
        EXPECT_FALSE(d->isVisible());
    }
    EXPECT_EQ(prnDichScelte().sezioniScelte, "000000000");
    // Only a reset of the choices brings back the default of all nine ticked.
    resetPrnDichScelte();
    auto d = show<PrnDich>();
    EXPECT_EQ(boxes(*d), "111111111");
}

TEST_F(PrintFormTest, PrnDichDialog_PrintsTheTickedSectionsAndStaysOpen)
{
    const qint64 saID = db.addDeclaration();
    ASSERT_TRUE(open());
    quvClass->Sa1ID = int(saID);
    auto d = show<PrnDich>();
    click(d->zbb(4));
    script.expect(ui::IdOk);
    // Printing with no box ticked only shows a message; no document is written.
    click(d->zbb(1));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, "Nessuna sezione selezionata!");
    EXPECT_TRUE(output->documents().isEmpty());

    tick(d->chk(1));
    // Ticked in reverse, yet the footers come out as SA1 then SA-AUT, so print order does not
    // follow tick order.
    tick(d->chk(0));
    click(d->zbb(1));
    EXPECT_EQ(pdfread::footers(output->shown()), QStringList({"SA1", "SA-AUT"}));
    EXPECT_TRUE(d->isVisible());
    recorded.expectAllAnswered();
}

// With no application for PDF the desktop's opener takes seconds to say so: meanwhile the
// busy pointer shows and the dialog still takes clicks and keys; the pointer goes when
// the message comes.
TEST_F(PrintFormTest, PrnDichDialog_ASlowOpenerShowsTheBusyPointerUntilItsMessage)
{
    const qint64 saID = db.addDeclaration();
    ASSERT_TRUE(open());
    quvClass->Sa1ID = int(saID);
    auto d = show<PrnDich>();
    // The opener keeps its completion in runningOpener instead of answering at once, so click()
    // returns while the opener is still running.
    output->openerWaits = true;
    output->openerWorks = false;
    click(d->zbb(1));
    ASSERT_TRUE(output->runningOpener);
    const QString path = output->shown();
    EXPECT_TRUE(ui::busyPointer());
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Clicks and key presses still reach the dialog while the pointer is busy.
    windowClick(d->zbb(4)); // "Deseleziona tutte"
    EXPECT_EQ(boxes(*d), "000000000");
    d->chk(2)->button()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(boxes(*d), "001000000");
    EXPECT_TRUE(ui::busyPointer());

    bool busyUnderTheMessage = true;
    // Runs while the message box is open and records whether the busy pointer or the override
    // cursor was still showing under it.
    script.whileOpen = [&] { busyUnderTheMessage = ui::busyPointer() || QGuiApplication::overrideCursor(); };
    script.expect(ui::IdOk);
    // Ending the opener from the event loop makes its late answer arrive the way the desktop's
    // would; ASSERT_SOON then waits for the message that follows.
    QTimer::singleShot(0, d.get(), [this] { output->endOpener(); });
    ASSERT_SOON(!script.shown().isEmpty());
    EXPECT_EQ(script.shown()[0].text, "Nessuna applicazione ha potuto aprire il documento.\nIl documento si trova in:\n"
                                          + QDir::toNativeSeparators(path));
    EXPECT_FALSE(busyUnderTheMessage);
    EXPECT_FALSE(ui::busyPointer());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    recorded.expectAllAnswered();
}

TEST_F(PrintFormTest, PrnDichDialog_AllBoxesTickedPrintEverySectionInOrder)
{
    QString error;
    fx::Written w;
    // Loads the shipped codes and a declaration with every section (pagecheck::everySection), so
    // all nine ticked boxes have something to print.
    ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {}, &error)) << error.toStdString();
    ASSERT_TRUE(fx::addDeclaration(db.connection(), pagecheck::everySection(), &w, &error)) << error.toStdString();
    ASSERT_TRUE(open());
    quvClass->Sa1ID = int(w.saID);
    auto d = show<PrnDich>();
    EXPECT_EQ(boxes(*d), "111111111");
    click(d->zbb(1));
    const QString path = output->shown();
    // openedValid is filled at the moment of opening, so `true` means the file was already
    // complete when the viewer got it.
    EXPECT_EQ(output->openedValid, QList<bool>{true});
    EXPECT_EQ(pdfread::footers(path), pagecheck::everySectionFooters());
    recorded.expectAllAnswered();
}

namespace {

// The combo box's items in list order.
QStringList entries(PrnList &d)
{
    QStringList out;
    for (int i = 0; i < d.zbc()->Count(); ++i)
        out << d.zbc()->List(i);
    return out;
}

// Clears the edit text and sends real key presses, so the combo box's own matching runs the same
// way it would on typing.
void type(PrnList &d, const QString &text)
{
    d.zbc()->SetFocus();
    d.zbc()->cmb()->lineEdit()->clear();
    QTest::keyClicks(d.zbc()->cmb(), text);
}

} // namespace

TEST_F(PrintFormTest, PrnListDialog_ProvincesByNameAndTypedTextPicksTheFirstThatBeginsWithIt)
{
    db.addDeclaration({{"ragSoc", "TORINESE"}});
    db.addDeclaration({{"ragSoc", "CUNEESE"}, {"prvIstat", 4}, {"comIstat", 78}});
    ASSERT_TRUE(open());
    auto d = show<PrnList>();
    EXPECT_EQ(d->windowTitle(), "Stampa elenco delle dichiarazioni");
    // The list holds provinces with no declaration as well, sorted by name.
    EXPECT_EQ(entries(*d), QStringList({"CUNEO", "NUORO", "OLBIA-TEMPIO", "SASSARI", "TORINO"}));
    // Lower-case "tor" selects TORINO, the first entry that begins with it; the page then lists
    // only that province's declarations.
    type(*d, "tor");
    click(d->zbb(0));
    const QString text = pdfread::pageText(output->shown(), 1).simplified();
    EXPECT_TRUE(text.startsWith("CCIAA: TORINO")) << text.toStdString();
    EXPECT_TRUE(text.contains("TORINESE"));
    EXPECT_FALSE(text.contains("CUNEESE"));
    EXPECT_TRUE(d->isVisible());
    recorded.expectAllAnswered();
}

TEST_F(PrintFormTest, PrnListDialog_TextMatchingNoProvinceKeepsTheFocusAndChiudiStillCloses)
{
    ASSERT_TRUE(open());
    auto d = show<PrnList>();
    type(*d, "xyz");
    script.expect(ui::IdOk);
    click(d->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, "Attenzione, il testo digitato non corrisponde a nessuna voce in elenco!");
    // The focus comes back to the combo box only after the message closes, so the test waits for
    // it.
    EXPECT_SOON(d->zbc()->cmb()->hasFocus());
    EXPECT_TRUE(output->opened.isEmpty());
    click(d->zbb(1));
    EXPECT_FALSE(d->isVisible());
    recorded.expectAllAnswered();
}

TEST_F(PrintFormTest, PrnListDialog_AProvinceOfAnotherChamberAsksFirst)
{
    const QString question = QString::fromUtf8(
        "Attenzione, la CCIAA di competenza per OLBIA-TEMPIO è: SASSARI\n(ad eccezione di Budoni e San Teodoro "
        "per i quali la CCIAA di competenza è NUORO)\nproseguo con la stampa?");
    db.addDeclaration({{"ragSoc", "OLBIESE"}, {"prvIstat", 104}, {"comIstat", 17}});
    db.addDeclaration({{"ragSoc", "SASSARESE"}, {"prvIstat", 90}});
    db.addDeclaration({{"ragSoc", "NUORESE"}, {"prvIstat", 91}});
    ASSERT_TRUE(open());
    auto d = show<PrnList>();
    // The province whose chamber is another one: printing asks first.
    d->zbc()->setValue(104);

    // Answering No prints nothing. Answering Yes prints under SASSARI, with the declarations of
    // provinces 104 and 90 but not 91.
    script.expect(ui::IdNo);
    click(d->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, question);
    EXPECT_EQ(script.shown()[0].style, 68);
    EXPECT_TRUE(output->opened.isEmpty());
    EXPECT_TRUE(output->documents().isEmpty());

    script.expect(ui::IdYes);
    click(d->zbb(0));
    const QString text = pdfread::pageText(output->shown(), 1).simplified();
    EXPECT_TRUE(text.startsWith("CCIAA: SASSARI")) << text.toStdString();
    EXPECT_TRUE(text.contains("OLBIESE"));
    EXPECT_TRUE(text.contains("SASSARESE"));
    EXPECT_FALSE(text.contains("NUORESE"));
    recorded.expectAllAnswered();
}

TEST_F(PrintFormTest, PrnListDialog_OwnChamberOrNoChoiceAsksNothing)
{
    // Province 90 is its own chamber and lists 2 declarations; 0 means no choice, which prints all
    // 3 under a plain "Pagina 1" heading.
    const struct { int province; const char *heading; int listed; } cases[] = {
        {90, "CCIAA: SASSARI", 2}, // its own chamber
        {0, "Pagina 1", 3},        // no choice: all
    };
    db.addDeclaration({{"ragSoc", "OLBIESE"}, {"prvIstat", 104}, {"comIstat", 17}});
    db.addDeclaration({{"ragSoc", "SASSARESE"}, {"prvIstat", 90}});
    db.addDeclaration({{"ragSoc", "NUORESE"}, {"prvIstat", 91}});
    ASSERT_TRUE(open());
    for (const auto &c : cases) {
        // A fresh dialog for each case, so one case's choice cannot carry over to the next.
        auto d = show<PrnList>();
        if (c.province)
            d->zbc()->setValue(c.province);
        const qsizetype before = output->opened.size();
        click(d->zbb(0));
        ASSERT_EQ(output->opened.size(), before + 1) << c.heading;
        const QString text = pdfread::pageText(output->opened.last(), 1).simplified();
        EXPECT_TRUE(text.startsWith(c.heading)) << text.toStdString();
        // Each test name ends in "ESE", so counting "ESE " counts the declarations listed.
        EXPECT_EQ(text.count("ESE "), c.listed) << text.toStdString();
    }
    recorded.expectAllAnswered();
}

TEST_F(PrintFormTest, PrnListDialog_AChamberMissingFromTheProvincesIsNamedAndNothingPrinted)
{
    // The province's chamber, 51, has no row of its own in Province; the message names the
    // province, nothing is printed and the dialog stays open.
    db.insert("Province", {{"prvIstat", 50}, {"prvDesc", "ORFANA"}, {"prvSigla", "OR"}, {"prvCCIAA", 51}});
    ASSERT_TRUE(open());
    auto d = show<PrnList>();
    d->zbc()->setValue(50);
    script.expect(ui::IdOk);
    click(d->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.contains("ORFANA")) << script.shown()[0].text.toStdString();
    EXPECT_TRUE(output->opened.isEmpty());
    EXPECT_TRUE(output->documents().isEmpty());
    EXPECT_TRUE(d->isVisible());
}

TEST_F(PrintFormTest, BothDialogsOpenModallyUnderTheirFormIds)
{
    ASSERT_TRUE(open());
    QStringList seen;
    // showForm runs each dialog modally and does not return until it closes, so the poller closes
    // each one as it appears and records its title.
    TopLevelPoller poller([&](QWidget *w) {
        if (auto *d = qobject_cast<PrnDich *>(w)) {
            seen << d->windowTitle();
            click(d->zbb(2));
        } else if (auto *l = qobject_cast<PrnList *>(w)) {
            seen << l->windowTitle();
            click(l->zbb(1));
        }
    });
    showForm(FormId::PrnDich);
    showForm(FormId::PrnList);
    EXPECT_EQ(seen, QStringList({"Stampa delle dichiarazioni", "Stampa elenco delle dichiarazioni"}));
}
