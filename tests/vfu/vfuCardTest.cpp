// The vehicle cards AUT, ROT and FRA: loading, editing, saving, deleting, closing.

#include "VfuFixture.h"

#include "controls/TabStrip/TabStrip.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/zebLabel/zebLabel.h"

#include <QComboBox>
#include <QMdiArea>

namespace {

// Raw Currency of a quantity: the stored integer.
constexpr qint64 raw(double v) { return qint64(v * 10000); }

// One row per card kind; the tests loop over Kinds so each expectation is checked for AUT, ROT and
// FRA alike.
struct KindCase
{
    // The FormId passed to openCard; the test at the top also expects it in formAttivo while the
    // card is open.
    int formId;
    // The value the first save writes to SezVfu.vfuTipo for this kind.
    int vfuTipo;
    // The Codici codType whose codes fill the two grids: codNumb 101 to 199 for grid 0, 201 to 299
    // for grid 1.
    int codType;
    // Expected window title of the card.
    const char *caption;
    // Expected caption of the card's zbl(0) label.
    const char *title;
    // Number of quantity boxes: zbt(0) to zbt(boxes - 1) exist and zbt(boxes) is null.
    int boxes;
};
// AUT, ROT and FRA have 7, 6 and 9 quantity boxes.
const KindCase Kinds[] = {
    {FormId::AUT, 1, 4, "Scheda AUT", "Scheda AUT - Autodemolitore", 7},
    {FormId::ROT, 2, 5, "Scheda ROT", "Scheda ROT - Rottamatore", 6},
    {FormId::FRA, 3, 6, "Scheda FRA", "Scheda FRA - Frantumatore", 9},
};

using VfuCardTest = VfuFixture;

// A card opened over a declaration with no stored card shows zeros, the default unit and every
// listed code, with no id yet.
TEST_F(VfuCardTest, ADeclarationWithoutACardOpensAnEmptyCardOfEachKind)
{
    // The fixture's declaration() writes a declaration without vehicle cards, so each openCard
    // below starts from an empty card.
    declaration();
    for (const KindCase &k : Kinds) {
        SCOPED_TRACE(k.caption);
        VfuCard *card = openCard(k.formId);
        ASSERT_TRUE(card);
        EXPECT_EQ(formAttivo, k.formId);
        EXPECT_EQ(moduloAperto, 0);
        EXPECT_EQ(card->windowTitle(), k.caption);
        EXPECT_EQ(card->zbl(0)->Caption(), k.title);
        EXPECT_EQ(card->idScheda(), 0);
        for (int i = 0; i < k.boxes; ++i) {
            // Each box holds 0 and its unit combo reads "Kg", the unit an unsaved card starts
            // with.
            EXPECT_EQ(card->zbt(i)->Value().toDouble(), 0.0) << i;
            EXPECT_EQ(card->kgt(i)->Text(), "Kg") << i;
        }
        // The box just past the kind's count must not exist, which pins the count exactly.
        EXPECT_FALSE(card->zbt(k.boxes));
        for (int g = 0; g < 2; ++g) {
            // Grid rows must match the Codici entries in the grid's number range for this kind's
            // codType; for ROT that is codType 5.
            const qint64 listed = count(g == 0 ? "SELECT COUNT(*) FROM Codici WHERE codType = ? AND codNumb BETWEEN 101 AND 199"
                                               : "SELECT COUNT(*) FROM Codici WHERE codType = ? AND codNumb BETWEEN 201 AND 299",
                                        {k.codType});
            ASSERT_EQ(card->zbg(g)->Rows(), listed) << g;
            for (int r = 1; r <= card->zbg(g)->Rows(); ++r) {
                // Column 3 is the quantity, shown with three decimals and a decimal comma; column
                // 4 is the unit.
                EXPECT_EQ(cell(card->zbg(g), r, 3), "0,000") << g << " " << r;
                EXPECT_EQ(cell(card->zbg(g), r, 4), "Kg") << g << " " << r;
            }
        }
        // Rows follow codNumb order, so row 1 of grid 1 carries the code numbered 201.
        EXPECT_EQ(cell(card->zbg(1), 1, 1),
                  db.scalar("SELECT codAlfa FROM Codici WHERE codType = ? AND codNumb = 201", {k.codType}).toString());
        // On an unsaved, unchanged card every button but zbb(2), the one the later tests click to
        // close the card, is disabled.
        for (int i : {0, 1, 3, 4, 5, 6})
            EXPECT_FALSE(card->zbb(i)->Enabled()) << i;
        EXPECT_TRUE(card->zbb(2)->Enabled());
        EXPECT_EQ(card->ts()->tabCount(), 4);
        EXPECT_TRUE(card->zblPan(0)->isVisible());
        EXPECT_FALSE(card->zblPan(3)->isVisible());
        // Only the FRA card has a zblRot label.
        EXPECT_EQ(bool(card->zblRot()), k.formId == FormId::FRA);
        // Grid rows cannot be deleted by the user; the Delete-key test below relies on this too.
        EXPECT_FALSE(card->zbg(0)->AllowDelete());
    }
}

// A first save inserts one SezVfu row and one RecVfu row for each grid row with a quantity above
// zero.
TEST_F(VfuCardTest, TheFirstSaveInsertsTheCardWithEveryQuantityAndOnlyRowsAboveZero)
{
    declaration();
    for (const KindCase &k : Kinds) {
        SCOPED_TRACE(k.caption);
        VfuCard *card = openCard(k.formId);
        ASSERT_TRUE(card);
        // 12,5 in box 0 is stored in qtaTerzi as raw(12.5) = 125000.
        typeBox(card, 0, "12,5");
        typeCell(card, 0, 1, 3, "3");
        typeCell(card, 1, 2, 3, "7,25");
        // Any typed change enables the save button zbb(0).
        EXPECT_TRUE(card->zbb(0)->Enabled());
        click(card->zbb(0));

        ASSERT_GT(card->idScheda(), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SezVfu WHERE saID = ? AND vfuTipo = ? AND vfuID = ?",
                        {written.saID, k.vfuTipo, card->idScheda()}), 1);
        EXPECT_EQ(count("SELECT qtaTerzi FROM SezVfu WHERE vfuID = ?", {card->idScheda()}), raw(12.5));
        // Every quantity shown is written, zeros included; the pairs the kind lacks stay null.
        const char *pairs[] = {"Proprio", "Smalt", "RecMat", "RecEner", "Giac", "104", "Pre80", "Post80"};
        for (const char *p : pairs) {
            const QString field = QStringLiteral("qta") + p;
            // ROT has no 104, Pre80 or Post80 pair, so those columns must stay null; AUT and FRA
            // write every pair.
            const bool used = k.formId != FormId::ROT || (strcmp(p, "104") && strcmp(p, "Pre80") && strcmp(p, "Post80"));
            const QVariant q = db.scalar("SELECT " + field + " FROM SezVfu WHERE vfuID = ?", {card->idScheda()});
            const QVariant u = db.scalar("SELECT umi" + QString::fromLatin1(p) + " FROM SezVfu WHERE vfuID = ?",
                                         {card->idScheda()});
            EXPECT_EQ(q.isNull(), !used) << p;
            EXPECT_EQ(u.isNull(), !used) << p;
            // Pre80 and Post80 are checked only for being non-null here; their values come from
            // elsewhere (see the AUT and FRA tests below).
            if (used && strcmp(p, "Pre80") && strcmp(p, "Post80")) {
                EXPECT_EQ(q.toLongLong(), 0) << p;
            }
        }
        // Only the two rows typed above are stored; the rows left at 0,000 write nothing.
        EXPECT_EQ(count("SELECT COUNT(*) FROM RecVfu WHERE vfuID = ?", {card->idScheda()}), 2);
        EXPECT_EQ(count("SELECT qta FROM RecVfu WHERE vfuID = ? AND Posizione = 1 AND rifCod = ?",
                        {card->idScheda(), cell(card->zbg(0), 1, 1)}), raw(3));
        EXPECT_EQ(count("SELECT qta FROM RecVfu WHERE vfuID = ? AND Posizione = 2 AND rifCod = ?",
                        {card->idScheda(), cell(card->zbg(1), 2, 1)}), raw(7.25));
        // After the first save the card has an id, so the buttons that were disabled on the
        // unsaved card are enabled and zbb(0) is disabled again until the next change.
        for (int i : {1, 3, 4, 5, 6})
            EXPECT_TRUE(card->zbb(i)->Enabled()) << i;
        EXPECT_FALSE(card->zbb(0)->Enabled());
        // Focus moves to the close button after a successful save.
        EXPECT_TRUE(card->zbb(2)->hasFocus());
    }
}

// On a second save each waste row is compared with its loaded value: zero deletes, a new quantity
// inserts, a changed unit updates and an unchanged row is not touched.
TEST_F(VfuCardTest, WasteRowsAreInsertedUpdatedDeletedAndOtherwiseLeftAlone)
{
    fx::Declaration d;
    // A stored ROT card with two rows in grid 0 and one in grid 1, the last one in tonnes.
    d.vfu = {{fx::ROT, fx::Fields().qty("qtaTerzi", 1),
              {fx::wasteRow(1, "160106", 10), fx::wasteRow(1, "160117", 20), fx::wasteRow(2, "191001", 30, fx::T)}}};
    declaration(d);
    db.connection().execute("CREATE TABLE Writes (n INTEGER)");
    // Each UPDATE on RecVfu adds a row to Writes, so the test can count rewrites that a row-count
    // check alone would miss.
    db.connection().execute("CREATE TRIGGER CountWrites AFTER UPDATE ON RecVfu BEGIN INSERT INTO Writes VALUES (1); END");
    db.close();

    VfuCard *card = openCard(FormId::ROT);
    ASSERT_TRUE(card);
    zebGrid *received = card->zbg(0), *produced = card->zbg(1);
    // rowOf returns 0 when the code is not in the grid; 160118 has no stored row and starts at
    // 0,000.
    const int r106 = rowOf(received, "160106"), r117 = rowOf(received, "160117"), r118 = rowOf(received, "160118");
    const int r1001 = rowOf(produced, "191001");
    EXPECT_EQ(cell(received, r106, 3), "10,000");
    EXPECT_EQ(cell(produced, r1001, 4), "t");
    EXPECT_FALSE(card->zbb(0)->Enabled());

    typeCell(card, 0, r106, 3, "0");      // back to 0: deleted
    typeCell(card, 0, r118, 3, "4");      // a new quantity: inserted
    // Picking 'k' in the unit combo of the tonnes row turns it into "Kg", which is stored as Umi
    // 1.
    chooseUnit(card, 1, r1001, 'k');

    EXPECT_EQ(cell(produced, r1001, 4), "Kg");
    click(card->zbb(0));

    const qint64 id = card->idScheda();
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecVfu WHERE vfuID = ? AND rifCod = '160106'", {id}), 0);
    // 160118 is inserted at Posizione 1, its grid number, with raw(4) = 40000.
    EXPECT_EQ(count("SELECT qta FROM RecVfu WHERE vfuID = ? AND Posizione = 1 AND rifCod = '160118'", {id}), raw(4));
    EXPECT_EQ(count("SELECT Umi FROM RecVfu WHERE vfuID = ? AND Posizione = 2 AND rifCod = '191001'", {id}), 1);
    EXPECT_EQ(count("SELECT qta FROM RecVfu WHERE vfuID = ? AND rifCod = '160117'", {id}), raw(20));
    // Only the unit change was an update; 160117 was not rewritten.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Writes"), 1);
    // Confirms 160117 was found in the grid, so its untouched quantity above was really loaded.
    EXPECT_EQ(r117 > 0, true);

    // A later change elsewhere rewrites no waste row.
    typeBox(card, 0, "2");
    // Saving again after only a box change leaves Writes at 1: the rows saved before now count as
    // unchanged.
    click(card->zbb(0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Writes"), 1);
    EXPECT_EQ(count("SELECT qtaTerzi FROM SezVfu WHERE vfuID = ?", {id}), raw(2));
}

// On the AUT card, grid 0 rows 2 and 3 hold the production-year quantities, which are stored in
// the qtaPre80 and qtaPost80 pairs of SezVfu, not as RecVfu rows.
TEST_F(VfuCardTest, AutProductionYearRowsGoToTheCardAndComeBack)
{
    declaration();
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    zebGrid *received = card->zbg(0);
    EXPECT_EQ(cell(received, 2, 2), "Anno di produzione precedente al 1980");
    typeCell(card, 0, 2, 3, "5");
    typeCell(card, 0, 3, 3, "6,5");
    // Choosing 't' stores unit 2 in umiPost80, while row 2 keeps the default unit and stores 1.
    chooseUnit(card, 0, 3, 't');
    click(card->zbb(0));
    const qint64 id = card->idScheda();
    ASSERT_GT(id, 0);
    // Neither production-year row creates a RecVfu row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecVfu WHERE vfuID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT qtaPre80 FROM SezVfu WHERE vfuID = ?", {id}), raw(5));
    EXPECT_EQ(count("SELECT umiPre80 FROM SezVfu WHERE vfuID = ?", {id}), 1);
    EXPECT_EQ(count("SELECT qtaPost80 FROM SezVfu WHERE vfuID = ?", {id}), raw(6.5));
    EXPECT_EQ(count("SELECT umiPost80 FROM SezVfu WHERE vfuID = ?", {id}), 2);

    // Closing and reopening reads the pairs back into the same grid rows, and a freshly loaded
    // card is unchanged, so save stays disabled.
    click(card->zbb(2));
    card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    EXPECT_EQ(cell(card->zbg(0), 2, 3), "5,000");
    EXPECT_EQ(cell(card->zbg(0), 3, 3), "6,500");
    EXPECT_EQ(cell(card->zbg(0), 3, 4), "t");
    EXPECT_FALSE(card->zbb(0)->Enabled());
}

// On FRA, boxes 6, 7 and 8 write qta104, qtaPre80 and qtaPost80.
TEST_F(VfuCardTest, FraScrapRecoveryAndProlerGoToTheirPairs)
{
    declaration();
    VfuCard *card = openCard(FormId::FRA);
    ASSERT_TRUE(card);
    struct Case { int box; const char *typed; const char *field; double value; };
    const Case cases[] = {{7, "1", "qtaPre80", 1}, {8, "2", "qtaPost80", 2}, {6, "3", "qta104", 3}};
    for (const Case &c : cases)
        typeBox(card, c.box, c.typed);
    // Field() names the SezVfu column a box is bound to.
    EXPECT_EQ(card->zbt(8)->Field(), "qtaPost80");
    click(card->zbb(0));
    for (const Case &c : cases)
        EXPECT_EQ(count(QStringLiteral("SELECT %1 FROM SezVfu WHERE vfuID = ?").arg(c.field), {card->idScheda()}),
                  raw(c.value)) << c.field;
}

// Rows the import may write: the card shows what it can and keeps the rest.
TEST_F(VfuCardTest, RowsTheCardCannotShowAreKeptWithTheirModules)
{
    // Stored rows the AUT card has no place for: a code outside its list, a Posizione 3 with no
    // grid, an unknown unit 7, a row with a null quantity, and a module linked to the unlisted
    // code.
    fx::Declaration d;
    d.vfu = {{fx::AUT, fx::Fields().set("umiTerzi", 5),
              {fx::wasteRow(1, "999999", 8), fx::wasteRow(3, "160104", 9), fx::wasteRow(1, "160106", 2, 7),
               fx::Fields().set("Posizione", 2).set("rifCod", "160103")},
              {{fx::TE, fx::Fields().set("rifCod", "999999").set("codFisc", "01234567890"), {}}}}};
    declaration(d);
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    // The unlisted code gets no grid row.
    EXPECT_EQ(rowOf(card->zbg(0), "999999"), 0);
    // A stored umiTerzi of 5 is shown as "Kg" on the box's unit combo.
    EXPECT_EQ(card->kgt(0)->Text(), "Kg");
    // Unit 7 leaves the unit cell empty, and the quantity still shows.
    EXPECT_EQ(cell(card->zbg(0), rowOf(card->zbg(0), "160106"), 4), "");  // unit 7
    EXPECT_EQ(cell(card->zbg(1), rowOf(card->zbg(1), "160103"), 3), "0,000");  // null quantity
    typeBox(card, 1, "1");
    click(card->zbb(0));
    // The id the fixture gave the stored card; the open card must have loaded that same id.
    const qint64 id = written.vfuIDs.value(0);
    ASSERT_EQ(card->idScheda(), id);
    // After a save triggered only by a box change, each row the card could not show is still there
    // with its stored values.
    EXPECT_EQ(count("SELECT qta FROM RecVfu WHERE vfuID = ? AND rifCod = '999999'", {id}), raw(8));
    EXPECT_EQ(count("SELECT qta FROM RecVfu WHERE vfuID = ? AND Posizione = 3", {id}), raw(9));
    EXPECT_EQ(count("SELECT Umi FROM RecVfu WHERE vfuID = ? AND rifCod = '160106'", {id}), 7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecVfu WHERE vfuID = ? AND rifCod = '160103'", {id}), 1);
    // The module linked to the unlisted code also survives the save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu WHERE vfuID = ? AND rifCod = '999999'", {id}), 1);
}

// Only Codici entries inside a grid's number range are listed, and an entry without a code still
// gets a row.
TEST_F(VfuCardTest, CodeListsOutsideTheGridsOrWithoutCodesAreHandled)
{
    // codType 5 is ROT's list; it is replaced by six entries, three of them outside both ranges.
    db.connection().execute("DELETE FROM Codici WHERE codType = 5");
    for (const auto &[numb, code] : QList<QPair<int, QVariant>>{
             {100, "100100"}, {101, "160106"}, {102, QVariant()}, {200, "200200"}, {201, "191001"}, {300, "300300"}})
        db.insert("Codici", {{"codType", 5}, {"codNumb", numb}, {"codAlfa", code}, {"codDesc", "riga"}});
    declaration();
    VfuCard *card = openCard(FormId::ROT);
    ASSERT_TRUE(card);
    // Grid 0 lists 101 and 102, grid 1 lists 201; the entries 100, 200 and 300 are left out.
    ASSERT_EQ(card->zbg(0)->Rows(), 2);
    ASSERT_EQ(card->zbg(1)->Rows(), 1);
    // Entry 102 has a null codAlfa, so its code cell is empty.
    EXPECT_EQ(cell(card->zbg(0), 2, 1), "");
    // A row without a code takes a quantity but is never stored.
    typeCell(card, 0, 2, 3, "4");
    click(card->zbb(0));
    EXPECT_GT(card->idScheda(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecVfu"), 0);
}

// Typed text is cleaned and read with a decimal comma: a minus sign is dropped, letters give 0,
// only the first seven digits are kept, a point also acts as the decimal sign and at most three
// decimals are kept.
TEST_F(VfuCardTest, TypedQuantitiesAreCheckedAndReadAsItalian)
{
    declaration();
    VfuCard *card = openCard(FormId::ROT);
    ASSERT_TRUE(card);
    struct Case { const char *typed; double value; };
    // "123456789" keeps 1234567 and "2,1234" keeps 2.123, per the cases.
    const Case cases[] = {{"-5", 5}, {"abc", 0}, {"123456789", 1234567}, {"1234,5", 1234.5}, {"7.25", 7.25}, {"2,1234", 2.123}};
    for (const Case &c : cases) {
        typeBox(card, 0, c.typed);
        EXPECT_DOUBLE_EQ(card->zbt(0)->Value().toDouble(), c.value) << c.typed;
    }
    // In a grid cell "-12345678x" loses the sign, the letter and the eighth digit, and 1234567
    // shows grouped with points and three decimals.
    typeCell(card, 0, 1, 3, "-12345678x");
    EXPECT_EQ(cell(card->zbg(0), 1, 3), "1.234.567,000");
}

// The delete button asks first; No keeps everything, Yes removes the card with its rows, modules
// and module rows and closes it.
TEST_F(VfuCardTest, DeleteAskedNoKeepsTheCardYesRemovesEverythingUnderIt)
{
    fx::Declaration d;
    // A FRA card with one waste row and two modules, each with an operation row.
    d.vfu = {{fx::FRA, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(1, "160106", 10)},
              {{fx::MG, fx::Fields().set("rifCod", "160106"), {fx::operationRow(1, "R4", 5)}},
               {fx::DR, fx::Fields().set("rifCod", "160106"), {fx::operationRow(2, "D1", 5)}}}}};
    declaration(d);
    const qint64 id = written.vfuIDs.value(0);
    VfuCard *card = openCard(FormId::FRA);
    ASSERT_TRUE(card);
    // A change is typed first, to show No keeps it and Yes does not ask to save it.
    typeBox(card, 0, "3");

    script.expect(No);
    click(card->zbb(1));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().at(0).text, "Elimino Scheda FRA e relativi moduli\nsei sicuro?");
    // The question's style flags are compared as the sum shown.
    EXPECT_EQ(script.shown().at(0).style, 4 + 32 + 256);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezVfu WHERE vfuID = ?", {id}), 1);
    EXPECT_TRUE(card->zbb(0)->Enabled());
    EXPECT_TRUE(form->findChild<VfuCard *>());

    // QPointer becomes null once the card is destroyed, which is how closing is detected.
    QPointer<VfuCard> guard(card);
    script.expect(Yes);
    click(card->zbb(1));
    // settle() runs before the checks so that the card's closing has completed.
    settle();
    EXPECT_EQ(script.shown().size(), 2);  // no save question after the delete
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezVfu WHERE vfuID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecVfu WHERE vfuID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu WHERE vfuID = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecModVfu"), 0);
    // The foreign key check must find no rows left that point to the removed card.
    EXPECT_EQ(count("SELECT COUNT(*) FROM pragma_foreign_key_check"), 0);
    // With the card gone, formAttivo is set back to FormId::Logo.
    EXPECT_EQ(formAttivo, FormId::Logo);
}

// Closing a changed card asks whether to save: Cancel keeps it open, No closes without writing,
// Yes saves and closes.
TEST_F(VfuCardTest, ChiudiAsksOnlyWhenModified)
{
    declaration();
    struct Case { int answer; bool closes; qint64 cards; };
    // cards is the total of SezVfu rows after each step; it only becomes 1 at the Yes case, the
    // one save in the loop.
    const Case cases[] = {{Cancel, false, 0}, {No, true, 0}, {Yes, true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        VfuCard *card = openCard(FormId::ROT);
        ASSERT_TRUE(card);
        QPointer<VfuCard> guard(card);
        typeBox(card, 0, "1");
        script.clear();
        script.expect(c.answer);
        click(card->zbb(2));
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().at(0).text, "Attenzione, scheda modificata, vuoi salvarla?");
        EXPECT_EQ(guard.isNull(), c.closes);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SezVfu"), c.cards);
        // Only the Cancel case gets here; the card must still be closed before the next kind
        // opens.
        if (guard) {
            // Not modified: no question.
            card->zbb(0)->setEnabled(false);
            click(card->zbb(2));
            EXPECT_TRUE(guard.isNull());
        }
    }
    script.clear();
}

// "Chiudi" does not validate, but a value still being typed counts as a change: it
// asks, and No drops the value.
TEST_F(VfuCardTest, AValueStillInTheFocusedControlIsAskedForByChiudi)
{
    // where 0 types into box 0, where 1 starts editing a grid cell; neither value is committed
    // before zbb(2) is clicked.
    declaration();
    for (int where = 0; where < 2; ++where) {
        VfuCard *card = openCard(FormId::AUT);
        ASSERT_TRUE(card);
        QPointer<VfuCard> guard(card);
        if (where == 0) {
            // The box must be on the visible tab before it can take focus.
            showTabOf(card, card->zbt(0));
            ASSERT_TRUE(card->zbt(0)->SetFocus());
            QTest::keyClicks(card->zbt(0)->editBox(), "77");
        } else {
            ASSERT_TRUE(card->zbg(0)->SetFocus());
            card->zbg(0)->setRow(1);
            card->zbg(0)->setCol(3);
            key(Qt::Key_7, "7");
            // The key press must have opened the cell editor, so the value is still being typed.
            ASSERT_TRUE(card->zbg(0)->Editing());
        }
        script.clear();
        script.expect(No);
        click(card->zbb(2));
        EXPECT_TRUE(guard.isNull()) << where;
        ASSERT_EQ(script.shown().size(), 1) << where;
        EXPECT_EQ(script.shown().at(0).text, "Attenzione, scheda modificata, vuoi salvarla?") << where;
    }
    // Both No answers dropped the typed values, so no card was stored.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezVfu"), 0);
}

// The user's menu switch and the closing main window ask the changed card's
// question; No drops the change.
TEST_F(VfuCardTest, AMenuSwitchAndTheClosingMainWindowAsk)
{
    declaration();
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    typeBox(card, 0, "1");
    QPointer<VfuCard> guard(card);
    // Opening the ROT card while the changed AUT card is open asks AUT's question; No closes AUT
    // unsaved.
    script.expect(ui::IdNo);
    VfuCard *rot = openCard(FormId::ROT);
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(script.shown().size(), 1);
    ASSERT_TRUE(rot);
    typeBox(rot, 0, "1");
    guard = rot;
    script.expect(ui::IdNo);
    // Closing the main window asks the open ROT card's question in the same way, as the second
    // dialog.
    form->close();
    settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(script.shown().size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezVfu"), 0);
}

// Delete on a grid row neither removes the row nor marks the card changed.
TEST_F(VfuCardTest, TheDeleteKeyOnAGridRowDoesNothing)
{
    declaration();
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    const int rows = card->zbg(1)->Rows();
    showTabOf(card, card->zbg(1));
    ASSERT_TRUE(card->zbg(1)->SetFocus());
    card->zbg(1)->setRow(1);
    card->zbg(1)->setCol(1);
    // With the cursor on row 1, column 1, the key reaches the grid.
    key(Qt::Key_Delete);
    EXPECT_EQ(card->zbg(1)->Rows(), rows);
    EXPECT_FALSE(card->zbb(0)->Enabled());
}

// A refused RecVfu insert used to leave the SezVfu row written and the card taken
// for saved; now nothing of the card stays and it can be saved again.
TEST_F(VfuCardTest, ASaveThatFailsHalfwayWritesNothing)
{
    declaration();
    // The trigger aborts only the RecVfu insert for 191001, after the SezVfu row and the other
    // waste row are already being written.
    db.connection().execute("CREATE TRIGGER Refuse BEFORE INSERT ON RecVfu WHEN NEW.rifCod = '191001' "
                            "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");
    db.close();
    VfuCard *card = openCard(FormId::ROT);
    ASSERT_TRUE(card);
    typeCell(card, 0, 1, 3, "1");
    typeCell(card, 1, rowOf(card->zbg(1), "191001"), 3, "2");
    // The answer 1 dismisses the error box that reports the refusal.
    script.expect(1);
    click(card->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown().at(0).text.contains("riga rifiutata")) << script.shown().at(0).text.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezVfu"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecVfu"), 0);
    // The card goes back to its unsaved state: no id, save enabled, and the buttons of a stored
    // card disabled.
    EXPECT_EQ(card->idScheda(), 0);
    EXPECT_TRUE(card->zbb(0)->Enabled());
    for (int i : {1, 3, 4, 5, 6})
        EXPECT_FALSE(card->zbb(i)->Enabled()) << i;

    // Saved again without the refused row, the card is inserted once.
    typeCell(card, 1, rowOf(card->zbg(1), "191001"), 3, "0");
    click(card->zbb(0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezVfu"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecVfu"), 1);
    EXPECT_GT(card->idScheda(), 0);
}

// The card's row changed by another program while the card was open: the save is
// refused, the other program's values stay and the user's stay in the card, and so
// at every later save. A save refused halfway for another reason (a waste row)
// leaves the card's row as read, so the next save goes through.
TEST_F(VfuCardTest, ASaveOfACardAnotherProgramChangedIsRefused)
{
    fx::Declaration d;
    d.vfu = {{fx::ROT, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(1, "160106", 10)}}};
    declaration(d);
    db.close();
    VfuCard *card = openCard(FormId::ROT);
    ASSERT_TRUE(card);
    const qint64 id = card->idScheda();
    // Box 1's column is the one the other program changes; box 0, bound to qtaTerzi, is the one
    // the user edits.
    const QString other = card->zbt(1)->Field();
    ASSERT_FALSE(other.isEmpty());

    // Halfway: the card's row written, then a waste row refused; all rolled back.
    db.connection().execute("CREATE TRIGGER Refuse BEFORE INSERT ON RecVfu BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END");
    typeBox(card, 0, "2");
    typeCell(card, 1, 1, 3, "5");
    script.expect(1);
    click(card->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown().at(0).text.contains("riga rifiutata"));
    // qtaTerzi is still raw(1): the write of 2 was rolled back with the refused row.
    EXPECT_EQ(count("SELECT qtaTerzi FROM SezVfu WHERE vfuID = ?", {id}), raw(1));
    db.connection().execute("DROP TRIGGER Refuse");
    // The waste row is zeroed so nothing is inserted, and the retried save must go through
    // silently with qtaTerzi at raw(2).
    typeCell(card, 1, 1, 3, "0");
    script.clear();
    click(card->zbb(0));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(count("SELECT qtaTerzi FROM SezVfu WHERE vfuID = ?", {id}), raw(2));

    // Another program's change of a box the user leaves alone.
    ASSERT_TRUE(writeAsAnotherProgram(
        db.path(), QStringLiteral("UPDATE SezVfu SET %1 = 70000 WHERE vfuID = %2").arg(other).arg(id)));
    typeBox(card, 0, "3");
    // Two attempts show the refusal holds at every later save, not just the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        script.clear();
        script.expect(1);
        click(card->zbb(0));
        // expectRowChangedBox checks the message about the row changed elsewhere.
        expectRowChangedBox();
        EXPECT_TRUE(card->zbb(0)->Enabled());
        // The user's 3 stays in box 0 and save stays enabled, while the stored values stay as the
        // other program left them.
        EXPECT_EQ(card->zbt(0)->Value().toDouble(), 3.0);
        EXPECT_EQ(count(QStringLiteral("SELECT %1 FROM SezVfu WHERE vfuID = ?").arg(other), {id}), 70000);
        EXPECT_EQ(count("SELECT qtaTerzi FROM SezVfu WHERE vfuID = ?", {id}), raw(2));
    }
}

TEST_F(VfuCardTest, WithoutACurrentDeclarationTheSaveFailsAndWritesNothing)
{
    declaration();
    // Sa1ID = 0 leaves no current declaration for the card to belong to.
    quvClass->Sa1ID = 0;
    VfuCard *card = openCard(FormId::AUT);
    ASSERT_TRUE(card);
    typeCell(card, 0, 1, 3, "1");
    script.expect(1);
    click(card->zbb(0));
    // The save shows one message and leaves the card without an id.
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SezVfu"), 0);
    EXPECT_EQ(card->idScheda(), 0);
}

// Tab indices are 1-based while tabCorrente and the panels are 0-based; tab n shows panel n - 1
// only.
TEST_F(VfuCardTest, TabsShowOnePanelAtATime)
{
    declaration();
    VfuCard *card = openCard(FormId::FRA);
    ASSERT_TRUE(card);
    // Selecting tab 3 twice checks that choosing the tab already selected keeps its panel shown.
    for (int tab : {3, 3, 1, 4, 2}) {
        card->ts()->setSelectedIndex(tab);
        EXPECT_EQ(card->tabCorrente(), tab - 1);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(card->zblPan(p)->isVisible(), p == tab - 1) << tab << " " << p;
    }
}

TEST_F(VfuCardTest, LayoutFillsTheClientAreaAndCollapsesToTheTitleStrip)
{
    declaration();
    for (const KindCase &k : Kinds) {
        SCOPED_TRACE(k.caption);
        VfuCard *card = openCard(k.formId);
        ASSERT_TRUE(card);
        FormWindow *frame = FormWindow::find(card);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->geometry(), QRect(QPoint(0, 0), mdiClientSize()));
        // The collapsed height is the tab strip's top plus the frame's caption and border heights;
        // pixel sizes are multiplied by 15 to match the controls' units.
        EXPECT_EQ(card->altezzaRidotta(), card->ts()->Top() + (frame->captionHeight() + frame->borderHeight()) * 15);
        // Control positions use 15 units per pixel of width() and height().
        const int w = card->width() * 15;
        const int left = card->zbb(0)->Left();
        // zbb(2) and zbb(3) end the same distance from the right edge as zbb(0) starts from the
        // left; zbb(1) is centred, e.g. w 9000 and width 1200 give left 3900.
        EXPECT_EQ(card->zbb(2)->Left(), w - card->zbb(2)->Width() - left);
        EXPECT_EQ(card->zbb(1)->Left(), (w - card->zbb(1)->Width()) / 2);
        EXPECT_EQ(card->zbb(3)->Left(), w - card->zbb(3)->Width() - left);
        // The panels start right under the tab strip and fill the height down to zbl(1).
        const int t = card->ts()->Top() + card->ts()->Height();
        EXPECT_EQ(card->zblPan(0)->Top(), t);
        EXPECT_EQ(card->zblPan(0)->Height(), card->height() * 15 - t - card->zbl(1)->Height());
        // Grid 0 fills the panel down to zblRT, and zblRT ends at the panel's bottom.
        EXPECT_EQ(card->zbg(0)->Height(), card->zblRT()->Top());
        EXPECT_EQ(card->zblRT()->Top() + card->zblRT()->Height(), card->zblPan(0)->Height());
    }
}

} // namespace
