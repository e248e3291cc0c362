/*
 * Drives a card form of the kind under test (RifKind by default, RifKind and IntKind in the
 * parameterized suites) through the RifFixture helpers. It checks how the card works with the
 * module, list and tree forms it opens: a module collapses and disables the card until it is
 * unloaded, a list or tree hands its choice back through modalClass or its own buttons, and a
 * changed card asks before another card replaces it. Each test opens a card, presses its buttons
 * and lets queued events run with settle. It then checks the card's state, the stored values and
 * the messages that `script` showed or answered.
 */
#include "RifFixture.h"

#include "controls/ListView/ListView.h"
#include "controls/TreeView/TreeView.h"
#include "controls/tbButton/tbButton.h"
#include "platform/db/Connection.h"
#include "registry/PickFrame.h"
#include "registry/listRif.h"
#include "registry/rifTree.h"

#include <QMdiArea>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Two cards of the card kind under test (RIF by default).
struct ProtocolBase : RifFixture
{
    qint64 first = 0, second = 0;

    void SetUp() override
    {
        RifFixture::SetUp();
        // Stored quantities 1 and 2 read back raw as 10000 and 20000. The tests check that typed
        // but unsaved values never reach the database.
        first = addCard(QStringLiteral("010101"), {{kind->quantity, qty(1)}});
        second = addCard(QStringLiteral("160104"), {{kind->quantity, qty(2)}});
    }
    int fullHeight() const { return mdiClientSize().height(); }
    // In pixels, like fullHeight. altezzaRidotta is in twips, so comparisons multiply by
    // twipsPerPixelY.
    int frameHeight() const { return FormWindow::find(card)->height(); }
    // The navigator's text at `position` of `count`.
    QString at(int position, int count) const
    {
        return QStringLiteral("Scheda %1 %2 di %3").arg(QLatin1String(kind->name)).arg(position).arg(count);
    }
    // The quvClass field that the shell keeps as the current card's key, which differs between the
    // INT and RIF kinds.
    int cardKey() const { return kind == &IntKind ? quvClass->IntID : quvClass->RifID; }
};

// The protocol of both cards.
struct ProtocolTest : ProtocolBase, ::testing::WithParamInterface<const CardKind *>
{
    void SetUp() override
    {
        // kind must be set before the base SetUp, which adds cards of that kind.
        kind = GetParam();
        ProtocolBase::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Cards, ProtocolTest, ::testing::Values(&RifKind, &IntKind),
                         [](const auto &info) { return std::string(info.param->name); });

TEST_P(ProtocolTest, AModuleGetsTheCardKeyAndTheSpaceBelowTheCollapsedCard)
{
    registerModules({kind->moduleCode});
    openCard(int(first));
    ASSERT_EQ(card->idScheda(), first);
    press(kind->moduleButton);
    ASSERT_EQ(openModules(), 1);
    TestModule *module = modules.first();
    EXPECT_EQ(module->rifID, first);
    EXPECT_EQ(moduloAperto, kind->moduleCode);

    // Collapsed to the header: the first panel's top plus the frame's caption and border.
    const FormWindow *frame = FormWindow::find(card);
    // Collapsed height is the first panel's Top plus the frame's caption and border heights
    // converted from pixels to twips.
    EXPECT_EQ(card->altezzaRidotta(),
              card->zbl(kind->firstPanel)->Top() + (frame->captionHeight() + frame->borderHeight()) * twipsPerPixelY);
    EXPECT_EQ(frameHeight() * twipsPerPixelY, card->altezzaRidotta());
    EXPECT_FALSE(card->zbl(kind->strip)->isVisible());
    EXPECT_FALSE(card->zbb(0)->isEnabled());
    EXPECT_FALSE(card->zbb(1)->isEnabled());
    EXPECT_FALSE(card->nav()->isEnabled());
    EXPECT_FALSE(card->isEnabled());
    const QSize client = mdiClientSize();
    // The module fills the MDI client below the collapsed card: the same width, and the client
    // height minus the card's height.
    EXPECT_EQ(FormWindow::find(module)->geometry(),
              QRect(0, frameHeight(), client.width(), client.height() - frameHeight()));
    shot(mdiClientArea(), QStringLiteral("%1-collapsed.png").arg(QLatin1String(kind->name)));

    // Unloading the module must restore the full height, the strip and the buttons, and show no
    // message.
    FormWindow::find(module)->unload(0);
    settle();
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_TRUE(card->isEnabled());
    EXPECT_EQ(frameHeight(), fullHeight());
    EXPECT_TRUE(card->zbl(kind->strip)->isVisible());
    EXPECT_TRUE(card->zbb(0)->isEnabled());
    EXPECT_TRUE(card->nav()->isEnabled());
    EXPECT_EQ(card->idScheda(), first);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_P(ProtocolTest, SwitchingFormsWithAModuleOpenUnloadsModuleThenCardWithoutPrompts)
{
    registerModules({kind->otherCode});
    openCard(int(first));
    type(card->zbt(2), QStringLiteral("5"));
    ASSERT_TRUE(card->modified());
    // The typed 5 makes the card modified, which must not stop the module from opening.
    press(kind->otherButton); // a changed card opens its module all the same
    ASSERT_EQ(openModules(), 1);
    QPointer<TestModule> module = modules.first();
    QStringList gone;
    QObject::connect(module, &QObject::destroyed, [&] { gone << QStringLiteral("modulo"); });
    QObject::connect(card, &QObject::destroyed, [&] { gone << QStringLiteral("scheda"); });

    // The module must be destroyed before the card, and neither may prompt. The unsaved 5 is lost,
    // so quantity 1 (10000 raw) is still stored.
    ASSERT_TRUE(cambiaForm(FormId::SA1));
    settle();
    EXPECT_EQ(gone, (QStringList{QStringLiteral("modulo"), QStringLiteral("scheda")}));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(raw(first, QLatin1String(kind->quantity)), 10000);
    EXPECT_EQ(cardKey(), first);
}

TEST_P(ProtocolTest, AModuleRequestWaitingInTheQueueWhileAnotherOpensIsIgnored)
{
    registerModules({kind->moduleCode, kind->otherCode});
    openCard(int(first));
    // The other press waits in the queue; the first one pumps it while it opens.
    QTimer::singleShot(0, card->zbb(kind->otherButton), [this] { click(card->zbb(kind->otherButton)); });
    card->apriModulo(kind->moduleCode);
    settle();
    EXPECT_EQ(openModules(), 1);
    EXPECT_EQ(modules.first()->code, kind->moduleCode);
    EXPECT_EQ(moduloAperto, kind->moduleCode);
    EXPECT_FALSE(card->isEnabled());
}

TEST_P(ProtocolTest, AListOrTreeClosedWithoutAChoiceChangesNothingAndAsksNothing)
{
    registerModules({kind->listCode, kind->treeCode});
    openCard(int(first));
    // Button 0 opens the list and button 1 the tree. Closing either without a choice keeps the
    // typed 7 and the modified state.
    for (int button : {0, 1}) {
        SCOPED_TRACE(button);
        type(card->zbt(2), QStringLiteral("7"));
        ASSERT_TRUE(card->modified());
        press(button);
        ASSERT_TRUE(modules.last());
        EXPECT_EQ(moduloAperto, button == 0 ? kind->listCode : kind->treeCode);
        FormWindow::find(modules.last())->unload(0);
        settle();
        EXPECT_EQ(moduloAperto, 0);
        EXPECT_EQ(frameHeight(), fullHeight());
        EXPECT_EQ(card->idScheda(), first);
        EXPECT_TRUE(card->modified());
        EXPECT_EQ(card->zbt(2)->Value().toDouble(), 7.0);
        EXPECT_TRUE(script.shown().isEmpty());
    }
}

TEST_P(ProtocolTest, AChoiceFromTheListOnAChangedCardAsksAndCancelKeepsTheChanges)
{
    registerModules({kind->listCode});
    openCard(int(first));
    type(card->zbt(2), QStringLiteral("7"));
    struct
    {
        int answer;
        qint64 shownAfter;
    } cases[] = {{ui::IdCancel, first}, {ui::IdNo, second}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        press(0);
        ASSERT_TRUE(modules.last());
        // Status and Key act as the list's choice: a confirmed choice of the second card.
        modalClass->Status = true;
        modalClass->Key = int(second);
        script.expect(c.answer);
        FormWindow::find(modules.last())->unload(0);
        settle();
        EXPECT_EQ(texts().last(), QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
        EXPECT_EQ(card->idScheda(), c.shownAfter);
        EXPECT_EQ(raw(first, QLatin1String(kind->quantity)), 10000);
        EXPECT_EQ(moduloAperto, 0);
    }
    EXPECT_EQ(navText(), at(2, 2));
}

TEST_P(ProtocolTest, ACodeChosenInTheTreeLeadsToItsCardOrANewOne)
{
    registerModules({kind->treeCode});
    openCard(int(first));
    struct
    {
        QString code;
        // The first code already has a card, so the question is answered No and the card shown is
        // `second`. The second code has no card, so a new card with id 0 opens and no question is
        // asked.
        int answer; // to "già presente"; 0 none asked
        qint64 shown;
        QString nav;
    } cases[] = {
        {QStringLiteral("160104"), ui::IdNo, second, at(2, 2)},
        {QStringLiteral("160106"), 0, 0, QStringLiteral("Nuova scheda %1").arg(QLatin1String(kind->name))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        script.clear();
        press(1);
        ASSERT_TRUE(modules.last());
        modalClass->Status = true;
        modalClass->codiceRifiuto = c.code;
        modalClass->descRifiuto = QStringLiteral("descrizione scelta");
        if (c.answer)
            script.expect(c.answer);
        FormWindow::find(modules.last())->unload(0);
        settle();
        EXPECT_EQ(card->idScheda(), c.shown);
        EXPECT_EQ(card->zbt(0)->Text(), c.code);
        EXPECT_EQ(navText(), c.nav);
        EXPECT_EQ(script.shown().size(), c.answer ? 1 : 0);
    }
    EXPECT_EQ(card->zbt(1)->Text(), QStringLiteral("descrizione scelta"));
    // On the new card with no id, the module and save buttons stay disabled. For RIF, the MG
    // button (6) is enabled once the card has a code.
    EXPECT_FALSE(card->zbb(kind->moduleButton)->isEnabled());
    EXPECT_FALSE(card->zbb(kind->save)->isEnabled());
    if (kind == &RifKind) {
        EXPECT_TRUE(card->zbb(6)->isEnabled()); // MG on a new card with a code
    }
}

TEST_F(ProtocolBase, MgOnANewCardSavesItFirstAndNoToTheEmptyQuestionOpensNothing)
{
    registerModules({4});
    openCard(int(first));
    // Button 8 is "Nuova scheda". The typed code gives the new card a code but no quantity, so MG
    // asks the empty-card question.
    press(8); // Nuova scheda
    type(card->zbt(0), QStringLiteral("010304"));
    ASSERT_EQ(card->codScheda(), QStringLiteral("010304"));
    const QString empty = QStringLiteral("Attenzione, nessuna quantità inserita, salvo lo stesso la scheda?");

    // Answering No saves nothing: SezRif keeps the fixture's two cards, and no module opens.
    script.expect(ui::IdNo);
    press(6);
    EXPECT_EQ(texts(), QStringList{empty});
    EXPECT_EQ(openModules(), 0);
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_FALSE(card->collapsed());
    EXPECT_EQ(db.count(QStringLiteral("SezRif")), 2);

    // Answering Yes stores the card first (a third SezRif row) and gives the module the new id,
    // with qtaProd stored as 0.
    script.expect(ui::IdYes);
    press(6);
    ASSERT_EQ(openModules(), 1);
    EXPECT_EQ(db.count(QStringLiteral("SezRif")), 3);
    EXPECT_NE(card->idScheda(), 0);
    EXPECT_EQ(modules.first()->rifID, card->idScheda());
    EXPECT_EQ(raw(card->idScheda(), QStringLiteral("qtaProd")), 0);
}

TEST_P(ProtocolTest, TheListAndTheTreeHandTheirChoiceBackToTheCard)
{
    openCard(int(first));
    press(0);
    auto *list = form->findChild<listRif *>();
    ASSERT_TRUE(list);
    ListView *lv = list->frame().lv();
    ASSERT_EQ(lv->count(), 2);
    // Selects the second card's item and confirms with the list's first button.
    lv->setSelectedItem(lv->item(1));
    click(list->frame().tbb(0));
    settle();
    EXPECT_EQ(card->idScheda(), second);
    EXPECT_EQ(navText(), at(2, 2));
    EXPECT_FALSE(card->collapsed());
    EXPECT_TRUE(card->isEnabled());
    EXPECT_EQ(moduloAperto, 0);

    // The tree opens on the card's code; another code of the third level makes a new card.
    press(1);
    auto *tree = form->findChild<rifTree *>();
    ASSERT_TRUE(tree);
    // The tree opens on the code of the card now shown, which is the second card's code.
    EXPECT_EQ(tree->zbt(0)->Text(), QStringLiteral("160104"));
    QTreeWidget *view = tree->tv()->view();
    QTreeWidgetItem *wanted = nullptr;
    // Searches every level of the tree for the item keyed K160106, the code that has no card.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
        if (TreeView::key(n) == QLatin1String("K160106"))
            wanted = n;
        for (int i = 0; i < n->childCount(); ++i)
            walk(n->child(i));
    };
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        walk(view->topLevelItem(i));
    ASSERT_TRUE(wanted);
    tree->tv()->ensureVisible(wanted);
    // Clicking selects the item, and the tree's first button confirms it. That code has no card,
    // so the card becomes a new one with id 0.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(wanted).center());
    click(tree->tbb(0));
    settle();
    EXPECT_EQ(card->idScheda(), 0);
    EXPECT_EQ(card->zbt(0)->Text(), QStringLiteral("160106"));
    EXPECT_EQ(navText(), QStringLiteral("Nuova scheda %1").arg(QLatin1String(kind->name)));
    EXPECT_FALSE(card->collapsed());
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_TRUE(script.shown().isEmpty());
}

// A card of the kind under test alone in its declaration, or none.
struct LoneCardTest : RifFixture, ::testing::WithParamInterface<const CardKind *>
{
    void SetUp() override
    {
        // kind is set before the fixture's SetUp so that the form opened is of that kind.
        kind = GetParam();
        RifFixture::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Cards, LoneCardTest, ::testing::Values(&RifKind, &IntKind),
                         [](const auto &info) { return std::string(info.param->name); });

// With fewer than two cards the list button opens nothing, and what was being typed
// stays in its box, unchecked, the cursor there: a click back into the box finds it,
// a click on another box takes it, and "Salva scheda" stores it.
TEST_P(LoneCardTest, TheListButtonGivesTheTypedValueBackToItsBox)
{
    // The message for the code 16010, which matches no code and is refused when the box is left.
    const QString NotFound = QStringLiteral("Attenzione, codice rifiuto non trovato: 16010");
    const struct
    {
        const char *name;
        bool oneCard; // else a new card, its code typed first
        int box, other;
        QString typed;
        // Stored quantities are raw, so a typed 55 is stored as 550000.
        qint64 stored; // the quantity stored for 010101; 0: the code is refused
    } cases[] = {
        {"one card, a quantity", true, 2, 0, QStringLiteral("55"), 550000},
        {"a new card, a quantity", false, 2, 0, QStringLiteral("55"), 550000},
        {"one card, the code", true, 0, 2, QStringLiteral("16010"), 0},
        {"a new card, the code", false, 0, 2, QStringLiteral("16010"), 0},
    };
    ASSERT_NO_FATAL_FAILURE(openCard());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no forms and no cards, optionally adds one card, sets the shell's
        // card key to it (0 for none) and reopens the card.
        unloadAllForms();
        ASSERT_TRUE(db.connection().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(kind->table))));
        const qint64 id = c.oneCard ? addCard(QStringLiteral("010101"), {{kind->quantity, qty(1)}}) : 0;
        (kind == &IntKind ? quvClass->IntID : quvClass->RifID) = int(id);
        form->show();
        showForm(FormId::Logo);
        ASSERT_NO_FATAL_FAILURE(reopen());
        ASSERT_EQ(card->idScheda(), id);
        // A new card gets its code first, so that the quantity typed next can be saved.
        if (!c.oneCard && c.box != 0) {
            type(card->zbt(0), QStringLiteral("010101"));
            ASSERT_EQ(card->zbt(0)->Text(), QStringLiteral("010101"));
        }
        zebText *box = card->zbt(c.box);
        // Types without leaving the box, so the value is still unchecked when the list button is
        // clicked.
        ASSERT_NO_FATAL_FAILURE(typeOnly(box, c.typed));
        // With fewer than two cards the list does not open, and focus stays in the box with the
        // typed text.
        windowClick(card->zbb(0));
        settle();
        EXPECT_FALSE(form->findChild<listRif *>());
        EXPECT_EQ(moduloAperto, 0);
        EXPECT_SOON(focused(box));
        EXPECT_EQ(box->Text(), c.typed);
        windowClick(box->editBox());
        settle();
        EXPECT_SOON(focused(box));
        EXPECT_EQ(box->Text(), c.typed);
        // Leaving the box with the unknown code shows the not-found message, whose OK keeps focus
        // in the box. A quantity is taken without a message, and Salva scheda stores it.
        if (!c.stored)
            script.expect(ui::IdOk);
        windowClick(card->zbt(c.other)->editBox());
        settle();
        EXPECT_EQ(texts(), c.stored ? QStringList() : QStringList{NotFound});
        if (c.stored) {
            EXPECT_SOON(focused(card->zbt(c.other)));
            EXPECT_TRUE(card->zbb(kind->save)->Enabled());
            windowClick(card->zbb(kind->save));
            settle();
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM %2 WHERE rifCod = '010101'")
                                    .arg(QLatin1String(kind->quantity), QLatin1String(kind->table)))
                          .toLongLong(),
                      c.stored);
        } else {
            EXPECT_SOON(focused(box));
        }
        recorded.expectAllAnswered();
        script.clear();
    }
}

TEST_P(ProtocolTest, AButtonWithoutAModuleFormOpensNothingAndLeavesTheCardExpanded)
{
    openCard(int(first));
    // Take out the forms that exist, so every button here has none.
    for (const auto &[button, code] : card->descriptor().moduleButtons)
        unregisterDocked(code);
    for (const auto &[button, code] : card->descriptor().moduleButtons) {
        SCOPED_TRACE(button);
        press(button);
        EXPECT_EQ(moduloAperto, 0);
        EXPECT_FALSE(card->collapsed());
        EXPECT_TRUE(card->isEnabled());
        EXPECT_TRUE(card->zbl(kind->strip)->isVisible());
    }
}

} // namespace
