// The waste grids of the WEEE cards: rows from the code list and the stored rows,
// codes typed or picked, removals, and what the save writes and deletes.

#include "RaeeFixture.h"

#include "registry/rifTree.h"
#include "controls/tbButton/tbButton.h"

namespace {

// Turns a quantity into the stored integer form used by the qta column: it multiplies by 10000 and
// the cast truncates toward zero, so raw(2.5) is 25000 and raw(4) is 40000.
constexpr qint64 raw(double v) { return qint64(v * 10000); }

using RaeeGridTest = RaeeFixture;

// Each grid row is matched against the Codici row at the same position. Both texts null makes an
// entry row, only codAlfa null makes a heading, and anything else is a code row.
TEST_F(RaeeGridTest, ANewCardShowsItsCodeListWithOneEntryRowPerPosizione)
{
    declaration();
    struct Case { int formId; int codType; int grid; int firstNumb; int lastNumb; bool centred; };
    const Case cases[] = {
        {FormId::TRA, 21, 0, 100, 299, false},
        {FormId::TRA, 21, 1, 300, 399, false},
        {FormId::CR, 22, 0, 100, 299, true},
    };
    for (const Case &c : cases) {
        // The trace pairs list type and grid: type 21 with grid 1 is reported as 211.
        SCOPED_TRACE(c.codType * 10 + c.grid);
        RaeeCard *card = openRaee(c.formId);
        ASSERT_TRUE(card);
        zebGrid *g = card->zbg(c.grid);
        db::Recordset rs;
        ASSERT_TRUE(rs.open(dbClass->quvCnn, "SELECT codNumb, codAlfa, codDesc FROM Codici WHERE codType = ? "
                                             "AND codNumb BETWEEN ? AND ? ORDER BY codNumb",
                            {c.codType, c.firstNumb, c.lastNumb}));
        // The grid has exactly one row per Codici row in the range, and the loop counts them from
        // 1, so grid row r is the r-th record.
        ASSERT_EQ(g->Rows(), rs.recordCount());
        for (int r = 1; !rs.eof(); rs.moveNext(), ++r) {
            const int numb = rs.value("codNumb").toInt();
            g->setRow(r);
            if (rs.value("codAlfa").isNull() && rs.value("codDesc").isNull()) {
                EXPECT_EQ(g->rowID(r), numb);
                // Entry rows sit at the end of their Posizione block, for example 199 for numbers
                // 100 to 199.
                EXPECT_EQ(numb % 100, 99);
                EXPECT_EQ(cell(g, r, 1), "[nuovo]");
                EXPECT_EQ(cell(g, r, 3), "");
                g->setCol(1);
                // The entry row's code cell is told apart by this fixed back colour.
                EXPECT_EQ(g->cellBackColor(), OleColor(0x80FFFF));
            } else if (rs.value("codAlfa").isNull()) {
                // Headings carry rowID 0, unlike entry and code rows, which carry their codNumb.
                EXPECT_EQ(g->rowID(r), 0);
                EXPECT_EQ(cell(g, r, 2), rs.value("codDesc").toString());
                g->setCol(2);
                EXPECT_TRUE(g->cellFontBold());
                // Alignment 4 is expected exactly when the card is a CR and the heading sits at an
                // x00 number. Every other heading must be aligned some other way.
                EXPECT_EQ(g->cellAlignment() == 4, c.centred && numb % 100 == 0) << numb;
            } else {
                EXPECT_EQ(g->rowID(r), numb);
                EXPECT_EQ(cell(g, r, 1), rs.value("codAlfa").toString());
                EXPECT_FALSE(cell(g, r, 2).isEmpty());
                EXPECT_EQ(cell(g, r, 3), "0,000");
                EXPECT_EQ(cell(g, r, 4), "Kg");
            }
        }
        // The third button closes the card, so the next case opens a fresh one.
        click(card->zbb(2));
    }
}

TEST_F(RaeeGridTest, HintsFollowTheCurrentCellAndGateDeleteAndInsert)
{
    // A small CR list: a removable code row (remainder 31) and a heading inside the block.
    db.connection().execute("DELETE FROM Codici WHERE codType = 22");
    for (const auto &[numb, code, desc] : QList<std::tuple<int, QVariant, QVariant>>{
             {100, QVariant(), "Domestici"}, {101, "160104", QVariant()}, {130, "160106", QVariant()},
             {131, "010101", QVariant()}, {150, QVariant(), "Altro"}, {199, QVariant(), QVariant()}})
        db.insert("Codici", {{"codType", 22}, {"codNumb", numb}, {"codAlfa", code}, {"codDesc", desc}});
    declaration();
    RaeeCard *card = openRaee(FormId::CR);
    ASSERT_TRUE(card);
    zebGrid *g = card->zbg(0);
    ASSERT_EQ(g->Rows(), 6);
    g->setRow(5);
    g->setCol(2);
    EXPECT_TRUE(g->cellFontBold());
    // Row 5 is the heading at 150, which is bold but not centred.
    EXPECT_NE(g->cellAlignment(), 4);  // not at x00
    activate(mainForm);
    // Hints and key handling are checked with the grid holding focus in the active main form.
    ASSERT_TRUE(g->SetFocus());
    struct Case { int row; int col; const char *hint; };
    const Case cases[] = {
        {1, 1, ""}, {2, 1, ""}, {3, 1, ""},
        {4, 1, "Premere il tasto <CANC> per eliminare il rifiuto"},
        {4, 3, ""},
        {6, 1, "Inserire codice rifiuto o tasto <INS> per lista rifiuti"},
    };
    for (const Case &c : cases) {
        g->setRow(c.row);
        g->setCol(c.col);
        // Only (4,1), the code at 131, offers removal, and only (6,1), the entry row's code cell,
        // offers typing or the list.
        EXPECT_EQ(card->zblMess(0)->Caption(), c.hint) << c.row << " " << c.col;
        // Cells that show a hint are not probed with keys, because there Delete or Insert would
        // act.
        if (*c.hint)
            continue;
        // Without their hint Delete and Insert silently do nothing.
        key(Qt::Key_Delete);
        key(Qt::Key_Insert);
        EXPECT_EQ(g->Rows(), 6);
        EXPECT_FALSE(card->collapsed());
        // No row is gone, the card has not collapsed for the list, and no message box was shown.
        EXPECT_TRUE(script.shown().isEmpty());
    }
    // Only an entry row's code, and the quantity and unit of a row with code and
    // description, open the editor.
    struct EditCase { int row; int col; bool opens; };
    // The expected results: only (2,3), (2,4) and (6,1) start editing. Headings, code cells of
    // code rows and the entry row's quantity stay closed.
    const EditCase edits[] = {{1, 3, false}, {2, 1, false}, {2, 3, true}, {2, 4, true}, {4, 1, false}, {6, 1, true}, {6, 3, false}};
    for (const EditCase &e : edits) {
        activate(mainForm);
        ASSERT_TRUE(g->SetFocus());
        g->setRow(e.row);
        g->setCol(e.col);
        key(Qt::Key_F2);
        EXPECT_EQ(g->Editing(), e.opens) << e.row << " " << e.col;
        // The editor is closed and events settle so each case starts from a grid that is not
        // editing.
        g->setEditing(false);
        settle();
        EXPECT_FALSE(g->Editing()) << e.row << " " << e.col;
    }
    // Save stays disabled because nothing has changed yet.
    EXPECT_FALSE(card->zbb(0)->Enabled());
    // The removal asked about and answered No keeps the row.
    removeRow(card, 0, 4, No);
    // The first box shown is the removal question for the row and its modules.
    EXPECT_EQ(script.shown().value(0).text, "Elimino rifiuto selezionato ed i relativi moduli,\nsei sicuro?");
    EXPECT_EQ(g->Rows(), 6);
    EXPECT_FALSE(card->zbb(0)->Enabled());
    // Answering Yes drops the row, 6 rows become 5, and the change enables saving.
    removeRow(card, 0, 4, Yes);
    EXPECT_EQ(g->Rows(), 5);
    EXPECT_TRUE(card->zbb(0)->Enabled());
    // Leaving the grid empties the bar.
    card->zbb(2)->SetFocus();
    settle();
    EXPECT_EQ(card->zblMess(0)->Caption(), "");
}

TEST_F(RaeeGridTest, TypedCodesAreCheckedBeforeTheyBecomeAddedRows)
{
    declaration();
    RaeeCard *card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    zebGrid *g = card->zbg(0);
    // The row count before typing is kept, so every refused code can be shown to add no row.
    const int rows = g->Rows();
    struct Case { const char *typed; const char *message; };
    // Unknown, too short and non-numeric codes get one message. 160100 gets the not-selectable
    // message, and 200121, already a code row of Posizione 1, gets the duplicate message.
    const Case cases[] = {
        {"999999", "Attenzione, codice rifiuto errato."},
        {"1601", "Attenzione, codice rifiuto errato."},
        {"ABCDEF", "Attenzione, codice rifiuto errato."},
        {"160100", "Attenzione, codice rifiuto non selezionabile: 160100"},
        {"200121", "Attenzione, codice rifiuto già presente nella sezione."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        script.clear();
        // One answer is queued for the single message box each refused code raises.
        script.expect(1);
        typeCode(card, 0, 1, c.typed);
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown().at(0).text, c.message);
        EXPECT_TRUE(g->Editing());
        // After a refusal the editor stays open with the typed text still in it.
        EXPECT_EQ(g->zbt()->Text(), c.typed);
        clearEditor();
        EXPECT_EQ(cell(g, entryRow(g, 1), 1), "[nuovo]");
        EXPECT_EQ(g->Rows(), rows);
        EXPECT_FALSE(card->zbb(0)->Enabled());
    }
    script.clear();

    // Esc in the empty editor: the entry row as it was, its hint, the card unchanged.
    typeCode(card, 0, 1, "");
    g->setRow(entryRow(g, 1));
    g->setCol(1);
    key(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(g->Editing());
    EXPECT_EQ(card->zblMess(0)->Caption(), "");
    key(Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_FALSE(g->Editing());
    EXPECT_EQ(cell(g, entryRow(g, 1), 1), "[nuovo]");
    // Escape closes the editor and brings back the entry row's hint.
    EXPECT_EQ(card->zblMess(0)->Caption(), "Inserire codice rifiuto o tasto <INS> per lista rifiuti");
    EXPECT_FALSE(card->zbb(0)->Enabled());

    // 160214 is a code row of Posizione 2 only: in Posizione 1 it is an added row.
    const int entry = entryRow(g, 1);
    typeCode(card, 0, 1, "160214");
    EXPECT_TRUE(script.shown().isEmpty());
    // Worked numbers: in Posizione 1 the added row gets 190 and the new entry row below it keeps
    // 199.
    EXPECT_EQ(g->rowID(entry), 190);
    EXPECT_EQ(cell(g, entry, 1), "160214");
    EXPECT_EQ(cell(g, entry, 2), db.scalar("SELECT rifDesc FROM Rifiuti WHERE rifCod = '160214'").toString());
    EXPECT_EQ(cell(g, entry, 3), "0,000");
    EXPECT_EQ(cell(g, entry, 4), "Kg");
    EXPECT_EQ(g->rowID(entry + 1), 199);
    EXPECT_EQ(cell(g, entry + 1, 1), "[nuovo]");
    EXPECT_EQ(g->Row(), entry);
    // After adding, the cursor moves to the quantity column of the new row.
    EXPECT_EQ(g->Col(), 3);
    EXPECT_TRUE(card->zbb(0)->Enabled());
    EXPECT_TRUE(g->isAncestorOf(QApplication::focusWidget()));
    // The same code again in its section is refused.
    script.expect(1);
    typeCode(card, 0, 1, "160214");
    EXPECT_EQ(script.shown().value(0).text, "Attenzione, codice rifiuto già presente nella sezione.");
    clearEditor();
    script.clear();

    typeQty(card, 0, entry, "2,5");
    // This is the Posizione 2 code row for 160214, distinct from the row added in Posizione 1.
    typeQty(card, 0, rowOf(g, 2, "160214"), "1");
    click(card->zbb(0));
    const QVariantList id{card->idScheda()};
    // Only these two rows have a quantity, and the other list rows at 0 are not stored, so the
    // card has 2 rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee WHERE srID = ?", id), 2);
    // 2,5 typed is stored as raw(2.5), that is 25000.
    EXPECT_EQ(count("SELECT qta FROM RecRaee WHERE srID = ? AND Posizione = 1 AND rifCod = '160214'", id), raw(2.5));
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee WHERE srID = ? AND Posizione = 2 AND rifCod = '160214'", id), 1);
}

// One stored card and its modules; each case acts on the grids and saves or leaves.
TEST_F(RaeeGridTest, TheSaveWritesWhatTheGridsHoldAndDeletesModulesOfRemovedCodes)
{
    // Each case names an action on a freshly restored card, whether to save, and the sorted
    // (Posizione, code) rows plus the ordered module codes expected afterwards.
    struct Case
    {
        const char *name;
        std::function<void(RaeeGridTest &, RaeeCard *)> act;
        bool save;
        QList<QPair<int, const char *>> rows;     // (Posizione, code) stored after
        QList<const char *> modules;              // codes with modules of the card after
    };
    // Posizione 3 lives in the second grid, while Posizioni 1 and 2 share the first.
    const auto entry = [](RaeeCard *c, int pos, const char *code) { return rowOf(c->zbg(pos == 3 ? 1 : 0), pos, code); };
    const QList<Case> cases = {
        {"a stored code row set to 0 goes, its modules stay",
         [&](RaeeGridTest &t, RaeeCard *c) { t.typeQty(c, 0, entry(c, 1, "200121"), "0"); }, true,
         {{1, "160104"}, {2, "160104"}, {1, "160106"}, {1, "160215"}}, {"200121", "160104", "160106", "160215"}},
        {"removing without saving changes nothing",
         [&](RaeeGridTest &t, RaeeCard *c) { t.removeRow(c, 0, entry(c, 1, "160106")); }, false,
         {{1, "200121"}, {1, "160104"}, {2, "160104"}, {1, "160106"}, {1, "160215"}},
         {"200121", "160104", "160106", "160215"}},
        {"a removed code goes with this card's modules",
         [&](RaeeGridTest &t, RaeeCard *c) { t.removeRow(c, 0, entry(c, 1, "160106")); }, true,
         {{1, "200121"}, {1, "160104"}, {2, "160104"}, {1, "160215"}}, {"200121", "160104", "160215"}},
        {"a removed code still added in the other section keeps its modules",
         [&](RaeeGridTest &t, RaeeCard *c) { t.removeRow(c, 0, entry(c, 1, "160104")); }, true,
         {{1, "200121"}, {2, "160104"}, {1, "160106"}, {1, "160215"}}, {"200121", "160104", "160106", "160215"}},
        {"a removed code still a code row of the list keeps its modules",
         [&](RaeeGridTest &t, RaeeCard *c) { t.removeRow(c, 0, entry(c, 1, "160215")); }, true,
         {{1, "200121"}, {1, "160104"}, {2, "160104"}, {1, "160106"}}, {"200121", "160104", "160106", "160215"}},
        {"removed and entered again keeps row and modules",
         [&](RaeeGridTest &t, RaeeCard *c) {
             // Removing a stored code and typing it again in the same section leaves both its
             // stored row and its modules as they were.
             t.removeRow(c, 0, entry(c, 1, "160106"));
             t.typeCode(c, 0, 1, "160106");
         },
         true, {{1, "200121"}, {1, "160104"}, {2, "160104"}, {1, "160106"}, {1, "160215"}},
         {"200121", "160104", "160106", "160215"}},
    };
    // Card 1 holds five rows and four modules, the 160106 one an MG module with one operation row.
    // Card 2 holds one row and one module for 160106.
    fx::Declaration d;
    const auto te = [](const char *code) { return fx::Module{fx::TE, fx::Fields().set("rifCod", code), {}}; };
    d.raee = {{fx::TRA, 1, {},
               {fx::wasteRow(1, "200121", 5), fx::wasteRow(1, "160104", 1), fx::wasteRow(2, "160104", 2),
                fx::wasteRow(1, "160106", 3), fx::wasteRow(1, "160215", 1)},
               {te("200121"), te("160104"), {fx::MG, fx::Fields().set("rifCod", "160106"), {fx::operationRow(1, "R4", 1)}},
                te("160215")}},
              {fx::TRA, 2, {}, {fx::wasteRow(1, "160106", 3)}, {te("160106")}}};
    declaration(d);
    // Card 1's id, which every case reopens.
    const QVariantList id{written.srIDs.value(0)};
    const QString backup = dir.file("backup.mdb");
    // A snapshot of the declared database, restored before each case so cases do not see each
    // other's saves.
    dbClass->quvCnn.execute("VACUUM INTO ?", {backup});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The three tables are emptied for every card and refilled from the snapshot, deleting in
        // the reverse of the insert order.
        dbClass->quvCnn.execute("ATTACH ? AS b", {backup});
        for (const char *t : {"RecModRaee", "ModRaee", "RecRaee"})
            dbClass->quvCnn.execute(QStringLiteral("DELETE FROM %1").arg(t));
        for (const char *t : {"RecRaee", "ModRaee", "RecModRaee"})
            dbClass->quvCnn.execute(QStringLiteral("INSERT INTO %1 SELECT * FROM b.%1").arg(t));
        dbClass->quvCnn.execute("DETACH b");
        script.clear();
        RaeeCard *card = openRaee(FormId::TRA);
        ASSERT_TRUE(card);
        // The reopened card must be the stored card 1.
        ASSERT_EQ(card->idScheda(), id.value(0).toLongLong());
        c.act(*this, card);
        if (c.save)
            click(card->zbb(0));
        else
            card->zbb(0)->setEnabled(false);
        click(card->zbb(2));
        QStringList rows, modules;
        for (const auto &[pos, code] : c.rows)
            rows << QStringLiteral("%1 %2").arg(pos).arg(code);
        QStringList stored, mods;
        db::Recordset rs;
        rs.open(dbClass->quvCnn, "SELECT Posizione, rifCod FROM RecRaee WHERE srID = ? ORDER BY rsrID", id);
        for (; !rs.eof(); rs.moveNext())
            stored << rs.value(0).toString() + " " + rs.value(1).toString();
        rs.open(dbClass->quvCnn, "SELECT rifCod FROM ModRaee WHERE srID = ? ORDER BY msrID", id);
        for (; !rs.eof(); rs.moveNext())
            mods << rs.value(0).toString();
        for (const char *m : c.modules)
            modules << m;
        // Stored rows are compared sorted, while modules are compared in msrID order.
        stored.sort();
        rows.sort();
        EXPECT_EQ(stored.join(',').toStdString(), rows.join(',').toStdString());
        EXPECT_EQ(mods.join(',').toStdString(), modules.join(',').toStdString());
        // The other card's row and module are never touched.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee WHERE srID = ?", {written.srIDs.value(1)}), 1);
        // The single RecModRaee row belongs to card 1's MG module for 160106, so it exists exactly
        // when that module is kept.
        EXPECT_EQ(count("SELECT COUNT(*) FROM RecModRaee"), QStringList(mods).contains("160106") ? 1 : 0);
    }
}

TEST_F(RaeeGridTest, ANewCardStoresRowsAboveZeroAndEveryAddedCodeWhichComeBackAsAddedRows)
{
    declaration();
    RaeeCard *card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    typeQty(card, 0, rowOf(card->zbg(0), 1, "200123"), "4");
    // An added code left at 0 is still stored, which makes 3 rows where only the two positive code
    // rows would give 2.
    typeCode(card, 0, 2, "160104");        // added, left at 0
    // Posizione 3 rows are in the second grid.
    typeQty(card, 1, rowOf(card->zbg(1), 3, "160601"), "1,5");
    click(card->zbb(0));
    const QVariantList id{card->idScheda()};
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee WHERE srID = ?", id), 3);
    EXPECT_EQ(count("SELECT qta FROM RecRaee WHERE srID = ? AND Posizione = 1 AND rifCod = '200123'", id), raw(4));
    // The added code is stored with quantity 0.
    EXPECT_EQ(count("SELECT qta FROM RecRaee WHERE srID = ? AND Posizione = 2 AND rifCod = '160104'", id), 0);
    EXPECT_EQ(count("SELECT Umi FROM RecRaee WHERE srID = ? AND Posizione = 3 AND rifCod = '160601'", id), 1);
    // Saving again rewrites nothing: neither grid's save touches the other's rows.
    dbClass->quvCnn.execute("CREATE TEMP TRIGGER NoWrite BEFORE UPDATE ON RecRaee BEGIN SELECT RAISE(ABORT, 'riscritta'); END");
    dbClass->quvCnn.execute("CREATE TEMP TRIGGER NoDelete BEFORE DELETE ON RecRaee BEGIN SELECT RAISE(ABORT, 'cancellata'); END");
    typeBox(card, 0, "1");
    click(card->zbb(0));
    // Save is disabled again, so the save went through without touching RecRaee.
    EXPECT_FALSE(card->zbb(0)->Enabled());

    click(card->zbb(2));
    // Reopening reads the stored rows back into the grids.
    card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    zebGrid *g = card->zbg(0);
    const int added = rowOf(g, 2, "160104");
    ASSERT_GT(added, 0);
    // The stored added code comes back as an added row at 290, followed by the entry row at 299.
    EXPECT_EQ(g->rowID(added), 290);
    EXPECT_EQ(g->rowID(added + 1), 299);
    EXPECT_EQ(cell(g, added, 3), "0,000");
    EXPECT_EQ(cell(g, rowOf(g, 1, "200123"), 3), "4,000");
    EXPECT_EQ(cell(card->zbg(1), rowOf(card->zbg(1), 3, "160601"), 3), "1,500");
    // Posizione 3 codes never appear in the first grid.
    EXPECT_EQ(rowOf(g, 3, "160601"), 0);
}

// Rows the import may write and the grids cannot show stay as stored, with their modules.
TEST_F(RaeeGridTest, StoredRowsTheGridsCannotShowAreKept)
{
    fx::Declaration d;
    // The stored rows are: an unknown code, a Posizione 3 row on a CR card, a row with unit 7, two
    // rows of the same code in Posizione 2 and a quantity of 12345678901 units.
    d.raee = {{fx::CR, 1, {},
               {fx::wasteRow(1, "999999", 8), fx::wasteRow(3, "160104", 9), fx::wasteRow(1, "200121", 2, 7),
                fx::wasteRow(2, "160106", 0), fx::wasteRow(2, "160106", 6),
                fx::Fields().qtyRaw("qta", qint64(12345678901) * 10000).set("Posizione", 1).set("rifCod", "200123")},
               {{fx::TE, fx::Fields().set("rifCod", "999999"), {}}, {fx::TE, fx::Fields().set("rifCod", "160104"), {}}}}};
    declaration(d);
    RaeeCard *card = openRaee(FormId::CR);
    ASSERT_TRUE(card);
    zebGrid *g = card->zbg(0);
    // Neither the unknown code nor the Posizione 3 row appears anywhere in the first grid.
    EXPECT_EQ(rowOf(g, 1, "999999"), 0);
    EXPECT_EQ(rowOf(g, 1, "160104") + rowOf(g, 2, "160104"), 0);
    EXPECT_EQ(cell(g, rowOf(g, 1, "200121"), 4), "");        // unit 7
    EXPECT_EQ(cell(g, rowOf(g, 2, "160106"), 3), "0,000");   // the first of the two
    // The raw value 123456789010000 divided by 10000 shows as 12345678901 with dot grouping and
    // three decimals.
    EXPECT_EQ(cell(g, rowOf(g, 1, "200123"), 3), "12.345.678.901,000");
    typeQty(card, 0, rowOf(g, 1, "200135"), "1");
    click(card->zbb(0));
    const QVariantList id{written.srIDs.value(0)};
    // The six stored rows plus the one typed row make 7. Nothing the grid could not show was
    // deleted, and the unit, large quantity and both modules are kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecRaee WHERE srID = ?", id), 7);
    EXPECT_EQ(count("SELECT Umi FROM RecRaee WHERE srID = ? AND rifCod = '200121'", id), 7);
    EXPECT_EQ(count("SELECT qta FROM RecRaee WHERE srID = ? AND rifCod = '200123'", id), qint64(12345678901) * 10000);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee WHERE srID = ?", id), 2);
}

// With the shipped lists every Posizione has one heading, its first row, so the
// duplicate check (up to the heading) covers the whole Posizione.
TEST_F(RaeeGridTest, ShippedListsHaveOneHeadingPerPosizione)
{
    declaration();
    for (int type : {21, 22}) {
        for (int pos = 1; pos <= 3; ++pos) {
            // For Posizione 2 the range is 200 to 299.
            const QVariantList p{type, pos * 100, pos * 100 + 99};
            const qint64 rows = count("SELECT COUNT(*) FROM Codici WHERE codType = ? AND codNumb BETWEEN ? AND ?", p);
            // A Posizione with no rows in a list is skipped.
            if (rows == 0)
                continue;
            SCOPED_TRACE(type * 10 + pos);
            // There must be exactly one heading, at x00, and the highest number must be the x99
            // entry row.
            EXPECT_EQ(count("SELECT COUNT(*) FROM Codici WHERE codType = ? AND codNumb BETWEEN ? AND ? "
                            "AND codAlfa IS NULL AND codDesc IS NOT NULL", p), 1);
            EXPECT_EQ(count("SELECT codNumb FROM Codici WHERE codType = ? AND codNumb BETWEEN ? AND ? "
                            "AND codAlfa IS NULL AND codDesc IS NOT NULL", p), pos * 100);
            EXPECT_EQ(count("SELECT MAX(codNumb) FROM Codici WHERE codType = ? AND codNumb BETWEEN ? AND ?", p),
                      pos * 100 + 99);
        }
    }
    // So a code of the list is refused in its own Posizione from any entry row.
    RaeeCard *card = openRaee(FormId::CR);
    ASSERT_TRUE(card);
    script.expect(1);
    // A code from the Posizione 2 list is refused when typed in that Posizione's entry row.
    typeCode(card, 0, 2, "160211");
    EXPECT_EQ(script.shown().value(0).text, "Attenzione, codice rifiuto già presente nella sezione.");
}

TEST_F(RaeeGridTest, InsertOnAnEntryRowOpensTheTreeAndThePickedCodeIsTyped)
{
    declaration();
    RaeeCard *card = openRaee(FormId::TRA);
    ASSERT_TRUE(card);
    struct Case { int grid; int pos; bool choose; const char *code; int rowId; };
    // Cancelling leaves the entry at 399, picking 160106 in Posizione 3 adds it at 390, and
    // picking 200121 in Posizione 1 is a duplicate.
    const Case cases[] = {{1, 3, false, "", 399}, {1, 3, true, "160106", 390}, {0, 1, true, "200121", 199}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        showTab(card, c.grid);
        zebGrid *g = card->zbg(c.grid);
        activate(mainForm);
        ASSERT_TRUE(g->SetFocus());
        const int entry = entryRow(g, c.pos);
        g->setRow(entry);
        g->setCol(1);
        script.clear();
        // Only the duplicate pick raises a message box, so only it gets a queued answer.
        if (QString(c.code) == "200121")
            script.expect(1);
        key(Qt::Key_Insert);
        settle();
        // While the tree is open, moduloAperto is 90, the card is collapsed and its caption gains
        // the category.
        EXPECT_EQ(moduloAperto, 90);
        EXPECT_TRUE(card->collapsed());
        EXPECT_EQ(card->zbl(0)->Caption(), "Scheda TRA-RAEE - Trattamento - Categoria RAEE = 1");
        rifTree *tree = form->findChild<rifTree *>();
        ASSERT_TRUE(tree);
        // The tree's choice, as its "Seleziona" leaves it.
        if (c.choose) {
            // The pick is reproduced on the modal object, as the tree's select action would leave
            // it.
            modalClass->Status = true;
            ASSERT_TRUE(modalClass->getRifiuto(QString(c.code)));
        }
        // When the tree is destroyed, Status is set to whether a code was picked, which the card
        // then reads.
        QObject::connect(tree, &QObject::destroyed, [choose = c.choose] { modalClass->Status = choose; });
        FormWindow::find(tree)->unload();
        // Two settles let both the tree's teardown and the card's follow-up run.
        settle();
        settle();
        EXPECT_EQ(moduloAperto, 0);
        EXPECT_FALSE(card->collapsed());
        EXPECT_EQ(card->zbl(0)->Caption(), "Scheda TRA-RAEE - Trattamento");
        EXPECT_TRUE(g->isAncestorOf(QApplication::focusWidget()));
        if (QString(c.code) == "200121") {
            // Already in the section: refused like a typed code.
            EXPECT_EQ(script.shown().value(0).text, "Attenzione, codice rifiuto già presente nella sezione.");
            EXPECT_TRUE(g->Editing());
            clearEditor();
        }
        EXPECT_EQ(g->rowID(entry), c.rowId);
        // An x90 rowID means the picked code became an added row showing the code. Otherwise the
        // entry row still shows "[nuovo]".
        if (c.rowId % 100 == 90) {
            EXPECT_EQ(cell(g, entry, 1), c.code);
        } else {
            EXPECT_EQ(cell(g, entry, 1), "[nuovo]");
        }
    }
}

} // namespace
