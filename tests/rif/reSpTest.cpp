/*
 * Tests the RE-SP module form with GoogleTest cases over a card added with code 010101. Each test
 * seeds rows of module type 5 in ModRif through addRe, opens the form with openRe, works its
 * controls as a user would, and then checks both the widgets and the stored columns. The helpers
 * read columns back as integers, so quantities are compared as scaled values. The pick helper
 * types a municipality into the combo and leaves it with Tab so that the combo resolves the name.
 * Message boxes take their answers from the fixture's script, which must be primed before the
 * click that raises them.
 */
#include "RifModuleFixture.h"

#include "controls/OptionButton/OptionButton.h"
#include "controls/comboCom/comboCom.h"
#include "controls/comboKgt/comboKgt.h"
#include "rif/RE_SP.h"
#include "support/DeclarationBuilder.h"
#include "support/Dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {

const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
const QString Duplicate = QStringLiteral("Attenzione, comune già presente nella lista");
// Province and municipality values written into prvIstat and comIstat; a list row's tag joins
// them, so Torino's row carries "1;272".
constexpr int Torino = 1, ComTorino = 272, Cuneo = 4, ComCuneo = 78;

// The fixture adds one card in SetUp, and every module of these tests hangs under it.
struct ReSpTest : RifModuleFixture
{
    qint64 rifID = 0;

    void SetUp() override
    {
        RifModuleFixture::SetUp();
        rifID = addCard("010101");
        // The static idModulo remembers the module shown last, and the next opening selects it.
        // Clearing it keeps an earlier test from deciding which row the form opens on.
        RE_SP::idModulo = 0;
    }
    qint64 addRe(int prv, int com, const QVariant &privati, const QVariant &qta, const QVariant &umi)
    {
        QVariantMap values{{"prvIstat", prv}, {"comIstat", com}, {"Privati", privati}, {"umiMod", umi}};
        // A null quantity stays NULL in the column. Any other quantity is scaled by fx::currency,
        // so 1234,5 is stored as 12345000 and 2 as 20000.
        values.insert("qtaMod", qta.isNull() ? QVariant() : fx::currency(qta.toDouble()));
        return addModule(rifID, 5, values);
    }
    RE_SP *openRe() { return openModule<RE_SP>(10, rifID); }
    static void pick(RE_SP *re, const QString &name)
    {
        activate(re);
        re->cmbComune()->SetFocus();
        // Selecting and deleting the old text first means the typed name replaces it instead of
        // being appended. The Tab that follows is what makes the combo resolve the name.
        re->cmbComune()->cmb()->lineEdit()->selectAll();
        QTest::keyClick(re->cmbComune()->cmb(), Qt::Key_Delete);
        QTest::keyClicks(re->cmbComune()->cmb(), name);
        QTest::keyClick(re->cmbComune()->cmb(), Qt::Key_Tab);
    }
    QVariantList row(qint64 mrID)
    {
        QVariantList out;
        // The columns come back in this order, so expected lists read tipoMod, prvIstat, comIstat,
        // Privati, qtaMod, umiMod, and mid(3) keeps only the last three.
        for (const char *c : {"tipoMod", "prvIstat", "comIstat", "Privati", "qtaMod", "umiMod"})
            out << db.scalar(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM ModRif WHERE mrID = ?").arg(QLatin1String(c)),
                             {mrID});
        return out;
    }
    qint64 otherColumnsSet()
    {
        // Counts module rows of type 5 that have any column outside the six set by this form
        // filled in; a result of 0 shows that a save wrote only its own columns.
        return db.scalar("SELECT COUNT(*) FROM ModRif WHERE tipoMod = 5 AND (codFisc IS NOT NULL OR ragSoc IS NOT "
                         "NULL OR via IS NOT NULL OR civico IS NOT NULL OR cap IS NOT NULL OR nazID IS NOT NULL OR "
                         "regCE IS NOT NULL OR qtaSmalt IS NOT NULL OR umiSmalt IS NOT NULL OR qtaDep IS NOT NULL OR "
                         "umiDep IS NOT NULL OR qta191 IS NOT NULL OR umi191 IS NOT NULL OR discDep IS NOT NULL OR "
                         "disc191 IS NOT NULL)")
            .toLongLong();
    }
    static int chosenOption(RE_SP *re)
    {
        // Returns the index of the first of the three option buttons that is set, or -1 when none
        // is set.
        for (int i = 0; i < 3; ++i)
            if (re->optAtt(i)->Value())
                return i;
        return -1;
    }
};

TEST_F(ReSpTest, EmptyCardOpensOnTheNewEntry)
{
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    EXPECT_EQ(re->windowTitle(), "Modulo RE-SP");
    ASSERT_EQ(re->lv()->count(), 1);
    // A card without modules lists only the new-entry row, marked "*" and "[Nuovo]".
    EXPECT_EQ(rowTexts(re->lv(), 0), (QStringList{"*", "[Nuovo]", " "}));
    EXPECT_EQ(re->cmbComune()->Value(), 0);
    EXPECT_EQ(chosenOption(re), 0);
    EXPECT_EQ(re->zbt(1)->Value().toDouble(), 0.0);
    EXPECT_EQ(re->kgt()->Value(), 1);
    for (int b : {0, 1, 2})
        EXPECT_FALSE(re->zbb(b)->Enabled()) << b;
}

TEST_F(ReSpTest, SavingANewEntryWritesItsColumnsAndItsRow)
{
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    pick(re, "torino");
    EXPECT_EQ(re->zbt(0)->Text(), "TORINO");
    type(re->zbt(1), "1234,5");
    click(re->optAtt(1)->button());
    re->kgt()->SetFocus();
    re->kgt()->cmb()->setCurrentIndex(re->kgt()->cmb()->findText("t"));
    QTest::keyClick(re->kgt()->cmb(), Qt::Key_Tab);
    EXPECT_TRUE(re->zbb(0)->Enabled());
    click(re->zbb(0));
    EXPECT_TRUE(texts().isEmpty());
    const qint64 mrID = db.scalar("SELECT mrID FROM ModRif WHERE tipoMod = 5").toLongLong();
    // Option 1 is stored as Privati 2, the unit "t" as umiMod 2, and the typed 1234,5 as 12345000.
    EXPECT_EQ(row(mrID), (QVariantList{5, Torino, ComTorino, 2, 12345000, 2}));
    EXPECT_EQ(db.scalar("SELECT rifID FROM ModRif WHERE mrID = ?", {mrID}).toLongLong(), rifID);
    EXPECT_EQ(otherColumnsSet(), 0);
    ListView *lv = re->lv();
    ASSERT_EQ(lv->count(), 2);
    EXPECT_EQ(rowTexts(lv, 0), (QStringList{"1", "TORINO", "TORINO"}));
    EXPECT_EQ(ListView::tag(lv->item(0)), "1;272");
    shot(mdiClientArea(), QStringLiteral("re-sp.png"));
    EXPECT_EQ(re->cmbComune()->Text(), "TORINO");
    // After the save, idModulo holds the new row's mrID, and the save button is disabled again
    // until something changes.
    EXPECT_EQ(RE_SP::idModulo, mrID);
    EXPECT_FALSE(re->zbb(0)->Enabled());
    EXPECT_TRUE(re->zbb(2)->Enabled());
}

TEST_F(ReSpTest, StoredValuesShowAndSaveBackAsTheRulesSay)
{
    // Privati 1 to 3 select options 0 to 2, and umiMod 2 shows "t". Any other value, including 0,
    // 7, 9 and NULL, shows option 0 and "Kg" and is saved back as 1. For example, {7, 5.0, 9}
    // shows option 0 and "Kg", and saving a quantity of 2 writes {1, 20000, 1}.
    const struct {
        QVariant privati, qta, umi;
        int option;        // shown
        QString unit;      // shown
        QVariantList stored; // Privati, qtaMod, umiMod after a save of a new quantity of 2
    } cases[] = {
        {1, 5.0, 1, 0, "Kg", {1, 20000, 1}},
        {2, 5.0, 2, 1, "t", {2, 20000, 2}},
        {3, 5.0, 2, 2, "t", {3, 20000, 2}},
        {0, 5.0, 0, 0, "Kg", {1, 20000, 1}},
        {QVariant(), 5.0, QVariant(), 0, "Kg", {1, 20000, 1}},
        {7, 5.0, 9, 0, "Kg", {1, 20000, 1}},
    };
    for (const auto &c : cases) {
        // Each pass starts from an empty table, so the single seeded row is list row 0.
        db.connection().execute("DELETE FROM ModRif");
        const qint64 id = addRe(Torino, ComTorino, c.privati, c.qta, c.umi);
        RE_SP *re = openRe();
        ASSERT_TRUE(re);
        clickRow(re->lv(), 0);
        EXPECT_EQ(chosenOption(re), c.option) << qPrintable(c.privati.toString());
        EXPECT_EQ(re->kgt()->Text(), c.unit) << qPrintable(c.umi.toString());
        EXPECT_FALSE(re->zbb(0)->Enabled());
        type(re->zbt(1), "2");
        click(re->zbb(0));
        EXPECT_EQ(row(id).mid(3), c.stored) << qPrintable(c.privati.toString());
        FormWindow::find(re)->unload(4);
        settle();
    }
}

TEST_F(ReSpTest, NullQuantityShowsZeroAndIsAskedForAtSaving)
{
    const qint64 id = addRe(Torino, ComTorino, 2, QVariant(), 2);
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    clickRow(re->lv(), 0);
    EXPECT_EQ(re->zbt(1)->Value().toDouble(), 0.0);
    // Changing the option marks the row as changed, which enables the save even though the
    // quantity is still empty.
    click(re->optAtt(2)->button());
    ASSERT_TRUE(re->zbb(0)->Enabled());
    script.expect(1);
    click(re->zbb(0));
    EXPECT_EQ(texts(), QStringList{"Attenzione, quantità richiesta."});
    // A refused save puts the cursor back in the quantity box and leaves the column NULL.
    EXPECT_EQ(form->focusWidget(), re->zbt(1)->editBox());
    EXPECT_TRUE(db.scalar("SELECT CAST(qtaMod AS INTEGER) FROM ModRif WHERE mrID = ?", {id}).isNull());
}

TEST_F(ReSpTest, AListedMunicipalityIsRefusedButARowKeepsItsOwn)
{
    const qint64 torino = addRe(Torino, ComTorino, 1, 1.0, 1);
    addRe(Cuneo, ComCuneo, 1, 1.0, 1);
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    // Its own quantity changed: not a duplicate.
    clickRow(re->lv(), 0);
    type(re->zbt(1), "3");
    click(re->zbb(0));
    EXPECT_TRUE(texts().isEmpty());
    // A quantity of 3 is stored as 30000. A row that keeps its own municipality is not treated as
    // a duplicate of itself.
    EXPECT_EQ(db.scalar("SELECT CAST(qtaMod AS INTEGER) FROM ModRif WHERE mrID = ?", {torino}).toLongLong(), 30000);

    // Another row's municipality: refused, also through the prompt of a click.
    pick(re, "cuneo");
    script.expect(1);
    click(re->zbb(0));
    EXPECT_EQ(texts(), QStringList{Duplicate});
    script.clear();
    script.expect(Yes);
    script.expect(1);
    // Clicking another row asks to save the changed entry. After Yes, the save is refused as a
    // duplicate, so the selection stays on row 0 and the stored row keeps Torino.
    clickRow(re->lv(), 2);
    EXPECT_EQ(texts(), (QStringList{Prompt, Duplicate}));
    EXPECT_EQ(re->lv()->selectedItem(), re->lv()->item(0));
    EXPECT_EQ(row(torino).mid(1, 2), (QVariantList{Torino, ComTorino}));

    // A new one: the row's text, province and tag follow.
    script.clear();
    pick(re, "agl");
    click(re->zbb(0));
    EXPECT_EQ(rowTexts(re->lv(), 0), (QStringList{"1", "AGLIÈ", "TORINO"}));
    // The new municipality rewrites the row's name, its province column and its tag.
    EXPECT_EQ(ListView::tag(re->lv()->item(0)), "1;3");
}

TEST_F(ReSpTest, UnknownMunicipalityIsNotListedAndNeverTouched)
{
    addRe(Torino, ComTorino, 1, 1.0, 1);
    // A row with province and municipality 0, and one with municipality 999, are left out of the
    // list. They must come through a save, an insert and a deletion of other rows unchanged.
    const qint64 lost = addRe(0, 0, 2, 4.0, 2);
    const qint64 missing = addRe(Torino, 999, 3, 5.0, 1);
    addRe(Cuneo, ComCuneo, 1, 1.0, 1);
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    ListView *lv = re->lv();
    // Two listed rows plus the new-entry row.
    ASSERT_EQ(lv->count(), 3);
    EXPECT_EQ(rowTexts(lv, 0), (QStringList{"1", "TORINO", "TORINO"}));
    EXPECT_EQ(rowTexts(lv, 1), (QStringList{"2", "CUNEO", "CUNEO"}));
    const QVariantList before[] = {row(lost), row(missing)};
    clickRow(lv, 1);
    type(re->zbt(1), "9");
    click(re->zbb(0));
    click(re->zbb(1));
    pick(re, "olbia");
    type(re->zbt(1), "1");
    click(re->zbb(0));
    clickRow(lv, 0);
    script.expect(Yes);
    click(re->zbb(2));
    EXPECT_EQ(row(lost), before[0]);
    EXPECT_EQ(row(missing), before[1]);
    // After Torino is deleted, the remaining rows are numbered again from 1.
    EXPECT_EQ(rowTexts(lv, 0), (QStringList{"1", "CUNEO", "CUNEO"}));
    EXPECT_EQ(rowTexts(lv, 1), (QStringList{"2", "OLBIA", "OLBIA-TEMPIO"}));
}

TEST_F(ReSpTest, NewModuleButtonAsksAndMovesToThePicker)
{
    addRe(Torino, ComTorino, 1, 1.0, 1);
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    clickRow(re->lv(), 0);
    type(re->zbt(1), "8");
    script.expect(Cancel);
    click(re->zbb(1));
    // Cancel keeps the current row and its typed value.
    EXPECT_EQ(re->chiaveCorrente(), ListView::key(re->lv()->item(0)));
    script.expect(No);
    click(re->zbb(1));
    EXPECT_EQ(texts(), (QStringList{Prompt, Prompt}));
    // No drops the typed 8, leaves 10000 stored, and moves to the new entry, whose key is "K0",
    // with the cursor in the municipality combo.
    EXPECT_EQ(re->chiaveCorrente(), "K0");
    EXPECT_EQ(re->cmbComune()->Value(), 0);
    EXPECT_TRUE(re->cmbComune()->isAncestorOf(form->focusWidget()));
    EXPECT_EQ(db.scalar("SELECT CAST(qtaMod AS INTEGER) FROM ModRif").toLongLong(), 10000);
}

TEST_F(ReSpTest, RefusedInsertLeavesListButtonAndTableAsTheyWere)
{
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    // With inserts refused, the save must report the failure and leave the list, the current key
    // and the enabled save button as they were, so that the entry can be saved again.
    refuseInserts("ModRif");
    pick(re, "torino");
    type(re->zbt(1), "1");
    script.expect(1);
    click(re->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.contains("rifiutato")) << qPrintable(script.shown()[0].text);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ModRif").toLongLong(), 0);
    EXPECT_EQ(re->lv()->count(), 1);
    EXPECT_EQ(re->chiaveCorrente(), "K0");
    EXPECT_TRUE(re->zbb(0)->Enabled());
}

TEST_F(ReSpTest, ReopeningShowsTheMunicipalityShownLastOnItsCardOnly)
{
    addRe(Torino, ComTorino, 1, 1.0, 1);
    const qint64 cuneo = addRe(Cuneo, ComCuneo, 2, 2.0, 2);
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    clickRow(re->lv(), 1);
    // Clicking a row is enough to store it in idModulo, which the next opening then selects.
    EXPECT_EQ(RE_SP::idModulo, cuneo);
    close(re->zbb(3));
    re = openRe();
    ASSERT_TRUE(re);
    EXPECT_EQ(re->lv()->selectedItem(), re->lv()->item(1));
    EXPECT_EQ(re->cmbComune()->Text(), "CUNEO");
    EXPECT_EQ(chosenOption(re), 1);
    close(re->zbb(3));
    // The module shown last belongs to another card: the new entry.
    const qint64 other = addCard("160104");
    // A module of another card in idModulo does not match any listed row, so the form opens on the
    // new entry without a message.
    RE_SP::idModulo = int(addModule(other, 5, {{"prvIstat", Torino}, {"comIstat", ComTorino}, {"Privati", 1},
                                               {"qtaMod", fx::currency(1)}, {"umiMod", 1}}));
    re = openRe();
    ASSERT_TRUE(re);
    EXPECT_EQ(re->lv()->count(), 3);
    EXPECT_EQ(re->chiaveCorrente(), "K0");
    EXPECT_EQ(re->lv()->selectedItem(), re->lv()->item(2));
    EXPECT_EQ(re->cmbComune()->Value(), 0);
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(ReSpTest, DeletingTheLastRowSelectsTheNewEntry)
{
    addRe(Torino, ComTorino, 1, 1.0, 1);
    const qint64 cuneo = addRe(Cuneo, ComCuneo, 1, 1.0, 1);
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    clickRow(re->lv(), 1);
    type(re->zbt(1), "7");
    script.expect(Yes);
    // Yes deletes the row even though it was changed, and no save prompt comes first.
    click(re->zbb(2));
    EXPECT_EQ(texts(), QStringList{"Elimino modulo selezionato\nsei sicuro?"});
    EXPECT_TRUE(db.scalar("SELECT mrID FROM ModRif WHERE mrID = ?", {cuneo}).isNull());
    ListView *lv = re->lv();
    ASSERT_EQ(lv->count(), 2);
    // With the last row deleted, the new entry becomes row 1 and is selected. Save and delete are
    // disabled because nothing is shown.
    EXPECT_EQ(rowTexts(lv, 1), (QStringList{"*", "[Nuovo]", " "}));
    EXPECT_EQ(lv->selectedItem(), lv->item(1));
    EXPECT_EQ(re->chiaveCorrente(), "K0");
    EXPECT_EQ(re->cmbComune()->Value(), 0);
    EXPECT_FALSE(re->zbb(0)->Enabled());
    EXPECT_FALSE(re->zbb(2)->Enabled());
}

// "Elimina modulo" checks the box being left: a quantity of 0 stops it.
TEST_F(ReSpTest, DeleteValidatesTheBoxBeingLeft)
{
    const qint64 torino = addRe(Torino, ComTorino, 1, 1.0, 1);
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    selectFirstRowText(re->lv(), re->zbt(1));
    // The 0 is typed without leaving the box, so the delete click is what causes the box to be
    // checked.
    QTest::keyClicks(re->zbt(1)->editBox(), "0");
    script.clear();
    script.expect(1);
    windowClick(re->zbb(2));
    settle();
    EXPECT_EQ(texts(), QStringList{"Attenzione, quantità richiesta."});
    EXPECT_EQ(form->focusWidget(), re->zbt(1)->editBox());
    EXPECT_FALSE(db.scalar("SELECT mrID FROM ModRif WHERE mrID = ?", {torino}).isNull());
}

// The box lets a 0 go at its second exit; the save still asks for a quantity.
TEST_F(ReSpTest, AZeroQuantityLetThroughIsRefusedBySaving)
{
    RE_SP *re = openRe();
    ASSERT_TRUE(re);
    pick(re, "torino");
    script.expect(1);
    type(re->zbt(1), "0");
    EXPECT_EQ(form->focusWidget(), re->zbt(1)->editBox());
    activate(re);
    // The second Tab lets the 0 leave the box. Only the save then refuses it, which is why the
    // message appears twice.
    QTest::keyClick(re->zbt(1)->editBox(), Qt::Key_Tab);
    settle();
    EXPECT_NE(form->focusWidget(), re->zbt(1)->editBox());
    script.expect(1);
    click(re->zbb(0));
    EXPECT_EQ(texts(), (QStringList{"Attenzione, quantità richiesta.", "Attenzione, quantità richiesta."}));
    EXPECT_EQ(form->focusWidget(), re->zbt(1)->editBox());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ModRif").toLongLong(), 0);
    // Nothing was inserted, so the save stays enabled for another try.
    EXPECT_TRUE(re->zbb(0)->Enabled());
}

// The list and "Chiudi" do not validate, but a quantity still being typed counts
// as a change: they ask, and No drops it.
TEST_F(ReSpTest, ListAndCloseAskForAQuantityNotYetLeft)
{
    enum Move { OtherRow, Close };
    for (Move move : {OtherRow, Close}) {
        SCOPED_TRACE(int(move));
        db.connection().execute("DELETE FROM ModRif");
        const qint64 torino = addRe(Torino, ComTorino, 1, 1.0, 1);
        addRe(Cuneo, ComCuneo, 1, 2.0, 1);
        // Cleared on each pass, as SetUp does only once per test, so the row clicked in the
        // previous pass does not decide where the form opens.
        RE_SP::idModulo = 0;
        RE_SP *re = openRe();
        ASSERT_TRUE(re);
        selectFirstRowText(re->lv(), re->zbt(1));
        QTest::keyClicks(re->zbt(1)->editBox(), "99");
        settle();
        script.clear();
        script.expect(ui::IdNo);
        // Watches for the form's destruction, which both moves are expected to cause by the end.
        QPointer<RE_SP> alive(re);
        if (move == OtherRow) {
            clickRow(re->lv(), 1);
            EXPECT_EQ(re->cmbComune()->Text(), "CUNEO");
            EXPECT_FALSE(re->zbb(0)->Enabled());
            FormWindow::find(re)->unload(4);
        } else {
            close(re->zbb(3));
        }
        settle();
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?")});
        // No dropped the typed 99: the stored 10000 is the 1.0 written by addRe.
        EXPECT_EQ(db.scalar("SELECT CAST(qtaMod AS INTEGER) FROM ModRif WHERE mrID = ?", {torino}).toLongLong(), 10000);
    }
}

} // namespace
