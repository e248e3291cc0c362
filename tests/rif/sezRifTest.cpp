#include "RifFixture.h"

#include "controls/Label/Label.h"
#include "controls/tbButton/tbButton.h"
#include "controls/ListView/ListView.h"
#include "platform/db/Connection.h"
#include "registry/PickFrame.h"
#include "registry/listRif.h"
#include "support/DeclarationBuilder.h"

#include <QScrollBar>


namespace {

const QString Modified = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
const QString Required = QStringLiteral("Attenzione, codice rifiuto obbligatorio.");
const QString Empty = QStringLiteral("Attenzione, nessuna quantità inserita, salvo lo stesso la scheda?");
const QString Exists = QStringLiteral("Attenzione, scheda rifiuto già presente,\nvuoi inserirne una nuova?");

const char *const QuantityColumns[] = {"qtaProd", "qtaTerzi", "qtaFuori", "qtaTras",
                                       "qtaCons", "qtaGiac",  "qtaRec",   "qtaSmalt"};

using SezRifTest = RifFixture;

// Every card's qtaProd put back to `raw`, and the card opened anew over the shown
// main window and home screen.
void reopenWithQuantity(RifFixture &f, qint64 raw)
{
    unloadAllForms();
    ASSERT_TRUE(f.db.connection().execute(QStringLiteral("UPDATE SezRif SET qtaProd = %1").arg(raw)));
    f.form->show();
    showForm(FormId::Logo);
    f.reopen();
}

// Card `id` opened anew, `typed` typed into its box zbt(`box`) and left there for
// the list of cards, which opens below it.
void typeThenOpenTheList(RifFixture &f, qint64 id, int box, const QString &typed, QPointer<listRif> &list)
{
    quvClass->RifID = int(id);
    ASSERT_NO_FATAL_FAILURE(reopenWithQuantity(f, 10000));
    ASSERT_TRUE(activate(f.form.get()));
    ASSERT_TRUE(f.card->zbt(box)->SetFocus());
    f.card->zbt(box)->SelectAll();
    QTest::keyClicks(f.card->zbt(box)->editBox(), typed);
    windowClick(f.card->zbb(0));
    settle();
    list = f.form->findChild<listRif *>();
    ASSERT_TRUE(list);
    ASSERT_FALSE(f.card->isEnabled());
}

TEST_F(SezRifTest, OpeningPositionsOnTheHandedOverCardOrTheLast)
{
    const qint64 other = db.addDeclaration({{"codFisc", "00743110157"}});
    const qint64 elsewhere = addCard(QStringLiteral("010101"), {}, other);
    const qint64 a = addCard(QStringLiteral("160104"));
    const qint64 b = addCard(QStringLiteral("010101"));
    const qint64 c = addCard(QStringLiteral("010304"));
    // Rows in code order: b (010101), c (010304), a (160104).
    const struct
    {
        const char *name;
        qint64 rifID;
        qint64 shown;
        QString nav;
    } cases[] = {
        {"its own card", c, c, QStringLiteral("Scheda RIF 2 di 3")},
        {"none", 0, a, QStringLiteral("Scheda RIF 3 di 3")},
        {"a card of another declaration", elsewhere, a, QStringLiteral("Scheda RIF 3 di 3")},
    };
    ASSERT_TRUE(open());
    quvClass->Utente = QStringLiteral("Studio");
    quvClass->Sa1ID = int(saID);
    form->abilitaMenu();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        quvClass->RifID = int(k.rifID);
        reopen();
        EXPECT_EQ(formAttivo, FormId::RIF);
        EXPECT_EQ(card->idScheda(), k.shown);
        EXPECT_EQ(quvClass->RifID, k.shown);
        EXPECT_EQ(navText(), k.nav);
        EXPECT_EQ(card->windowTitle(), QStringLiteral("Scheda RIF - Rifiuti Speciali"));
        unloadAllForms();
        showForm(FormId::Logo);
    }
    Q_UNUSED(b);
}

TEST_F(SezRifTest, ADeclarationWithoutCardsOpensOnANewCardWithoutCode)
{
    registerModules({80});
    openCard();
    EXPECT_EQ(navText(), QStringLiteral("Nuova scheda RIF"));
    EXPECT_EQ(card->idScheda(), 0);
    EXPECT_TRUE(card->zbt(0)->isEmpty());
    for (int button : {3, 4, 5, 6, 10, 7, 9})
        EXPECT_FALSE(card->zbb(button)->isEnabled()) << button;
    EXPECT_TRUE(card->zbb(8)->isEnabled());
    press(0);
    EXPECT_EQ(openModules(), 0);
    EXPECT_EQ(moduloAperto, 0);
}

// The enabled buttons over the card's four states.
TEST_F(SezRifTest, ButtonsFollowTheStateOfTheCard)
{
    addCard(QStringLiteral("010101"));
    openCard();
    struct State
    {
        const char *name;
        std::function<void()> reach;
        bool modules, mg, save, nuova, elimina;
    } states[] = {
        {"saved, unchanged", [] {}, true, true, false, true, true},
        {"saved, changed", [this] { type(card->zbt(3), QStringLiteral("2")); }, true, true, true, true, true},
        {"new without code",
         [this] {
             script.expect(ui::IdNo);
             press(8);
         },
         false, false, false, true, false},
        {"new with a valid code", [this] { type(card->zbt(0), QStringLiteral("160104")); }, false, true, false, true,
         false},
    };
    for (const State &s : states) {
        SCOPED_TRACE(s.name);
        s.reach();
        for (int button : {3, 4, 5, 10})
            EXPECT_EQ(card->zbb(button)->isEnabled(), s.modules) << button;
        EXPECT_EQ(card->zbb(6)->isEnabled(), s.mg);
        EXPECT_EQ(card->zbb(7)->isEnabled(), s.save);
        EXPECT_EQ(card->zbb(8)->isEnabled(), s.nuova);
        EXPECT_EQ(card->zbb(9)->isEnabled(), s.elimina);
    }
    EXPECT_EQ(texts(), QStringList{Modified});
    // A new card with a code is changed only by a quantity or a unit.
    type(card->zbt(4), QStringLiteral("1"));
    EXPECT_TRUE(card->zbb(7)->isEnabled());
}

TEST_F(SezRifTest, TheBottomStripSpreadsItsButtonsOverTheWidth)
{
    // G = (W - 2L - 4B) rounded, divided by 3 without remainder.
    const struct
    {
        double w;
        int l, b, close;
        StripLayout expected;
    } cases[] = {
        {12900, 120, 2040, 2040, {120 + 2040 + 1500, 120 + 2 * (2040 + 1500), 12900 - 2040 - 120}},
        {16500.4, 120, 2040, 2040, {2160 + 2700, 120 + 2 * (2040 + 2700), 16500 - 2160}},
        {12901, 120, 2040, 2040, {2160 + 1500, 120 + 2 * 3540, 12901 - 2160}},
        // Narrower than the four buttons: G is negative, divided towards zero.
        {8000, 120, 2040, 1800, {2160 - 133, 120 + 2 * (2040 - 133), 8000 - 1920}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.w);
        const StripLayout s = stripLayout(c.w, c.l, c.b, c.close);
        EXPECT_EQ(s.nuova, c.expected.nuova);
        EXPECT_EQ(s.elimina, c.expected.elimina);
        EXPECT_EQ(s.chiudi, c.expected.chiudi);
    }

    // The card itself at two client widths.
    addCard(QStringLiteral("010101"));
    ASSERT_TRUE(open());
    quvClass->Utente = QStringLiteral("Studio");
    quvClass->Sa1ID = int(saID);
    form->abilitaMenu();
    for (int width : {1000, 1300}) {
        SCOPED_TRACE(width);
        form->resize(width, 760);
        settle();
        reopen();
        const int inner = card->width() * twipsPerPixelX;
        const StripLayout s = stripLayout(inner, card->zbb(7)->Left(), card->zbb(7)->Width(), card->zbb(2)->Width());
        EXPECT_EQ(card->zbb(8)->Left(), s.nuova);
        EXPECT_EQ(card->zbb(9)->Left(), s.elimina);
        EXPECT_EQ(card->zbb(2)->Left(), s.chiudi);
        EXPECT_EQ(card->zbl(1)->Width(), inner);
        EXPECT_EQ(card->nav()->Left() + card->nav()->Width(), inner - 4 * twipsPerPixelX);
        EXPECT_EQ(FormWindow::find(card)->geometry(), QRect(QPoint(0, 0), mdiClientSize()));
        unloadAllForms();
        showForm(FormId::Logo);
    }
}

// In a window smaller than the card, the card keeps its design size and the client
// area scrolls: a control that takes the focus comes into view, and "Chiudi" in the
// far corner takes a click.
TEST_F(SezRifTest, InAWindowSmallerThanTheCardTheAreaScrollsToEveryControl)
{
    const qint64 id = addCard(QStringLiteral("010101"));
    form->resize(640, 480);
    settle();
    openCard(int(id));
    settle();
    EXPECT_EQ(card->width() * twipsPerPixelX, 12900);
    EXPECT_EQ(card->height() * twipsPerPixelY, 6765);
    QMdiArea *area = mdiClientArea();
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    ASSERT_TRUE(area->horizontalScrollBar()->isVisible());
    auto shows = [area](QWidget *w) {
        return area->viewport()->rect().contains(QRect(w->mapTo(area->viewport(), QPoint(0, 0)), w->size()));
    };
    zebText *code = card->zbt(0);
    zebButton *chiudi = card->zbb(2);
    EXPECT_TRUE(shows(code));
    EXPECT_FALSE(shows(chiudi));
    chiudi->setFocus();
    EXPECT_TRUE(shows(chiudi));
    EXPECT_FALSE(shows(code));
    code->SetFocus();
    EXPECT_TRUE(shows(code));

    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
    ASSERT_TRUE(shows(chiudi));
    click(chiudi);
    settle();
    EXPECT_FALSE(form->findChild<CardBase *>());
}

TEST_F(SezRifTest, SavingWritesTheSixteenColumnsAndNeverTheCode)
{
    const qint64 existing = addCard(QStringLiteral("010101"), {{"qtaProd", qty(9)}, {"umiProd", 2}});
    openCard(int(existing));
    // A new card of another code: every box typed, units to "t".
    press(8);
    type(card->zbt(0), QStringLiteral("160104"));
    const QStringList typed = {QStringLiteral("1234,5"), QStringLiteral("0,1"), QStringLiteral("2"),
                               QStringLiteral("3,25"), QStringLiteral("0"), QStringLiteral("9999999,999"),
                               QStringLiteral("4"), QStringLiteral("5")};
    for (int i = 0; i < 8; ++i)
        type(card->zbt(2 + i), typed.at(i));
    card->kgt(0)->setValue(2);
    card->kgt(7)->setValue(2);
    press(7);
    const qint64 added = card->idScheda();
    ASSERT_NE(added, 0);
    EXPECT_EQ(navText(), QStringLiteral("Scheda RIF 2 di 2"));
    EXPECT_EQ(quvClass->RifID, added);
    EXPECT_EQ(column(added, QStringLiteral("saID")).toLongLong(), saID);
    EXPECT_EQ(column(added, QStringLiteral("rifCod")).toString(), QStringLiteral("160104"));
    const qint64 raws[] = {12345000, 1000, 20000, 32500, 0, 99999999990, 40000, 50000};
    const int units[] = {2, 1, 1, 1, 1, 1, 1, 2};
    for (int i = 0; i < 8; ++i) {
        const QString q = QLatin1String(QuantityColumns[i]);
        EXPECT_EQ(raw(added, q), raws[i]) << QuantityColumns[i];
        EXPECT_EQ(column(added, QStringLiteral("umi") + q.mid(3)).toInt(), units[i]) << QuantityColumns[i];
    }
    EXPECT_FALSE(card->zbb(7)->isEnabled());
    EXPECT_TRUE(card->zbb(9)->isEnabled());

    // An update rewrites all sixteen columns, never the code: the code changed under
    // the card stays, and so does the card's row otherwise.
    ASSERT_TRUE(db.connection().execute(QStringLiteral("UPDATE SezRif SET rifCod = '010304' WHERE rifID = ?"), {added}));
    type(card->zbt(2), QStringLiteral("7"));
    press(7);
    EXPECT_EQ(raw(added, QStringLiteral("qtaProd")), 70000);
    EXPECT_EQ(column(added, QStringLiteral("umiProd")).toInt(), 2);
    EXPECT_EQ(raw(added, QStringLiteral("qtaGiac")), 99999999990);
    EXPECT_EQ(column(added, QStringLiteral("umiSmalt")).toInt(), 2);
    EXPECT_EQ(column(added, QStringLiteral("rifCod")).toString(), QStringLiteral("010304"));
    EXPECT_EQ(raw(existing, QStringLiteral("qtaProd")), 90000);

    // A quantity changed under the card is not written over: the save is refused.
    ASSERT_TRUE(db.connection().execute(QStringLiteral("UPDATE SezRif SET qtaGiac = 1, umiSmalt = 1 WHERE rifID = ?"),
                                        {added}));
    type(card->zbt(2), QStringLiteral("8"));
    script.expect(ui::IdOk);
    press(7);
    expectRowChangedBox(QStringLiteral("Salvataggio scheda"));
    EXPECT_TRUE(card->zbb(7)->isEnabled());
    EXPECT_EQ(raw(added, QStringLiteral("qtaProd")), 70000);
    EXPECT_EQ(raw(added, QStringLiteral("qtaGiac")), 1);
    EXPECT_EQ(column(added, QStringLiteral("umiSmalt")).toInt(), 1);
}

// A quantity column gone from the file under the program: the save says that the
// file is damaged or replaced and writes nothing.
TEST_F(SezRifTest, ASaveWhoseColumnWentMissingWritesNothing)
{
    const qint64 id = addCard(QStringLiteral("010101"), {{"qtaProd", qty(9)}, {"umiProd", 2}});
    ASSERT_TRUE(db.connection().execute(QStringLiteral("ALTER TABLE SezRif DROP COLUMN qtaGiac")));
    openCard(int(id));
    type(card->zbt(2), QStringLiteral("7"));
    script.expect(ui::IdOk);
    press(7);
    expectReplacedFileBox(QStringLiteral("Salvataggio scheda"));
    EXPECT_EQ(raw(id, QStringLiteral("qtaProd")), 90000);
    EXPECT_TRUE(card->zbb(7)->isEnabled());
}

// Another copy of the database, at the file's change counter and size, put over the
// file in place between two saves of a card: the second save says that the file is
// damaged or replaced and writes nothing into it; the next one finds the card's row
// other than read and writes nothing either; the card read again saves into the
// file as it is.
TEST_F(SezRifTest, ASaveAfterAnotherCopyWasPutOverTheFileWritesNothingIntoIt)
{
    const qint64 id = addCard(QStringLiteral("010101"), {{"qtaProd", qty(9)}, {"umiProd", 2}});
    openCard(int(id));
    const QByteArray sibling = sameCounterSibling(db.path(), [this] {
        type(card->zbt(2), QStringLiteral("7"));
        press(7);
    });
    ASSERT_FALSE(sibling.isEmpty());
    ASSERT_TRUE(script.shown().isEmpty());
    waitForFileClock(db.path());
    ASSERT_TRUE(overwriteInPlace(db.path(), sibling));

    type(card->zbt(2), QStringLiteral("6"));
    script.expect(ui::IdOk);
    press(7);
    expectReplacedFileBox(QStringLiteral("Salvataggio scheda"));
    EXPECT_TRUE(readFileBytes(db.path()) == sibling);
    EXPECT_EQ(integrityCheck(db.path()), "ok");

    script.clear();
    script.expect(ui::IdOk);
    press(7);
    expectRowChangedBox(QStringLiteral("Salvataggio scheda"));
    EXPECT_TRUE(readFileBytes(db.path()) == sibling);

    closeEveryForm();
    reopen();
    EXPECT_EQ(card->zbt(2)->Value().toDouble(), 9.0);
    type(card->zbt(2), QStringLiteral("6"));
    press(7);
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(raw(id, QStringLiteral("qtaProd")), 60000);
    EXPECT_EQ(integrityCheck(db.path()), "ok");
}

TEST_F(SezRifTest, TypedCodesAreCheckedWithTheirMessages)
{
    const qint64 shown = addCard(QStringLiteral("010101"), {{"qtaProd", qty(3)}});
    openCard(int(shown));
    // Digits only, six at most.
    card->zbt(0)->SetFocus();
    card->zbt(0)->SelectAll();
    QTest::keyClicks(card->zbt(0)->editBox(), QStringLiteral("16a01-0456"));
    EXPECT_EQ(card->zbt(0)->Text(), QStringLiteral("160104"));

    const struct
    {
        const char *name;
        int filter;
        QString code;
        QString message; // empty: none
        bool staysOnCode;
        qint64 idAfter;
        QString description;
    } cases[] = {
        {"the code already shown", 0, QStringLiteral("010101"), {}, false, shown,
         QStringLiteral("rifiuti da estrazione di minerali metalliferi")},
        {"empty", 0, QString(), Required, true, shown, QStringLiteral("rifiuti da estrazione di minerali metalliferi")},
        {"not in Rifiuti", 0, QStringLiteral("999999"), QStringLiteral("Attenzione, codice rifiuto non trovato: 999999"),
         true, 0, QString()},
        {"a sub-chapter at filter 0", 0, QStringLiteral("010100"),
         QStringLiteral("Attenzione, codice rifiuto non selezionabile: 010100"), true, 0, QString()},
        {"a chapter at filter 2", 2, QStringLiteral("160000"),
         QStringLiteral("Attenzione, codice rifiuto non selezionabile: 160000"), true, 0, QString()},
        {"a sub-chapter at filter 2", 2, QStringLiteral("160100"), {}, false, 0,
         QStringLiteral("veicoli fuori uso appartenenti a diversi modi di trasporto")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        unloadAllForms();
        showForm(FormId::Logo);
        quvClass->RifID = int(shown);
        reopen();
        filtroRifiuto = c.filter;
        script.clear();
        const bool refused = c.idAfter == 0 && !c.message.isEmpty();
        if (refused) // a changed card: dropped without a prompt
            type(card->zbt(2), QStringLiteral("8"));
        if (!c.message.isEmpty())
            script.expect(ui::IdOk);
        type(card->zbt(0), c.code);
        EXPECT_EQ(texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(card->zbt(0)->editBox()->hasFocus(), c.staysOnCode);
        EXPECT_EQ(card->idScheda(), c.idAfter);
        EXPECT_EQ(card->zbt(0)->Text(), c.code);
        EXPECT_EQ(card->zbt(1)->Text(), c.description);
        if (refused) {
            EXPECT_EQ(card->zbt(2)->Value().toDouble(), 0.0);
            EXPECT_FALSE(card->modified());
        }
    }
    filtroRifiuto = 0;
    EXPECT_EQ(raw(shown, QStringLiteral("qtaProd")), 30000);
}

TEST_F(SezRifTest, TheCodeOfAnExistingCardAsksWhetherToAddAnother)
{
    const qint64 a = addCard(QStringLiteral("010101"));
    const qint64 b = addCard(QStringLiteral("160104"));
    addCard(QStringLiteral("010101"));
    openCard(int(b));
    // No: the first card of that code in the navigator's order.
    script.expect(ui::IdNo);
    type(card->zbt(0), QStringLiteral("010101"));
    EXPECT_EQ(texts(), QStringList{Exists});
    EXPECT_EQ(card->idScheda(), a);
    EXPECT_EQ(navText(), QStringLiteral("Scheda RIF 1 di 3"));
    // Yes: a further card of the same code, appended last when saved.
    script.expect(ui::IdYes);
    type(card->zbt(0), QStringLiteral("160104"));
    EXPECT_EQ(card->idScheda(), 0);
    EXPECT_EQ(navText(), QStringLiteral("Nuova scheda RIF"));
    type(card->zbt(2), QStringLiteral("1"));
    press(7);
    EXPECT_EQ(navText(), QStringLiteral("Scheda RIF 4 di 4"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SezRif WHERE rifCod = '160104'")).toInt(), 2);
}

TEST_F(SezRifTest, ACancelledPromptPutsThePreviousCodeBack)
{
    const qint64 a = addCard(QStringLiteral("010101"), {{"qtaProd", qty(1)}});
    openCard(int(a));
    type(card->zbt(2), QStringLiteral("5"));
    script.expect(ui::IdCancel);
    type(card->zbt(0), QStringLiteral("160104"));
    EXPECT_EQ(texts(), QStringList{Modified});
    EXPECT_EQ(card->zbt(0)->Text(), QStringLiteral("010101"));
    EXPECT_TRUE(card->zbt(0)->editBox()->hasFocus());
    EXPECT_EQ(card->idScheda(), a);
    EXPECT_TRUE(card->modified());
    EXPECT_EQ(card->zbt(2)->Value().toDouble(), 5.0);
}

TEST_F(SezRifTest, DeletingMovesToTheNeighbourAndTakesTheModulesAlong)
{
    fx::Declaration d;
    fx::Module mg{fx::MG, fx::Fields().qty("qtaMod", 1, fx::T), {fx::operationRow(1, "R1", 1)}};
    fx::Module rt{fx::RT, fx::Fields().set("codFisc", "00743110157"), {}};
    d.rif = {{"010101", fx::Fields().qty("qtaProd", 1), {mg, rt}},
             {"010304", fx::Fields().qty("qtaProd", 2), {}},
             {"160104", fx::Fields().qty("qtaProd", 3), {rt}}};
    fx::Written w;
    QString error;
    ASSERT_TRUE(fx::addDeclaration(db.connection(), d, &w, &error)) << error.toStdString();
    saID = w.saID;
    const qint64 first = w.rifIDs.at(0), middle = w.rifIDs.at(1), last = w.rifIDs.at(2);
    const struct
    {
        const char *name;
        qint64 shown;
        qint64 after; // 0: a new empty card
        QString nav;
    } cases[] = {
        {"the last card", last, middle, QStringLiteral("Scheda RIF 2 di 2")},
        {"the first card", first, middle, QStringLiteral("Scheda RIF 1 di 1")},
        {"the only card", middle, 0, QStringLiteral("Nuova scheda RIF")},
    };
    openCard(int(last));
    const QString confirm = QStringLiteral("Elimino scheda RIF e relativi moduli,\nsei sicuro?");
    // No leaves the card.
    script.expect(ui::IdNo);
    press(9);
    EXPECT_EQ(db.count(QStringLiteral("SezRif")), 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (card->idScheda() != c.shown) {
            modalClass->Key = int(c.shown);
            card->posizionaScheda();
        }
        ASSERT_EQ(card->idScheda(), c.shown);
        script.expect(ui::IdYes);
        press(9);
        EXPECT_EQ(texts().last(), confirm);
        EXPECT_EQ(card->idScheda(), c.after);
        EXPECT_EQ(navText(), c.nav);
        EXPECT_EQ(column(c.shown, QStringLiteral("COUNT(*)")).toInt(), 0);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM ModRif WHERE rifID = ?"), {c.shown}).toInt(), 0);
    }
    EXPECT_EQ(db.count(QStringLiteral("ModRif")), 0);
    EXPECT_EQ(db.count(QStringLiteral("RecRif")), 0);
    EXPECT_TRUE(card->zbt(0)->isEmpty());
    EXPECT_TRUE(card->zbt(0)->editBox()->hasFocus());
}

TEST_F(SezRifTest, ClosingAsksOnlyForAChangedCardAndLeavesTheCardInTheSettings)
{
    const qint64 a = addCard(QStringLiteral("010101"));
    const qint64 b = addCard(QStringLiteral("160104"));
    openCard(int(a));
    type(card->zbt(2), QStringLiteral("4"));
    script.expect(ui::IdCancel);
    press(2);
    EXPECT_TRUE(card);
    EXPECT_EQ(texts(), QStringList{Modified});
    script.expect(ui::IdYes);
    press(2);
    EXPECT_FALSE(card);
    EXPECT_EQ(raw(a, QStringLiteral("qtaProd")), 40000);
    EXPECT_EQ(quvClass->RifID, a);
    EXPECT_EQ(formAttivo, FormId::Logo);

    // A new card being prepared leaves 0: the next opening shows the last card.
    reopen();
    press(8);
    press(2);
    EXPECT_EQ(quvClass->RifID, 0);
    reopen();
    EXPECT_EQ(card->idScheda(), b);
}

// SA1 chosen from the menu over a changed card asks the card's question; the
// program's own switches (cambiaForm alone) still close it silently.
TEST_F(SezRifTest, AMenuSwitchAsksTheChangedCardsQuestion)
{
    const struct
    {
        int answer;
        bool cardStays;
        qint64 stored; // qtaProd afterwards
    } cases[] = {
        {ui::IdYes, false, 40000},
        {ui::IdNo, false, 10000},
        {ui::IdCancel, true, 10000},
    };
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i)
        ids << addCard(QStringLiteral("010101"), {{"qtaProd", 10000}});
    openCard(int(ids[0]));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        const qint64 a = ids.takeFirst();
        if (!card || card->idScheda() != a) {
            quvClass->RifID = int(a);
            reopen();
        }
        ASSERT_EQ(card->idScheda(), a);
        type(card->zbt(2), QStringLiteral("4"));
        script.expect(c.answer);
        form->item(QStringLiteral("sms"), 0)->trigger();
        settle();
        EXPECT_EQ(texts(), QStringList{Modified});
        EXPECT_EQ(bool(card), c.cardStays);
        EXPECT_EQ(formAttivo, c.cardStays ? FormId::RIF : FormId::SA1);
        EXPECT_EQ(raw(a, QStringLiteral("qtaProd")), c.stored);
        if (card) {
            EXPECT_EQ(card->zbt(2)->Text(), QStringLiteral("4,000"));
        }
        recorded.expectAllAnswered();
        script.clear();
        unloadAllForms();
        showForm(FormId::Logo);
    }
    // The program's own switch asks nothing.
    reopen();
    type(card->zbt(2), QStringLiteral("7"));
    EXPECT_TRUE(cambiaForm(FormId::SA1));
    EXPECT_FALSE(card);
    EXPECT_TRUE(script.shown().isEmpty());
}

// Closing the program asks the changed card's question: Yes saves, No drops, and
// Cancel or a refused save keeps the program and the card open.
TEST_F(SezRifTest, ClosingTheProgramAsksTheChangedCardsQuestion)
{
    const struct
    {
        const char *name;
        QString typed; // into zbt(2), left with Tab
        QList<int> answers;
        QStringList asked;
        bool closes;
        qint64 stored; // qtaProd afterwards
    } cases[] = {
        {"Yes saves", QStringLiteral("4"), {ui::IdYes}, {Modified}, true, 40000},
        {"No drops", QStringLiteral("4"), {ui::IdNo}, {Modified}, true, 10000},
        {"Cancel keeps", QStringLiteral("4"), {ui::IdCancel}, {Modified}, false, 10000},
        {"a refused save keeps", QStringLiteral("0"), {ui::IdYes, ui::IdNo}, {Modified, Empty}, false, 10000},
    };
    const qint64 id = addCard(QStringLiteral("010101"), {{"qtaProd", 10000}});
    openCard(int(id));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(reopenWithQuantity(*this, 10000));
        type(card->zbt(2), c.typed);
        for (int answer : c.answers)
            script.expect(answer);
        form->close();
        settle();
        EXPECT_EQ(texts(), c.asked);
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(bool(card), !c.closes);
        EXPECT_EQ(raw(id, QStringLiteral("qtaProd")), c.stored);
        if (card) {
            EXPECT_EQ(card->zbt(2)->Text(), c.typed + QStringLiteral(",000"));
        }
        recorded.expectAllAnswered();
        script.clear();
    }
}

// A value still being typed is taken before the card closes, as when the cursor
// leaves the box: a changed quantity makes the card ask, a refused code stops the
// switch or the closing with its message, a box only visited is not checked.
TEST_F(SezRifTest, AValueStillBeingTypedIsTakenBeforeTheCardCloses)
{
    // Five digits: a full code would move on by itself.
    const QString NotFound = QStringLiteral("Attenzione, codice rifiuto non trovato: 99999");
    const struct
    {
        const char *name;
        int box;
        QString typed; // empty: the cursor only enters the box
        bool closeProgram; // else a menu switch to SA1
        QStringList shown;
        bool closes;
        qint64 stored;
    } cases[] = {
        {"quantity, menu switch", 2, QStringLiteral("10"), false, {Modified}, true, 100000},
        {"quantity, closing the program", 2, QStringLiteral("10"), true, {Modified}, true, 100000},
        {"quantity only visited, menu switch", 2, QString(), false, {}, true, 10000},
        {"unknown code, menu switch", 0, QStringLiteral("99999"), false, {NotFound}, false, 10000},
        {"unknown code, closing the program", 0, QStringLiteral("99999"), true, {NotFound}, false, 10000},
    };
    const qint64 id = addCard(QStringLiteral("010101"), {{"qtaProd", 10000}});
    openCard(int(id));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(reopenWithQuantity(*this, 10000));
        zebText *box = card->zbt(c.box);
        ASSERT_TRUE(box->SetFocus());
        box->SelectAll();
        QTest::keyClicks(box->editBox(), c.typed);
        for (int i = 0; i < c.shown.size(); ++i)
            script.expect(c.shown[i] == Modified ? ui::IdYes : ui::IdOk);
        if (c.closeProgram)
            form->close();
        else
            chooseFromMenu(QStringLiteral("mmSchede"), form->item(QStringLiteral("sms"), 0));
        settle();
        EXPECT_EQ(texts(), c.shown);
        EXPECT_EQ(bool(card), !c.closes);
        EXPECT_EQ(form->isVisible(), !(c.closes && c.closeProgram));
        if (c.closes && !c.closeProgram) {
            EXPECT_EQ(formAttivo, FormId::SA1);
        }
        if (card) {
            EXPECT_TRUE(box->editBox()->hasFocus());
        }
        EXPECT_EQ(raw(id, QStringLiteral("qtaProd")), c.stored);
        recorded.expectAllAnswered();
        script.clear();
    }
}

// A value still being typed is not lost on any way out of the card: its own buttons
// (they take no value as they are pressed), its close box, its docked list, a menu
// chosen with the mouse, from the keys (the menu bar takes the focus) or by its
// accelerator, and closing the program ask; while the question is open the box shows
// what was typed. Yes takes the value and saves it, No drops it, Cancel keeps it in
// its box with the cursor there, still being typed, and no other box shows a
// selection. Choosing the card shown in the list asks nothing and keeps the value as
// well. What is typed in the waste code, which never marks the card, asks nothing.
TEST_F(SezRifTest, AValueBeingTypedIsKeptOnEveryWayOutOfTheCard)
{
    const qint64 a = addCard(QStringLiteral("010101"), {{"qtaProd", 10000}});
    const qint64 b = addCard(QStringLiteral("160104"), {{"qtaProd", 10000}});
    enum Way
    {
        Nuova,
        Next,
        Chiudi,
        CloseBox,
        ListOther,
        ListSame,
        ListUsedThenCloseBox,
        MenuSwitch,
        KeysMenuSwitch,
        KeysMenuDialog,
        Accelerator,
        ProgramClose,
        KeysProgramClose,
    };
    const qint64 Gone = -1;
    const struct
    {
        const char *name;
        int box;
        QString typed;
        Way way;
        int answer; // 0: no question
        qint64 stored;
        qint64 shown; // the card shown afterwards: 0 a new one
    } cases[] = {
        {"Nuova scheda, Yes", 2, QStringLiteral("78"), Nuova, ui::IdYes, 780000, 0},
        {"Nuova scheda, No", 2, QStringLiteral("78"), Nuova, ui::IdNo, 10000, 0},
        {"Nuova scheda, Cancel", 2, QStringLiteral("78"), Nuova, ui::IdCancel, 10000, a},
        {"navigator, Yes", 2, QStringLiteral("78"), Next, ui::IdYes, 780000, b},
        {"Chiudi, No", 2, QStringLiteral("78"), Chiudi, ui::IdNo, 10000, Gone},
        {"Chiudi, Yes", 2, QStringLiteral("78"), Chiudi, ui::IdYes, 780000, Gone},
        {"close box, Yes", 2, QStringLiteral("78"), CloseBox, ui::IdYes, 780000, Gone},
        {"close box, No", 2, QStringLiteral("78"), CloseBox, ui::IdNo, 10000, Gone},
        {"close box, Cancel", 2, QStringLiteral("78"), CloseBox, ui::IdCancel, 10000, a},
        // The list dropped the value without a question.
        {"list, another card, Yes", 2, QStringLiteral("78"), ListOther, ui::IdYes, 780000, b},
        {"list, another card, No", 2, QStringLiteral("78"), ListOther, ui::IdNo, 10000, b},
        // The waste code showed its text selected, the cursor in the quantity.
        {"list, another card, Cancel", 2, QStringLiteral("78"), ListOther, ui::IdCancel, 10000, a},
        {"list, the card shown", 2, QStringLiteral("78"), ListSame, 0, 10000, a},
        // Once the list had been used, the close box asked nothing.
        {"list used, then the close box, Yes", 2, QStringLiteral("78"), ListUsedThenCloseBox, ui::IdYes, 780000,
         Gone},
        {"list used, then the close box, Cancel", 2, QStringLiteral("78"), ListUsedThenCloseBox, ui::IdCancel, 10000,
         a},
        {"menu switch by the mouse, Yes", 2, QStringLiteral("5555"), MenuSwitch, ui::IdYes, 55550000, Gone},
        {"menu switch by the mouse, No", 2, QStringLiteral("5555"), MenuSwitch, ui::IdNo, 10000, Gone},
        {"menu switch by the mouse, Cancel", 2, QStringLiteral("5555"), MenuSwitch, ui::IdCancel, 10000, a},
        // From the keys the card closed without a question and the value was lost.
        {"menu switch from the keys, Yes", 2, QStringLiteral("5555"), KeysMenuSwitch, ui::IdYes, 55550000, Gone},
        {"menu switch from the keys, No", 2, QStringLiteral("5555"), KeysMenuSwitch, ui::IdNo, 10000, Gone},
        {"menu switch from the keys, Cancel", 2, QStringLiteral("5555"), KeysMenuSwitch, ui::IdCancel, 10000, a},
        {"import dialog from the keys, Yes", 2, QStringLiteral("5555"), KeysMenuDialog, ui::IdYes, 55550000, Gone},
        {"import dialog from the keys, No", 2, QStringLiteral("5555"), KeysMenuDialog, ui::IdNo, 10000, Gone},
        {"import dialog from the keys, Cancel", 2, QStringLiteral("5555"), KeysMenuDialog, ui::IdCancel, 10000, a},
        {"accelerator, Yes", 2, QStringLiteral("5555"), Accelerator, ui::IdYes, 55550000, Gone},
        {"accelerator, Cancel", 2, QStringLiteral("5555"), Accelerator, ui::IdCancel, 10000, a},
        {"closing the program, Yes", 2, QStringLiteral("5555"), ProgramClose, ui::IdYes, 55550000, Gone},
        {"closing the program, No", 2, QStringLiteral("5555"), ProgramClose, ui::IdNo, 10000, Gone},
        {"closing the program, Cancel", 2, QStringLiteral("5555"), ProgramClose, ui::IdCancel, 10000, a},
        {"Chiudi of the program from the keys, No", 2, QStringLiteral("5555"), KeysProgramClose, ui::IdNo, 10000,
         Gone},
        {"Chiudi of the program from the keys, Cancel", 2, QStringLiteral("5555"), KeysProgramClose, ui::IdCancel,
         10000, a},
        {"waste code, Nuova scheda", 0, QStringLiteral("16010"), Nuova, 0, 10000, 0},
        {"quantity only visited, Nuova scheda", 2, QString(), Nuova, 0, 10000, 0},
    };
    // Kept by the factory, which outlives the test.
    const auto imports = std::make_shared<int>(0);
    registerForm(FormId::Importa, [imports](QWidget *) {
        ++*imports;
        return nullptr;
    });
    openCard(int(a));
    form->menu(QStringLiteral("mmSviluppo"))->menuAction()->setVisible(true);
    QStringList during; // the box's text while each question is open
    script.whileOpen = [&] {
        if (card)
            during << card->zbt(2)->Text();
    };
    auto chooseInList = [this](qint64 id) {
        windowClick(card->zbb(0));
        settle();
        auto *list = form->findChild<listRif *>();
        ASSERT_TRUE(list);
        ListView *lv = list->frame().lv();
        ASSERT_EQ(lv->count(), 2);
        if (id)
            lv->setSelectedItem(lv->item(id == card->idScheda() ? 0 : 1));
        click(list->frame().tbb(id ? 0 : 1));
        settle();
        ASSERT_FALSE(form->findChild<listRif *>());
    };
    auto closeBox = [this] {
        FormWindow *frame = FormWindow::find(card);
        const QPoint at = frame->captionButtonRect(QStyle::SC_TitleBarCloseButton).center();
        QTest::mouseMove(frame, frame->rect().center());
        QTest::mouseMove(frame, at);
        windowClick(frame, at);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        unloadAllForms();
        quvClass->RifID = int(a);
        *imports = 0;
        ASSERT_NO_FATAL_FAILURE(reopenWithQuantity(*this, 10000));
        if (c.way == ListUsedThenCloseBox) {
            ASSERT_NO_FATAL_FAILURE(chooseInList(0));
        }
        ASSERT_TRUE(activate(form.get()));
        zebText *box = card->zbt(c.box);
        ASSERT_TRUE(box->SetFocus());
        box->SelectAll();
        QTest::keyClicks(box->editBox(), c.typed);
        during.clear();
        if (c.answer)
            script.expect(c.answer);
        switch (c.way) {
        case CloseBox:
        case ListUsedThenCloseBox: closeBox(); break;
        case ListOther: ASSERT_NO_FATAL_FAILURE(chooseInList(b)); break;
        case ListSame: ASSERT_NO_FATAL_FAILURE(chooseInList(a)); break;
        case MenuSwitch: chooseFromMenu(QStringLiteral("mmSchede"), form->item(QStringLiteral("sms"), 0)); break;
        case KeysMenuSwitch: chooseByKeys('S', "S"); break;
        case KeysMenuDialog: chooseByKeys('U', "ID"); break;
        case Accelerator: QTest::keyClick(box->editBox(), Qt::Key_F2); break;
        case ProgramClose: form->close(); break;
        case KeysProgramClose: chooseByKeys('S', "C"); break;
        case Next: windowClick(card->nav()->tbn(2)); break;
        default: windowClick(card->zbb(c.way == Nuova ? 8 : 2)); break;
        }
        settle();
        EXPECT_EQ(texts(), c.answer ? QStringList{Modified} : QStringList());
        EXPECT_EQ(during, c.answer ? QStringList{c.typed} : QStringList());
        EXPECT_EQ(raw(a, QStringLiteral("qtaProd")), c.stored);
        ASSERT_EQ(bool(card), c.shown != Gone);
        if (card) {
            EXPECT_EQ(card->idScheda(), c.shown);
        }
        EXPECT_EQ(*imports, c.way == KeysMenuDialog && c.shown == Gone ? 1 : 0);
        const bool programClosed = (c.way == ProgramClose || c.way == KeysProgramClose) && c.shown == Gone;
        EXPECT_EQ(form->isVisible(), !programClosed);
        if (c.shown == Gone && !programClosed) {
            const bool toSa1 = c.way == MenuSwitch || c.way == KeysMenuSwitch || c.way == Accelerator;
            EXPECT_EQ(formAttivo, toSa1 ? FormId::SA1 : FormId::Logo);
        }
        if (c.answer == ui::IdCancel || c.way == ListSame) {
            ASSERT_TRUE(activate(form.get()));
            EXPECT_EQ(box->Text(), c.typed);
            EXPECT_SOON(focused(box));
            EXPECT_EQ(unfocusedBoxesShowingASelection(card), "");
            // Still being typed: "Chiudi" asks, and No drops it.
            script.expect(ui::IdNo);
            windowClick(card->zbb(2));
            settle();
            EXPECT_EQ(texts().size(), c.answer ? 2 : 1);
            EXPECT_FALSE(card);
            EXPECT_EQ(raw(a, QStringLiteral("qtaProd")), 10000);
        }
        recorded.expectAllAnswered();
        script.clear();
    }
}

// A value typed in the card before its list of cards opened is still the card's while
// the list is open: a menu switch, by the mouse or the keys, and closing the program
// check it as when its box is shown, then ask. Yes saves it and No drops it, the list
// closing with the card and choosing nothing; Cancel keeps the card under its open
// list, and the list's closing gives the typed text back to its box, the cursor there.
// A code the box refuses stops everything with its message and stays typed. The
// program's own switch closes everything without a question.
TEST_F(SezRifTest, AValueHeldUnderTheListOfCardsIsAskedForBeforeASwitchOrTheClose)
{
    const QString NotFound = QStringLiteral("Attenzione, codice rifiuto non trovato: 99999");
    const qint64 a = addCard(QStringLiteral("010101"), {{"qtaProd", 10000}});
    addCard(QStringLiteral("160104"), {{"qtaProd", 10000}});
    enum Way { MenuMouse, MenuKeys, CloseProgram, OwnSwitch };
    const struct
    {
        const char *name;
        int box;
        QString typed;
        Way way;
        int answer; // 0: no question
        QStringList shown;
        bool goesOn; // the card and its list are gone
        qint64 stored;
    } cases[] = {
        {"menu by mouse, Yes", 2, QStringLiteral("78"), MenuMouse, ui::IdYes, {Modified}, true, 780000},
        {"menu by mouse, No", 2, QStringLiteral("78"), MenuMouse, ui::IdNo, {Modified}, true, 10000},
        {"menu by mouse, Cancel", 2, QStringLiteral("78"), MenuMouse, ui::IdCancel, {Modified}, false, 10000},
        {"menu by keys, Yes", 2, QStringLiteral("78"), MenuKeys, ui::IdYes, {Modified}, true, 780000},
        {"menu by keys, No", 2, QStringLiteral("78"), MenuKeys, ui::IdNo, {Modified}, true, 10000},
        {"menu by keys, Cancel", 2, QStringLiteral("78"), MenuKeys, ui::IdCancel, {Modified}, false, 10000},
        {"closing the program, Yes", 2, QStringLiteral("78"), CloseProgram, ui::IdYes, {Modified}, true, 780000},
        {"closing the program, No", 2, QStringLiteral("78"), CloseProgram, ui::IdNo, {Modified}, true, 10000},
        {"closing the program, Cancel", 2, QStringLiteral("78"), CloseProgram, ui::IdCancel, {Modified}, false,
         10000},
        {"refused code, menu by mouse", 0, QStringLiteral("99999"), MenuMouse, ui::IdOk, {NotFound}, false, 10000},
        {"refused code, menu by keys", 0, QStringLiteral("99999"), MenuKeys, ui::IdOk, {NotFound}, false, 10000},
        {"refused code, closing the program", 0, QStringLiteral("99999"), CloseProgram, ui::IdOk, {NotFound}, false,
         10000},
        {"the program's own switch", 2, QStringLiteral("78"), OwnSwitch, 0, {}, true, 10000},
    };
    openCard(int(a));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<listRif> list;
        ASSERT_NO_FATAL_FAILURE(typeThenOpenTheList(*this, a, c.box, c.typed, list));
        zebText *box = card->zbt(c.box);
        // Another card marked in the list, never chosen.
        ListView *lv = list->frame().lv();
        ASSERT_EQ(lv->count(), 2);
        lv->setSelectedItem(lv->item(1));
        if (c.answer)
            script.expect(c.answer);
        switch (c.way) {
        case MenuMouse: chooseFromMenu(QStringLiteral("mmSchede"), form->item(QStringLiteral("sms"), 0)); break;
        case MenuKeys:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
            ASSERT_SOON(QApplication::activePopupWidget() == form->menu(QStringLiteral("mmSchede")));
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_S);
            break;
        case CloseProgram: form->close(); break;
        case OwnSwitch: EXPECT_TRUE(cambiaForm(FormId::SA1)); break;
        }
        settle();
        EXPECT_EQ(texts(), c.shown);
        EXPECT_EQ(raw(a, QStringLiteral("qtaProd")), c.stored);
        EXPECT_FALSE(modalClass->Status);
        EXPECT_EQ(bool(list), !c.goesOn);
        ASSERT_EQ(bool(card), !c.goesOn);
        EXPECT_EQ(form->isVisible(), !(c.goesOn && c.way == CloseProgram));
        if (c.goesOn && (c.way == MenuMouse || c.way == MenuKeys)) {
            EXPECT_EQ(formAttivo, FormId::SA1);
        }
        if (card) {
            // Still under its list; its closing gives the typed text back.
            EXPECT_FALSE(card->isEnabled());
            ASSERT_TRUE(list);
            if (c.box == 2) {
                EXPECT_EQ(card->idScheda(), a);
            }
            click(list->frame().tbb(1));
            settle();
            ASSERT_FALSE(list);
            ASSERT_TRUE(activate(form.get()));
            EXPECT_EQ(box->editBox()->text(), c.typed);
            EXPECT_SOON(focused(box));
            if (c.box == 2) {
                // Still the card's: "Chiudi" asks, and No drops it.
                script.expect(ui::IdNo);
                windowClick(card->zbb(2));
                settle();
                EXPECT_EQ(texts(), (QStringList{Modified, Modified}));
                EXPECT_FALSE(card);
            }
        }
        recorded.expectAllAnswered();
        script.clear();
    }
}

// A value checked under the list and kept there (Cancel, or refused) is not put back
// over another card chosen from the list afterwards: that card shows its own values
// and closes without a question.
TEST_F(SezRifTest, AValueCheckedUnderTheListIsNotPutBackOverTheCardChosenThen)
{
    const QString NotFound = QStringLiteral("Attenzione, codice rifiuto non trovato: 99999");
    const qint64 a = addCard(QStringLiteral("010101"), {{"qtaProd", 10000}});
    const qint64 b = addCard(QStringLiteral("160104"), {{"qtaProd", 10000}});
    const struct
    {
        const char *name;
        int box;
        QString typed;
        QList<int> answers; // at the switch, then at the choice
        QStringList shown;
        qint64 storedA;
    } cases[] = {
        {"a quantity, Cancel, then Yes", 2, QStringLiteral("78"), {ui::IdCancel, ui::IdYes}, {Modified, Modified},
         780000},
        {"a refused code", 0, QStringLiteral("99999"), {ui::IdOk}, {NotFound}, 10000},
    };
    openCard(int(a));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<listRif> list;
        ASSERT_NO_FATAL_FAILURE(typeThenOpenTheList(*this, a, c.box, c.typed, list));
        for (int answer : c.answers)
            script.expect(answer);
        chooseFromMenu(QStringLiteral("mmSchede"), form->item(QStringLiteral("sms"), 0));
        settle();
        ASSERT_TRUE(card && list);
        ListView *lv = list->frame().lv();
        lv->setSelectedItem(lv->item(1));
        click(list->frame().tbb(0));
        settle();
        ASSERT_FALSE(list);
        ASSERT_TRUE(activate(form.get()));
        EXPECT_EQ(texts(), c.shown);
        EXPECT_EQ(raw(a, QStringLiteral("qtaProd")), c.storedA);
        EXPECT_EQ(card->idScheda(), b);
        EXPECT_EQ(card->zbt(0)->Value().toString(), QStringLiteral("160104"));
        EXPECT_NE(card->zbt(c.box)->editBox()->text(), c.typed);
        // Nothing typed there: "Chiudi" asks nothing.
        windowClick(card->zbb(2));
        settle();
        EXPECT_FALSE(card);
        EXPECT_EQ(texts(), c.shown);
        EXPECT_EQ(raw(b, QStringLiteral("qtaProd")), 10000);
        recorded.expectAllAnswered();
        script.clear();
    }
}

// A quantity taken and then entered again without typing, by a click or by Tab, comes
// back from every question answered Cancel (a menu chosen from the keys or with the
// mouse, the program's close, Chiudi from the keys) in its box with the focus and its
// edit text, never the display text; after any number of round trips Tab reads the
// value taken, and Yes saves it.
TEST_F(SezRifTest, AQuantityComesBackWithItsEditTextFromEveryQuestion)
{
    const struct
    {
        const char *name;
        QString typed, edit, display;
        bool byClick; // else by Tab
        qint64 stored;
    } cases[] = {
        // Tab read the display text given back: 4.322 stored.
        {"thousands shown, by a click", QStringLiteral("4322"), QStringLiteral("4322,000"),
         QStringLiteral("4.322,000"), true, 43220000},
        {"thousands shown, by Tab", QStringLiteral("4322"), QStringLiteral("4322,000"), QStringLiteral("4.322,000"),
         false, 43220000},
        {"no thousands, by a click", QStringLiteral("78,5"), QStringLiteral("78,500"), QStringLiteral("78,500"), true,
         785000},
        {"no thousands, by Tab", QStringLiteral("78,5"), QStringLiteral("78,500"), QStringLiteral("78,500"), false,
         785000},
    };
    const Ways questions = {
        {"menu from the keys", [this] { chooseByKeys('S', "S"); }},
        {"menu with the mouse",
         [this] { chooseFromMenu(QStringLiteral("mmSchede"), form->item(QStringLiteral("sms"), 0)); }},
        {"closing the program", [this] { form->close(); }},
        {"Chiudi of the program from the keys", [this] { chooseByKeys('S', "C"); }},
    };
    const qint64 id = addCard(QStringLiteral("010101"), {{"qtaProd", 10000}});
    openCard(int(id));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        quvClass->RifID = int(id);
        ASSERT_TRUE(db.connection().execute(QStringLiteral("UPDATE SezRif SET qtaTras = 0")));
        ASSERT_NO_FATAL_FAILURE(reopenWithQuantity(*this, 10000));
        zebText *box = card->zbt(5); // "Rifiuto trasportato dal dichiarante"
        typeOnly(box, c.typed);
        if (c.byClick) {
            QTest::keyClick(box->editBox(), Qt::Key_Tab);
            ASSERT_SOON(!box->editBox()->hasFocus());
            EXPECT_EQ(box->Text(), c.display);
            windowClick(box->editBox());
        } else {
            QTest::keyClick(box->editBox(), Qt::Key_Backtab);
            ASSERT_SOON(!box->editBox()->hasFocus());
            EXPECT_EQ(box->Text(), c.display);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_SOON(box->editBox()->hasFocus());
        ASSERT_EQ(box->Text(), c.edit);
        ASSERT_NO_FATAL_FAILURE(expectEditTextBackFromEachQuestion(card, box, Modified, c.edit, questions));
        // The menu bar from the keys, then a click on another box: the value is taken
        // as the box is left; a click back shows its edit text.
        QTest::keyClick(box->editBox(), Qt::Key_S, Qt::AltModifier);
        ASSERT_SOON(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        ASSERT_SOON(!QApplication::activePopupWidget());
        ASSERT_TRUE(activate(form.get()));
        ASSERT_SOON(QApplication::focusWidget() == form->menuBar());
        windowClick(card->zbt(6)->editBox());
        ASSERT_SOON(focused(card->zbt(6)));
        EXPECT_EQ(box->Text(), c.display);
        windowClick(box->editBox());
        ASSERT_SOON(focused(box));
        EXPECT_EQ(box->Text(), c.edit);
        QTest::keyClick(box->editBox(), Qt::Key_Tab);
        ASSERT_SOON(!box->editBox()->hasFocus());
        EXPECT_EQ(box->Text(), c.display);
        script.clear();
        script.expect(ui::IdYes);
        chooseByKeys('S', "S");
        settle();
        EXPECT_EQ(texts(), QStringList{Modified});
        EXPECT_FALSE(card);
        EXPECT_EQ(raw(id, QStringLiteral("qtaTras")), c.stored);
        recorded.expectAllAnswered();
    }
}

TEST_F(SezRifTest, AnImportedCodeMissingFromRifiutiShowsNoDescription)
{
    const qint64 known = addCard(QStringLiteral("010101"));
    const qint64 unknown = addCard(QStringLiteral("999998"));
    openCard(int(known));
    ASSERT_EQ(card->zbt(1)->Text(), QStringLiteral("rifiuti da estrazione di minerali metalliferi"));
    modalClass->Key = int(unknown);
    card->posizionaScheda();
    EXPECT_EQ(card->idScheda(), unknown);
    EXPECT_EQ(card->zbt(0)->Text(), QStringLiteral("999998"));
    EXPECT_EQ(card->zbt(1)->Text(), QString());
}

TEST_F(SezRifTest, ASavedCardWithoutCodeIsCheckedNotSilentlySkipped)
{
    // An imported card may hold no code. Its changes are not dropped by a Yes at the
    // save prompt: the save reports the missing code and refuses.
    const qint64 blank = addCard(QVariant(), {{"qtaProd", qty(1)}});
    const qint64 next = addCard(QStringLiteral("160104"));
    openCard(int(blank));
    ASSERT_EQ(card->idScheda(), blank);
    EXPECT_TRUE(card->zbt(0)->isEmpty());
    card->zbt(3)->setValue(6); // a quantity changed on the card
    card->segnaModificato();

    script.expect(ui::IdYes);
    script.expect(ui::IdOk);
    click(card->nav()->tbn(2));
    settle();
    EXPECT_EQ(texts(), (QStringList{Modified, Required}));
    EXPECT_EQ(card->idScheda(), blank);
    EXPECT_EQ(form->focusWidget(), card->zbt(0)->editBox());
    EXPECT_EQ(raw(blank, QStringLiteral("qtaTerzi")), 0);
    EXPECT_TRUE(card->modified());

    script.expect(ui::IdOk);
    EXPECT_TRUE(card->salvaScheda());
    EXPECT_EQ(raw(blank, QStringLiteral("qtaTerzi")), 0);
    EXPECT_TRUE(card->modified());
    EXPECT_NE(card->idScheda(), next);
}

TEST_F(SezRifTest, NavigatingAsksForAChangedCard)
{
    const qint64 a = addCard(QStringLiteral("010101"));
    const qint64 b = addCard(QStringLiteral("160104"));
    openCard(int(a));
    type(card->zbt(2), QStringLiteral("3"));
    const struct
    {
        int answer;
        qint64 shownAfter;
        qint64 rawA;
    } cases[] = {{ui::IdCancel, a, 0}, {ui::IdYes, b, 30000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        script.expect(c.answer);
        click(card->nav()->tbn(2));
        settle();
        EXPECT_EQ(card->idScheda(), c.shownAfter);
        EXPECT_EQ(raw(a, QStringLiteral("qtaProd")), c.rawA);
    }
    EXPECT_EQ(texts(), (QStringList{Modified, Modified}));
    EXPECT_EQ(navText(), QStringLiteral("Scheda RIF 2 di 2"));
    EXPECT_FALSE(card->modified());
}

TEST_F(SezRifTest, ACardShowsItsStoredQuantityAndUnit)
{
    addCard(QStringLiteral("010304"), {{"qtaProd", qty(1234.5)}, {"umiProd", 2}});
    openCard();
    shot(FormWindow::find(card), QStringLiteral("rif-card.png"));
    EXPECT_EQ(card->zbt(2)->Text(), QStringLiteral("1.234,500"));
    EXPECT_EQ(card->kgt(0)->Value(), 2);
}

} // namespace
