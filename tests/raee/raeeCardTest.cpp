// The WEEE cards TRA and CR: categories, loading, saving, deleting, modules.

#include "RaeeFixture.h"

#include <QMdiArea>

namespace {

// Turns a quantity into the fixed-point integer the tables store, four decimals kept: raw(12.5) is
// 125000 and raw(3) is 30000. Digits past the fourth are truncated by the qint64 cast.
constexpr qint64 raw(double v) { return qint64(v * 10000); }

// What differs between the two WEEE card kinds, checked by the tests that loop over Kinds.
struct KindCase
{
    int formId;
    // The value the card writes into SezRaee.srTipo, so a count by srTipo finds only the cards of
    // this kind.
    int srTipo;
    const char *caption;
    const char *title;
    // The number of tabs in the card's tab strip; the last one, tabs - 1, is the tab the tests
    // show before typing into the boxes.
    int tabs;
    int firstModule; // zbb index of the first module button
    // The last index of the zbb buttons the tests walk, so loops from 0 to mg cover every button
    // of the kind.
    int mg;          // zbb index of "Moduli MG-RAEE"
};
// TRA has one more tab than CR and so one more button, which moves its MG button from index 5 to
// 6.
const KindCase Kinds[] = {
    {FormId::TRA, 1, "Scheda TRA-RAEE", "Scheda TRA-RAEE - Trattamento", 3, 3, 6},
    {FormId::CR, 2, "Scheda CR-RAEE", "Scheda CR-RAEE - Centri di raccolta", 2, 3, 5},
};

using RaeeCardTest = RaeeFixture;

// With no cards in the declaration, each kind opens empty on K1.
TEST_F(RaeeCardTest, AFirstOpeningWithoutCardsShowsANewCardOfCategoryOne)
{
    declaration();
    for (const KindCase &k : Kinds) {
        SCOPED_TRACE(k.caption);
        RaeeCard *card = openRaee(k.formId);
        ASSERT_TRUE(card);
        EXPECT_EQ(formAttivo, k.formId);
        EXPECT_EQ(card->windowTitle(), k.caption);
        EXPECT_EQ(card->zbl(0)->Caption(), k.title);
        EXPECT_EQ(card->ts()->tabCount(), k.tabs);
        // One entry per category 1 to 10, keyed "K" plus the number. Picture 0 means no card is
        // stored for that category.
        ASSERT_EQ(card->cmbCat()->count(), 10);
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(card->cmbCat()->key(c), QStringLiteral("K%1").arg(c + 1));
            EXPECT_EQ(card->cmbCat()->text(c), QString::number(c + 1));
            EXPECT_EQ(card->cmbCat()->picture(c), 0);
        }
        EXPECT_EQ(card->cmbCat()->selectedKey(), "K1");
        EXPECT_EQ(card->idScheda(), 0);
        EXPECT_EQ(card->chkStima()->Value(), 0);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(card->zbt(i)->Value().toDouble(), 0.0);
            EXPECT_EQ(card->kgt(i)->Text(), "Kg");
        }
        if (k.formId == FormId::CR) {
            EXPECT_TRUE(card->optAtt(0)->Value());
        }
        // A new, unchanged card has only zbb(2) enabled: nothing to save, delete or open a module
        // from.
        for (int i = 0; i <= k.mg; ++i)
            EXPECT_EQ(card->zbb(i)->Enabled(), i == 2) << i;
        EXPECT_TRUE(card->pannello(0)->isVisible());
        // The cursor starts in column 3, the quantity column that typeQty writes to.
        EXPECT_EQ(card->zbg(0)->Row(), 3);
        EXPECT_EQ(card->zbg(0)->Col(), 3);
        // zbb(2) closes the card; without a change no question is asked, so the loop can open the
        // next kind.
        click(card->zbb(2));
    }
}

// Cards of categories 3 and 7: the first opening in a run starts on 3, a later one on
// the category shown last, whatever the declaration now holds.
TEST_F(RaeeCardTest, TheCardOpensOnTheFirstCategoryWithACardThenOnTheOneShownLast)
{
    // The category 7 card is written before category 3. So srIDs index 0 is category 7 and index 1
    // is category 3, and the order of writing plays no part in the choice.
    fx::Declaration d;
    d.raee = {{fx::TRA, 7, fx::Fields().qty("srQta", 7), {}, {}}, {fx::TRA, 3, fx::Fields().qty("srQta", 3), {}, {}},
              {fx::CR, 5, {}, {}, {}}};
    declaration(d);
    RaeeCard *card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    for (int c = 1; c <= 10; ++c)
        EXPECT_EQ(card->cmbCat()->picture(c - 1), c == 3 || c == 7 ? 20 : 0) << c;
    EXPECT_EQ(card->chiaveCategoria(), "K3");
    EXPECT_EQ(card->idScheda(), written.srIDs.value(1));
    EXPECT_EQ(card->zbt(0)->Value().toDouble(), 3.0);
    EXPECT_EQ(card->tabCorrente(), 0);
    // The card is left on tab 2 so the next check shows that a category pick goes back to tab 0.
    showTab(card, 2);
    pick(card, 7);
    EXPECT_EQ(card->idScheda(), written.srIDs.value(0));
    EXPECT_EQ(card->tabCorrente(), 0);
    // Closing with category 7 shown is what makes 7 the remembered category for the next opening
    // of TRA.
    click(card->zbb(2));

    // Another declaration without cards: still category 7, as a new card.
    fx::Declaration other;
    // A different codFisc makes a second declaration, and Sa1ID points the program at it. It has
    // no cards, so only the remembered category can explain K7.
    other.fields.set("codFisc", "98765432109");
    fx::Written w;
    ASSERT_TRUE(fx::addDeclaration(dbClass->quvCnn, other, &w));
    quvClass->Sa1ID = int(w.saID);
    card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cmbCat()->selectedKey(), "K7");
    EXPECT_EQ(card->idScheda(), 0);

    // The other card type keeps its own category.
    quvClass->Sa1ID = int(written.saID);
    card = openRaee(FormId::CR);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cmbCat()->selectedKey(), "K5");
}

TEST_F(RaeeCardTest, PickingACategoryAfterAChangeAsksFirst)
{
    fx::Declaration d;
    d.raee = {{fx::CR, 1, fx::Fields().qty("srQta", 1), {}, {}}};
    declaration(d);
    // The answer to the save question, the category shown afterwards, the category 1 quantity
    // stored and the card count. The count stays 1 because category 4 is never saved.
    struct Case { int answer; const char *shown; double category1; qint64 cards; };
    const Case cases[] = {
        {Cancel, "K1", 1, 1},  // nothing moves, the change stays
        {No, "K4", 1, 1},      // the change is dropped
        {Yes, "K4", 5, 1},     // saved under category 1 first
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        RaeeCard *card = openRaee(FormId::CR);
        ASSERT_TRUE(card);
        pick(card, 1);
        // Typing 5 makes the card modified, which is what makes the next pick ask.
        typeBox(card, 0, "5");
        ASSERT_TRUE(card->zbb(0)->Enabled());
        script.clear();
        script.expect(c.answer);
        pick(card, 4);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().at(0).text, "Attenzione, scheda modificata, vuoi salvarla?");
        EXPECT_EQ(card->cmbCat()->selectedKey(), c.shown);
        EXPECT_EQ(card->chiaveCategoria(), c.shown);
        // Only Cancel leaves the change pending; No drops it and Yes saves it, so both leave the
        // save button disabled.
        EXPECT_EQ(card->zbb(0)->Enabled(), c.answer == Cancel);
        EXPECT_EQ(count("SELECT srQta FROM SezRaee WHERE srRAEE = 1"), raw(c.category1));
        EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee"), c.cards);
        // The save button is disabled by hand so that closing does not ask a second question and
        // eat no scripted answer.
        card->zbb(0)->setEnabled(false);
        click(card->zbb(2));
    }
    // Without a change no question.
    RaeeCard *card = openRaee(FormId::CR);
    ASSERT_TRUE(card);
    script.clear();
    pick(card, 1);
    EXPECT_TRUE(script.shown().isEmpty());
    // The card reopens on category 1 with 5, the value stored by the Yes case.
    EXPECT_EQ(card->zbt(0)->Value().toDouble(), 5.0);

    // Yes with a save that fails: the card and its category stay.
    dbClass->quvCnn.execute("CREATE TEMP TRIGGER Refuse BEFORE UPDATE ON SezRaee BEGIN SELECT RAISE(ABORT, 'no'); END");
    typeBox(card, 0, "6");
    script.expect(Yes);
    script.expect(1);
    pick(card, 4);
    // Two messages: the save question, answered Yes, and the error, answered 1.
    EXPECT_EQ(script.shown().size(), 2);
    EXPECT_EQ(card->cmbCat()->selectedKey(), "K1");
    EXPECT_EQ(card->zbt(0)->Value().toDouble(), 6.0);
    EXPECT_TRUE(card->zbb(0)->Enabled());
    // The stored value is still raw(5), or 50000, and not the 6 typed.
    EXPECT_EQ(count("SELECT srQta FROM SezRaee WHERE srRAEE = 1"), raw(5));
}

TEST_F(RaeeCardTest, TheFirstSaveInsertsTheCardAndLaterSavesUpdateIt)
{
    declaration();
    for (const KindCase &k : Kinds) {
        SCOPED_TRACE(k.caption);
        RaeeCard *card = openRaee(k.formId);
        ASSERT_TRUE(card);
        // The test moves to category 4 and the last tab before it fills the card's boxes.
        pick(card, 4);
        showTab(card, k.tabs - 1);
        click(card->chkStima()->button());
        // The decimal comma is typed as the user does; the stored value is raw(12.5), or 125000.
        typeBox(card, 0, "12,5");
        typeBox(card, 1, "3");
        if (k.formId == FormId::CR)
            click(card->optAtt(1)->button());
        EXPECT_TRUE(card->zbb(0)->Enabled());
        click(card->zbb(0));
        ASSERT_GT(card->idScheda(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee WHERE srTipo = ?", {k.srTipo}), 1);
        const QVariantList id{card->idScheda()};
        EXPECT_EQ(count("SELECT saID FROM SezRaee WHERE srID = ?", id), written.saID);
        EXPECT_EQ(count("SELECT srRAEE FROM SezRaee WHERE srID = ?", id), 4);
        // The checked box is stored as -1; the CR option 1 sets srUL to -1 the same way, and TRA
        // leaves it 0.
        EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee WHERE srID = ? AND srStima = -1", id), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee WHERE srID = ? AND srUL = -1", id), k.formId == FormId::CR ? 1 : 0);
        EXPECT_EQ(count("SELECT srQta FROM SezRaee WHERE srID = ?", id), raw(12.5));
        // Both units are stored as 1, the unit the boxes show as "Kg".
        EXPECT_EQ(count("SELECT srumi FROM SezRaee WHERE srID = ?", id), 1);
        EXPECT_EQ(count("SELECT qtaGiac FROM SezRaee WHERE srID = ?", id), raw(3));
        EXPECT_EQ(count("SELECT umiGiac FROM SezRaee WHERE srID = ?", id), 1);
        // After the first save the category entry is marked as having a card and carries a
        // non-empty tag.
        EXPECT_EQ(card->cmbCat()->picture(3), 20);
        EXPECT_FALSE(card->cmbCat()->tag(3).isEmpty());
        // A saved, unchanged card enables every button but save: delete, close and the module
        // buttons.
        for (int i = 0; i <= k.mg; ++i)
            EXPECT_EQ(card->zbb(i)->Enabled(), i != 0) << i;
        EXPECT_TRUE(card->zbb(2)->hasFocus());

        // The second save goes to the same srID: the count by kind stays 1 while srQta becomes
        // raw(2).
        typeBox(card, 0, "2");
        click(card->zbb(0));
        EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee WHERE srTipo = ?", {k.srTipo}), 1);
        EXPECT_EQ(count("SELECT srQta FROM SezRaee WHERE srID = ?", id), raw(2));
        click(card->zbb(2));
    }
}

TEST_F(RaeeCardTest, DeletingACardAsksAndTakesEverythingUnderIt)
{
    fx::Declaration d;
    // The category 3 card has a waste row, an MG module with an operation row and a TE module. The
    // category 5 card has its own TE module, which must survive the delete.
    d.raee = {{fx::TRA, 3, fx::Fields().qty("srQta", 1), {fx::wasteRow(1, "200121", 4)},
               {{fx::MG, fx::Fields().set("rifCod", "200121"), {fx::operationRow(1, "R4", 2)}},
                {fx::TE, fx::Fields().set("rifCod", "200121").set("codFisc", "01234567890"), {}}}},
              {fx::TRA, 5, {}, {fx::wasteRow(1, "200121", 1)}, {{fx::TE, fx::Fields().set("rifCod", "200121"), {}}}}};
    declaration(d);
    const qint64 id = written.srIDs.value(0);
    RaeeCard *card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    ASSERT_EQ(card->idScheda(), id);

    // No leaves the card in place; the question is asked before anything is deleted.
    script.expect(No);
    click(card->zbb(1));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().at(0).text, "Elimino Scheda TRA-RAEE categoria RAEE: 3\nsei sicuro?");
    EXPECT_EQ(script.shown().at(0).style, 4 + 32 + 256);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee WHERE srID = ?", {id}), 1);

    script.expect(Yes);
    click(card->zbb(1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee WHERE srID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee WHERE srID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee WHERE srID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecModRaee"), 0);
    // The delete removes the card's waste rows, modules and module rows without leaving any row
    // that breaks a foreign key.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee"), 1);  // the other card's
    EXPECT_EQ(card->idScheda(), 0);
    // The card stays on category 3 as a new card: its mark is gone while category 5 keeps its own.
    EXPECT_EQ(card->cmbCat()->selectedKey(), "K3");
    EXPECT_EQ(card->cmbCat()->picture(2), 0);
    EXPECT_EQ(card->cmbCat()->picture(4), 20);
    EXPECT_EQ(card->zbt(0)->Value().toDouble(), 0.0);
    EXPECT_FALSE(card->zbb(1)->Enabled());
    EXPECT_FALSE(card->zbb(3)->Enabled());
    // The waste row of position 1 is still listed, with its quantity back to 0.
    EXPECT_EQ(cell(card->zbg(0), rowOf(card->zbg(0), 1, "200121"), 3), "0,000");
}

// Units: 2 shows "t", anything else "Kg"; a null quantity 0. A stored quantity the
// box cannot hold is shown and, left alone, written back as it was.
TEST_F(RaeeCardTest, StoredValuesAreShownAndWrittenBackUntouched)
{
    fx::Declaration d;
    // A quantity of 12345678901 in unit 2, stored raw, too large for the box, with an umiGiac of 5
    // and both flags at -1.
    d.raee = {{fx::CR, 1,
               fx::Fields().qtyRaw("srQta", qint64(12345678901) * 10000, 2).set("umiGiac", 5).set("srUL", -1).set("srStima", -1),
               {}, {}}};
    declaration(d);
    RaeeCard *card = openRaee(FormId::CR);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->kgt(0)->Text(), "t");
    EXPECT_EQ(card->kgt(1)->Text(), "Kg");
    // qtaGiac is not set, so the box shows 0.
    EXPECT_EQ(card->zbt(1)->Value().toDouble(), 0.0);
    EXPECT_EQ(card->chkStima()->Value(), 1);
    EXPECT_TRUE(card->optAtt(1)->Value());
    // Loading alone does not mark the card modified.
    EXPECT_FALSE(card->zbb(0)->Enabled());
    showTab(card, 1);
    // Unchecking the box is the only change; it makes the save possible while the quantity is left
    // alone.
    click(card->chkStima()->button());
    click(card->zbb(0));
    const QVariantList id{card->idScheda()};
    // The oversized raw quantity is written back exactly as stored.
    EXPECT_EQ(count("SELECT srQta FROM SezRaee WHERE srID = ?", id), qint64(12345678901) * 10000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee WHERE srID = ? AND srStima = 0", id), 1);
    // The unit 5 shown as "Kg" is written back as 1, and the null quantity as 0.
    EXPECT_EQ(count("SELECT umiGiac FROM SezRaee WHERE srID = ?", id), 1);
    EXPECT_EQ(count("SELECT qtaGiac FROM SezRaee WHERE srID = ?", id), 0);
}

TEST_F(RaeeCardTest, CrSiAndNoSwitchTheMgModulesOfASavedCardAtOnce)
{
    fx::Declaration d;
    d.raee = {{fx::CR, 1, {}, {}, {}}};
    declaration(d);
    RaeeCard *card = openRaee(FormId::CR);
    ASSERT_TRUE(card);
    showTab(card, 1);
    EXPECT_FALSE(card->zbb(5)->Enabled());
    // On a saved card the option switches the MG button, zbb(5), at once. Option 1 enables it and
    // option 0 disables it again.
    click(card->optAtt(1)->button());
    EXPECT_TRUE(card->zbb(5)->Enabled());
    EXPECT_TRUE(card->zbb(0)->Enabled());
    click(card->optAtt(0)->button());
    EXPECT_FALSE(card->zbb(5)->Enabled());
    // The first module button, zbb(3), stays enabled whichever option is chosen.
    EXPECT_TRUE(card->zbb(3)->Enabled());

    // A new card: the choice only marks it; the save makes the button follow it.
    card->zbb(0)->setEnabled(false);
    pick(card, 2);
    showTab(card, 1);
    click(card->optAtt(1)->button());
    EXPECT_FALSE(card->zbb(5)->Enabled());
    EXPECT_TRUE(card->zbb(0)->Enabled());
    click(card->zbb(0));
    EXPECT_TRUE(card->zbb(5)->Enabled());
}

// What a module form docked under a WEEE card reads when it loads.
class ProbeModule : public QWidget
{
public:
    // Counters that the tests read: how many probes were built and the card id, card type and
    // open-module flag seen when the last one was built.
    static inline int made = 0, padre = 0, tipo = 0, aperto = 0;
    static inline QPointer<ProbeModule> last;
    explicit ProbeModule(QWidget *parent) : QWidget(parent)
    {
        ++made;
        last = this;
        // The values are copied at construction, so they show what the card had set before the
        // module form was made.
        padre = idSchedaPadre;
        tipo = tipoSchedaPadre;
        aperto = moduloAperto;
        dock(this, DockKind::Module);
    }
};

TEST_F(RaeeCardTest, AModuleButtonHandsTheCardOverAndCollapsesItOnce)
{
    fx::Declaration d;
    d.raee = {{fx::CR, 5, {}, {}, {}}};
    declaration(d);
    ProbeModule::made = 0;
    // Code 32 is the form that zbb(3) opens; registering the probe lets the test see what the card
    // hands over.
    registerDocked(32, [](QWidget *parent) { return new ProbeModule(parent); });
    RaeeCard *card = openRaee(FormId::CR);
    ASSERT_TRUE(card);
    showTab(card, 1);
    moduloAperto = 0;
    // A double click: the second request comes while the first one pumps events.
    QTimer::singleShot(0, card, [card] { emit card->zbb(3)->Click(); });
    emit card->zbb(3)->Click();
    settle();
    // Only one module form is built, so the second request is dropped while the first is in
    // progress.
    EXPECT_EQ(ProbeModule::made, 1);
    EXPECT_EQ(ProbeModule::padre, written.srIDs.value(0));
    // The probe reads 22 as the type of the CR card that opened it.
    EXPECT_EQ(ProbeModule::tipo, 22);
    EXPECT_EQ(ProbeModule::aperto, 0);
    // While the module is open the card is collapsed, disabled and shows its category in the
    // title.
    EXPECT_TRUE(card->collapsed());
    EXPECT_FALSE(card->isEnabled());
    EXPECT_EQ(card->zbl(0)->Caption(), "Scheda CR-RAEE - Centri di raccolta - Categoria RAEE = 5");

    ASSERT_TRUE(ProbeModule::last);
    // Unloading the module form restores the card: enabled, expanded and with its plain title.
    FormWindow::find(ProbeModule::last)->unload();
    settle();
    EXPECT_TRUE(card->isEnabled());
    EXPECT_FALSE(card->collapsed());
    EXPECT_EQ(card->zbl(0)->Caption(), "Scheda CR-RAEE - Centri di raccolta");

    // A button whose form is not registered opens nothing and the card stays as it was.
    unregisterDocked(33);
    emit card->zbb(4)->Click();
    settle();
    EXPECT_FALSE(card->collapsed());
    EXPECT_TRUE(card->isEnabled());
    EXPECT_EQ(card->zbl(0)->Caption(), "Scheda CR-RAEE - Centri di raccolta");
}

// A category picked while the grids are rebuilt (the display lets events run) used
// to start a second display inside the first, filling the grids twice.
TEST_F(RaeeCardTest, ACategoryPickedDuringADisplayIsIgnored)
{
    declaration();
    RaeeCard *card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    const int rows = card->zbg(0)->Rows();
    // The queued pick of index 5, which is category 6, fires while the display of category 2 is
    // letting events run.
    QTimer::singleShot(0, card, [card] {
        card->cmbCat()->setSelectedIndex(5);
        emit card->cmbCat()->Click();
    });
    pick(card, 2);
    EXPECT_EQ(card->chiaveCategoria(), "K2");
    EXPECT_EQ(card->cmbCat()->selectedKey(), "K2");
    // Category 2 stays selected and the grid keeps its row count, so it was filled only once.
    EXPECT_EQ(card->zbg(0)->Rows(), rows);
}

// A refused write used to leave part of the card written; now the save is all or
// nothing, shown, and the card stays modified.
TEST_F(RaeeCardTest, ASaveThatFailsHalfwayWritesNothing)
{
    declaration();
    // The trigger refuses only the insert of the 200123 row, after the card row and the 200121 row
    // could already have gone in.
    db.connection().execute("CREATE TRIGGER Refuse BEFORE INSERT ON RecRaee WHEN NEW.rifCod = '200123' "
                            "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");
    db.close();
    RaeeCard *card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    zebGrid *g = card->zbg(0);
    typeQty(card, 0, rowOf(g, 1, "200121"), "1");
    typeQty(card, 0, rowOf(g, 1, "200123"), "2");
    script.expect(1);
    click(card->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown().at(0).text.contains("riga rifiutata")) << script.shown().at(0).text.toStdString();
    // Neither the card nor its first row stays in the file, so the save was rolled back whole.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee"), 0);
    EXPECT_EQ(card->idScheda(), 0);
    // The card stays new: no id, no mark or tag on category 1 and no delete or module buttons, but
    // save remains enabled.
    EXPECT_EQ(card->cmbCat()->picture(0), 0);
    EXPECT_TRUE(card->cmbCat()->tag(0).isEmpty());
    EXPECT_TRUE(card->zbb(0)->Enabled());
    for (int i : {1, 3, 4, 5, 6})
        EXPECT_FALSE(card->zbb(i)->Enabled()) << i;

    // With 200123 set back to 0 the same card saves, and only the 200121 row is written.
    typeQty(card, 0, rowOf(g, 1, "200123"), "0");
    click(card->zbb(0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee"), 1);
    EXPECT_GT(card->idScheda(), 0);
}

TEST_F(RaeeCardTest, ARefusedModuleDeletionRollsTheWholeSaveBack)
{
    fx::Declaration d;
    // The category 1 card's 160104 row carries a TE module, so removing the row takes the module
    // with it on save.
    d.raee = {{fx::TRA, 1, {}, {fx::wasteRow(1, "160104", 3)},
               {{fx::TE, fx::Fields().set("rifCod", "160104").set("codFisc", "01234567890"), {}}}}};
    declaration(d);
    // The trigger refuses every delete from ModRaee, so the save fails when it removes the module.
    db.connection().execute("CREATE TRIGGER Keep BEFORE DELETE ON ModRaee BEGIN SELECT RAISE(ABORT, 'modulo protetto'); END");
    db.close();
    RaeeCard *card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    zebGrid *g = card->zbg(0);
    const int added = rowOf(g, 1, "160104");
    ASSERT_GT(added, 0);
    typeQty(card, 0, rowOf(g, 1, "200121"), "7");
    // removeRow answers Yes to its own question; the error that follows is answered by the
    // expected 1.
    removeRow(card, 0, added);
    script.expect(1);
    click(card->zbb(0));
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_TRUE(script.shown().at(1).text.contains("modulo protetto"));
    // Everything is rolled back: the removed row and its module are still stored and the 200121
    // quantity was not inserted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee WHERE rifCod = '160104'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee WHERE rifCod = '200121'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee"), 1);
    EXPECT_TRUE(card->zbb(0)->Enabled());
    // The card keeps its id and its mark, and save stays enabled so the user can retry.
    EXPECT_EQ(card->idScheda(), written.srIDs.value(0));
    EXPECT_EQ(card->cmbCat()->picture(0), 20);

    // Once the module may go, the same save goes through.
    dbClass->quvCnn.execute("DROP TRIGGER Keep");
    // The same pending change saves as a whole: the row and its module are removed and 200121 gets
    // raw(7), or 70000.
    click(card->zbb(0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee WHERE rifCod = '160104'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee"), 0);
    EXPECT_EQ(count("SELECT qta FROM RecRaee WHERE rifCod = '200121'"), raw(7));
}

TEST_F(RaeeCardTest, ClosingAndAMenuSwitchAskOnlyWhenModified)
{
    declaration();
    struct Case { int answer; bool closes; qint64 cards; };
    // Cancel keeps the card open and writes nothing, No closes without writing, and Yes writes the
    // card, then closes.
    const Case cases[] = {{Cancel, false, 0}, {No, true, 0}, {Yes, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        RaeeCard *card = openRaee(FormId::CR);
        ASSERT_TRUE(card);
        // The QPointer goes null when the card is deleted, which is how closing is observed.
        QPointer<RaeeCard> guard(card);
        typeBox(card, 0, "1");
        script.clear();
        script.expect(c.answer);
        click(card->zbb(2));
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(guard.isNull(), c.closes);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee"), c.cards);
        if (guard) {
            // Save is disabled so the second close does not ask again.
            card->zbb(0)->setEnabled(false);
            click(card->zbb(2));
            EXPECT_TRUE(guard.isNull());
        }
    }
    script.clear();
    RaeeCard *card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    typeBox(card, 0, "1");
    QPointer<RaeeCard> guard(card);
    // The user's switch asks the changed card's question; No drops the change.
    script.expect(No);
    // Opening another card through the menu asks the TRA card's question. No closes it and writes
    // nothing, so the count is still the one card from the Yes case.
    ASSERT_TRUE(openCard(FormId::AUT));
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezRaee"), 1);
}

TEST_F(RaeeCardTest, LayoutFillsTheClientAreaAndCollapsesToTheTitleStrip)
{
    declaration();
    for (const KindCase &k : Kinds) {
        SCOPED_TRACE(k.caption);
        RaeeCard *card = openRaee(k.formId);
        ASSERT_TRUE(card);
        FormWindow *frame = FormWindow::find(card);
        // The card's frame covers the whole MDI client area, starting at its corner.
        EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), mdiClientSize()));
        // The control positions are in units of 15 per pixel. The collapsed height reaches the top
        // of zbl(1) plus the frame's caption and border, converted to those units.
        EXPECT_EQ(card->altezzaRidotta(), card->zbl(1)->Top() + (frame->captionHeight() + frame->borderHeight()) * 15);
        const int w = card->width() * 15;
        // The close button sits at the right edge with the same margin as zbb(0) has on the left.
        EXPECT_EQ(card->zbb(2)->Left(), w - card->zbb(2)->Width() - card->zbb(0)->Left());
        // The delete button is centred: with w 9000 and a width of 1200 its Left is 3900.
        EXPECT_EQ(card->zbb(1)->Left(), (w - card->zbb(1)->Width()) / 2);
        // The check box ends 8 pixels, or 120 units, from the right edge.
        EXPECT_EQ(card->chkStima()->Left() + card->chkStima()->Width(), w - 8 * 15);
        const int t = card->ts()->Top() + card->ts()->Height();
        EXPECT_EQ(card->pannello(0)->Top(), t);
        // The first panel runs from under the tab strip down to the top of the zbl(2) strip at the
        // bottom.
        EXPECT_EQ(card->pannello(0)->Height(), card->height() * 15 - t - card->zbl(2)->Height());
        // The grid fills the panel down to its message label, which ends at the panel's bottom.
        EXPECT_EQ(card->zbg(0)->Height(), card->zblMess(0)->Top());
        EXPECT_EQ(card->zblMess(0)->Top() + card->zblMess(0)->Height(), card->pannello(0)->Height());
        if (k.formId == FormId::TRA) {
            // Only on TRA is the first module button checked at the right edge, under the same
            // margin as the close button.
            EXPECT_EQ(card->zbb(3)->Left(), w - card->zbb(3)->Width() - card->zbb(0)->Left());
        }
    }
}

} // namespace
