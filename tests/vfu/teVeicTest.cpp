// Module TE-VEIC: the transporters of a vehicle card's waste code.

#include "VfuModuleFixture.h"

#include "app/core/FormSwitch.h"
#include "controls/comboKgt/comboKgt.h"
#include "raee/RaeeCard.h"
#include "raee/RaeeForms.h"
#include "raee/RaeeKind.h"
#include "support/PasteWays.h"
#include "vfu/TE_VEIC.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace {

// The question a modified module raises before it is left: on a change of code, on closing, and on
// moving to another listed module.
const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

// With `raee` the same card is written as the TRA card of category 1 (a row of
// Posizione 2 becomes produced, 3) and TE-RAEE, without quantity, is opened by its button.
struct TeVeicTest : VfuModuleFixture
{

    void SetUp() override
    {
        VfuModuleFixture::SetUp();
        QString error;
        // Loads the shipped code tables named by {21, 22} into the test database; a failure stops
        // SetUp with the loader's message.
        ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {21, 22}, &error)) << error.toStdString();
        registerRaeeForms();
        RaeeCard::dimenticaCategorie();
    }
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        // The SQL is passed through tables() before it runs, as in execute and column, so the
        // tests write the table names plainly.
        return VfuModuleFixture::count(tables(sql), params);
    }
    // A failing statement is a fatal failure here, which ends this helper only; the test that
    // called it runs on.
    void execute(const char *sql) { ASSERT_TRUE(db.connection().execute(tables(QString::fromLatin1(sql)))); }
    // An AUT card holding 160106 (10 kg received) and 160117 (0 produced); two
    // transporters of 160117, none of the others.
    static fx::Declaration card(QList<fx::Module> modules = {
                                    {fx::TE, fx::Fields().set("rifCod", "160117").set("codFisc", "01234567890")
                                                 .set("ragSoc", "BETA").qty("qtaMod", 5, fx::T), {}},
                                    {fx::TE, fx::Fields().set("rifCod", "160117").set("codFisc", "RSSMRA70A01L219X")
                                                 .set("ragSoc", "ALFA").qty("qtaMod", 1.5), {}}})
    {
        // An empty list gives the card with no modules; in the default, BETA is in unit fx::T,
        // which the unit box shows as 2, and ALFA in the default unit, shown as 1.
        fx::Declaration d;
        // 160106 comes first, so the code list opens on it.
        d.vfu.append({fx::AUT, {}, {fx::wasteRow(1, "160106", 10), fx::wasteRow(2, "160117", 0)}, modules});
        return d;
    }
    // The declaration written once, then the card and its TE module opened afresh.
    TE_VEIC *openTe(fx::Declaration d = card())
    {
        // Only the first call writes the declaration; later calls reopen the forms over the rows
        // already stored and ignore d, so a test that reopens has to reset the stored data itself.
        if (written.saID == 0) {
            declaration(comeScritta(d));
        } else {
            unloadAllForms();
            settle();
            showForm(FormId::Logo);
        }
        // TE-RAEE sits on tab 3 of the TRA card, on the button just before the MG one.
        if (raee) {
            RaeeCard *c = openFromMenu<RaeeCard>("smTRA");
            if (!c)
                return nullptr;
            c->ts()->setSelectedIndex(3);
            settle();
            click(c->zbb(c->kind().pulsanteMG - 1));
            settle();
            return form->findChild<TE_VEIC *>();
        }
        VfuCard *c = openCard(FormId::AUT);
        // On the vehicle card TE is opened with the card's button 5.
        return c ? openModule<TE_VEIC>(c, 5) : nullptr;
    }
    // The tipoMod 3 rows are the transporter modules this file counts.
    qint64 teCount() { return count("SELECT COUNT(*) FROM ModVfu WHERE tipoMod = 3"); }
    QVariant column(const QString &codFisc, const QString &name)
    {
        // Where several modules share the tax code, the one stored first answers.
        return db.scalar(tables(QStringLiteral("SELECT %1 FROM ModVfu WHERE tipoMod = 3 AND codFisc = ? ORDER BY mvID").arg(name)),
                         {codFisc});
    }
    // A new transporter typed and saved on the code shown.
    void addTransporter(TE_VEIC *te, const QString &code, const QString &name, const QString &qty)
    {
        te->lv()->view()->setFocus(); // an empty name box asks for its name when left
        // K0 is the new row's key; from any other row zbb(2) starts a new one.
        if (te->chiaveCorrente() != "K0")
            click(te->zbb(2));
        type(te->zbt(0), code);
        type(te->zbt(1), name);
        // TE-RAEE has no quantity box: zbt(2) is null there.
        if (te->zbt(2))
            type(te->zbt(2), qty);
        // zbb(1) saves.
        click(te->zbb(1));
    }
};

// The tables below run on TE-VEIC and on TE-RAEE.
struct TeModuleTest : TeVeicTest, testing::WithParamInterface<bool>
{
    void SetUp() override
    {
        TeVeicTest::SetUp();
        // Set after the base SetUp, so that setup never sees this run's parameter.
        raee = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(, TeModuleTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Raee" : "Veic"; });

TEST_F(TeVeicTest, ACodeWithoutTransportersShowsTheNewRowOnly)
{
    TE_VEIC *te = openTe();
    ASSERT_TRUE(te);
    EXPECT_EQ(te->windowTitle(), "Modulo TE-VEIC");
    // Only the vehicle form is checked here, as this test runs without the WEEE parameter.
    EXPECT_EQ(moduloAperto, 23);
    EXPECT_EQ(te->cmbRif()->selectedKey(), "K160106");
    ListView *lv = te->lv();
    ASSERT_EQ(lv->count(), 1);
    // The new row alone: a star, [Nuovo] and a blank.
    EXPECT_EQ(rowTexts(lv, 0), (QStringList{"*", "[Nuovo]", " "}));
    EXPECT_EQ(te->chiaveCorrente(), "K0");
    EXPECT_TRUE(te->zbt(0)->isEmpty());
    EXPECT_TRUE(te->zbt(1)->isEmpty());
    EXPECT_EQ(te->zbt(2)->Value().toDouble(), 0);
    EXPECT_EQ(te->kgt()->Value(), 1);
    EXPECT_TRUE(te->zbt(0)->Enabled());
    // Save, New and Delete are off on the untouched new row.
    for (int b : {1, 2, 3})
        EXPECT_FALSE(te->zbb(b)->Enabled()) << b;

    // The code with transporters: by name, the first one shown from its record.
    choose(te, "160117");
    ASSERT_EQ(lv->count(), 3);
    // Rows go by name, ALFA before BETA, numbered from 1, with the new row last.
    EXPECT_EQ(rowTexts(lv, 0), (QStringList{"1", "RSSMRA70A01L219X", "ALFA"}));
    EXPECT_EQ(rowTexts(lv, 1), (QStringList{"2", "01234567890", "BETA"}));
    EXPECT_EQ(rowTexts(lv, 2), (QStringList{"*", "[Nuovo]", " "}));
    EXPECT_EQ(lv->selectedItem(), lv->item(0));
    EXPECT_EQ(te->zbt(0)->Text(), "RSSMRA70A01L219X");
    EXPECT_EQ(te->zbt(1)->Text(), "ALFA");
    EXPECT_EQ(te->zbt(2)->Value().toDouble(), 1.5);
    EXPECT_EQ(te->kgt()->Value(), 1);
    // A stored transporter's tax code and registry button are off, and Save waits for a change.
    EXPECT_FALSE(te->zbt(0)->Enabled());
    EXPECT_FALSE(te->zbb(0)->Enabled());
    EXPECT_FALSE(te->zbb(1)->Enabled());
    EXPECT_TRUE(te->zbb(2)->Enabled());
    EXPECT_TRUE(te->zbb(3)->Enabled());
    clickRow(lv, 1);
    // BETA's quantity 5 is in unit fx::T, which the unit box shows as 2.
    EXPECT_EQ(te->zbt(2)->Value().toDouble(), 5);
    EXPECT_EQ(te->kgt()->Value(), 2);
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(TeVeicTest, TheFirstTransporterMarksTheCodeAndTheLastDeletedUnmarksIt)
{
    const struct {
        QString code;
        int picture;  // after the first save
    } cases[] = {
        {"160106", 20},
        {"160117", 20}, // a card row at 0 holds the code too
        {"160104", 21}, // listed through "Tutti i CER" only
    };
    // A card without modules; chkAll set to 1 lists every code, which brings in 160104.
    TE_VEIC *te = openTe(card({}));
    ASSERT_TRUE(te);
    te->chkAll()->setValue(1);
    settle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        choose(te, c.code);
        // Each code starts without a picture.
        EXPECT_EQ(pictureOf(te, c.code), 0);
        addTransporter(te, "01234567890", "PRIMO", "1");
        EXPECT_EQ(pictureOf(te, c.code), c.picture);
        addTransporter(te, "RSSMRA70A01L219X", "SECONDO", "2");
        // A second transporter leaves the picture as the first one set it.
        EXPECT_EQ(pictureOf(te, c.code), c.picture);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu WHERE tipoMod = 3 AND rifCod = ? AND vfuID = ?",
                        {c.code, written.vfuIDs.at(0)}),
                  2);
        // Row 0 is deleted twice: with one module left the picture stays, with none it goes back
        // to 0.
        for (int left : {1, 0}) {
            clickRow(te->lv(), 0);
            script.clear();
            script.expect(Yes);
            click(te->zbb(3));
            EXPECT_EQ(texts(), QStringList{"Elimino modulo selezionato\nsei sicuro?"});
            EXPECT_EQ(pictureOf(te, c.code), left ? c.picture : 0);
        }
        // No module of the code remains, of any kind.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu WHERE rifCod = ?", {c.code}), 0);
    }
    expectForeignKeysClean();
}

TEST_P(TeModuleTest, ATypedCodeAlreadyListedMovesToItsModuleAskingFirstWhenChanged)
{
    const struct {
        QString name;   // typed on the new row before the code, "" none
        int answer;     // to the save question, 0 none asked
        bool moved;
    } cases[] = {
        {"", 0, true},
        {"GAMMA", No, true},
        {"GAMMA", Cancel, false},
    };
    TE_VEIC *te = openTe();
    ASSERT_TRUE(te);
    choose(te, "160117");
    // Without a typed name, moving asks nothing; a typed name makes the new row modified, so the
    // form asks, and Cancel keeps the new row with its name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        script.clear();
        // Each case starts from a fresh new row.
        click(te->zbb(2));
        if (!c.name.isEmpty()) {
            te->lv()->view()->setFocus(); // the empty code box refuses every exit that validates
            typeOnly(te->zbt(1), c.name);
        }
        if (c.answer)
            script.expect(c.answer);
        type(te->zbt(0), "01234567890");
        EXPECT_EQ(texts(), c.answer ? QStringList{Prompt} : QStringList{});
        // Moving selects BETA's row 1; staying keeps the new row, item 2.
        EXPECT_EQ(te->lv()->selectedItem(), te->lv()->item(c.moved ? 1 : 2));
        EXPECT_EQ(te->zbt(1)->Text(), c.moved ? "BETA" : c.name);
        // No case saves anything.
        EXPECT_EQ(teCount(), 2);
        if (!c.moved) {
            // No to the question that clicking row 0 raises drops the pending new row before the
            // next case.
            script.clear();
            script.expect(No);
            clickRow(te->lv(), 0);
        }
    }
}

TEST_F(TeVeicTest, ATypedCodeTakesTheRegistryNameAndAnUnknownOneIsRegisteredOnce)
{
    const struct {
        QString code;
        int confirm;        // answer to the malformed-code question, 0 none
        QString nameAfter;  // "PRIMA" typed before the code
        bool registered;    // the firm is in Ditte after the save
    } cases[] = {
        {"01234567890", 0, "REGISTRATA SPA", true},
        {"RSSMRA70A01L219X", 0, "", true},
        {"ABC12", Yes, "PRIMA", false}, // confirmed malformed: name kept, never registered
    };
    // With no modules every save lands on 160106, the first code; the registry row for 01234567890
    // is added after the form opens.
    TE_VEIC *te = openTe(card({}));
    ASSERT_TRUE(te);
    db.connection().execute("INSERT INTO Ditte (codFisc, ragSoc) VALUES ('01234567890', 'REGISTRATA SPA')");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        script.clear();
        if (te->chiaveCorrente() != "K0")
            click(te->zbb(2));
        te->lv()->view()->setFocus();
        typeOnly(te->zbt(1), "PRIMA");
        if (c.confirm)
            script.expect(c.confirm);
        // A registered code replaces the typed name with the registry's, an unknown well-formed
        // one clears it, and a malformed one confirmed Yes keeps PRIMA.
        type(te->zbt(0), c.code);
        EXPECT_EQ(te->zbt(1)->Text(), c.nameAfter);
        // A new row starts at quantity 0 even after an earlier save.
        EXPECT_EQ(te->zbt(2)->Value().toDouble(), 0);
        EXPECT_EQ(te->dittaTrovata(), !c.nameAfter.isEmpty());
        // Only the unknown code needs a name typed; it holds quotes, a percent sign and a
        // semicolon.
        if (c.nameAfter.isEmpty())
            type(te->zbt(1), "NUOVA DITTA 'X' %;");
        const QString name = te->zbt(1)->Text();
        // Typed with a decimal comma, 2,5 is stored raw as 25000, as the last check counts.
        type(te->zbt(2), "2,5");
        click(te->zbb(1));
        EXPECT_EQ(column(c.code, "ragSoc").toString(), name);
        // Only the well-formed codes end up in Ditte; the malformed one is never registered.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Ditte WHERE codFisc = ?", {c.code}), c.registered ? 1 : 0);
        // Saved again: no second registry row, the registry's name left alone.
        type(te->zbt(1), "ALTRO NOME");
        click(te->zbb(1));
        EXPECT_EQ(count("SELECT COUNT(*) FROM Ditte WHERE codFisc = ?", {c.code}), c.registered ? 1 : 0);
    }
    // The registry's own name survives the module's rename.
    EXPECT_EQ(db.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = '01234567890'").toString(), "REGISTRATA SPA");
    EXPECT_EQ(db.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = 'RSSMRA70A01L219X'").toString(), "NUOVA DITTA 'X' %;");
    // A firm registered from TE carries only its tax code and name.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Ditte WHERE codFisc = 'RSSMRA70A01L219X' AND (prvIstat IS NOT NULL OR "
                    "comIstat IS NOT NULL OR via IS NOT NULL OR civico IS NOT NULL OR cap IS NOT NULL)"),
              0);
    // Every module: the card, kind, code, tax code, name, quantity and unit; nothing else.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu WHERE tipoMod = 3 AND vfuID = ? AND rifCod = '160106' AND "
                    "qtaMod = 25000 AND umiMod = 1 AND prvIstat IS NULL AND comIstat IS NULL AND via IS NULL AND "
                    "nazID IS NULL AND regCE IS NULL AND qtaDep IS NULL AND discDep IS NULL",
                    {written.vfuIDs.at(0)}),
              3);
}

TEST_F(TeVeicTest, AnIncompleteModuleIsRefusedWithTheFirstMissingField)
{
    const struct {
        QString code, name, qty;
        QString message;
        int box;  // takes the focus
    } cases[] = {
        {"", "NOME", "1", "Attenzione, Codice fiscale richiesto.", 0},
        {"01234567890", "", "1", "Attenzione, campo nome o ragione sociale richiesto.", 1},
        {"01234567890", "NOME", "0", "Attenzione, quantità richiesta.", 2},
    };
    TE_VEIC *te = openTe();
    ASSERT_TRUE(te);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Each case sets the boxes by value, which skips the checks made on leaving a box, turns
        // Save on by hand and puts the focus on the list, so Save's own check finds the first
        // missing field in the order code, name, quantity; a quantity of 0 counts as missing.
        te->zbt(0)->setValue(c.code);
        te->zbt(1)->setValue(c.name.isEmpty() ? QVariant() : QVariant(c.name));
        te->zbt(2)->setValue(c.qty.toDouble());
        te->zbb(1)->setEnabled(true);
        te->lv()->view()->setFocus();
        script.clear();
        script.expect(1);
        click(te->zbb(1));
        EXPECT_EQ(texts(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), te->zbt(c.box)->editBox());
        // The refusal saves nothing and leaves Save on.
        EXPECT_EQ(teCount(), 2);
        EXPECT_TRUE(te->zbb(1)->Enabled());
    }
}

TEST_P(TeModuleTest, DeletingRenumbersAndShowsTheRowInItsPlace)
{
    QList<fx::Module> three;
    // The tax codes are the names padded with X to 11 characters, as UNOXXXXXXXX.
    for (const char *name : {"UNO", "DUE", "TRE"})
        three.append({fx::TE, fx::Fields().set("rifCod", "160106").set("codFisc", QString(name).leftJustified(11, 'X'))
                                  .set("ragSoc", name).qty("qtaMod", 1), {}});
    TE_VEIC *te = openTe(card(three));
    ASSERT_TRUE(te);
    ListView *lv = te->lv();
    ASSERT_EQ(lv->count(), 4); // DUE, TRE, UNO by name
    // Row 1 is TRE, renamed before the delete so that a pending change is in place when it runs.
    clickRow(lv, 1);
    type(te->zbt(1), "TRE CAMBIATO");
    script.expect(No);
    click(te->zbb(3));
    EXPECT_EQ(texts(), QStringList{"Elimino modulo selezionato\nsei sicuro?"});
    // No deletes nothing.
    EXPECT_EQ(teCount(), 3);
    script.clear();
    script.expect(Yes);
    click(te->zbb(3));
    ASSERT_EQ(lv->count(), 3);
    // UNO moves up into row 1, takes its number 2 and is shown with Save off.
    EXPECT_EQ(rowTexts(lv, 1), (QStringList{"2", "UNOXXXXXXXX", "UNO"}));
    EXPECT_EQ(lv->selectedItem(), lv->item(1));
    EXPECT_EQ(te->zbt(1)->Text(), "UNO");
    EXPECT_FALSE(te->zbb(1)->Enabled());
    EXPECT_EQ(teCount(), 2);
    // The renamed TRE was not saved on the way out either.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu WHERE ragSoc LIKE 'TRE%'"), 0);
    // Two modules remain, so the code keeps its picture.
    EXPECT_EQ(pictureOf(te, "160106"), 20);
    expectForeignKeysClean();
}

// The code box stays enabled after a module's first save: a new code typed there
// starts another new module, and must not drop the changes made meanwhile unasked.
TEST_P(TeModuleTest, ATaxCodeTypedRightAfterASaveStartsAnotherNewModule)
{
    const struct {
        QString change;  // typed into the name after the save, "" none
        int answer;
        QString stored;  // the first module's name afterwards
        bool moved;
    } cases[] = {
        {"", 0, "ALFA", true},
        {"BETA", Yes, "BETA", true},
        {"BETA", No, "ALFA", true},
        {"BETA", Cancel, "ALFA", false},
    };
    TE_VEIC *te = openTe(card({}));
    ASSERT_TRUE(te);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case starts with no modules; choosing another code and then 160106 again rebuilds
        // the list, since choosing the code already shown does nothing.
        execute("DELETE FROM ModVfu");
        choose(te, "160117");
        choose(te, "160106");
        addTransporter(te, "01234567890", "ALFA", "3");
        ASSERT_EQ(teCount(), 1);
        EXPECT_TRUE(te->zbt(0)->Enabled());
        if (!c.change.isEmpty())
            type(te->zbt(1), c.change);
        script.clear();
        if (c.answer)
            script.expect(c.answer);
        // The new code moves off the just-saved module: Yes saves BETA first, No drops it, Cancel
        // stays with the old code put back.
        type(te->zbt(0), "RSSMRA70A01L219X");
        EXPECT_EQ(texts(), c.answer ? QStringList{Prompt} : QStringList{});
        EXPECT_EQ(column("01234567890", "ragSoc").toString(), c.stored);
        EXPECT_EQ(teCount(), 1);
        EXPECT_EQ(te->lv()->count(), 2);
        if (c.moved) {
            EXPECT_EQ(te->chiaveCorrente(), "K0");
            EXPECT_EQ(te->zbt(0)->Text(), "RSSMRA70A01L219X");
            EXPECT_TRUE(te->zbt(1)->isEmpty());
            if (te->zbt(2)) {
                EXPECT_EQ(te->zbt(2)->Value().toDouble(), 0);
            }
            // The typed code makes the new module modified, so Save is on.
            EXPECT_TRUE(te->zbb(1)->Enabled());
            // No to the next question: the new module is dropped.
            script.expect(No);
        } else {
            EXPECT_EQ(te->zbt(0)->Text(), "01234567890");
            EXPECT_EQ(te->zbt(1)->Text(), "BETA");
            script.expect(No);
        }
    }
}

// A picked firm puts the focus in the quantity, or in the name where there is none.
TEST_P(TeModuleTest, ARegistryPickPutsTheFocusAfterTheTaxCode)
{
    // Anagrafiche is registered as a dialog that, on the first pass of the event loop, sets
    // modalClass's Status and Key and then rejects; the module takes the firm from modalClass
    // although the dialog is rejected.
    registerForm(FormId::Anagrafiche, [](QWidget *parent) {
        auto *dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, [dialog] {
            modalClass->Status = true;
            modalClass->Key = QStringLiteral("01234567890");
            dialog->reject();
        });
        return dialog;
    });
    TE_VEIC *te = openTe(card({}));
    ASSERT_TRUE(te);
    // The firm is registered under the Key the dialog leaves.
    db.connection().execute("INSERT INTO Ditte (codFisc, ragSoc) VALUES ('01234567890', 'DAL REGISTRO')");
    click(te->zbb(0));
    settle();
    EXPECT_EQ(te->zbt(0)->Text(), "01234567890");
    EXPECT_EQ(te->zbt(1)->Text(), "DAL REGISTRO");
    // TE-RAEE has no quantity, so there the focus goes to the name.
    EXPECT_EQ(form->focusWidget(), te->zbt(raee ? 1 : 2)->editBox());
    EXPECT_TRUE(te->zbb(1)->Enabled());
}

// The import keeps quantities the box cannot hold; an untouched one goes back as stored.
TEST_F(TeVeicTest, StoredValuesTheBoxesCannotHoldAreWrittenBackUnchanged)
{
    const qint64 huge = Q_INT64_C(999999999990000); // 99,999,999,999 kg
    // Row 0 has no tax code and no name; the negative quantity is in unit fx::T.
    TE_VEIC *te = openTe(card({{fx::TE, fx::Fields().set("rifCod", "160106").qtyRaw("qtaMod", huge), {}},
                               {fx::TE, fx::Fields().set("rifCod", "160106").set("ragSoc", "NEGATIVA")
                                            .qtyRaw("qtaMod", -25000, fx::T), {}}}));
    ASSERT_TRUE(te);
    ListView *lv = te->lv();
    ASSERT_EQ(lv->count(), 3);
    EXPECT_EQ(rowTexts(lv, 0), (QStringList{"1", "", ""})); // Null code and name show empty
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        // Each row is renamed and saved without its quantity being touched.
        clickRow(lv, row);
        type(te->zbt(1), QStringLiteral("NOME %1").arg(row));
        // After the name the focus goes to the quantity box.
        EXPECT_EQ(form->focusWidget(), te->zbt(2)->editBox());
        click(te->zbb(1));
        EXPECT_FALSE(te->zbb(1)->Enabled());
    }
    EXPECT_EQ(count("SELECT CAST(qtaMod AS INTEGER) FROM ModVfu WHERE ragSoc = 'NOME 0'"), huge);
    EXPECT_EQ(count("SELECT CAST(qtaMod AS INTEGER) FROM ModVfu WHERE ragSoc = 'NOME 1'"), -25000);
    // The second row's unit stays 2.
    EXPECT_EQ(count("SELECT umiMod FROM ModVfu WHERE ragSoc = 'NOME 1'"), 2);
    EXPECT_TRUE(db.scalar("SELECT codFisc FROM ModVfu WHERE ragSoc = 'NOME 0'").isNull());
}

// A quantity pasted or dropped is an edit as a typed one is: it replaces the stored
// quantity the box could not hold and marks the module.
TEST_F(TeVeicTest, APastedOrDroppedQuantityReplacesAStoredOne)
{
    const qint64 huge = Q_INT64_C(999999999990000); // 99,999,999,999 kg
    for (const PasteWay &way : pasteWays()) {
        SCOPED_TRACE(way.name);
        // Later passes reopen the card over the stored rows, so the huge quantity is put back by
        // hand.
        if (written.saID != 0)
            execute("UPDATE ModVfu SET qtaMod = 999999999990000 WHERE tipoMod = 3");
        TE_VEIC *te = openTe(card({{fx::TE, fx::Fields().set("rifCod", "160106").set("ragSoc", "ALFA")
                                                 .qtyRaw("qtaMod", huge), {}}}));
        ASSERT_TRUE(te);
        clickRow(te->lv(), 0);
        ASSERT_EQ(te->zbt(1)->Text(), "ALFA");
        zebText *box = te->zbt(2);
        box->setOleDropMode(2);
        activate(mainForm);
        ASSERT_TRUE(box->SetFocus());
        way.paste(box, QStringLiteral("7"));
        // Tab leaves the box, which commits the pasted value.
        QTest::keyClick(box->editBox(), Qt::Key_Tab);
        settle();
        EXPECT_TRUE(te->zbb(1)->Enabled());
        click(te->zbb(1));
        // The pasted 7 replaces the huge value: 70000 raw.
        EXPECT_EQ(count("SELECT CAST(qtaMod AS INTEGER) FROM ModVfu WHERE tipoMod = 3"), 70000);
    }
}

TEST_F(TeVeicTest, AChangeOfCodeAsksAndCancelPutsThePreviousCodeBack)
{
    TE_VEIC *te = openTe();
    ASSERT_TRUE(te);
    choose(te, "160117");
    // 7 on ALFA, the first row of 160117.
    type(te->zbt(2), "7");
    ASSERT_TRUE(te->zbb(1)->Enabled());
    // Cancel to the question keeps 160117 and the typed 7.
    script.expect(Cancel);
    choose(te, "160106");
    EXPECT_EQ(texts(), QStringList{Prompt});
    EXPECT_EQ(te->cmbRif()->selectedKey(), "K160117");
    EXPECT_EQ(te->zbt(2)->Value().toDouble(), 7);
    script.clear();
    // Yes saves 7 on ALFA, then shows 160106, which has only the new row.
    script.expect(Yes);
    choose(te, "160106");
    EXPECT_EQ(te->cmbRif()->selectedKey(), "K160106");
    EXPECT_EQ(column("RSSMRA70A01L219X", "CAST(qtaMod AS INTEGER)").toLongLong(), 70000);
    EXPECT_EQ(te->lv()->count(), 1);
    // Choosing the code shown does nothing; a rebuilt list shows the first row again.
    choose(te, "160117");
    clickRow(te->lv(), 1);
    choose(te, "160117");
    EXPECT_EQ(te->zbt(1)->Text(), "BETA");
    te->chkAll()->setValue(1);
    settle();
    EXPECT_EQ(te->cmbRif()->selectedKey(), "K160117");
    EXPECT_EQ(te->zbt(1)->Text(), "ALFA");
}

// Which clicks make the field being left validate: a malformed code answered No
// keeps the focus and swallows the click; the others go on (Cancel to their
// save question).
TEST_P(TeModuleTest, TheButtonsThatValidateTheFieldBeingLeft)
{
    const QString Malformed = QStringLiteral("Attenzione, codice fiscale formalmente errato,\nconfermi codice digiato?");
    const struct {
        const char *what;
        bool validates;
        bool asks;  // the save question when it does not validate
    } cases[] = {
        {"zbb(1)", true, false}, {"zbb(2)", true, false}, {"zbb(3)", true, false}, {"cmbRif", true, false},
        {"zbb(0)", false, false}, {"zbb(4)", false, true}, {"lv", false, true},
    };
    registerForm(FormId::Anagrafiche, [](QWidget *parent) {
        auto *dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, &QDialog::reject);
        return dialog;
    });
    // Each pass reopens the card over the stored rows, empties ModVfu, saves ALFA, renames it
    // without saving and types the malformed ABC into the code box.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TE_VEIC *te = openTe(card({}));
        ASSERT_TRUE(te);
        execute("DELETE FROM ModVfu");
        choose(te, "160117");
        choose(te, "160106");
        // A module just saved, its name changed, a malformed code being typed.
        addTransporter(te, "01234567890", "ALFA", "1");
        typeOnly(te->zbt(1), "ALFA DUE");
        te->zbt(0)->SetFocus();
        settle();
        typeOnly(te->zbt(0), "ABC");
        ASSERT_EQ(te->zbt(0)->Text(), "ABC");
        ASSERT_EQ(form->focusWidget(), te->zbt(0)->editBox());
        // Save, New and Delete are all on before the click.
        for (int b = 1; b <= 3; ++b)
            ASSERT_TRUE(te->zbb(b)->Enabled()) << b;
        script.clear();
        // Clicks that validate get No to the malformed question; the others get Cancel to the save
        // question where one is asked.
        script.expect(c.validates ? No : Cancel);
        const QString what = QString::fromLatin1(c.what);
        if (what == "lv") {
            QTreeWidget *view = te->lv()->view();
            // A real click on row 1 of the list, so the focus moves as it would by mouse.
            windowClick(view->viewport(), view->visualItemRect(te->lv()->item(1)).center());
        } else {
            // The button index is the digit in its name, as 3 in zbb(3).
            windowClick(what == "cmbRif" ? static_cast<QWidget *>(te->cmbRif()) : te->zbb(what.mid(4, 1).toInt()));
        }
        settle();
        EXPECT_EQ(texts().value(0), c.validates ? Malformed : c.asks ? Prompt : QString());
        EXPECT_EQ(texts().size(), c.validates || c.asks ? 1 : 0);
        // A refused code keeps the focus, its text and the pending change.
        if (c.validates) {
            EXPECT_EQ(form->focusWidget(), te->zbt(0)->editBox());
            EXPECT_EQ(te->zbt(0)->Text(), "ABC");
            EXPECT_TRUE(te->zbb(1)->Enabled());
        }
        script.clear();
    }
}

TEST_P(TeModuleTest, ClosingAModifiedModuleAsks)
{
    const struct {
        int answer;
        bool closed;
        QString stored;
    } cases[] = {{Yes, true, "NUOVO"}, {No, true, "ALFA"}, {Cancel, false, "ALFA"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        TE_VEIC *te = openTe();
        ASSERT_TRUE(te);
        choose(te, "160117");
        type(te->zbt(1), "NUOVO");
        script.clear();
        script.expect(c.answer);
        // The QPointer turns null once the form is deleted on closing.
        QPointer<TE_VEIC> alive(te);
        click(te->zbb(4));
        settle();
        EXPECT_EQ(texts(), QStringList{Prompt});
        EXPECT_EQ(alive.isNull(), c.closed);
        EXPECT_EQ(column("RSSMRA70A01L219X", "ragSoc").toString(), c.stored);
        // Puts ALFA back for the next case, since openTe does not rewrite the card.
        execute("UPDATE ModVfu SET ragSoc = 'ALFA' WHERE codFisc = 'RSSMRA70A01L219X'");
    }
}

TEST_F(TeVeicTest, Render)
{
    // The main form's size is set before the module opens.
    form->resize(1024, 720);
    settle();
    TE_VEIC *te = openTe();
    ASSERT_TRUE(te);
    choose(te, "160117");
    settle();
    // Writes the module as shown to te-veic.png.
    shot(form.get(), "te-veic.png");
}

} // namespace
