/*
 * Drives the INT card (SK_INT) of the running program through its menu item and checks what it
 * shows, enables and stores. The helpers of IntCardTest seed SezInt cards and ModInt units, set
 * the session fields of quvClass, then trigger the smINT item, and they press card buttons by
 * index. Results are read back from the database with db.scalar, and from the message boxes, whose
 * answers are queued with script.expect and whose texts are collected by texts(). Tests that open
 * the card again first unload every form and show the Logo form, so that reopenInt builds a fresh
 * card. The last test checks UO_UD::descrittore on its own, without the fixture.
 */
#include "RifFixture.h"

#include "controls/ListView/ListView.h"
#include "controls/comboCom/comboCom.h"
#include "controls/tbButton/tbButton.h"
#include "registry/PickFrame.h"
#include "registry/listRif.h"
#include "controls/zebCombo/zebCombo.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "rif/SK_INT.h"
#include "rif/UO_UD.h"
#include "support/DeclarationBuilder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>

namespace {

// Tax code shared by the registry-firm tests, both as the Ditte row and as the text typed into the
// unit's first box.
const QString TaxCode = QStringLiteral("33333333335");

// The INT card through its menu item, over the RIF fixture's running program.
struct IntCardTest : RifFixture
{
    // Held as a QPointer so that it turns null when the card is destroyed; tests such as the
    // Chiudi cases check EXPECT_FALSE(ic) to see that the card closed.
    QPointer<SK_INT> ic;

    // Inserts a SezInt card under the fixture's declaration saID and returns its new intID;
    // quantity goes through qty() and the unit defaults to 1.
    qint64 addInt(const QVariant &code, double quantity = 1, int unit = 1)
    {
        return db.insert(QStringLiteral("SezInt"),
                         {{"saID", saID}, {"rifCod", code}, {"intQta", qty(quantity)}, {"intUmi", unit}});
    }
    // Inserts a ModInt unit hanging from intID with a fixed address; kind fills tipoMod, and the
    // tests use 1 and 2, matching the UO and UD kinds checked by the module tests.
    qint64 addUnit(qint64 intID, int kind, const QString &name)
    {
        return db.insert(QStringLiteral("ModInt"), {{"intID", intID}, {"tipoMod", kind}, {"codFisc", "01234567897"},
                                                    {"ragSoc", name}, {"prvIstat", 1}, {"comIstat", 272},
                                                    {"via", "VIA ROMA"}, {"cap", "10121"}, {"nazID", 0},
                                                    {"qtaMod", qty(1)}, {"umiMod", 1}});
    }
    // IntID must be set before reopenInt, because the card picks the shown card from it when it
    // opens; 0 names no card.
    void openInt(int intID = 0)
    {
        ASSERT_TRUE(open());
        quvClass->Utente = QStringLiteral("Studio");
        quvClass->Sa1ID = int(saID);
        quvClass->IntID = intID;
        form->abilitaMenu();
        reopenInt();
    }
    // The ASSERTs here only return from this helper on failure, which is why a caller in a loop
    // wraps it in ASSERT_NO_FATAL_FAILURE.
    void reopenInt()
    {
        form->item(QStringLiteral("smINT"))->trigger();
        ic = form->findChild<SK_INT *>();
        ASSERT_TRUE(ic);
        ASSERT_TRUE(activate(form.get()));
    }
    // Button indexes as the tests use them: 0 list, 1 tree, 2 Chiudi, 3 save, 4 Nuova scheda, 5
    // Elimina scheda, 6 UO, 7 UD; settle() lets the posted events and boxes run before checks.
    void pressInt(int button)
    {
        click(ic->zbb(button));
        settle();
    }
    // Navigator counter text, "Nuova scheda INT" for an unsaved card or "Scheda INT n di m".
    QString intNav() const { return ic->nav()->counter()->Caption(); }
    // The column name is spliced into the SQL text, so it may also be an expression such as
    // COUNT(*); only the id is bound.
    QVariant intColumn(qint64 id, const char *name)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM SezInt WHERE intID = ?").arg(QLatin1String(name)), {id});
    }
    // Null while no UO or UD module window is open.
    UO_UD *units() const { return form->findChild<UO_UD *>(); }
};

TEST_F(IntCardTest, ANewCardIsSavedWithItsQuantityAndAnUpdateKeepsTheCode)
{
    openInt();
    EXPECT_EQ(intNav(), QStringLiteral("Nuova scheda INT"));
    type(ic->zbt(0), QStringLiteral("160104"));
    type(ic->zbt(2), QStringLiteral("1234,5"));
    ic->kgt(0)->setValue(2);
    ASSERT_TRUE(ic->modified());
    pressInt(3);
    const qint64 added = ic->idScheda();
    ASSERT_NE(added, 0);
    EXPECT_EQ(intColumn(added, "saID").toLongLong(), saID);
    EXPECT_EQ(intColumn(added, "rifCod").toString(), QStringLiteral("160104"));
    // The stored quantity is read as an integer ten thousand times the typed value: 1234,5 becomes
    // 12345000.
    EXPECT_EQ(db.scalar("SELECT CAST(intQta AS INTEGER) FROM SezInt WHERE intID = ?", {added}).toLongLong(), 12345000);
    EXPECT_EQ(intColumn(added, "intUmi").toInt(), 2);
    EXPECT_EQ(quvClass->IntID, added);
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 1 di 1"));

    // The code is changed behind the card while its box still shows 160104, so the next save
    // proves that an update does not write rifCod back.
    ASSERT_TRUE(db.connection().execute(QStringLiteral("UPDATE SezInt SET rifCod = '010304' WHERE intID = ?"), {added}));
    type(ic->zbt(2), QStringLiteral("7"));
    pressInt(3);
    // Typing 7 gives 70000 under the same scale of ten thousand.
    EXPECT_EQ(db.scalar("SELECT CAST(intQta AS INTEGER) FROM SezInt WHERE intID = ?", {added}).toLongLong(), 70000);
    EXPECT_EQ(intColumn(added, "rifCod").toString(), QStringLiteral("010304"));
    EXPECT_EQ(texts(), QStringList());
}

TEST_F(IntCardTest, AQuantityOfZeroIsRefusedAtSavingWithTheFocusOnIt)
{
    openInt();
    type(ic->zbt(0), QStringLiteral("160104"));
    EXPECT_EQ(texts(), QStringList());
    // The box warns once when left at 0, then lets the focus go.
    ASSERT_TRUE(ic->zbt(2)->isAncestorOf(QApplication::focusWidget()));
    script.expect(ui::IdOk);
    QTest::keyClick(ic->zbt(2)->editBox(), Qt::Key_Tab);
    activate(form.get());
    QTest::keyClick(ic->zbt(2)->editBox(), Qt::Key_Tab);
    ASSERT_TRUE(ic->kgt(0)->isAncestorOf(QApplication::focusWidget()));
    ic->kgt(0)->setValue(2);
    // Setting the unit selector directly does not mark the card changed, so the save would not run
    // without this call.
    ic->segnaModificato();
    script.expect(ui::IdOk);
    pressInt(3);
    // Two copies: the one raised when the box was left at 0, and the one from the refused save.
    EXPECT_EQ(texts(), QStringList(2, QStringLiteral("Attenzione, quantità richiesta.")));
    EXPECT_EQ(ic->idScheda(), 0);
    EXPECT_EQ(db.count("SezInt"), 0);
    EXPECT_TRUE(ic->zbt(2)->isAncestorOf(QApplication::focusWidget()));
}

// Enabled buttons: UO, UD, save, new, delete, by state.
TEST_F(IntCardTest, TheButtonsFollowTheStateOfTheCard)
{
    const qint64 id = addInt(QStringLiteral("010101"));
    openInt(int(id));
    // The cases run in order on one card, and each starts from the state the previous one left
    // behind.
    struct Case
    {
        const char *state;
        std::function<void()> step;
        bool modules, save, nuova, elimina;
    } cases[] = {
        {"saved, unchanged", [] {}, true, false, true, true},
        {"saved, changed", [this] { type(ic->zbt(2), QStringLiteral("3")); }, true, true, true, true},
        {"new", [this] { pressInt(4); }, false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        // The previous case left a changed card, so Nuova scheda asks whether to save it, and No
        // discards the change.
        if (QByteArray(c.state) == "new")
            script.expect(ui::IdNo); // the changed card is not saved
        c.step();
        EXPECT_EQ(ic->zbb(6)->isEnabled(), c.modules);
        EXPECT_EQ(ic->zbb(7)->isEnabled(), c.modules);
        EXPECT_EQ(ic->zbb(3)->isEnabled(), c.save);
        EXPECT_EQ(ic->zbb(4)->isEnabled(), c.nuova);
        EXPECT_EQ(ic->zbb(5)->isEnabled(), c.elimina);
    }
}

TEST_F(IntCardTest, DeletingACardAsksWithItsOwnTextAndTakesItsModulesAlong)
{
    const qint64 first = addInt(QStringLiteral("010101"));
    const qint64 second = addInt(QStringLiteral("160104"));
    // Two units on the card being deleted, so the deletion can be seen to remove the ModInt rows
    // as well.
    addUnit(second, 1, "ORIGINE SRL");
    addUnit(second, 2, "DESTINO SRL");
    openInt(int(second));
    script.expect(ui::IdYes);
    pressInt(5);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Elimino scheda INT e ralitivi moduli\nsei sicuro?")});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SezInt WHERE intID = ?", {second}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ModInt WHERE intID = ?", {second}).toInt(), 0);
    // After the deletion the remaining card is shown, and the counter drops to a single card.
    EXPECT_EQ(ic->idScheda(), first);
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 1 di 1"));
}

TEST_F(IntCardTest, TheCardShownBeforeNuovaSchedaComesBackAfterClosing)
{
    const qint64 first = addInt(QStringLiteral("010101"));
    addInt(QStringLiteral("160104"));
    openInt(int(first));
    EXPECT_EQ(quvClass->IntID, first);
    pressInt(4);
    EXPECT_EQ(intNav(), QStringLiteral("Nuova scheda INT"));
    // Preparing a new card leaves IntID on the card shown before, so closing and reopening returns
    // to it.
    EXPECT_EQ(quvClass->IntID, first);
    pressInt(2);
    EXPECT_FALSE(ic);
    EXPECT_EQ(quvClass->IntID, first);
    reopenInt();
    EXPECT_EQ(ic->idScheda(), first);
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 1 di 2"));
}

TEST_F(IntCardTest, TheModuleButtonsOpenUoAndUdOnTheCardBelowTheCollapsedCard)
{
    const qint64 id = addInt(QStringLiteral("010101"));
    addUnit(id, 2, "DESTINO SRL");
    openInt(int(id));
    const FormWindow *frame = FormWindow::find(ic);
    EXPECT_EQ(ic->altezzaRidotta(),
              ic->zbl(2)->Top() + (frame->captionHeight() + frame->borderHeight()) * twipsPerPixelY);
    struct Case
    {
        int button, code, kind;
        const char *caption;
        int help, rows;
    } cases[] = {{6, 11, 1, "Modulo UO", 17, 0}, {7, 12, 2, "Modulo UD", 18, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        pressInt(c.button);
        UO_UD *m = units();
        ASSERT_TRUE(m);
        EXPECT_EQ(moduloAperto, c.code);
        EXPECT_EQ(m->descriptor().kind, c.kind);
        EXPECT_EQ(m->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(m->helpTopic(), c.help);
        EXPECT_EQ(m->records().recordCount(), c.rows);
        EXPECT_TRUE(ic->collapsed());
        EXPECT_FALSE(ic->zbl(3)->isVisible());
        EXPECT_FALSE(ic->isEnabled());
        shot(mdiClientArea(), QStringLiteral("int-%1.png").arg(c.code));
        // Unloading the module has to restore the card, expanded, enabled, with panel zbl(3) shown
        // and moduloAperto back at 0.
        FormWindow::find(m)->unload(0);
        settle();
        EXPECT_FALSE(units());
        EXPECT_FALSE(ic->collapsed());
        EXPECT_TRUE(ic->zbl(3)->isVisible());
        EXPECT_TRUE(ic->isEnabled());
        EXPECT_EQ(moduloAperto, 0);
    }
    shot(mdiClientArea(), QStringLiteral("int-card.png"));
}

// The registry firm's data typed in one kind's new module do not reach the next
// opening of the other kind.
TEST_F(IntCardTest, ANewModuleAfterARegistryFirmShowsNothingOfIt)
{
    db.insert("Ditte", {{"codFisc", TaxCode}, {"ragSoc", "DITTA IN ANAGRAFE"}, {"prvIstat", 4}, {"comIstat", 78},
                        {"via", "CORSO NIZZA"}, {"civico", "9"}, {"cap", "12100"}});
    const qint64 id = addInt(QStringLiteral("010101"));
    openInt(int(id));
    pressInt(6);
    ASSERT_TRUE(units());
    type(units()->zbt(0), TaxCode);
    // Finding the firm fills the address boxes, cap 12100 among them, yet leaves the module
    // unchanged.
    EXPECT_TRUE(units()->dittaTrovata());
    EXPECT_EQ(units()->zbt(5)->Value().toString(), QStringLiteral("12100"));
    EXPECT_FALSE(units()->modified());
    click(units()->zbb(units()->descriptor().btnClose));
    settle();
    ASSERT_FALSE(units());
    pressInt(7);
    UO_UD *m = units();
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->dittaTrovata());
    EXPECT_EQ(m->idModulo(), 0);
    // Boxes 1 to 5 and the municipality combo must come up empty on the other kind's new module,
    // and no box may be shown.
    for (int box : {1, 2, 3, 4, 5})
        EXPECT_TRUE(m->zbt(box)->isEmpty()) << box;
    EXPECT_EQ(m->cmbCom()->Value(), 0);
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(IntCardTest, AnItalianUnitIsStoredWithTheMunicipalitysCapAndRegisteredOnce)
{
    const qint64 id = addInt(QStringLiteral("010101"));
    openInt(int(id));
    pressInt(6);
    UO_UD *m = units();
    ASSERT_TRUE(m);
    // The cap box stays disabled for an Italian unit; the cap comes from the chosen municipality.
    EXPECT_FALSE(m->zbt(5)->isEnabled());
    type(m->zbt(0), TaxCode);
    type(m->zbt(1), QStringLiteral("NUOVA 'X' %;"));
    m->cmbCom()->SetFocus();
    m->cmbCom()->cmb()->lineEdit()->clear();
    // The municipality is typed into the combo's line edit and committed by Tab.
    QTest::keyClicks(m->cmbCom()->cmb(), QStringLiteral("TORINO"));
    QTest::keyClick(m->cmbCom()->cmb(), Qt::Key_Tab);
    type(m->zbt(3), QStringLiteral("VIA PO"));
    type(m->zbt(6), QStringLiteral("1234,5"));
    EXPECT_FALSE(m->zbt(5)->isEnabled());
    click(m->zbb(m->descriptor().btnSave));
    settle();
    const qint64 mi = m->idModulo();
    ASSERT_NE(mi, 0);
    QStringList got;
    for (const char *c : {"intID", "tipoMod", "codFisc", "ragSoc", "prvIstat", "comIstat", "via", "civico", "cap",
                          "nazID", "CAST(qtaMod AS INTEGER)", "umiMod"})
        got << db.scalar(QStringLiteral("SELECT quote(%1) FROM ModInt WHERE miID = ?").arg(QLatin1String(c)), {mi})
                   .toString();
    // The municipality typed as TORINO is expected stored as prvIstat 1, comIstat 272 with cap
    // 10121, and civico as NULL since it was never typed.
    EXPECT_EQ(got, (QStringList{QString::number(id), "1", "'33333333335'", "'NUOVA ''X'' %;'", "1", "272",
                                "'VIA PO'", "NULL", "'10121'", "0", "12345000", "1"}));
    // Saving also enters the unit in Ditte once, with the same cap and no telefono.
    EXPECT_EQ(db.count("Ditte"), 1);
    EXPECT_EQ(db.scalar("SELECT cap FROM Ditte").toString(), QStringLiteral("10121"));
    EXPECT_TRUE(db.scalar("SELECT telefono FROM Ditte").isNull());
    EXPECT_TRUE(script.shown().isEmpty());
}

const QString Quantity = QStringLiteral("Attenzione, quantità richiesta.");
const QString CodeRequired = QStringLiteral("Attenzione, codice rifiuto obbligatorio.");

// True when w itself or any widget inside it holds the focus; false while no widget has focus.
bool hasFocus(const QWidget *w)
{
    const QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

// Left at 0 right after the card set it, the quantity box warns and keeps the
// focus; left again, it lets the focus go.
TEST_F(IntCardTest, TheQuantityBoxWarnsOnceWhenLeftAtZero)
{
    const qint64 zero = addInt(QStringLiteral("010101"), 0);
    const struct
    {
        const char *name;
        std::function<void()> reach;
    } cases[] = {
        {"a stored card of quantity 0", [] {}},
        {"a card prepared for a new code",
         [this] {
             pressInt(4);
             type(ic->zbt(0), QStringLiteral("160104"));
         }},
    };
    openInt(int(zero));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.reach();
        // Messages of the reaching steps are dropped, so only the quantity box's own warnings are
        // counted.
        script.clear();
        ic->zbt(2)->SetFocus();
        script.expect(ui::IdOk);
        QTest::keyClick(ic->zbt(2)->editBox(), Qt::Key_Tab);
        activate(form.get());
        EXPECT_EQ(texts(), QStringList{Quantity});
        EXPECT_TRUE(hasFocus(ic->zbt(2)));
        QTest::keyClick(ic->zbt(2)->editBox(), Qt::Key_Tab);
        // Still one message: the second Tab lets the focus go without warning again.
        EXPECT_EQ(texts(), QStringList{Quantity});
        EXPECT_TRUE(hasFocus(ic->kgt(0)));
        // Leaving the box does not count as a change of the card.
        EXPECT_FALSE(ic->modified());
    }
}

// A quantity of 0 typed before the list of cards opened is refused before a menu
// switch or the program's closing, as in its shown box: its message, and everything
// stays, the list open; the list's closing gives the 0 back to its box.
TEST_F(IntCardTest, AZeroQuantityHeldUnderTheListStopsASwitchOrTheClose)
{
    const qint64 first = addInt(QStringLiteral("010101"), 3);
    addInt(QStringLiteral("160104"), 3);
    openInt(int(first));
    for (const bool closeProgram : {false, true}) {
        SCOPED_TRACE(closeProgram ? "closing the program" : "menu switch");
        // The box warns once for each card shown.
        unloadAllForms();
        showForm(FormId::Logo);
        quvClass->IntID = int(first);
        reopenInt();
        script.clear();
        // Puts 0 in the box while it keeps the focus, so the check runs only when the list button
        // takes it away.
        typeOnly(ic->zbt(2), QStringLiteral("0"));
        windowClick(ic->zbb(0));
        settle();
        QPointer<listRif> list = form->findChild<listRif *>();
        ASSERT_TRUE(list);
        script.expect(ui::IdOk);
        // Either exit must be stopped by the held 0: the main form stays visible, the card stays
        // disabled under the open list, and the stored 30000 is untouched.
        if (closeProgram)
            form->close();
        else
            chooseFromMenu(QStringLiteral("mmSchede"), form->item(QStringLiteral("sms"), 0));
        settle();
        EXPECT_EQ(texts(), QStringList{Quantity});
        EXPECT_TRUE(form->isVisible());
        ASSERT_TRUE(ic && list);
        EXPECT_FALSE(ic->isEnabled());
        EXPECT_EQ(db.scalar("SELECT CAST(intQta AS INTEGER) FROM SezInt WHERE intID = ?", {first}).toLongLong(), 30000);
        // Closing the list gives the card back with 0 still in its box and the focus on it.
        click(list->frame().tbb(1));
        settle();
        ASSERT_TRUE(activate(form.get()));
        EXPECT_EQ(ic->zbt(2)->editBox()->text(), QStringLiteral("0"));
        EXPECT_SOON(focused(ic->zbt(2)));
        recorded.expectAllAnswered();
    }
}

// A typed code missing from Rifiuti makes the card new: "Nuova scheda" validates
// the code again and does nothing, "Elimina scheda" is off; the controls that do
// not validate still work.
TEST_F(IntCardTest, AnUnknownCodeStopsOnlyTheValidatingButtons)
{
    const qint64 first = addInt(QStringLiteral("010101"));
    const qint64 second = addInt(QStringLiteral("160104"));
    const QString notFound = QStringLiteral("Attenzione, codice rifiuto non trovato: 999999");
    enum Exit { Nuova, Elimina, Navigator, List, Tree, Chiudi };
    const struct
    {
        const char *name;
        Exit exit;
        bool stays; // the card stays new with the typed code
    } cases[] = {
        {"Nuova scheda", Nuova, true}, {"Elimina scheda", Elimina, true}, {"navigator", Navigator, false},
        {"list", List, false},         {"tree", Tree, false},             {"Chiudi", Chiudi, false},
    };
    openInt(int(second));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A previous case may have closed the card, by Chiudi or by unloading the forms.
        if (!ic) {
            ASSERT_NO_FATAL_FAILURE(reopenInt());
        }
        script.clear();
        script.expect(ui::IdOk);
        type(ic->zbt(0), QStringLiteral("999999"));
        ASSERT_EQ(texts(), QStringList{notFound});
        ASSERT_EQ(ic->idScheda(), 0);
        EXPECT_FALSE(ic->zbb(5)->isEnabled());
        if (c.exit == Nuova)
            script.expect(ui::IdOk);
        switch (c.exit) {
        case Nuova: pressInt(4); break;
        case Elimina: pressInt(5); break;
        case Navigator:
            click(ic->nav()->tbn(0));
            settle();
            break;
        case List: pressInt(0); break;
        case Tree: pressInt(1); break;
        case Chiudi: pressInt(2); break;
        }
        // Only Nuova scheda repeats the not-found message; the other exits leave the single one
        // from typing.
        EXPECT_EQ(texts(), c.exit == Nuova ? QStringList(2, notFound) : QStringList{notFound});
        if (c.stays) {
            EXPECT_EQ(ic->idScheda(), 0);
            EXPECT_EQ(ic->zbt(0)->Text(), QStringLiteral("999999"));
            EXPECT_TRUE(hasFocus(ic->zbt(0)));
        } else if (c.exit == Navigator) {
            EXPECT_EQ(ic->idScheda(), first);
        } else if (c.exit == Chiudi) {
            EXPECT_FALSE(ic);
        } else {
            // The test expects moduloAperto 81 after the list button and 91 after the tree button;
            // the forms are then reset for the next case.
            EXPECT_EQ(moduloAperto, c.exit == List ? 81 : 91);
            unloadAllForms();
            showForm(FormId::Logo);
            settle();
        }
        // No exit stores anything, so the two seeded cards remain.
        EXPECT_EQ(db.count("SezInt"), 2);
    }
}

TEST_F(IntCardTest, TheCodeOfAnExistingCardAsksWhetherToAddAnother)
{
    const qint64 a = addInt(QStringLiteral("010101"));
    const qint64 b = addInt(QStringLiteral("160104"));
    addInt(QStringLiteral("010101"));
    openInt(int(b));
    const QString exists = QStringLiteral("Attenzione, scheda INT già presente,\nvuoi inserirne una nuova?");
    script.expect(ui::IdNo);
    type(ic->zbt(0), QStringLiteral("010101"));
    // The box is a Yes/No question; No shows the existing card with that code, the first of the
    // two with 010101 in the counter.
    EXPECT_EQ(texts(), QStringList{exists});
    EXPECT_EQ(script.shown().at(0).style, ui::MbYesNo | ui::MbIconQuestion);
    EXPECT_EQ(ic->idScheda(), a);
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 1 di 3"));
    script.expect(ui::IdYes);
    type(ic->zbt(0), QStringLiteral("160104"));
    // Yes starts a new card for the typed code and fills the description from it.
    EXPECT_EQ(ic->idScheda(), 0);
    EXPECT_EQ(intNav(), QStringLiteral("Nuova scheda INT"));
    EXPECT_EQ(ic->zbt(1)->Text(), QStringLiteral("veicoli fuori uso"));
    type(ic->zbt(2), QStringLiteral("1"));
    pressInt(3);
    // The saved card becomes the fourth of four, and IntID follows it.
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 4 di 4"));
    EXPECT_EQ(quvClass->IntID, ic->idScheda());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM SezInt WHERE rifCod = '160104'").toInt(), 2);
}

// IntID from the settings file: its card, or the last one when it names no card
// of the declaration.
TEST_F(IntCardTest, OpeningShowsTheHandedOverCardOrTheLast)
{
    const qint64 other = db.addDeclaration({{"codFisc", "00743110157"}});
    // A card under another declaration, so its id exists in SezInt but must not be shown here.
    const qint64 elsewhere = db.insert("SezInt", {{"saID", other}, {"rifCod", "010101"}, {"intQta", qty(1)}});
    const qint64 a = addInt(QStringLiteral("160104"));
    const qint64 b = addInt(QStringLiteral("010101"));
    const qint64 gone = addInt(QStringLiteral("010304"));
    // Leaves an id that names no row at all.
    ASSERT_TRUE(db.connection().execute(QStringLiteral("DELETE FROM SezInt WHERE intID = ?"), {gone}));
    const struct
    {
        const char *name;
        qint64 intID, shown;
        const char *nav;
    } cases[] = {
        {"its own card", b, b, "Scheda INT 1 di 2"},
        {"none", 0, a, "Scheda INT 2 di 2"},
        {"a card of another declaration", elsewhere, a, "Scheda INT 2 di 2"},
        {"a deleted card", gone, a, "Scheda INT 2 di 2"},
    };
    openInt();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        unloadAllForms();
        showForm(FormId::Logo);
        quvClass->IntID = int(c.intID);
        reopenInt();
        EXPECT_EQ(formAttivo, FormId::INT);
        EXPECT_EQ(ic->idScheda(), c.shown);
        // The card rewrites IntID to the card it actually shows.
        EXPECT_EQ(quvClass->IntID, c.shown);
        EXPECT_EQ(intNav(), QLatin1String(c.nav));
    }
}

TEST_F(IntCardTest, TheBottomStripAndTheHeaderFollowTheClientWidth)
{
    addInt(QStringLiteral("010101"));
    openInt();
    for (int width : {1000, 1300}) {
        SCOPED_TRACE(width);
        unloadAllForms();
        showForm(FormId::Logo);
        form->resize(width, 760);
        settle();
        reopenInt();
        const int inner = ic->width() * twipsPerPixelX;
        // stripLayout gives the expected left edges of Nuova, Elimina and Chiudi from the inner
        // width in twips and the save button's position.
        const StripLayout s = stripLayout(inner, ic->zbb(3)->Left(), ic->zbb(3)->Width(), ic->zbb(2)->Width());
        EXPECT_EQ(ic->zbb(4)->Left(), s.nuova);
        EXPECT_EQ(ic->zbb(5)->Left(), s.elimina);
        EXPECT_EQ(ic->zbb(2)->Left(), s.chiudi);
        for (int panel : {1, 2, 3})
            EXPECT_EQ(ic->zbl(panel)->Width(), inner) << panel;
        for (Control *c : {static_cast<Control *>(ic->nav()), static_cast<Control *>(ic->zbt(1))})
            EXPECT_EQ(c->Left() + c->Width(), inner - 4 * twipsPerPixelX);
        EXPECT_EQ(FormWindow::find(ic)->geometry(), QRect(QPoint(0, 0), mdiClientSize()));
        shot(FormWindow::find(ic), QStringLiteral("int-card-%1.png").arg(width));
    }
}

// Rows of the import: a blank code, a code missing from Rifiuti, no quantity, a
// unit other than 1 and 2.
TEST_F(IntCardTest, ImportedCardsAreShownListedAndCheckedAtSaving)
{
    const qint64 blank = addInt(QStringLiteral(""), 5, 2);
    const qint64 known = addInt(QStringLiteral("010101"), 1, 1);
    // Inserted without a quantity and with unit 7, a value other than 1 and 2.
    const qint64 unknown = db.insert("SezInt", {{"saID", saID}, {"rifCod", "999998"}, {"intUmi", 7}});
    openInt(int(known));
    ASSERT_EQ(ic->zbt(1)->Text(), QStringLiteral("rifiuti da estrazione di minerali metalliferi"));

    // The blank code: no code, no description; the other fields can be reached, and
    // a save is refused for the code.
    click(ic->nav()->tbn(0));
    settle();
    EXPECT_EQ(ic->idScheda(), blank);
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 1 di 3"));
    EXPECT_EQ(ic->zbt(0)->Text(), QString());
    EXPECT_EQ(ic->zbt(1)->Text(), QString());
    EXPECT_EQ(ic->zbt(2)->Value().toDouble(), 5.0);
    // The blank card keeps its stored quantity 5 and unit 2 and takes the focus on the code box.
    EXPECT_EQ(ic->kgt(0)->Value(), 2);
    ASSERT_TRUE(hasFocus(ic->zbt(0)));
    type(ic->zbt(2), QStringLiteral("6"));
    ASSERT_TRUE(ic->modified());
    script.expect(ui::IdOk);
    pressInt(3);
    activate(form.get());
    EXPECT_EQ(texts(), QStringList{CodeRequired});
    EXPECT_TRUE(hasFocus(ic->zbt(0)));
    // The refused save leaves the stored quantity at 5, that is 50000.
    EXPECT_EQ(db.scalar("SELECT CAST(intQta AS INTEGER) FROM SezInt WHERE intID = ?", {blank}).toLongLong(), 50000);

    // The unknown code: no description, 0 in Kg; a quantity makes it savable.
    script.clear();
    script.expect(ui::IdNo);
    // Moving to the last card with the unsaved change asks to save it; No discards the typed 6.
    click(ic->nav()->tbn(3));
    settle();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?")});
    EXPECT_EQ(ic->idScheda(), unknown);
    EXPECT_EQ(ic->zbt(0)->Text(), QStringLiteral("999998"));
    EXPECT_EQ(ic->zbt(1)->Text(), QString());
    EXPECT_EQ(ic->zbt(2)->Value().toDouble(), 0.0);
    // The missing quantity shows as 0 and unit 7 shows as 1.
    EXPECT_EQ(ic->kgt(0)->Value(), 1);
    ic->kgt(0)->setValue(2);
    ic->segnaModificato();
    script.clear();
    script.expect(ui::IdOk);
    pressInt(3);
    activate(form.get());
    EXPECT_EQ(texts(), QStringList{Quantity});
    EXPECT_TRUE(hasFocus(ic->zbt(2)));
    type(ic->zbt(2), QStringLiteral("3"));
    // With a quantity typed, the save passes: the unknown code is kept as stored, the quantity
    // becomes 30000 and the unit 2.
    pressInt(3);
    EXPECT_FALSE(ic->modified());
    EXPECT_EQ(intColumn(unknown, "rifCod").toString(), QStringLiteral("999998"));
    EXPECT_EQ(db.scalar("SELECT CAST(intQta AS INTEGER) FROM SezInt WHERE intID = ?", {unknown}).toLongLong(), 30000);
    EXPECT_EQ(intColumn(unknown, "intUmi").toInt(), 2);

    // Every card is listed, "Pericoloso" blank for both; the blank one can be chosen
    // and deleted.
    pressInt(0);
    auto *list = form->findChild<listRif *>();
    ASSERT_TRUE(list);
    ListView *lv = list->frame().lv();
    QStringList codes, dangerous;
    for (int i = 0; i < lv->count(); ++i) {
        codes << ListView::text(lv->item(i), 2);
        dangerous << ListView::text(lv->item(i), 3);
    }
    // All three cards are listed, the blank code among them, with a single space in the Pericoloso
    // column of each.
    EXPECT_EQ(codes, (QStringList{"", "010101", "999998"}));
    EXPECT_EQ(dangerous, (QStringList{" ", " ", " "}));
    lv->setSelectedItem(lv->item(0));
    click(list->frame().tbb(0));
    settle();
    EXPECT_EQ(ic->idScheda(), blank);
    ASSERT_TRUE(hasFocus(ic->zbt(0)));
    script.clear();
    script.expect(ui::IdYes);
    // windowClick is used here, as in the held-zero test, rather than pressInt.
    windowClick(ic->zbb(5));
    settle();
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Elimino scheda INT e ralitivi moduli\nsei sicuro?")});
    EXPECT_EQ(intColumn(blank, "COUNT(*)").toInt(), 0);
    EXPECT_EQ(ic->idScheda(), known);
    // After the blank card is deleted, the known card is shown as the first of the two left.
    EXPECT_EQ(intNav(), QStringLiteral("Scheda INT 1 di 2"));
}

} // namespace

TEST(UoUdKind, TheModuleCodeChoosesTheKindAndItsList)
{
    struct Case
    {
        int code, kind;
        const char *list;
    } cases[] = {{11, 1, "Lista dei moduli UO"}, {12, 2, "Lista dei moduli UD"}, {0, 1, "Lista dei moduli UO"}};
    for (const Case &c : cases) {
        const CounterpartyDescriptor d = UO_UD::descrittore(c.code);
        EXPECT_EQ(d.kind, c.kind) << c.code;
        EXPECT_EQ(d.listCaption, QString::fromUtf8(c.list)) << c.code;
        EXPECT_EQ(d.table, QStringLiteral("ModInt"));
    }
}
