/*
 * Checks the SA-AUT card, which edits seven columns of the current SezAnag row: box zbt(i) writes
 * Columns[i], zbb(0) saves and zbb(1) closes. declaration() inserts the row, opens the database,
 * makes the row current and enables the menu. openCard() then opens the card through menu "sms"
 * item 1, and column() reads a stored value back. Answers to question boxes are queued on script
 * beforehand with the codes below.
 */
#include "app/core/FormWindow.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "registry/SA_AUT.h"
#include "support/FormTestFixture.h"
#include "support/Wait.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>

namespace {

// Answer codes queued with script.expect; ClosingAChangedCardAsks pairs each one with the card's
// reaction.
constexpr int Yes = 6, No = 7, Cancel = 2;

// Index i is the column of box zbt(i). Box 5 is the number, emasNumb; the others take dates typed
// as dd/mm/yyyy and stored as yyyy-mm-dd.
const char *const Columns[] = {"vfuAut208", "vfuAut216", "raeeAut208", "raeeAut216", "emasData", "emasNumb", "iso14000"};

struct SaAutTest : FormTestFixture
{
    qint64 saID = 0;

    // A declaration row with the given SA-AUT columns, made current.
    void declaration(const QVariantMap &values = {})
    {
        QVariantMap row{{"codFisc", "RSSMRA70A01L219X"}, {"saAnno", 2012}, {"ragSoc", "Rossi srl"}};
        // QVariantMap::insert replaces an existing key, so passed values override the defaults
        // above.
        for (auto it = values.begin(); it != values.end(); ++it)
            row.insert(it.key(), it.value());
        saID = db.insert("SezAnag", row);
        ASSERT_GT(saID, 0);
        ASSERT_TRUE(open());
        quvClass->Utente = QStringLiteral("Rossi srl");
        quvClass->Sa1ID = int(saID);
        // Enabled here so that openCard can trigger the menu item.
        form->abilitaMenu();
    }
    // Opens the card through its menu item.
    SA_AUT *openCard()
    {
        // Deletes widgets scheduled with deleteLater, so a card closed earlier is gone before
        // findChild looks and the newly opened one is found instead.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form->item("sms", 1)->trigger();
        QApplication::processEvents();
        // Null when the card did not open, as for a missing declaration row.
        SA_AUT *card = form->findChild<SA_AUT *>();
        if (card)
            activate(form.get());
        return card;
    }
    QVariant column(const char *name)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM SezAnag WHERE saID = ?").arg(QLatin1String(name)), {saID});
    }
    static void click(zebButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10)); }
};

TEST_F(SaAutTest, AllNullOpensEmptyWithSaveDisabled)
{
    declaration();
    SA_AUT *card = openCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(formAttivo, FormId::SA_AUT);
    EXPECT_EQ(card->windowTitle(), "Scheda SA-AUT");
    for (int i : {0, 1, 2, 3, 4, 6}) {
        EXPECT_TRUE(card->zbt(i)->isEmpty()) << i;
        EXPECT_TRUE(card->zbt(i)->Value().isNull()) << i;
    }
    // Null date columns give empty boxes with null values, while the null number reads 0 in box 5.
    EXPECT_EQ(card->zbt(5)->Value(), QVariant(0));
    EXPECT_FALSE(card->zbb(0)->Enabled());
    // Leaving a field without changing it does not enable saving.
    card->zbt(0)->SetFocus();
    QTest::keyClick(card->zbt(0)->editBox(), Qt::Key_Tab);
    EXPECT_FALSE(card->zbb(0)->Enabled());
}

TEST_F(SaAutTest, EveryFieldRoundTrips)
{
    // Each typed date comes back from the file in ISO form, e.g. 15/03/2012 as 2012-03-15.
    // 29/02/2012 is accepted because 2012 is a leap year, and the number is stored as an integer.
    const struct { int box; QString typed; QVariant stored; } cases[] = {
        {0, "15/03/2012", "2012-03-15"}, {1, "01/01/2010", "2010-01-01"}, {2, "29/02/2012", "2012-02-29"},
        {3, "31/12/2011", "2011-12-31"}, {4, "02/07/2009", "2009-07-02"}, {5, "123456789", 123456789},
        {6, "10/10/2008", "2008-10-10"},
    };
    declaration();
    SA_AUT *card = openCard();
    ASSERT_TRUE(card);
    for (const auto &c : cases) {
        type(card->zbt(c.box), c.typed);
        // Any typed value enables Save at once, before the card is saved.
        EXPECT_TRUE(card->zbb(0)->Enabled()) << c.box;
    }
    click(card->zbb(0));
    EXPECT_FALSE(card->zbb(0)->Enabled());
    for (const auto &c : cases)
        EXPECT_EQ(column(Columns[c.box]).toString(), c.stored.toString()) << c.box;
    // The row's other columns keep the values declaration() gave them.
    EXPECT_EQ(column("ragSoc").toString(), "Rossi srl");
    EXPECT_EQ(column("codFisc").toString(), "RSSMRA70A01L219X");
    EXPECT_EQ(column("saAnno").toInt(), 2012);
    EXPECT_TRUE(script.shown().isEmpty());

    // The stored values come back at the next opening.
    ASSERT_TRUE(FormWindow::find(card)->unload());
    card = openCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->zbt(0)->Value().toDate(), QDate(2012, 3, 15));
    EXPECT_EQ(card->zbt(5)->Value().toInt(), 123456789);
    EXPECT_EQ(card->zbt(5)->Text(), "123456789");
    EXPECT_EQ(card->zbt(6)->Value().toDate(), QDate(2008, 10, 10));
}

TEST_F(SaAutTest, EmptiedNumberAndDatesSaveZeroAndNull)
{
    declaration({{"emasNumb", 4567}, {"vfuAut208", "2011-05-05"}});
    SA_AUT *card = openCard();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->zbt(5)->Value().toInt(), 4567);
    EXPECT_EQ(card->zbt(0)->Value().toDate(), QDate(2011, 5, 5));
    type(card->zbt(5), "");
    type(card->zbt(0), "");
    click(card->zbb(0));
    // typeof proves that an emptied number is stored as the integer 0, not as text or NULL, while
    // an emptied date becomes NULL.
    EXPECT_EQ(db.scalar("SELECT typeof(emasNumb) || ':' || emasNumb FROM SezAnag WHERE saID = ?", {saID}).toString(),
              "integer:0");
    EXPECT_TRUE(column("vfuAut208").isNull());
}

TEST_F(SaAutTest, NumberTakesNineDigitsOnly)
{
    declaration();
    SA_AUT *card = openCard();
    ASSERT_TRUE(card);
    // The letter is refused and digits stop at nine: 1 to 9 are kept and the final 0 is dropped,
    // giving 123456789.
    type(card->zbt(5), "12a34567890");
    EXPECT_EQ(card->zbt(5)->Value().toInt(), 123456789);
}

TEST_F(SaAutTest, ImpossibleDateIsRefusedAndKeepsTheFocus)
{
    declaration();
    SA_AUT *card = openCard();
    ASSERT_TRUE(card);
    type(card->zbt(2), "31/02/2012");
    EXPECT_GE(recorded.beeps, 1);
    // The focus may sit on the zebText itself or on its inner edit box.
    EXPECT_TRUE(card->zbt(2)->hasFocus() || card->zbt(2)->isAncestorOf(QApplication::focusWidget()));
    EXPECT_FALSE(card->zbb(0)->Enabled());
    // Save is clicked while disabled and must write nothing.
    click(card->zbb(0));
    EXPECT_TRUE(column("raeeAut208").isNull());
}

TEST_F(SaAutTest, MenuSwitchDropsChangesWithoutAQuestion)
{
    declaration();
    // QPointer becomes null when the card is deleted, which shows whether the switch closed it.
    QPointer<SA_AUT> card = openCard();
    ASSERT_TRUE(card);
    type(card->zbt(1), "03/03/2003");
    ASSERT_TRUE(card->zbb(0)->Enabled());
    // Another item of the menu closes every form first; any box here would be
    // unexpected and fail the test.
    EXPECT_TRUE(cambiaForm(FormId::Riepilogo));
    QApplication::processEvents();
    EXPECT_TRUE(card.isNull());
    EXPECT_TRUE(script.shown().isEmpty());
    // The typed date is dropped, and the reopened card shows the box empty.
    EXPECT_TRUE(column("vfuAut216").isNull());
    SA_AUT *again = openCard();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->zbt(1)->isEmpty());
}

TEST_F(SaAutTest, ClosingAChangedCardAsks)
{
    const struct { int answer; bool stays; bool saved; } cases[] = {
        {Cancel, true, false}, {No, false, false}, {Yes, false, true},
    };
    declaration();
    for (const auto &c : cases) {
        // emasData is cleared so that each case starts from a null date.
        ASSERT_TRUE(dbClass->quvCnn.execute("UPDATE SezAnag SET emasData = NULL"));
        QPointer<SA_AUT> card = openCard();
        ASSERT_TRUE(card);
        type(card->zbt(4), "04/04/2004");
        // Cleared after typing so that shown() holds only the close question.
        script.clear();
        script.expect(c.answer);
        click(card->zbb(1));
        QApplication::processEvents();
        ASSERT_EQ(script.shown().size(), 1) << c.answer;
        EXPECT_EQ(script.shown()[0].text, "Attenzione, scheda modificata, vuoi salvarla?");
        EXPECT_EQ(!card.isNull(), c.stays) << c.answer;
        // After Cancel the card stays modified. It is then closed with No, so the next case opens
        // a fresh one.
        if (card) {
            EXPECT_TRUE(card->zbb(0)->Enabled());
            script.clear();
            script.expect(No);
            click(card->zbb(1));
            QApplication::processEvents();
            EXPECT_TRUE(card.isNull());
        } else {
            EXPECT_EQ(formAttivo, FormId::Logo) << c.answer;
        }
        // A null column reads as an empty string, so only the Yes case finds the typed date.
        EXPECT_EQ(column("emasData").toString(), c.saved ? "2004-04-04" : "") << c.answer;
    }
}

TEST_F(SaAutTest, UnchangedCardClosesWithoutAQuestion)
{
    declaration();
    QPointer<SA_AUT> card = openCard();
    ASSERT_TRUE(card);
    click(card->zbb(1));
    QApplication::processEvents();
    EXPECT_TRUE(card.isNull());
    EXPECT_TRUE(script.shown().isEmpty());
}

TEST_F(SaAutTest, MissingRowSaysSoAndOpensNothing)
{
    declaration();
    // saID + 50 names no SezAnag row. The card refuses to open, shows one box and leaves the
    // active form at Logo.
    quvClass->Sa1ID = int(saID) + 50;
    script.expect(1);
    EXPECT_FALSE(openCard());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].text, "Attenzione, dichiarazione corrente non trovata.");
    EXPECT_EQ(formAttivo, FormId::Logo);
}

TEST_F(SaAutTest, RefusedUpdateKeepsSaveEnabled)
{
    declaration();
    // The trigger aborts every UPDATE on SezAnag with its own message, which must appear in the
    // error box.
    ASSERT_TRUE(dbClass->quvCnn.execute("CREATE TRIGGER noUpdate BEFORE UPDATE ON SezAnag "
                                         "BEGIN SELECT RAISE(ABORT, 'sola lettura'); END"));
    SA_AUT *card = openCard();
    ASSERT_TRUE(card);
    type(card->zbt(6), "06/06/2006");
    script.expect(1);
    click(card->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].style & 16, 16);
    EXPECT_TRUE(script.shown()[0].text.contains("sola lettura"));
    // A failed save keeps Save enabled and leaves the column untouched.
    EXPECT_TRUE(card->zbb(0)->Enabled());
    EXPECT_TRUE(column("iso14000").isNull());
    // A Yes at closing whose save fails keeps the card open.
    QPointer<SA_AUT> guard(card);
    script.clear();
    script.expect(Yes);
    // The second answer is for the error box of the save that Yes starts.
    script.expect(1);
    click(card->zbb(1));
    QApplication::processEvents();
    EXPECT_FALSE(guard.isNull());
    script.clear();
}

TEST_F(SaAutTest, StoredTextNumberIsKeptUnlessReplaced)
{
    declaration({{"emasNumb", "IT-000123"}});
    SA_AUT *card = openCard();
    ASSERT_TRUE(card);
    // A text number already stored is shown as it is and kept when another box is saved.
    EXPECT_EQ(card->zbt(5)->Text(), "IT-000123");
    type(card->zbt(0), "01/02/2003");
    click(card->zbb(0));
    EXPECT_EQ(column("emasNumb").toString(), "IT-000123");
    EXPECT_EQ(column("vfuAut208").toString(), "2003-02-01");
    // Letters are refused; digits replace it.
    type(card->zbt(5), "IT-9");
    EXPECT_GE(recorded.beeps, 1);
    type(card->zbt(5), "987");
    click(card->zbb(0));
    // Digits typed over it are stored as the integer 987.
    EXPECT_EQ(column("emasNumb").toInt(), 987);
}

} // namespace
