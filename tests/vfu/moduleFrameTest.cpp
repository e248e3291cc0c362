// The frame of the module forms, with a test-only module form: the hand-over from
// a vehicle card, the waste-code list, its keys and the close question.

#include "TestModule.h"
#include "VfuFixture.h"

#include "app/core/Docking.h"
#include "controls/TabStrip/TabStrip.h"
#include <QAbstractButton>
#include "controls/zebLabel/zebLabel.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "vfu/ModuleFamily.h"
#include "vfu/ModuleList.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Before each test, this fixture empties the static state of TestModule and registers a TestModule
// factory for docked codes 21 to 24. The codes go to RT_VEIC, DR_VEIC, TE_VEIC and MG_VEIC in that
// order. TearDown unregisters all four codes again, so a test that removes one itself, as
// AModuleCodeWithoutAFormOpensNothing does with 22, leaves no factory behind.
struct ModuleFrameTest : VfuFixture
{
    void SetUp() override
    {
        VfuFixture::SetUp();
        // These members are static, so every instance and every test shares them. Without this
        // reset, a loaded code, a save count, a refusal flag or a construction count from one test
        // would leak into the next.
        TestModule::caricati.clear();
        TestModule::salvataggi = 0;
        TestModule::rifiuta = false;
        TestModule::costruiti = 0;
        const std::pair<int, const char *> codes[] = {{21, "RT_VEIC"}, {22, "DR_VEIC"}, {23, "TE_VEIC"}, {24, "MG_VEIC"}};
        // The family is looked up once per code here. Each factory captures that family pointer,
        // and every module built later for the code gets the same family.
        for (const auto &[code, form] : codes) {
            const ModuleFamily *family = moduleFamily(QString::fromLatin1(form));
            registerDocked(code, [family](QWidget *parent) { return new TestModule(*family, parent); });
        }
    }
    void TearDown() override
    {
        VfuFixture::TearDown();
        // All four codes are unregistered whether or not a test already removed one, so no
        // registration outlives the test.
        for (int code = 21; code <= 24; ++code)
            unregisterDocked(code);
    }
    // Presses a module button of the card (3 RT, 4 DR, 5 TE, 6 MG) and gives the form.
    TestModule *openModule(VfuCard *card, int button)
    {
        // Before the click, card->ts() gets index 1 for button 3 and index 3 for any other button.
        // For example, openModule(card, 4) sets index 3 and openModule(card, 3) sets index 1.
        if (button < 5)
            card->ts()->setSelectedIndex(button == 3 ? 1 : 3);
        else
            card->ts()->setSelectedIndex(3);
        click(card->zbb(button));
        // The search covers the whole form, so the result is null when the click opened nothing.
        // AModuleCodeWithoutAFormOpensNothing checks exactly that.
        return form->findChild<TestModule *>();
    }
    static QStringList entries(TestModule *m)
    {
        QStringList out;
        // Each entry becomes "text:picture", for example "160104:21", so a whole list can be
        // compared as one QStringList.
        for (int i = 0; i < m->cmbRif()->count(); ++i)
            out << QStringLiteral("%1:%2").arg(m->cmbRif()->text(i)).arg(m->cmbRif()->picture(i));
        return out;
    }
    // Closes a module with its "Chiudi" and lets the card resume.
    static void chiudi(TestModule *m)
    {
        click(m->chiudi());
        // The checks after chiudi, such as the card being enabled again and at full height, expect
        // queued work to have run. That is why settle follows the click.
        settle();
    }
    // A new text in the module's box each time: the module is modified.
    static void modify(TestModule *m)
    {
        // The counter is static across calls and tests, so each call types a text never typed
        // before ("cambiato 1", "cambiato 2", ...). A second call on the same module therefore
        // still changes the box. The ASSERT returns only from this helper, not from the calling
        // test, so a failed check here is reported but the test goes on.
        static int n = 0;
        type(m->box0(), QStringLiteral("cambiato %1").arg(++n));
        ASSERT_TRUE(m->pulsanteSalva()->Enabled());
    }
};

// A card of each kind with rows, and TE modules on a code it holds and on one it does not.
fx::Declaration cards()
{
    // All three card kinds get the same data. There are two rows: 160106 with quantity 10 in
    // position 1 and 160117 with 0 in position 2. There are three modules: a TE on 160117 (a code
    // the card holds), a TE on 160104 (a code it lacks) and an MG on 160106.
    fx::Declaration d;
    for (int kind : {fx::AUT, fx::ROT, fx::FRA})
        d.vfu.append({kind, fx::Fields().qty("qtaTerzi", 1),
                      {fx::wasteRow(1, "160106", 10), fx::wasteRow(2, "160117", 0)},
                      {{fx::TE, fx::Fields().set("rifCod", "160117"), {}},
                       {fx::TE, fx::Fields().set("rifCod", "160104"), {}},
                       {fx::MG, fx::Fields().set("rifCod", "160106"), {}}}});
    return d;
}

TEST_F(ModuleFrameTest, TheCardHandsOverCollapsesAndDisablesItself)
{
    declaration(cards());
    // ROT is the second card of cards(), so its id is written.vfuIDs.at(1) and its parent type is
    // 5. Button 5 opens TE, which SetUp registered as code 23.
    VfuCard *card = openCard(FormId::ROT);
    ASSERT_TRUE(card);
    const int before = FormWindow::find(card)->height();
    TestModule *m = openModule(card, 5);
    ASSERT_TRUE(m);
    // The hand-over globals must all be set before the module reads its card. The module then
    // reports the same id and the card itself.
    EXPECT_EQ(idSchedaPadre, written.vfuIDs.at(1));
    EXPECT_EQ(tipoSchedaPadre, 5);
    EXPECT_EQ(moduloAperto, 23);
    EXPECT_EQ(m->idScheda(), written.vfuIDs.at(1));
    EXPECT_EQ(m->scheda(), card);
    FormWindow *cardFrame = FormWindow::find(card), *frame = FormWindow::find(m);
    ASSERT_TRUE(frame);
    // The card's reduced height is kept at fifteen times the frame's pixel height. For example, a
    // frame 40 pixels high gives altezzaRidotta 600.
    EXPECT_EQ(cardFrame->height() * 15, card->altezzaRidotta());
    EXPECT_FALSE(card->isEnabled());
    // The module frame fills the client area below the collapsed card. With a client 600 high and
    // a card frame 40 high, it spans y 40 to 600 at full width.
    EXPECT_EQ(frame->geometry(), QRect(0, cardFrame->height(), mdiClientSize().width(),
                                       mdiClientSize().height() - cardFrame->height()));
    EXPECT_EQ(m->windowTitle(), "Modulo TE-VEIC");

    chiudi(m);
    // findChild also finds hidden children, so a null result means the module is no longer a child
    // of the form, not merely hidden.
    EXPECT_FALSE(form->findChild<TestModule *>());
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_TRUE(card->isEnabled());
    // The card returns to the height it had before the module opened, and that height is the whole
    // client height.
    EXPECT_EQ(cardFrame->height(), before);
    EXPECT_EQ(cardFrame->height(), mdiClientSize().height());
    // No question was asked, because the module was never modified.
    EXPECT_TRUE(script.shown().isEmpty());

    // MG sets its own code again when it loads.
    m = openModule(card, 6);
    ASSERT_TRUE(m);
    // A second module can open from the same card after the first closed, and moduloAperto then
    // holds the MG code, 24.
    EXPECT_EQ(moduloAperto, 24);
}

TEST_F(ModuleFrameTest, AModuleCodeWithoutAFormOpensNothing)
{
    declaration(cards());
    // With the factory for code 22 gone, button 4 builds nothing. The hand-over must then leave
    // nothing half done: the card stays enabled, its height stays full and moduloAperto stays 0.
    unregisterDocked(22);
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    EXPECT_FALSE(openModule(card, 4));
    EXPECT_TRUE(card->isEnabled());
    EXPECT_EQ(FormWindow::find(card)->height(), mdiClientSize().height());
    EXPECT_EQ(moduloAperto, 0);
}

// Two module requests in the queue used to open two forms, the second docked below
// the first; now the second request is dropped while the first opens.
TEST_F(ModuleFrameTest, TwoQueuedModuleClicksOpenOneForm)
{
    declaration(cards());
    VfuCard *card = openCard(FormId::FRA);
    ASSERT_TRUE(card);
    // This is the same index openModule sets for buttons 4 to 6. After settle, the clicks below
    // meet a card that is ready.
    card->ts()->setSelectedIndex(3);
    settle();
    // A click on "Moduli MG-VEIC" waits in the queue while "Moduli TE-VEIC" is pressed.
    zebButton *mg = card->zbb(6);
    const QPoint at = mg->rect().center();
    // postEvent only queues the press and release and takes ownership of both events. They run on
    // the next settle, after the direct click on button 5 has started opening TE.
    QCoreApplication::postEvent(mg, new QMouseEvent(QEvent::MouseButtonPress, at, mg->mapToGlobal(at), Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(mg, new QMouseEvent(QEvent::MouseButtonRelease, at, mg->mapToGlobal(at), Qt::LeftButton,
                                                    Qt::NoButton, Qt::NoModifier));
    click(card->zbb(5));
    settle();
    // costruiti counts constructions, so 1 shows the queued MG click built no second form at all,
    // not even one built and then dropped.
    EXPECT_EQ(TestModule::costruiti, 1);
    EXPECT_EQ(form->findChildren<TestModule *>().size(), 1);
    EXPECT_EQ(moduloAperto, 23);
    EXPECT_FALSE(card->isEnabled());
    click(card->zbb(4));  // the disabled card opens nothing more
    settle();
    EXPECT_EQ(TestModule::costruiti, 1);
    chiudi(form->findChild<TestModule *>());
    EXPECT_TRUE(card->isEnabled());
}

TEST_F(ModuleFrameTest, TheListsComeFromTheOpeningCard)
{
    declaration(cards());
    // Each card kind opens TE from its own card, and the ticked list must be read from that card's
    // list: codType 4 for AUT, 5 for ROT and 6 for FRA.
    struct Case { int formId; int codType; };
    const Case cases[] = {{FormId::AUT, 4}, {FormId::ROT, 5}, {FormId::FRA, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codType);
        VfuCard *card = openCard(c.formId);
        ASSERT_TRUE(card);
        TestModule *m = openModule(card, 5);
        ASSERT_TRUE(m);
        // Unticked: the card's codes, and the codes with TE modules among them.
        EXPECT_EQ(entries(m), QStringList({"160104:21", "160106:0", "160117:20"}));
        // 160104 is held only by a TE module, not by the card, yet as the first entry it is
        // selected and gets its description from Rifiuti.
        EXPECT_EQ(m->cmbRif()->selectedKey(), "K160104");
        EXPECT_EQ(m->descrizione()->Value().toString(), db.scalar("SELECT rifDesc FROM Rifiuti WHERE rifCod = '160104'").toString());
        // Ticked: the card's whole code list, without the rows of code '"'.
        m->chkAll()->setValue(1);
        QStringList expected;
        // The expected ticked list is built with the same rules. It takes the kind's distinct
        // codes except '"', adds 160104 from the module, and sorts by code through ORDER BY 1.
        // Pictures are 21 for 160104, 20 for 160117 and 0 for every other code, as in the unticked
        // list.
        for (const QString &code : [&] {
                 QStringList codes;
                 db::Recordset rs;
                 EXPECT_TRUE(rs.open(db.connection(), "SELECT DISTINCT codAlfa FROM Codici WHERE codType = ? AND "
                                                      "codAlfa <> '\"' UNION SELECT '160104' ORDER BY 1", {c.codType}));
                 for (; !rs.eof(); rs.moveNext())
                     codes << rs.value(0).toString();
                 return codes;
             }())
            expected << code + (code == "160104" ? ":21" : code == "160117" ? ":20" : ":0");
        EXPECT_EQ(entries(m), expected);
        EXPECT_FALSE(entries(m).join(' ').contains('"'));
        // Ticking keeps 160104 selected, since it is in both lists.
        EXPECT_EQ(m->cmbRif()->selectedKey(), "K160104");
        // Here the module is closed without settle before the next kind's card is opened by the
        // loop.
        click(m->chiudi());
    }
}

TEST_F(ModuleFrameTest, TheCodeShownLastIsShownAgainFromAnotherCardOfTheSameKind)
{
    declaration(cards());
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    TestModule *m = openModule(card, 5);
    ASSERT_TRUE(m);
    // Index 2 of the unticked list is 160117, and cmbRifClick loads it. caricati thus holds the
    // code loaded at opening, then this one.
    m->cmbRif()->setSelectedIndex(2);
    m->cmbRifClick();
    EXPECT_EQ(TestModule::caricati, QStringList({"160104", "160117"}));
    chiudi(m);

    // FRA is a different card, but it opens the same TE family, so the module finds 160117 in its
    // list, reselects it and loads it.
    card = openCard(FormId::FRA);
    ASSERT_TRUE(card);
    m = openModule(card, 5);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cmbRif()->selectedKey(), "K160117");
    EXPECT_EQ(TestModule::caricati.last(), "160117");
    // A code the new list lacks gives the first entry; the key stays for later.
    chiudi(m);
    // chiaveRifiuto is the family state read when a module opens. Writing it directly is how a key
    // absent from every list is put in place.
    moduleState("TE_VEIC").chiaveRifiuto = "K999999";
    m = openModule(card, 5);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cmbRif()->selectedIndex(), 0);
}

TEST_F(ModuleFrameTest, TuttiICerAsksBeforeLosingChanges)
{
    declaration(cards());
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    TestModule *m = openModule(card, 5);
    ASSERT_TRUE(m);
    // The unticked entries are kept so that Cancel can be shown to leave the list exactly as it
    // was.
    const QStringList unticked = entries(m);
    modify(m);

    // Cancel: the box is put back and nothing changes; the next click asks again.
    script.expect(Cancel);
    // The box is clicked through its own button, so the question runs as it would for the user.
    click(m->chkAll()->button());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().at(0).text, "Attenzione, scheda modificata, vuoi salvarla?");
    EXPECT_EQ(m->chkAll()->Value(), 0);
    EXPECT_EQ(entries(m), unticked);
    EXPECT_TRUE(m->pulsanteSalva()->Enabled());
    // ignoraClick must be clear again after the box is put back. The No step below needs the next
    // click to be handled.
    EXPECT_FALSE(moduleState("TE_VEIC").ignoraClick);

    // No: the list is rebuilt, without a second question, and the changes are gone.
    script.expect(No);
    click(m->chkAll()->button());
    // The rebuild after No adds no message, so the count grows by one, from 1 to 2.
    EXPECT_EQ(script.shown().size(), 2);
    EXPECT_EQ(m->chkAll()->Value(), 1);
    EXPECT_GT(m->cmbRif()->count(), unticked.size());
    // The rebuilt list drops the typed change: the save button turns off and nothing was saved.
    EXPECT_FALSE(m->pulsanteSalva()->Enabled());
    EXPECT_EQ(TestModule::salvataggi, 0);

    // Yes with a refused save: as Cancel.
    modify(m);
    TestModule::rifiuta = true;
    script.expect(Yes);
    // Yes answers the save question. The second scripted answer covers the message the refused
    // save shows. That makes four messages in all: one each from Cancel and No, then the question
    // and "Attenzione, campo richiesto!".
    script.expect(1);
    click(m->chkAll()->button());
    EXPECT_EQ(script.shown().size(), 4);
    EXPECT_EQ(script.shown().at(3).text, "Attenzione, campo richiesto!");
    // After the failed save the box stays ticked, as it was before the click.
    EXPECT_EQ(m->chkAll()->Value(), 1);
}

TEST_F(ModuleFrameTest, AChangeOfCodeAsksAndCancelKeepsTheCode)
{
    declaration(cards());
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    TestModule *m = openModule(card, 5);
    ASSERT_TRUE(m);
    modify(m);
    // The unticked list is 160104, 160106, 160117, so Down moves from 160104 to 160106. Cancel
    // keeps 160104 and loads nothing beyond the opening load. Yes saves once and then loads
    // 160106.
    ASSERT_TRUE(m->cmbRif()->SetFocus());
    script.expect(Cancel);
    key(Qt::Key_Down);
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(m->cmbRif()->selectedKey(), "K160104");
    EXPECT_EQ(TestModule::caricati, QStringList({"160104"}));
    script.expect(Yes);
    key(Qt::Key_Down);
    EXPECT_EQ(TestModule::salvataggi, 1);
    EXPECT_EQ(m->cmbRif()->selectedKey(), "K160106");
    EXPECT_EQ(TestModule::caricati.last(), "160106");
}

TEST_F(ModuleFrameTest, EnterInTheListMovesOnAndTypingChangesNothing)
{
    declaration(cards());
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    TestModule *m = openModule(card, 5);
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->cmbRif()->SetFocus());
    for (const char *typed : {"1", "a", "6"})
        key(Qt::Key(QChar(*typed).toUpper().unicode()), QString::fromLatin1(typed));
    EXPECT_EQ(m->cmbRif()->selectedKey(), "K160104");
    EXPECT_TRUE(m->cmbRif()->hasFocus());
    key(Qt::Key_Return, "\r");
    // Return moves focus out of the list without loading another code.
    EXPECT_FALSE(m->cmbRif()->hasFocus());
    EXPECT_EQ(TestModule::caricati, QStringList({"160104"}));
}

TEST_F(ModuleFrameTest, ClosingAModifiedModuleAsks)
{
    declaration(cards());
    VfuCard *card = openCard(FormId::ROT);
    ASSERT_TRUE(card);
    TestModule *m = openModule(card, 5);
    ASSERT_TRUE(m);
    // QPointer becomes null when the module is deleted. The test can thus tell a closed form from
    // one that stayed, without touching a dangling pointer.
    QPointer<TestModule> guard(m);
    modify(m);

    // Yes with a refused save: the form stays, with its message, and the card disabled.
    TestModule::rifiuta = true;
    script.expect(Yes);
    // The second answer covers the message from the refused save, which is why two messages are
    // counted.
    script.expect(1);
    chiudi(m);
    EXPECT_EQ(script.shown().size(), 2);
    EXPECT_FALSE(guard.isNull());
    EXPECT_FALSE(card->isEnabled());
    // Cancel: stays.
    script.expect(Cancel);
    chiudi(m);
    EXPECT_FALSE(guard.isNull());
    // No: closes, the card comes back at the client height.
    script.expect(No);
    // No closes a modified module without saving. salvataggi 0 confirms that none of the three
    // attempts saved.
    chiudi(m);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(card->isEnabled());
    EXPECT_EQ(FormWindow::find(card)->height(), mdiClientSize().height());
    EXPECT_EQ(TestModule::salvataggi, 0);
}

TEST_F(ModuleFrameTest, AnEmptyListDisablesTheFamilysControlsUntilTicked)
{
    fx::Declaration d;
    // A single AUT card with no waste rows and no modules, so the unticked list is empty.
    d.vfu = {{fx::AUT, fx::Fields().qty("qtaTerzi", 1), {}, {}}};
    declaration(d);
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    TestModule *m = openModule(card, 5);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cmbRif()->count(), 0);
    EXPECT_EQ(m->descrizione()->Value().toString(), "Nessun rifiuto trovato.");
    // comandi lists the family's control references. Each must be disabled while the list is empty
    // and enabled once ticking fills it. Nothing is loaded while the list is empty, and ticking
    // loads exactly one code.
    for (const QString &ref : moduleFamily("TE_VEIC")->comandi)
        EXPECT_FALSE(m->controllo(ref)->Enabled()) << ref.toStdString();
    EXPECT_TRUE(TestModule::caricati.isEmpty());
    m->chkAll()->setValue(1);
    EXPECT_GT(m->cmbRif()->count(), 0);
    for (const QString &ref : moduleFamily("TE_VEIC")->comandi)
        EXPECT_TRUE(m->controllo(ref)->Enabled()) << ref.toStdString();
    EXPECT_EQ(TestModule::caricati.size(), 1);
}

TEST_F(ModuleFrameTest, TheReceivedListAppendsCodesWithModulesOnly)
{
    fx::Declaration d;
    // The card holds 160106 and 160104 in position 1 and 160103 in position 2. RT modules exist on
    // 160106, 160103 and 160101, and 160101 is on no row.
    d.vfu = {{fx::AUT, {},
              {fx::wasteRow(1, "160106", 1), fx::wasteRow(1, "160104", 1), fx::wasteRow(2, "160103", 1)},
              {{fx::RT, fx::Fields().set("rifCod", "160106"), {}},
               {fx::RT, fx::Fields().set("rifCod", "160103"), {}},
               {fx::RT, fx::Fields().set("rifCod", "160101"), {}}}}};
    declaration(d);
    // Storing the key of 160101, which appears only through its module, gives the reselection rule
    // something to refuse.
    moduleState("RT_VEIC").chiaveRifiuto = "K160101";
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    TestModule *m = openModule(card, 3);
    ASSERT_TRUE(m);
    // The received codes come first, in code order: 160104 with 0, and 160106 with 20 because it
    // has a module. Codes found only through modules follow, also in code order, each with 21.
    // 160103 is among them, since its row in position 2 does not place it with the received codes
    // here.
    EXPECT_EQ(entries(m), QStringList({"160104:0", "160106:20", "160101:21", "160103:21"}));
    EXPECT_EQ(m->cmbRif()->tag(3), modulelist::RifiutoNonTrovato);
    // An appended entry is never the one reselected.
    EXPECT_EQ(m->cmbRif()->selectedIndex(), 0);
}

TEST_F(ModuleFrameTest, AModuleSeesTheSavedCardAndTheCardKeepsItsChanges)
{
    fx::Declaration d;
    d.vfu = {{fx::ROT, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(1, "160106", 1)}, {}}};
    declaration(d);
    VfuCard *card = openCard(FormId::ROT);
    ASSERT_TRUE(card);
    // The card is changed on its 160117 row before the module opens. The module lists only 160106,
    // which shows it reads the saved card. After the module closes, the card still shows the typed
    // value as "5,000", and zbb(0) stays enabled.
    typeCell(card, 0, rowOf(card->zbg(0), "160117"), 3, "5");
    ASSERT_TRUE(card->zbb(0)->Enabled());
    TestModule *m = openModule(card, 5);
    ASSERT_TRUE(m);
    EXPECT_EQ(entries(m), QStringList({"160106:0"}));
    chiudi(m);
    EXPECT_TRUE(card->zbb(0)->Enabled());
    EXPECT_EQ(cell(card->zbg(0), rowOf(card->zbg(0), "160117"), 3), "5,000");
}

// The user's menu switch asks the changed module's question, then the changed card's;
// No to both closes them and saves nothing.
TEST_F(ModuleFrameTest, AMenuSwitchAsksTheModuleThenTheCard)
{
    declaration(cards());
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    // Both the card and the module are changed, so each has a question to ask when the menu item
    // smFRA switches forms.
    typeBox(card, 1, "4");
    TestModule *m = openModule(card, 5);
    ASSERT_TRUE(m);
    modify(m);
    QPointer<VfuCard> cardGuard(card);
    QPointer<TestModule> moduleGuard(m);
    // The two No answers are given in order, the first to the module and the second to the card.
    script.expect(ui::IdNo);
    script.expect(ui::IdNo);
    form->item("smFRA")->trigger();
    settle();
    EXPECT_TRUE(cardGuard.isNull());
    EXPECT_TRUE(moduleGuard.isNull());
    EXPECT_EQ(script.shown().size(), 2);
    EXPECT_EQ(TestModule::salvataggi, 0);
    // After both close, the form holds a VfuCard again, the one the switch opened.
    EXPECT_TRUE(form->findChild<VfuCard *>());
}

// The WEEE side of the lists, on the queries themselves.
TEST_F(ModuleFrameTest, WeeeListsTakeCodesAddedOutsideTheListAndTheirOwnPictureRule)
{
    fx::Declaration d;
    d.raee = {{fx::TRA, 1, {},
               {fx::wasteRow(1, "160106", 2), fx::wasteRow(2, "200101", 0), fx::wasteRow(3, "160104", 1)},
               {{fx::TE, fx::Fields().set("rifCod", "200101"), {}},
                {fx::TE, fx::Fields().set("rifCod", "160106"), {}},
                {fx::TE, fx::Fields().set("rifCod", "010101"), {}}}}};
    declaration(d);
    // List 21 is replaced by exactly two codes: 160104, which the card also holds, and 010304,
    // which is on neither the card nor a module. The ticked list's extra entry can thus be told
    // apart.
    db.connection().execute("DELETE FROM Codici WHERE codType = 21");
    db.insert("Codici", {{"codType", 21}, {"codNumb", 1}, {"codAlfa", "160104"}, {"codDesc", "x"}});
    db.insert("Codici", {{"codType", 21}, {"codNumb", 2}, {"codAlfa", "010304"}, {"codDesc", "x"}});
    // 200101 gets a Rifiuti row with a description here.
    db.insert("Rifiuti", {{"rifCod", "200101"}, {"rifDesc", "carta"}});
    const qint64 card = written.srIDs.at(0);
    using namespace modulelist;
    // list builds the merged list straight from the queries, with no form. listaScheda reads the
    // card's codes (all of list 21 when tutti), listaModuli reads the modules with 3, and merge
    // joins them by the WEEE rules.
    auto list = [&](bool tutti) {
        QList<Row> a, b;
        EXPECT_TRUE(read(db.connection(), listaScheda(Comunicazione::Raee, tutti, card, 21), a));
        EXPECT_TRUE(read(db.connection(), listaModuli(Comunicazione::Raee, card, 3), b));
        QStringList out;
        for (const Entry &e : merge(a, b, Comunicazione::Raee))
            out << QStringLiteral("%1:%2").arg(e.code).arg(e.picture);
        return out;
    };
    // Unticked: 160104 is on the card only, so it gets 0. 160106 has quantity 2 and a module, so
    // it gets 20. 200101 has quantity 0 and a module, and 010101 has only a module, so both get
    // 21.
    EXPECT_EQ(list(false), QStringList({"010101:21", "160104:0", "160106:20", "200101:21"}));
    // Ticking adds 010304 from list 21 with 0. Every other entry keeps its picture.
    EXPECT_EQ(list(true), QStringList({"010101:21", "010304:0", "160104:0", "160106:20", "200101:21"}));
    QList<Row> ricevuti;
    ASSERT_TRUE(read(db.connection(), listaRicevuti(Comunicazione::Raee, card), ricevuti));
    EXPECT_EQ(ricevuti.size(), 2);  // Posizione 1 and 2
}

} // namespace
