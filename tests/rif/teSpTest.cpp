/*
 * Exercises the TE-SP module form that opens below a card: its row list, the row numbering, saving
 * to ModRif and the Ditte registry, the prompts about unsaved changes, deletion, reopening and the
 * name column's width. SetUp makes one card and clears the shared module id, so every test starts
 * from an empty card and the new-entry row. Each test opens the form through openTe, drives it
 * with typed text, clicks and key presses, and queues the answers to the expected message boxes in
 * `script` beforehand. It then checks both the widgets and the rows in the database.
 */
#include "RifModuleFixture.h"

#include "controls/tbButton/tbButton.h"
#include "registry/Anagrafiche.h"
#include "rif/TE_SP.h"
#include "support/Dialogs.h"

#include <QScrollBar>
#include <QStyle>

namespace {

// The question shown when a changed module is left. Tests compare the collected message texts
// against it.
const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

struct TeSpTest : RifModuleFixture
{
    // The card made in SetUp. The helpers below fall back to it whenever they are given 0.
    qint64 rifID = 0;

    // TE_SP::idModulo is static, so it would carry the module shown last into the next test.
    // Resetting it makes openTe start on the new entry.
    void SetUp() override
    {
        RifModuleFixture::SetUp();
        rifID = addCard("010101");
        TE_SP::idModulo = 0;
    }
    // Rows written here have tipoMod 3, so teCount and ragSocOf see them. A nonzero `rif` attaches
    // the module to another card.
    qint64 addTe(const QVariant &codFisc, const QVariant &ragSoc, qint64 rif = 0)
    {
        return addModule(rif ? rif : rifID, 3, {{"codFisc", codFisc}, {"ragSoc", ragSoc}});
    }
    TE_SP *openTe(qint64 rif = 0) { return openModule<TE_SP>(4, rif ? rif : rifID); }
    qint64 teCount() { return db.scalar("SELECT COUNT(*) FROM ModRif WHERE tipoMod = 3").toLongLong(); }
    // Ordered by mrID so the row read is deterministic when one code is stored more than once.
    QVariant ragSocOf(const QString &code)
    {
        return db.scalar("SELECT ragSoc FROM ModRif WHERE tipoMod = 3 AND codFisc = ? ORDER BY mrID", {code});
    }
    // Presses the registry button and picks the firm of `code`, or closes the
    // registry without a choice when `code` is empty. False when it never opened.
    bool pickFromRegistry(TE_SP *te, const QString &code)
    {
        // The poller may see the registry window more than once. `seen` makes the callback act
        // only on the first sighting and also reports whether the registry opened at all.
        bool seen = false;
        TopLevelPoller poller([&](QWidget *w) {
            auto *registry = qobject_cast<Anagrafiche *>(w);
            if (!registry || seen)
                return;
            seen = true;
            activate(registry);
            if (code.isEmpty()) {
                click(registry->tbb(3));
                return;
            }
            // Every matching item is selected in turn, so with duplicate codes the last match is
            // the one confirmed.
            ListView *lv = registry->lv();
            for (int i = 0; i < lv->count(); ++i)
                if (ListView::key(lv->item(i)) == code)
                    lv->setSelectedItem(lv->item(i));
            click(registry->tbb(0));
        });
        // The click on the registry button opens the registry. settle lets the poller answer it
        // before the result is read.
        activate(te);
        click(te->zbb(0));
        settle();
        return seen;
    }
    // Every column other than the TE ones is Null in the module rows.
    void expectOnlyTeColumns()
    {
        // Each column used by other module kinds is listed here. A nonzero count means a TE save
        // wrote beyond codFisc and ragSoc.
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ModRif WHERE tipoMod = 3 AND (Privati IS NOT NULL OR "
                            "prvIstat IS NOT NULL OR comIstat IS NOT NULL OR via IS NOT NULL OR civico IS NOT NULL "
                            "OR cap IS NOT NULL OR nazID IS NOT NULL OR regCE IS NOT NULL OR qtaMod IS NOT NULL OR "
                            "umiMod IS NOT NULL OR qtaSmalt IS NOT NULL OR umiSmalt IS NOT NULL OR qtaDep IS NOT NULL "
                            "OR umiDep IS NOT NULL OR qta191 IS NOT NULL OR umi191 IS NOT NULL OR discDep IS NOT NULL "
                            "OR disc191 IS NOT NULL)")
                      .toLongLong(),
                  0);
    }
};

TEST_F(TeSpTest, EmptyCardOpensOnTheNewEntryRow)
{
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    EXPECT_EQ(te->windowTitle(), "Modulo TE-SP");
    EXPECT_EQ(moduloAperto, 3);
    ListView *lv = te->lv();
    ASSERT_EQ(lv->count(), 1);
    EXPECT_EQ(rowTexts(lv, 0), (QStringList{"*", "[Nuovo]", " "}));
    EXPECT_EQ(lv->selectedItem(), lv->item(0));
    EXPECT_EQ(te->chiaveCorrente(), "K0");
    EXPECT_TRUE(te->zbt(0)->isEmpty());
    EXPECT_TRUE(te->zbt(1)->isEmpty());
    EXPECT_TRUE(te->zbt(0)->Enabled());
    EXPECT_TRUE(te->zbb(0)->Enabled());
    for (int b : {1, 2, 3})
        EXPECT_FALSE(te->zbb(b)->Enabled()) << b;
    // QRect::bottom() is the last pixel row, so top equals bottom + 1 means the form sits flush
    // below the card.
    EXPECT_EQ(FormWindow::find(te)->geometry().top(), FormWindow::find(card)->geometry().bottom() + 1);
}

TEST_F(TeSpTest, RowsAreNumberedFirstWithTheThousandthAsOnePointZeroZeroZero)
{
    {
        // The thousand inserts run in one transaction. A failed commit stops the test before the
        // form is opened.
        db::Transaction t(db.connection());
        addTe(QVariant(), QVariant()); // written by the import: blanks as Null
        // Codes are zero-padded to 11 digits: i = 1000 gives "00000001000", which row 999 expects.
        for (int i = 2; i <= 1000; ++i)
            addTe(QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("DITTA %1").arg(i));
        ASSERT_TRUE(t.commit());
    }
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    ListView *lv = te->lv();
    ASSERT_EQ(lv->count(), 1001);
    EXPECT_EQ(lv->columnAt(0), 3);
    EXPECT_EQ(rowTexts(lv, 0), (QStringList{"1", "", ""}));
    // The row number carries a dot as the thousands separator, so row 1000 reads "1.000".
    EXPECT_EQ(rowTexts(lv, 999), (QStringList{"1.000", "00000001000", "DITTA 1000"}));
    EXPECT_EQ(rowTexts(lv, 1000), (QStringList{"*", "[Nuovo]", " "}));
    shot(mdiClientArea(), QStringLiteral("te-sp.png"));

    // The imported row: empty, disabled code box; its name can be given and saved.
    clickRow(lv, 0);
    EXPECT_TRUE(te->zbt(0)->isEmpty());
    // A row stored with a Null code leaves both the code box and the registry button disabled.
    EXPECT_FALSE(te->zbt(0)->Enabled());
    EXPECT_FALSE(te->zbb(0)->Enabled());
    type(te->zbt(1), "ALFA");
    click(te->zbb(1));
    EXPECT_EQ(db.scalar("SELECT ragSoc FROM ModRif WHERE tipoMod = 3 ORDER BY mrID").toString(), "ALFA");
    // Saving the name alone keeps the code Null rather than writing an empty string.
    EXPECT_TRUE(db.scalar("SELECT codFisc FROM ModRif WHERE tipoMod = 3 ORDER BY mrID").isNull());
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(TeSpTest, TypedCodeFillsTheNameAsTheRegistryKnowsIt)
{
    db.insert("Ditte", {{"codFisc", "01234567890"}, {"ragSoc", "REGISTRATA SPA"}});
    const struct {
        QString code;
        // When nonzero, the answer is queued before typing, so the check of a malformed code finds
        // its reply.
        int confirm;         // answer to the malformed-code question, 0 none
        QString nameAfter;   // typed "PRIMA" before the code
        bool registered;     // the firm is in Ditte after the save
    } cases[] = {
        {"01234567890", 0, "REGISTRATA SPA", true},
        {"RSSMRA70A01L219X", 0, "", true},
        {"ABC12", Yes, "PRIMA", false}, // confirmed malformed: name kept, never registered
    };
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    for (const auto &c : cases) {
        script.clear();
        // Clearing both the value and oldValue makes each case type its code into a box with
        // nothing to compare against.
        te->zbt(0)->setValue(QVariant());
        te->zbt(0)->oldValue = QVariant();
        te->zbt(1)->setValue("PRIMA");
        if (c.confirm)
            script.expect(c.confirm);
        type(te->zbt(0), c.code);
        EXPECT_EQ(te->zbt(1)->Text(), c.nameAfter) << qPrintable(c.code);
        EXPECT_TRUE(te->zbb(1)->Enabled()) << qPrintable(c.code);
        // A code unknown to the registry empties the name, so one is typed to let the save go
        // through and register the firm.
        if (c.nameAfter.isEmpty())
            type(te->zbt(1), "NUOVA DITTA");
        const QString name = te->zbt(1)->Text();
        click(te->zbb(1));
        EXPECT_EQ(ragSocOf(c.code).toString(), name) << qPrintable(c.code);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Ditte WHERE codFisc = ?", {c.code}).toLongLong(), c.registered ? 1 : 0)
            << qPrintable(c.code);
        // A new entry for the next case.
        click(te->zbb(2));
    }
    // The registry row of a known code is left as it was.
    EXPECT_EQ(db.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = '01234567890'").toString(), "REGISTRATA SPA");
    EXPECT_EQ(db.scalar("SELECT ragSoc FROM Ditte WHERE codFisc = 'RSSMRA70A01L219X'").toString(), "NUOVA DITTA");
    expectOnlyTeColumns();
}

TEST_F(TeSpTest, SavingWritesTheRowOnceAndTheRegistryOnce)
{
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    type(te->zbt(0), "RSSMRA70A01L219X");
    // Quote, percent and semicolon must reach the database verbatim.
    type(te->zbt(1), "ALFA 'S' %; SRL");
    click(te->zbb(1));
    shot(mdiClientArea(), QStringLiteral("te-sp-saved.png"));
    EXPECT_FALSE(te->zbb(1)->Enabled());
    EXPECT_EQ(teCount(), 1);
    const qint64 mrID = db.scalar("SELECT mrID FROM ModRif WHERE tipoMod = 3").toLongLong();
    EXPECT_EQ(db.scalar("SELECT rifID FROM ModRif WHERE mrID = ?", {mrID}).toLongLong(), rifID);
    EXPECT_EQ(ragSocOf("RSSMRA70A01L219X").toString(), "ALFA 'S' %; SRL");
    // The current key is "K" followed by the stored mrID. The new entry uses "K0".
    EXPECT_EQ(te->chiaveCorrente(), QStringLiteral("K%1").arg(mrID));
    ListView *lv = te->lv();
    ASSERT_EQ(lv->count(), 2);
    EXPECT_EQ(rowTexts(lv, 0), (QStringList{"1", "RSSMRA70A01L219X", "ALFA 'S' %; SRL"}));
    EXPECT_EQ(rowTexts(lv, 1), (QStringList{"*", "[Nuovo]", " "}));
    EXPECT_EQ(lv->selectedItem(), lv->item(0));

    // A later change of the name reaches the module, never the registry.
    type(te->zbt(1), "ALFA NUOVA");
    click(te->zbb(1));
    EXPECT_EQ(teCount(), 1);
    EXPECT_EQ(ragSocOf("RSSMRA70A01L219X").toString(), "ALFA NUOVA");
    // The registry row keeps the name given at the first save, and no second Ditte row appears.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Ditte").toLongLong(), 1);
    EXPECT_EQ(db.scalar("SELECT ragSoc FROM Ditte").toString(), "ALFA 'S' %; SRL");
    expectOnlyTeColumns();
}

// A saved module's code box stays enabled after its first save: a new code typed
// there must not drop the name changed meanwhile.
TEST_F(TeSpTest, NewCodeAfterAChangedSavedModuleAsksFirst)
{
    // Yes saves BETA and No drops it; both then move to the new entry holding the typed code.
    // Cancel stays on the saved module with its old code and the unsaved name BETA.
    const struct {
        int answer;
        QString ragSoc;   // stored for the first module afterwards
        QString codeBox;  // in the code box afterwards
        QString nameBox;
    } cases[] = {
        {Yes, "BETA", "RSSMRA70A01L219X", ""},
        {No, "ALFA", "RSSMRA70A01L219X", ""},
        {Cancel, "ALFA", "01234567890", "BETA"},
    };
    for (const auto &c : cases) {
        // Rows are removed and the module id is cleared so each case opens on an empty list and
        // the new entry.
        db.connection().execute("DELETE FROM ModRif");
        TE_SP::idModulo = 0;
        TE_SP *te = openTe();
        ASSERT_TRUE(te);
        type(te->zbt(0), "01234567890");
        type(te->zbt(1), "ALFA");
        click(te->zbb(1));
        ASSERT_EQ(teCount(), 1);
        type(te->zbt(1), "BETA");
        ASSERT_TRUE(te->zbb(1)->Enabled());
        script.clear();
        script.expect(c.answer);
        type(te->zbt(0), "RSSMRA70A01L219X");
        EXPECT_EQ(texts(), QStringList{Prompt}) << c.answer;
        EXPECT_EQ(ragSocOf("01234567890").toString(), c.ragSoc) << c.answer;
        EXPECT_EQ(teCount(), 1) << c.answer;
        EXPECT_EQ(te->zbt(0)->Text(), c.codeBox) << c.answer;
        EXPECT_EQ(te->zbt(1)->Text(), c.nameBox) << c.answer;
        // In every case the list holds one stored row plus the new entry, so no second module is
        // created by the typed code.
        EXPECT_EQ(te->lv()->count(), 2) << c.answer;
        if (c.answer == Cancel) {
            EXPECT_EQ(te->chiaveCorrente(), te->lv()->key(te->lv()->item(0)));
        } else {
            EXPECT_EQ(te->chiaveCorrente(), "K0");
            EXPECT_EQ(te->lv()->selectedItem(), te->lv()->item(1));
        }
        // The form is unloaded and events are settled before the next case reopens it.
        FormWindow::find(te)->unload(4);
        settle();
    }
}

TEST_F(TeSpTest, ListedCodeShowsItsRowAfterThePrompt)
{
    addTe("01234567890", "ALFA");
    addTe("RSSMRA70A01L219X", "BETA");
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    type(te->zbt(0), "RSSMRA70A01L219X");
    // Typing a code already listed selects that row and shows its stored name without any prompt.
    // Save then stays disabled.
    EXPECT_EQ(te->lv()->selectedItem(), te->lv()->item(1));
    EXPECT_EQ(te->zbt(1)->Text(), "BETA");
    EXPECT_FALSE(te->zbb(1)->Enabled());
    EXPECT_TRUE(texts().isEmpty());

    // With a name typed first, Yes stores a further module of that code.
    click(te->zbb(2));
    te->lv()->view()->setFocus(); // the empty code box refuses every exit that validates
    type(te->zbt(1), "GAMMA");
    // Yes stores GAMMA as a further module of that code, which makes two rows with it. The list
    // then shows the first stored row, ALFA.
    script.expect(Yes);
    type(te->zbt(0), "01234567890");
    EXPECT_EQ(texts(), QStringList{Prompt});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM ModRif WHERE codFisc = '01234567890'").toLongLong(), 2);
    EXPECT_EQ(te->lv()->selectedItem(), te->lv()->item(0));
    EXPECT_EQ(te->zbt(1)->Text(), "ALFA");
}

TEST_F(TeSpTest, MissingCodeOrNameIsAskedForWithFocusOnTheBox)
{
    addTe(QVariant(), "SENZA CODICE");
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    type(te->zbt(1), "SOLO NOME");
    // The single message expects just an acknowledgement. Save stops before any insert, so only
    // the existing row is counted.
    script.expect(1);
    click(te->zbb(1));
    EXPECT_EQ(texts(), QStringList{"Attenzione, Codice fiscale richiesto."});
    EXPECT_EQ(form->focusWidget(), te->zbt(0)->editBox());
    EXPECT_EQ(teCount(), 1);

    // A saved module without a code: only its name is asked for.
    script.clear();
    script.expect(No);
    // Leaving the new entry with "SOLO NOME" typed prompts first. No drops it and shows the stored
    // row.
    clickRow(te->lv(), 0);
    EXPECT_EQ(texts(), QStringList{Prompt});
    EXPECT_EQ(te->zbt(1)->Text(), "SENZA CODICE");
    script.clear();
    // The name is emptied and save enabled directly, and focus goes to the list first, so the name
    // box's own exit check cannot intercept before the save does.
    te->zbt(1)->setValue(QVariant());
    te->lv()->view()->setFocus();
    te->zbb(1)->setEnabled(true);
    script.expect(1);
    click(te->zbb(1));
    EXPECT_EQ(texts(), QStringList{"Attenzione, campo nome o ragione sociale richiesto."});
    EXPECT_EQ(form->focusWidget(), te->zbt(1)->editBox());
    // The refused save leaves the stored name unchanged.
    EXPECT_EQ(db.scalar("SELECT ragSoc FROM ModRif").toString(), "SENZA CODICE");
}

TEST_F(TeSpTest, ClosingAsksOnlyForAChangedModule)
{
    const struct {
        QString name;
        QList<int> answers;
        bool closed;
        QString stored;
    } cases[] = {
        {"NUOVO", {Yes}, true, "NUOVO"},
        {"NUOVO", {No}, true, "ALFA"},
        {"NUOVO", {Cancel}, false, "ALFA"},
        {"", {Yes, 1}, false, "ALFA"}, // the save asks for the name: the form stays
    };
    for (const auto &c : cases) {
        db.connection().execute("DELETE FROM ModRif");
        addTe("01234567890", "ALFA");
        TE_SP::idModulo = 0;
        TE_SP *te = openTe();
        ASSERT_TRUE(te);
        clickRow(te->lv(), 0);
        if (c.name.isEmpty()) {
            te->zbt(1)->setValue(QVariant());
            te->zbb(1)->setEnabled(true);
        } else {
            type(te->zbt(1), c.name);
        }
        script.clear();
        for (int a : c.answers)
            script.expect(a);
        // The guarded pointer becomes null once the form is destroyed, which is how a completed
        // close is detected.
        QPointer<TE_SP> alive(te);
        click(te->zbb(4));
        settle();
        EXPECT_EQ(texts().value(0), Prompt);
        EXPECT_EQ(alive.isNull(), c.closed) << qPrintable(c.name) << c.answers.first();
        EXPECT_EQ(db.scalar("SELECT ragSoc FROM ModRif").toString(), c.stored) << c.answers.first();
        if (c.closed) {
            // After a close, no module is marked open and the card is enabled again.
            EXPECT_EQ(moduloAperto, 0);
            EXPECT_TRUE(card->isEnabled());
        } else {
            FormWindow::find(te)->unload(4);
            settle();
        }
    }
    // Unchanged: no question; a menu switch asks nothing either.
    script.clear();
    // An unchanged module closes without any question. A form switch with a changed name asks
    // nothing either, and the message list stays empty.
    TE_SP *te = openTe();
    click(te->zbb(4));
    settle();
    te = openTe();
    type(te->zbt(1), "CAMBIATO");
    cambiaForm(FormId::Logo);
    settle();
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(TeSpTest, DeletingRenumbersAndShowsTheRowInItsPlace)
{
    for (const char *name : {"UNO", "DUE", "TRE"})
        addTe(QString(name).leftJustified(11, 'X'), name);
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    clickRow(te->lv(), 1);
    type(te->zbt(1), "DUE CAMBIATO");
    script.expect(Yes);
    click(te->zbb(3));
    // Deletion asks only for confirmation, not about the changed name. The row below moves into
    // the deleted row's place and takes its number 2.
    EXPECT_EQ(texts(), QStringList{"Elimino modulo selezionato\nsei sicuro?"});
    ListView *lv = te->lv();
    ASSERT_EQ(lv->count(), 3);
    EXPECT_EQ(rowTexts(lv, 1), (QStringList{"2", "TREXXXXXXXX", "TRE"}));
    EXPECT_EQ(te->zbt(1)->Text(), "TRE");
    EXPECT_EQ(teCount(), 2);
    script.clear();
    script.expect(Yes);
    click(te->zbb(3));
    // Deleting the last stored row leaves the new entry selected in its place.
    EXPECT_EQ(lv->selectedItem(), lv->item(1));
    EXPECT_EQ(te->chiaveCorrente(), "K0");
    EXPECT_EQ(rowTexts(lv, 1), (QStringList{"*", "[Nuovo]", " "}));
}

// "Elimina modulo" checks the box being left: a name emptied stops it.
TEST_F(TeSpTest, DeleteValidatesTheBoxBeingLeft)
{
    addTe("01234567890", "ALFA");
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    // The name's text is selected and then deleted while its box keeps the focus. The delete
    // button is clicked through the window so the box being left is validated first.
    selectFirstRowText(te->lv(), te->zbt(1));
    QTest::keyClick(te->zbt(1)->editBox(), Qt::Key_Delete);
    script.clear();
    script.expect(1);
    windowClick(te->zbb(3));
    settle();
    EXPECT_EQ(texts(), QStringList{"Attenzione, campo nome o ragione sociale richiesto."});
    EXPECT_EQ(form->focusWidget(), te->zbt(1)->editBox());
    EXPECT_EQ(teCount(), 1);
}

TEST_F(TeSpTest, ArrowKeysShowRowsThroughThePrompt)
{
    addTe("01234567890", "ALFA");
    addTe("RSSMRA70A01L219X", "BETA");
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    ListView *lv = te->lv();
    clickRow(lv, 0);
    type(te->zbt(1), "ALFA DUE");
    // Cancel keeps row 0 selected with the typed name. No drops the change and moves down, leaving
    // ALFA stored.
    script.expect(Cancel);
    lv->view()->setFocus();
    QTest::keyClick(lv->view(), Qt::Key_Down);
    settle();
    EXPECT_EQ(texts(), QStringList{Prompt});
    EXPECT_EQ(lv->selectedItem(), lv->item(0));
    EXPECT_EQ(te->zbt(1)->Text(), "ALFA DUE");
    script.clear();
    script.expect(No);
    activate(lv);
    lv->view()->setFocus();
    QTest::keyClick(lv->view(), Qt::Key_Down);
    settle();
    EXPECT_EQ(te->zbt(1)->Text(), "BETA");
    EXPECT_EQ(ragSocOf("01234567890").toString(), "ALFA");
}

TEST_F(TeSpTest, ReopeningShowsTheModuleShownLastOnItsCardOnly)
{
    addTe("01234567890", "ALFA");
    const qint64 second = addTe("RSSMRA70A01L219X", "BETA");
    const qint64 elsewhere = addTe("01234567890", "ALTRA SCHEDA", addCard("160104"));
    TE_SP *te = openTe();
    clickRow(te->lv(), 1);
    // Showing a row records its module id in TE_SP::idModulo, and the next openTe reopens on that
    // row.
    EXPECT_EQ(TE_SP::idModulo, second);
    close(te->zbb(4));
    te = openTe();
    ASSERT_TRUE(te);
    EXPECT_EQ(te->lv()->selectedItem(), te->lv()->item(1));
    EXPECT_EQ(te->zbt(1)->Text(), "BETA");
    close(te->zbb(4));
    // The module shown last belongs to another card: the new entry.
    TE_SP::idModulo = int(elsewhere);
    te = openTe();
    ASSERT_TRUE(te);
    EXPECT_EQ(te->chiaveCorrente(), "K0");
    EXPECT_EQ(te->lv()->count(), 3);
}

TEST_F(TeSpTest, RefusedInsertLeavesListButtonAndTableAsTheyWere)
{
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    // Inserts into ModRif now fail. The error is shown and nothing reaches ModRif or Ditte; the
    // list, key and enabled save button stay as they were, so the save can be retried.
    refuseInserts("ModRif");
    type(te->zbt(0), "RSSMRA70A01L219X");
    type(te->zbt(1), "ALFA");
    script.expect(1);
    click(te->zbb(1));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.contains("rifiutato")) << qPrintable(script.shown()[0].text);
    EXPECT_EQ(teCount(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Ditte").toLongLong(), 0);
    EXPECT_EQ(te->lv()->count(), 1);
    EXPECT_EQ(te->chiaveCorrente(), "K0");
    EXPECT_TRUE(te->zbb(1)->Enabled());
}

// The registry button: the picked code is taken unchecked (typed, the second
// one would ask for confirmation), the name comes from the registry and the focus
// goes to the name; a cancel leaves the entry alone with the focus on the code.
TEST_F(TeSpTest, RegistryPickTakesCodeAndNameWithoutCheckingTheCode)
{
    db.insert("Ditte", {{"codFisc", "01234567890"}, {"ragSoc", "REGISTRATA SPA"}});
    // This code would ask for confirmation if typed. Picked from the registry, it shows no
    // message.
    db.insert("Ditte", {{"codFisc", "1234567890ABCDEF"}, {"ragSoc", "MALFORMATA SRL"}});
    const struct {
        QString code;
        QString name;
    } cases[] = {{"01234567890", "REGISTRATA SPA"}, {"1234567890ABCDEF", "MALFORMATA SRL"}};
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        script.clear();
        ASSERT_TRUE(pickFromRegistry(te, c.code));
        EXPECT_TRUE(texts().isEmpty());
        EXPECT_EQ(te->zbt(0)->Text(), c.code);
        EXPECT_EQ(te->zbt(1)->Text(), c.name);
        EXPECT_EQ(form->focusWidget(), te->zbt(1)->editBox());
        EXPECT_EQ(te->chiaveCorrente(), "K0");
        EXPECT_TRUE(te->zbb(1)->Enabled());
        click(te->zbb(1));
        EXPECT_TRUE(texts().isEmpty());
        EXPECT_EQ(ragSocOf(c.code).toString(), c.name);
        click(te->zbb(2));
    }
    // Two modules are stored, and the registry still has only its two rows, since picked firms are
    // not added again.
    EXPECT_EQ(teCount(), 2);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Ditte").toLongLong(), 2);
    expectOnlyTeColumns();

    // Cancelled: nothing changes, the focus is back on the code box.
    ASSERT_EQ(te->chiaveCorrente(), "K0");
    script.clear();
    ASSERT_TRUE(pickFromRegistry(te, QString()));
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(te->zbt(0)->isEmpty());
    EXPECT_TRUE(te->zbt(1)->isEmpty());
    EXPECT_FALSE(te->zbb(1)->Enabled());
    EXPECT_EQ(form->focusWidget(), te->zbt(0)->editBox());
    // Two saved rows plus the new entry.
    EXPECT_EQ(te->lv()->count(), 3);
}

// The list and "Chiudi" ask for a name still being typed; No drops it.
TEST_F(TeSpTest, ListAndCloseAskForANameNotYetLeft)
{
    // The same unsaved name is left once by choosing another row and once by closing. Both must
    // prompt once and drop the name on No.
    enum Move { OtherRow, Close };
    for (Move move : {OtherRow, Close}) {
        SCOPED_TRACE(int(move));
        db.connection().execute("DELETE FROM ModRif");
        addTe("01234567890", "ALFA");
        addTe("RSSMRA70A01L219X", "BETA");
        TE_SP::idModulo = 0;
        TE_SP *te = openTe();
        ASSERT_TRUE(te);
        // Text is typed into the name box without leaving it, so the change is still pending when
        // the move happens.
        selectFirstRowText(te->lv(), te->zbt(1));
        QTest::keyClicks(te->zbt(1)->editBox(), "NON LASCIATO");
        settle();
        script.clear();
        script.expect(ui::IdNo);
        QPointer<TE_SP> alive(te);
        if (move == OtherRow) {
            clickRow(te->lv(), 1);
            EXPECT_EQ(te->zbt(1)->Text(), "BETA");
            EXPECT_FALSE(te->zbb(1)->Enabled());
            FormWindow::find(te)->unload(4);
        } else {
            close(te->zbb(4));
        }
        settle();
        EXPECT_TRUE(alive.isNull());
        EXPECT_EQ(texts(), QStringList{QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?")});
        EXPECT_EQ(ragSocOf("01234567890").toString(), "ALFA");
    }
}

// Past the rows that fit, the name column gives up the scroll bar's width; a
// delete that lets every row fit gives it back.
TEST_F(TeSpTest, NameColumnMakesRoomForTheScrollBar)
{
    TE_SP *te = openTe();
    ASSERT_TRUE(te);
    // Rows that fit without a scroll bar. fit - 1 stored rows plus the new entry fill exactly that
    // many; for fit 10, nine are added.
    const int fit = te->righeVisibili();
    ASSERT_GT(fit, 1);
    FormWindow::find(te)->unload(4);
    settle();
    for (int i = 1; i < fit; ++i)
        addTe(QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')), QStringLiteral("DITTA %1").arg(i));
    te = openTe();
    ASSERT_TRUE(te);
    QTreeWidget *view = te->lv()->view();
    ASSERT_EQ(te->lv()->count(), fit);
    const int wide = view->columnWidth(1);
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    type(te->zbt(0), "RSSMRA70A01L219X");
    type(te->zbt(1), "UNA DI PIU");
    click(te->zbb(1));
    ASSERT_EQ(te->lv()->count(), fit + 1);
    // One more saved row brings the scroll bar, and the name column narrows by its extent.
    // Deleting that row restores the width.
    EXPECT_EQ(view->columnWidth(1), wide - bar);
    script.expect(Yes);
    click(te->zbb(3));
    ASSERT_EQ(te->lv()->count(), fit);
    EXPECT_EQ(view->columnWidth(1), wide);
}

} // namespace
