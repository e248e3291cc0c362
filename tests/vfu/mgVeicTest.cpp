// Module MG-VEIC: the management operations of a vehicle card's waste code.

#include "VfuModuleFixture.h"

#include "controls/OptionButton/OptionButton.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"
#include "platform/db/Recordset.h"
#include "raee/RaeeCard.h"
#include "raee/RaeeForms.h"
#include "raee/RaeeKind.h"
#include "rif/MgPanel.h"
#include "vfu/MG_VEIC.h"

#include <QApplication>
#include <QPointer>
#include <QTabBar>

namespace {

const QString Prompt = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");

// With `raee` the same card is written as the TRA card of category 1 (a row of
// Posizione 2 becomes produced, 3) and MG-RAEE is opened by its button.
struct MgVeicTest : VfuModuleFixture
{

    void SetUp() override
    {
        VfuModuleFixture::SetUp();
        QString error;
        ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {1, 2, 21, 22}, &error)) << error.toStdString();
        registerRaeeForms();
        RaeeCard::dimenticaCategorie();
    }
    qint64 count(const QString &sql, const QVariantList &params = {})
    {
        return VfuModuleFixture::count(tables(sql), params);
    }
    // An AUT card holding 160106 (10 kg received) and 160117 (0 produced), with
    // `modules` (by default none).
    static fx::Declaration card(QList<fx::Module> modules = {}, bool rows = true)
    {
        fx::Declaration d;
        QList<fx::Fields> waste;
        if (rows)
            waste = {fx::wasteRow(1, "160106", 10), fx::wasteRow(2, "160117", 0)};
        d.vfu.append({fx::AUT, {}, waste, modules});
        return d;
    }
    static fx::Module mg(const QString &code, QList<fx::Fields> rows = {}, fx::Fields fields = {})
    {
        fields.set("rifCod", code);
        return {fx::MG, fields, rows};
    }
    MG_VEIC *openMg(fx::Declaration d = card())
    {
        declaration(comeScritta(d));
        return reopen();
    }
    // The card and its MG module opened afresh on the declaration written.
    MG_VEIC *reopen()
    {
        unloadAllForms();
        settle();
        showForm(FormId::Logo);
        if (raee) {
            RaeeCard *c = openFromMenu<RaeeCard>("smTRA");
            if (!c)
                return nullptr;
            c->ts()->setSelectedIndex(3);
            settle();
            click(c->zbb(c->kind().pulsanteMG));
            settle();
            return form->findChild<MG_VEIC *>();
        }
        VfuCard *c = openCard(FormId::AUT);
        return c ? openModule<MG_VEIC>(c, 6) : nullptr;
    }
    static void showTabOf(MG_VEIC *m, QWidget *w)
    {
        for (int p = 0; p < 4; ++p)
            if (m->panel().zblPan(p)->isAncestorOf(w))
                m->panel().ts()->setSelectedIndex(p + 1);
        settle();
    }
    static int rowOfCode(zebGrid *g, const QString &code)
    {
        for (int r = 1; r <= g->Rows(); ++r)
            if (cell(g, r, 0) == code)
                return r;
        return 0;
    }
    // Types a quantity into the row of `code` in grid `g`.
    static void typeQta(MG_VEIC *m, int g, const QString &code, const QString &qty)
    {
        zebGrid *grid = m->panel().zbg(g);
        showTabOf(m, grid);
        const int row = rowOfCode(grid, code);
        ASSERT_GT(row, 0) << qPrintable(code);
        typeCell(grid, row, 2, qty);
    }
    static void typeBox(MG_VEIC *m, int i, const QString &text)
    {
        showTabOf(m, m->panel().zbt(i));
        type(m->panel().zbt(i), text);
    }
    // The operation rows of module `mvID` by key: rmvID, Posizione, Codice, qta (raw), Umi.
    QList<QVariantList> ops(qint64 mvID)
    {
        QList<QVariantList> out;
        db::Recordset rs;
        EXPECT_TRUE(rs.open(db.connection(), tables("SELECT rmvID, Posizione, Codice, CAST(qta AS INTEGER), Umi FROM RecModVfu "
                                                    "WHERE mvID = ? ORDER BY rmvID"), {mvID}));
        for (; !rs.eof(); rs.moveNext())
            out << QVariantList{rs.value(0), rs.value(1), rs.value(2), rs.value(3), rs.value(4)};
        return out;
    }
    // umiDep, umi191, umiMod, discDep, disc191 and the raw quantities qtaDep, qta191, qtaMod.
    QVariantList header(qint64 mvID)
    {
        QVariantList out;
        for (const char *c : {"umiDep", "umi191", "umiMod", "discDep", "disc191", "qtaDep", "qta191", "qtaMod"})
            out << db.scalar(tables(QStringLiteral("SELECT CAST(%1 AS INTEGER) FROM ModVfu WHERE mvID = ?").arg(QLatin1String(c))),
                             {mvID}).toLongLong();
        return out;
    }
    qint64 mgID(const QString &code)
    {
        return count("SELECT mvID FROM ModVfu WHERE tipoMod = 4 AND rifCod = ? ORDER BY mvID", {code});
    }
    void execute(const char *sql) { ASSERT_TRUE(db.connection().execute(tables(QString::fromLatin1(sql)))); }
    static int option(MG_VEIC *m, bool d191)
    {
        for (int i = 0; i < 3; ++i)
            if ((d191 ? m->panel().opt191(i) : m->panel().optDisc(i))->Value())
                return i;
        return -1;
    }
    // The whole module as shown: every grid cell with a quantity, the boxes, the options.
    static void expectEmptyModule(MG_VEIC *m)
    {
        for (int g = 0; g < 3; ++g) {
            zebGrid *grid = m->panel().zbg(g);
            ASSERT_GT(grid->Rows(), 0) << g;
            for (int r = 1; r <= grid->Rows(); ++r) {
                EXPECT_EQ(cell(grid, r, 2), "0,000") << g << " " << r;
                EXPECT_EQ(cell(grid, r, 3), "Kg") << g << " " << r;
            }
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m->panel().zbt(i)->Value().toDouble(), 0.0) << i;
        EXPECT_EQ(option(m, false), 0);
        EXPECT_EQ(option(m, true), 0);
        EXPECT_FALSE(m->zbb(0)->Enabled());
        EXPECT_FALSE(m->zbb(1)->Enabled());
    }
};

// The tables below run on MG-VEIC and on MG-RAEE.
struct MgModuleTest : MgVeicTest, testing::WithParamInterface<bool>
{
    void SetUp() override
    {
        MgVeicTest::SetUp();
        raee = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(, MgModuleTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Raee" : "Veic"; });

TEST_F(MgVeicTest, ACodeWithoutModuleShowsTheEmptyModule)
{
    form->resize(1024, 720);
    settle();
    MG_VEIC *m = openMg();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(), "Modulo MG-VEIC");
    EXPECT_EQ(moduloAperto, 24);
    EXPECT_EQ(m->cmbRif()->selectedKey(), "K160106");
    EXPECT_EQ(m->panel().zbg(0)->Rows(), count("SELECT COUNT(*) FROM Codici WHERE codType = 1"));
    EXPECT_EQ(m->panel().zbg(2)->Rows(), count("SELECT COUNT(*) FROM Codici WHERE codType = 2"));
    EXPECT_EQ(cell(m->panel().zbg(1), 1, 0), "D1");
    EXPECT_EQ(m->panel().zbg(0)->Row(), 1);
    EXPECT_EQ(m->panel().zbg(0)->Col(), 2);
    expectEmptyModule(m);
    for (int t = 1; t <= 4; ++t) {
        m->panel().ts()->setSelectedIndex(t);
        settle();
        shot(form.get(), QStringLiteral("mg-veic-%1.png").arg(t));
    }
    click(m->zbb(2));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(moduloAperto, 0);
}

TEST_P(MgModuleTest, AStoredModuleShowsItsRowsAndTheFirstByKeyIsEdited)
{
    MG_VEIC *m = openMg(card({mg("160117",
                                 {fx::operationRow(1, "R4", 2, fx::T), fx::operationRow(2, "D1", 500),
                                  fx::operationRow(3, "D1", 7, fx::T), fx::operationRow(2, "D9", 1).set("Umi", 5),
                                  fx::operationRow(1, "R99", 4), fx::operationRow(4, "R4", 6)},
                                 fx::Fields().qty("qtaDep", 1.5, fx::T).set("discDep", 7).set("disc191", 3)),
                              mg("160117", {}, fx::Fields().set("discDep", 2))}));
    ASSERT_TRUE(m);
    choose(m, "160117");
    const qint64 first = mgID("160117");
    EXPECT_EQ(m->idModulo(), first);
    zebGrid *rec = m->panel().zbg(0), *dis = m->panel().zbg(1), *d191 = m->panel().zbg(2);
    EXPECT_EQ(cell(rec, rowOfCode(rec, "R4"), 2), "2,000");
    EXPECT_EQ(cell(rec, rowOfCode(rec, "R4"), 3), "t");
    EXPECT_EQ(cell(dis, rowOfCode(dis, "D1"), 2), "500,000");
    EXPECT_EQ(cell(dis, rowOfCode(dis, "D1"), 3), "Kg");
    EXPECT_EQ(cell(d191, rowOfCode(d191, "D1"), 2), "7,000");
    EXPECT_EQ(cell(dis, rowOfCode(dis, "D9"), 3), ""); // a unit other than 1 and 2
    EXPECT_EQ(m->panel().zbt(0)->Value().toDouble(), 1.5);
    EXPECT_EQ(option(m, false), 0); // class 7 shows "rifiuti pericolosi"
    EXPECT_EQ(option(m, true), 2);
    EXPECT_FALSE(m->zbb(0)->Enabled());
    EXPECT_TRUE(m->zbb(1)->Enabled());

    // Saved: the shown rows rewritten, the unit 0 for the empty cell, the rows no grid
    // shows kept; the second module of the code left alone.
    typeBox(m, 1, "2");
    click(m->zbb(0));
    EXPECT_FALSE(m->zbb(0)->Enabled());
    QList<QVariantList> rows = ops(first);
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(count("SELECT Umi FROM RecModVfu WHERE mvID = ? AND Codice = 'D9'", {first}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecModVfu WHERE mvID = ? AND (Codice = 'R99' OR Posizione = 4)", {first}), 2);
    EXPECT_EQ(header(first), (QVariantList{2, 2, 2, 1, 3, 15000, 20000, 0}));
    EXPECT_EQ(count("SELECT discDep FROM ModVfu WHERE tipoMod = 4 AND mvID <> ?", {first}), 2);
    EXPECT_EQ(count("SELECT umiDep IS NULL FROM ModVfu WHERE tipoMod = 4 AND mvID <> ?", {first}), 1);
}

// Imported values the box and the cell cannot hold are written back as stored after
// another change; typed values replace them.
TEST_P(MgModuleTest, StoredValuesTheBoxesCannotHoldStayUntilTyped)
{
    const qint64 huge = Q_INT64_C(123456789012345); // 12,345,678,901.2345 t
    MG_VEIC *m = openMg(card({mg("160106", {fx::operationRow(1, "R4", -5)},
                                 fx::Fields().qtyRaw("qtaDep", huge, fx::T))}));
    ASSERT_TRUE(m);
    const qint64 id = mgID("160106");
    ASSERT_EQ(m->idModulo(), id);
    const struct {
        const char *what;
        QString box0, r4;           // typed, or nothing
        qint64 qtaDep, r4Raw;       // stored after the save
    } cases[] = {
        {"untouched", {}, {}, huge, -50000},
        {"typed", "7", "4", 70000, 40000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.box0.isEmpty())
            typeBox(m, 0, c.box0);
        if (!c.r4.isEmpty())
            typeQta(m, 0, "R4", c.r4);
        typeBox(m, 1, c.box0.isEmpty() ? "2" : "3");
        click(m->zbb(0));
        EXPECT_FALSE(m->zbb(0)->Enabled());
        EXPECT_EQ(header(id).value(5).toLongLong(), c.qtaDep);
        const QList<QVariantList> rows = ops(id);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].mid(1), (QVariantList{1, "R4", c.r4Raw, 1}));
    }
}

TEST_P(MgModuleTest, ChoosingACodeAsksOnlyForAChangedModule)
{
    MG_VEIC *m = openMg(card({mg("160117", {fx::operationRow(1, "R4", 2, fx::T)})}));
    ASSERT_TRUE(m);
    typeQta(m, 0, "R1", "3");
    ASSERT_TRUE(m->zbb(0)->Enabled());
    // The code shown chosen again: nothing.
    choose(m, "160106");
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_TRUE(m->zbb(0)->Enabled());
    // Another code: Cancel puts the previous one back with the edits.
    m->panel().ts()->setSelectedIndex(3);
    settle();
    script.expect(Cancel);
    choose(m, "160117");
    EXPECT_EQ(texts(), QStringList{Prompt});
    EXPECT_EQ(m->cmbRif()->selectedKey(), "K160106");
    EXPECT_EQ(cell(m->panel().zbg(0), rowOfCode(m->panel().zbg(0), "R1"), 2), "3,000");
    EXPECT_TRUE(m->zbb(0)->Enabled());
    // No: the edits are dropped, the other code shown from "Recupero".
    script.clear();
    script.expect(No);
    choose(m, "160117");
    EXPECT_EQ(m->cmbRif()->selectedKey(), "K160117");
    EXPECT_EQ(m->panel().tabCorrente(), 0);
    EXPECT_EQ(m->panel().ts()->SelectedIndex(), 1);
    EXPECT_TRUE(m->panel().zblPan(0)->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu WHERE rifCod = '160106'"), 0);
    EXPECT_EQ(cell(m->panel().zbg(0), rowOfCode(m->panel().zbg(0), "R4"), 2), "2,000");
}

TEST_P(MgModuleTest, SavingWritesTheHeaderInTonnesAndTheRowsAboveZero)
{
    const struct {
        const char *what;
        QList<std::tuple<int, QString, QString>> typed;  // grid, code, quantity
        QList<QVariantList> rows;                        // Posizione, Codice, qta raw, Umi
    } cases[] = {
        {"all zero", {}, {}},
        {"D1 twice", {{1, "D1", "4"}, {2, "D1", "6"}}, {{2, "D1", 40000, 1}, {3, "D1", 60000, 1}}},
        {"recovery", {{0, "R13", "1,5"}}, {{1, "R13", 15000, 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        execute("DELETE FROM ModVfu");
        MG_VEIC *m = written.saID ? reopen() : openMg();
        ASSERT_TRUE(m);
        for (const auto &[g, code, qty] : c.typed)
            typeQta(m, g, code, qty);
        showTabOf(m, m->panel().optDisc(2)); // the user's click on "rifiuti inerti"
        windowClick(m->panel().optDisc(2), QPoint(6, m->panel().optDisc(2)->height() / 2));
        ASSERT_TRUE(m->zbb(0)->Enabled());
        click(m->zbb(0));
        const qint64 id = mgID("160106");
        ASSERT_GT(id, 0);
        EXPECT_EQ(m->idModulo(), id);
        EXPECT_EQ(header(id), (QVariantList{2, 2, 2, 3, 1, 0, 0, 0}));
        QList<QVariantList> rows;
        for (QVariantList r : ops(id)) {
            r.removeFirst();
            rows << r;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_TRUE(m->zbb(1)->Enabled());
        EXPECT_FALSE(m->zbb(0)->Enabled());
    }
}

TEST_P(MgModuleTest, TheStoredRowsAreReusedInPositionAndCodeOrder)
{
    MG_VEIC *m = openMg(card({mg("160106", {fx::operationRow(2, "D1", 3), fx::operationRow(1, "R4", 2, fx::T)})}));
    ASSERT_TRUE(m);
    const qint64 id = mgID("160106");
    const QList<QVariantList> before = ops(id);
    ASSERT_EQ(before.size(), 2);
    typeQta(m, 0, "R4", "0");
    typeQta(m, 0, "R5", "5");
    click(m->zbb(0));
    const QList<QVariantList> after = ops(id);
    ASSERT_EQ(after.size(), 2);
    // Keys in insert order: D1's row first, then R4's; by Posizione, Codice R4's
    // row takes R5 and D1's keeps D1.
    EXPECT_EQ(after.at(0), (QVariantList{before.at(0).at(0), 2, "D1", 30000, 1}));
    EXPECT_EQ(after.at(1), (QVariantList{before.at(1).at(0), 1, "R5", 50000, 1}));
}

TEST_F(MgVeicTest, TheFirstSaveMarksTheCodeAndTheDeleteShowsItsEmptyModule)
{
    const struct {
        QString code;
        int picture;
    } cases[] = {{"160106", 20}, {"160117", 20}, {"160104", 21}};
    MG_VEIC *m = openMg();
    ASSERT_TRUE(m);
    m->chkAll()->setValue(1);
    settle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        script.clear();
        choose(m, c.code);
        EXPECT_EQ(pictureOf(m, c.code), 0);
        typeQta(m, 1, "D15", "9");
        click(m->zbb(0));
        EXPECT_EQ(pictureOf(m, c.code), c.picture);
        typeBox(m, 2, "4");
        click(m->zbb(0));
        EXPECT_EQ(pictureOf(m, c.code), c.picture);
        const qint64 id = mgID(c.code);
        ASSERT_EQ(ops(id).size(), 1);
        // Deleted while modified: its own question only, then the empty module.
        typeQta(m, 0, "R1", "1");
        script.expect(Yes);
        click(m->zbb(1));
        EXPECT_EQ(texts(), QStringList{"Elimino modulo MG-VEIC\nsei sicuro?"});
        EXPECT_EQ(pictureOf(m, c.code), 0);
        EXPECT_EQ(m->cmbRif()->selectedKey(), "K" + c.code);
        EXPECT_EQ(m->idModulo(), 0);
        expectEmptyModule(m);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu WHERE rifCod = ?", {c.code}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RecModVfu WHERE mvID = ?", {id}), 0);
    }
    expectForeignKeysClean();
    // No answers No: nothing changes.
    typeQta(m, 0, "R1", "1");
    click(m->zbb(0));
    script.clear();
    script.expect(No);
    click(m->zbb(1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu"), 1);
    EXPECT_TRUE(m->zbb(1)->Enabled());
}

// The module row and its operation rows used to be written one by one: a refused
// operation row left the module row behind, the form believing nothing was saved.
TEST_P(MgModuleTest, ARefusedOperationRowRollsTheWholeSaveBack)
{
    MG_VEIC *m = openMg(card({mg("160117", {fx::operationRow(1, "R4", 2, fx::T)})}));
    ASSERT_TRUE(m);
    execute("CREATE TRIGGER refuse_d1 BEFORE INSERT ON RecModVfu WHEN NEW.Codice = 'D1' "
            "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
    // A new module: nothing stays, it stays new and modified, the entry unmarked.
    typeQta(m, 0, "R1", "5");
    typeQta(m, 1, "D1", "3");
    script.expect(1);
    click(m->zbb(0));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.shown()[0].text.contains("rifiutato")) << qPrintable(script.shown()[0].text);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu WHERE rifCod = '160106'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecModVfu WHERE Codice = 'R1'"), 0);
    EXPECT_EQ(m->idModulo(), 0);
    EXPECT_TRUE(m->zbb(0)->Enabled());
    EXPECT_FALSE(m->zbb(1)->Enabled());
    EXPECT_EQ(pictureOf(m, "160106"), 0);
    // A stored module: its rows as they were.
    script.clear();
    script.expect(No);
    choose(m, "160117");
    const qint64 id = mgID("160117");
    const QList<QVariantList> before = ops(id);
    typeQta(m, 1, "D1", "3");
    typeBox(m, 0, "8");
    script.clear();
    script.expect(1);
    click(m->zbb(0));
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(ops(id), before);
    EXPECT_EQ(header(id).at(5), 0);
    EXPECT_EQ(m->idModulo(), id);
    EXPECT_TRUE(m->zbb(0)->Enabled());
    // The database accepts it again: one save writes all.
    execute("DROP TRIGGER refuse_d1");
    script.clear();
    click(m->zbb(0));
    EXPECT_TRUE(script.shown().isEmpty());
    EXPECT_EQ(ops(id).size(), 2);
    EXPECT_EQ(header(id).at(5), 80000);
    EXPECT_FALSE(m->zbb(0)->Enabled());
}

// An emptied list used to leave the shown panel editable and both buttons as they
// were, over a closed module recordset.
TEST_F(MgVeicTest, AnEmptiedListLeavesNothingToEditOrSave)
{
    MG_VEIC *m = openMg(card({}, false));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->descrizione()->Value().toString(), "Nessun rifiuto trovato.");
    EXPECT_FALSE(m->panel().zbt(2)->Enabled());
    m->chkAll()->setValue(1);
    settle();
    ASSERT_TRUE(m->cmbRif()->Enabled());
    choose(m, "160104");
    m->panel().ts()->setSelectedIndex(4);
    settle();
    ASSERT_TRUE(m->panel().zbt(2)->Enabled());
    m->chkAll()->setValue(0);
    settle();
    EXPECT_FALSE(m->cmbRif()->Enabled());
    EXPECT_FALSE(m->panel().ts()->Enabled());
    EXPECT_TRUE(m->panel().zblPan(3)->isVisible());
    for (Control *c : QList<Control *>{m->panel().zbt(0), m->panel().zbt(1), m->panel().zbt(2), m->panel().zbg(0),
                                       m->panel().zbg(1), m->panel().zbg(2), m->panel().optDisc(1), m->panel().opt191(2),
                                       m->zbb(0), m->zbb(1)})
        EXPECT_FALSE(c->Enabled()) << qPrintable(c->objectName());
    activate(mainForm);
    m->panel().zbt(2)->SetFocus();
    settle();
    EXPECT_NE(form->focusWidget(), m->panel().zbt(2)->editBox());
    EXPECT_TRUE(m->salvaModulo());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu"), 0);
    // Filled again: editable, the buttons as the loaded code gives them.
    m->chkAll()->setValue(1);
    settle();
    EXPECT_TRUE(m->panel().zbt(2)->Enabled());
    EXPECT_TRUE(m->panel().optDisc(1)->Enabled());
    EXPECT_FALSE(m->zbb(0)->Enabled());
    EXPECT_FALSE(m->zbb(1)->Enabled());
    EXPECT_TRUE(script.shown().isEmpty());
}

// Which clicks make the box being left validate: those that do commit the typed
// quantity, which marks the module; "Chiudi" does not, but asks for the value still
// being typed, and No closes without it.
// ("Salva" and "Elimina modulo" are disabled on the new module.)
TEST_P(MgModuleTest, TheClicksThatValidateTheFieldBeingLeft)
{
    const struct {
        const char *what;
        bool validates;
    } cases[] = {
        {"ts", true}, {"cmbRif", true}, {"zbg(0)", true}, {"optDisc(1)", true}, {"zbb(2)", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        execute("DELETE FROM ModVfu");
        QPointer<MG_VEIC> m = written.saID ? reopen() : openMg();
        ASSERT_TRUE(m);
        showTabOf(m, m->panel().zbt(0));
        typeOnly(m->panel().zbt(0), "7");
        ASSERT_FALSE(m->zbb(0)->Enabled());
        const QString what = QString::fromLatin1(c.what);
        QWidget *target = what == "ts"       ? static_cast<QWidget *>(m->panel().ts()->bar())
                          : what == "cmbRif" ? static_cast<QWidget *>(m->cmbRif())
                          : what == "zbg(0)" ? static_cast<QWidget *>(m->panel().zbg(0))
                          : what == "optDisc(1)" ? static_cast<QWidget *>(m->panel().optDisc(1))
                                                 : static_cast<QWidget *>(m->zbb(what.mid(4, 1).toInt()));
        if (!c.validates)
            script.expect(No);
        if (what == "ts") {
            QTabBar *bar = m->panel().ts()->bar();
            windowClick(bar, bar->tabRect(3).center());
        } else if (what == "optDisc(1)") {
            windowClick(target, QPoint(6, target->height() / 2));
        } else {
            windowClick(target);
        }
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        settle();
        EXPECT_EQ(texts(), c.validates ? QStringList() : QStringList{Prompt});
        if (!c.validates) {
            EXPECT_FALSE(m);
            EXPECT_EQ(count("SELECT COUNT(*) FROM ModVfu"), 0);
            continue;
        }
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->zbb(0)->Enabled());
        click(m->zbb(0));
        EXPECT_EQ(count("SELECT CAST(qtaDep AS INTEGER) FROM ModVfu WHERE tipoMod = 4"), 70000);
    }
}

TEST_P(MgModuleTest, ClosingAModifiedModuleAsks)
{
    MG_VEIC *m = openMg();
    ASSERT_TRUE(m);
    typeQta(m, 0, "R1", "2");
    script.expect(Yes);
    click(m->zbb(2));
    EXPECT_EQ(texts(), QStringList{Prompt});
    EXPECT_FALSE(form->findChild<MG_VEIC *>());
    EXPECT_EQ(count("SELECT COUNT(*) FROM RecModVfu WHERE Codice = 'R1' AND qta = 20000"), 1);
}

} // namespace
