// Module DR-VEIC over a vehicle card, and its twin DR-RAEE over a TRA card: the destination, the operation grids and
// their rows, the tabs, saving in one transaction and deleting; and, for both
// counterparty modules, which controls check the box being left.

#include "CounterpartyModuleFixture.h"
#include "support/OriginClicks.h"

#include "controls/CheckBox/CheckBox.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/tbButton/tbButton.h"
#include "registry/Anagrafiche.h"
#include "registry/PickFrame.h"
#include "registry/PickList.h"
#include "vfu/DR_VEIC.h"

using namespace veic;

namespace {

const QString Code = QStringLiteral("160104");  // on the card, with modules
const QString Empty = QStringLiteral("160106"); // on the card, without modules

fx::VfuCard autCard(QList<fx::Module> modules)
{
    return {fx::AUT, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(1, Code, 10), fx::wasteRow(2, Empty, 5)}, modules};
}

struct DrVeicTest : CounterpartyModuleFixture
{
    DR_VEIC *dr() const { return qobject_cast<DR_VEIC *>(m.data()); }
    DR_VEIC *open(QList<fx::Module> modules, int available = 0)
    {
        cards({autCard(modules)});
        openModule(4, FormId::AUT, available);
        return dr();
    }
    void showTab(int tab)
    {
        dr()->ts()->setSelectedIndex(tab);
        settle();
    }
    // Types a quantity into a grid row, on the grid's tab.
    void quantity(int g, int row, const QString &text)
    {
        showTab(g + 2);
        typeCell(dr()->zbg(g), row, 2, text);
    }
    void unit(int g, int row, char letter)
    {
        showTab(g + 2);
        activate(mainForm);
        zebGrid *grid = dr()->zbg(g);
        ASSERT_TRUE(grid->SetFocus());
        grid->setRow(row);
        grid->setCol(3);
        key(Qt::Key(QChar(letter).toUpper().unicode()), QString(QChar(letter)));
        key(Qt::Key_Return, QStringLiteral("\r"));
    }
    // Whether F2 opens the editor of a quantity cell.
    bool editable(int g)
    {
        showTab(g + 2);
        activate(mainForm);
        zebGrid *grid = dr()->zbg(g);
        grid->SetFocus();
        grid->setRow(1);
        grid->setCol(2);
        key(Qt::Key_F2);
        const bool editing = grid->Editing();
        if (editing)
            key(Qt::Key_Escape);
        return editing;
    }
};

// The same cases over the vehicle cards and over the WEEE cards.
struct DrModuleTest : DrVeicTest, testing::WithParamInterface<bool>
{
    void SetUp() override
    {
        raee = GetParam();
        DrVeicTest::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(, DrModuleTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &i) { return i.param ? "Raee" : "Veicoli"; });

} // namespace

TEST_P(DrModuleTest, OperationsAreRewrittenFromTheGridsAndUnknownCodesKept)
{
    fx::Module stored = italian(fx::DR, Code, CodeA, "DESTINO SRL");
    stored.rows = {fx::operationRow(1, "R99", 1), fx::operationRow(3, "D1", 4)};
    ASSERT_TRUE(open({stored}));
    EXPECT_EQ(dr()->tabCorrente(), 1);
    EXPECT_EQ(dr()->zbg(0)->Rows(), 13);
    EXPECT_EQ(dr()->zbg(1)->Rows(), 15);
    EXPECT_EQ(cell(dr()->zbg(0), 1, 0), QStringLiteral("R1"));
    // 2 t on R1 and 500 Kg on D1.
    quantity(0, 1, QStringLiteral("2"));
    unit(0, 1, 't');
    quantity(1, 1, QStringLiteral("500"));
    EXPECT_TRUE(m->modified());
    click(saveBtn());
    EXPECT_FALSE(m->modified());
    EXPECT_EQ(operations(module(0)), (QStringList{"1 R1 20000 2", "1 R99 10000 1", "2 D1 5000000 1", "3 D1 40000 1"}));
    // Both back to 0: none of the grids' rows is left.
    quantity(0, 1, QStringLiteral("0"));
    quantity(1, 1, QStringLiteral("0"));
    click(saveBtn());
    EXPECT_EQ(operations(module(0)), (QStringList{"1 R99 10000 1", "3 D1 40000 1"}));
    EXPECT_EQ(col(module(0), "qtaMod").value<Currency>().raw(), 50000);
    EXPECT_TRUE(script.shown().isEmpty());
}

// A row another program added under a code whose grid row the user left at nothing is
// the other program's: it stays, and the module's saves go on.
TEST_P(DrModuleTest, ARowAnotherProgramAddedWhereTheGridShowsNothingStays)
{
    fx::Module stored = italian(fx::DR, Code, CodeA, "DESTINO SRL");
    stored.rows = {fx::operationRow(1, "R1", 2)};
    ASSERT_TRUE(open({stored}));
    ASSERT_TRUE(writeAsAnotherProgram(db.path(), QStringLiteral("INSERT INTO %1 (%2, Posizione, Codice, qta, Umi) "
                                                                "VALUES (%3, 1, 'R13', 70000, 1)")
                                                     .arg(operationTable(), modKey())
                                                     .arg(module(0))));
    for (const char *typed : {"5", "6"}) {
        SCOPED_TRACE(typed);
        quantity(1, 1, QString::fromLatin1(typed));
        click(saveBtn());
        EXPECT_TRUE(script.shown().isEmpty());
        EXPECT_FALSE(m->modified());
        EXPECT_EQ(operations(module(0)),
                  (QStringList{"1 R1 20000 1", "1 R13 70000 1", QStringLiteral("2 D1 %1 1").arg(QLatin1String(typed) + "0000")}));
    }
}

TEST_P(DrModuleTest, ANewModuleTakesItsOperationsAfterItsFirstSave)
{
    ASSERT_TRUE(open({}));
    ASSERT_EQ(m->cmbRif()->selectedKey(), QStringLiteral("K160104"));
    EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
    EXPECT_FALSE(editable(0));
    EXPECT_FALSE(editable(1));
    EXPECT_FALSE(m->modified());
    showTab(1);
    type(m->zbt(0), CodeB);
    completeItalian(QStringLiteral("NUOVO DESTINO"));
    click(saveBtn());
    ASSERT_EQ(modules(fx::DR, Code), 1);
    EXPECT_EQ(navText(), QStringLiteral("Modulo 1 di 1"));
    // The card holds the code: picture 20; registered once with its address.
    EXPECT_EQ(m->cmbRif()->picture(0), 20);
    EXPECT_EQ(db.count("Ditte"), 1);
    EXPECT_TRUE(editable(0));
    EXPECT_TRUE(focused(dr()->zbg(0)));
}

TEST_F(DrVeicTest, TheFirstModulesPictureSaysWhetherTheCardHoldsTheCode)
{
    const struct
    {
        bool onCard;
        int picture;
    } cases[] = {{true, 20}, {false, 21}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.onCard);
        ASSERT_TRUE(open({}));
        if (!c.onCard) {
            m->chkAll()->setValue(1);
            settle();
            pickCode(m->cmbRif()->findKey(QStringLiteral("K160103")));
        }
        const int entry = m->cmbRif()->selectedIndex();
        ASSERT_EQ(m->cmbRif()->picture(entry), 0);
        type(m->zbt(0), CodeB);
        completeItalian(QStringLiteral("DESTINO"));
        click(saveBtn());
        EXPECT_EQ(m->cmbRif()->picture(entry), c.picture);
        // Later saves leave it; deleting the code's last module takes it away.
        type(m->zbt(4), QStringLiteral("9"));
        click(saveBtn());
        EXPECT_EQ(m->cmbRif()->picture(entry), c.picture);
        script.expect(ui::IdYes);
        click(btn(d().btnDelete));
        EXPECT_EQ(m->cmbRif()->picture(entry), 0);
        EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
        reset();
    }
}

TEST_P(DrModuleTest, DeletingTheSecondOrTheThirdOfThree)
{
    const struct
    {
        int position;
        int shownAfter;
    } cases[] = {{2, 2}, {3, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        fx::Module first = italian(fx::DR, Code, CodeA, "PRIMA");
        fx::Module second = abroad(fx::DR, Code, CodeB, "SECONDA");
        second.rows = {fx::operationRow(1, "R4", 2)};
        ASSERT_TRUE(open({first, second, italian(fx::DR, Code, CodeC, "TERZA")}));
        EXPECT_EQ(navText(), QStringLiteral("Modulo 3 di 3"));
        if (c.position == 2)
            click(m->nav()->tbn(1));
        showTab(2);
        script.expect(ui::IdYes);
        click(btn(d().btnDelete));
        EXPECT_EQ(navText(), QStringLiteral("Modulo 2 di 2"));
        EXPECT_EQ(m->idModulo(), module(c.shownAfter));
        EXPECT_EQ(dr()->tabCorrente(), 1);
        EXPECT_TRUE(focused(m->zbt(0)));
        EXPECT_TRUE(col(module(c.position - 1), "mvID").isNull());
        EXPECT_EQ(operations(module(1)).size(), c.position == 2 ? 0 : 1);
        EXPECT_TRUE(foreignKeysClean());
        reset();
    }
}

TEST_P(DrModuleTest, EsteroAndBackOnAStoredAndOnANewModule)
{
    const struct
    {
        bool stored;
        bool marked;
    } cases[] = {{true, true}, {false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(open({italian(fx::DR, Code, CodeA, "PRIMA")}));
        if (!c.stored)
            pickCode(1);
        ASSERT_EQ(m->idModulo() > 0, c.stored);
        choose(m->opt(1));
        EXPECT_EQ(m->origine(), CounterpartyModule::Origine::Estero);
        EXPECT_EQ(m->modified(), c.marked);
        EXPECT_EQ(m->cmbCom()->Value(), 0);
        for (int i : {2, 3, 4, 5})
            EXPECT_TRUE(m->zbt(i)->isEmpty()) << i;
        EXPECT_TRUE(m->cmbNaz()->Enabled());
        EXPECT_EQ(m->zbt(0)->Required(), 0);
        pickCountry(QStringLiteral("fra"));
        choose(m->opt(0));
        EXPECT_EQ(m->cmbNaz()->Value().toInt(), 0);
        EXPECT_FALSE(m->cmbNaz()->Enabled());
        EXPECT_EQ(m->zbt(0)->Required(), 2);
        reset();
    }
    // A tax code typed abroad starts the new module in Italy.
    ASSERT_TRUE(open({abroad(fx::DR, Code, CodeB, "ESTERA")}));
    type(m->zbt(0), QStringLiteral("FR999"));
    EXPECT_EQ(m->idModulo(), 0);
    EXPECT_EQ(m->origine(), CounterpartyModule::Origine::Italia);
    EXPECT_EQ(m->zbt(0)->Text(), QStringLiteral("FR999"));
}

TEST_P(DrModuleTest, CompactBelow7710TwipsAndTheTabReturn)
{
    // 513 pixels are 7695 twips, 514 are 7710.
    for (int pixels : {513, 514}) {
        SCOPED_TRACE(pixels);
        ASSERT_TRUE(open({abroad(fx::DR, Code, CodeB, "ESTERA")}, pixels));
        EXPECT_EQ(m->altezzaDisponibile(), pixels * 15);
        const bool compact = pixels == 513;
        EXPECT_EQ(m->compact(), compact);
        showTab(3);
        EXPECT_FALSE(m->zbl(4)->isVisible());
        EXPECT_FALSE(m->zbl(5)->isVisible());
        EXPECT_TRUE(dr()->zbg(1)->isVisible());
        showTab(1);
        EXPECT_FALSE(dr()->zbg(1)->isVisible());
        EXPECT_EQ(m->zbl(4)->isVisible(), !compact);
        EXPECT_TRUE(m->zbl(5)->isVisible());
        if (compact) {
            EXPECT_EQ(m->zbl(5)->Top(), m->zbl(4)->Top());
        }
        EXPECT_LE(m->zbl(6)->geometry().bottom(), m->zbl(7)->geometry().top());
        reset();
    }
}

TEST_P(DrModuleTest, ARefusedSaveOnTheRecoveryTabEndsInViaOnTheFirstTab)
{
    ASSERT_TRUE(open({italian(fx::DR, Code, CodeA, "PRIMA")}));
    m->zbt(3)->setValue(QVariant());
    quantity(0, 2, QStringLiteral("3"));
    ASSERT_EQ(dr()->tabCorrente(), 2);
    script.expect(ui::IdOk);
    click(saveBtn());
    EXPECT_EQ(texts(), QStringList{"Attenzione, campo via richiesto."});
    EXPECT_EQ(dr()->tabCorrente(), 1);
    EXPECT_TRUE(focused(m->zbt(3)));
    EXPECT_TRUE(m->modified());
    EXPECT_TRUE(operations(module(0)).isEmpty());
}

// The module row and its operation rows were written one by one: a refused row
// left the module row changed. Now both go or neither.
TEST_P(DrModuleTest, ARefusedOperationRowUndoesTheWholeSave)
{
    ASSERT_TRUE(open({italian(fx::DR, Code, CodeA, "PRIMA")}));
    refuseInserts(operationTable());
    showTab(1);
    type(m->zbt(1), QStringLiteral("CAMBIATA"));
    quantity(0, 1, QStringLiteral("2"));
    script.expect(ui::IdOk);
    click(saveBtn());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().at(0).style & ui::MbIconError, ui::MbIconError);
    EXPECT_EQ(col(module(0), "ragSoc").toString(), QStringLiteral("PRIMA"));
    EXPECT_TRUE(operations(module(0)).isEmpty());
    EXPECT_TRUE(m->modified());
    EXPECT_EQ(m->idModulo(), module(0));
    EXPECT_EQ(m->zbt(1)->Value().toString(), QStringLiteral("CAMBIATA"));
    EXPECT_EQ(cell(dr()->zbg(0), 1, 2), QStringLiteral("2,000"));
    // Taken once the database allows it.
    ASSERT_TRUE(dbClass->quvCnn.execute(QStringLiteral("DROP TRIGGER refuse_") + operationTable()));
    click(saveBtn());
    EXPECT_EQ(col(module(0), "ragSoc").toString(), QStringLiteral("CAMBIATA"));
    EXPECT_EQ(operations(module(0)), QStringList{"1 R1 20000 1"});
}

// A refused insert of a new module used to keep the rolled-back key.
TEST_P(DrModuleTest, ARefusedNewModuleStaysNew)
{
    ASSERT_TRUE(open({}));
    refuseInserts(modTable());
    type(m->zbt(0), CodeB);
    completeItalian(QStringLiteral("NUOVA"));
    script.expect(ui::IdOk);
    click(saveBtn());
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_EQ(m->idModulo(), 0);
    EXPECT_TRUE(m->modified());
    EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
    EXPECT_EQ(m->nav()->Max(), 0);
    EXPECT_EQ(m->cmbRif()->picture(0), 0);
    EXPECT_EQ(db.count("Ditte"), 0);
    EXPECT_FALSE(editable(0));
}

// Emptying a foreign module's tax code used to keep the stored code.
TEST_P(DrModuleTest, AnEmptiedForeignTaxCodeIsSavedAsNull)
{
    ASSERT_TRUE(open({abroad(fx::DR, Code, CodeB, "ESTERA")}));
    type(m->zbt(0), QString());
    EXPECT_TRUE(m->modified());
    click(saveBtn());
    EXPECT_TRUE(col(module(0), "codFisc").isNull());
    EXPECT_TRUE(script.shown().isEmpty());
    // Opened again, it shows no tax code, abroad.
    click(btn(d().btnClose));
    ASSERT_FALSE(m);
    ASSERT_TRUE(openModule(4));
    EXPECT_EQ(m->idModulo(), module(0));
    EXPECT_TRUE(m->zbt(0)->isEmpty());
    EXPECT_EQ(m->origine(), CounterpartyModule::Origine::Estero);
}

// A CAP let through at the second exit used to count as no change: closing dropped it.
TEST_P(DrModuleTest, ACapLetThroughMarksTheModuleChanged)
{
    ASSERT_TRUE(open({italian(fx::DR, Code, CodeA, "PRIMA")}));
    script.expect(ui::IdOk);
    type(m->zbt(5), QStringLiteral("1012"));
    leave(m->zbt(5));
    EXPECT_TRUE(m->modified());
    script.expect(ui::IdYes);
    click(btn(d().btnClose));
    EXPECT_EQ(texts(), (QStringList{"Attenzione, C.A.P. digitato formalmente errato.", Asked}));
    EXPECT_FALSE(m);
    EXPECT_EQ(col(module(0), "cap").toString(), QStringLiteral("1012"));
}

// Only "Salva modulo" checks the box being left; the list, the navigator and the
// other buttons act at once. One table for both forms.
TEST_P(DrModuleTest, OnlySaveValidatesTheBoxBeingLeft)
{
    const QString required = QStringLiteral("Attenzione, Codice fiscale richiesto.");
    enum Kind { List, Nav, Button };
    const struct
    {
        int cardButton; // 3 RT-VEIC, 4 DR-VEIC
        Kind kind;
        int index;
        QStringList texts;
        int answer;
    } cases[] = {
        {3, List, 0, {}, ui::IdNone},
        {3, Nav, 0, {Asked}, ui::IdCancel},
        {3, Button, 0, {}, ui::IdNone},        // list of modules
        {3, Button, 1, {}, ui::IdNone},        // firm registry
        {3, Button, 5, {Asked}, ui::IdCancel}, // "Nuovo modulo"
        {3, Button, 2, {"Elimino modulo corrente,\nsei sicuro?"}, ui::IdNo},
        {3, Button, 6, {Asked}, ui::IdCancel}, // "Chiudi"
        {3, Button, 4, {required}, ui::IdOk},  // "Salva modulo"
        {4, List, 0, {}, ui::IdNone},
        {4, Nav, 0, {Asked}, ui::IdCancel},
        {4, Button, 0, {}, ui::IdNone},
        {4, Button, 1, {}, ui::IdNone},
        {4, Button, 5, {Asked}, ui::IdCancel},
        {4, Button, 2, {"Elimino modulo corrente,\nsei sicuro?"}, ui::IdNo},
        {4, Button, 6, {Asked}, ui::IdCancel},
        {4, Button, 4, {required}, ui::IdOk},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cardButton * 100 + int(c.kind) * 10 + c.index);
        const int kind = c.cardButton == 3 ? fx::RT : fx::DR;
        cards({autCard({italian(kind, Code, CodeA, "PRIMA"), italian(kind, Code, CodeB, "SECONDA"),
                        italian(kind, Code, CodeC, "TERZA")})});
        ASSERT_TRUE(openModule(c.cardButton));
        type(m->zbt(1), QStringLiteral("CAMBIATO"));
        activate(mainForm);
        m->zbt(0)->SetFocus();
        m->zbt(0)->SelectAll();
        QTest::keyClick(m->zbt(0)->editBox(), Qt::Key_Delete);
        script.clear();
        if (c.answer != ui::IdNone)
            script.expect(c.answer);
        bool dialog = false;
        TopLevelPoller poller([&](QWidget *w) {
            if (auto *list = qobject_cast<PickList *>(w); list && !dialog) {
                dialog = true;
                click(list->frame().tbb(1));
            } else if (auto *registry = qobject_cast<Anagrafiche *>(w); registry && !dialog) {
                dialog = true;
                registry->close();
            }
        });
        if (c.kind == List)
            clickInWindow(m->cmbRif());
        else if (c.kind == Nav)
            clickInWindow(m->nav()->tbn(c.index));
        else
            clickInWindow(btn(c.index));
        EXPECT_EQ(texts(), c.texts);
        EXPECT_EQ(dialog, c.kind == Button && (c.index == 0 || c.index == 1));
        ASSERT_TRUE(m);
        EXPECT_EQ(col(module(2), "ragSoc").toString(), QStringLiteral("TERZA"));
        reset();
    }
}

// A click on an origin or destination is taken from any tax code; the code is
// checked by the option chosen when the focus next leaves it. RT and DR.
TEST_P(DrModuleTest, AClickOnAnOriginIsAlwaysTaken)
{
    for (int cardButton : {3, 4}) {
        SCOPED_TRACE(cardButton);
        originclicks::expectTaken<DrModuleTest, CounterpartyModule::Origine>(
            *this,
            [this, cardButton] {
                cards({autCard({})});
                openModule(cardButton);
                activate(mainForm);
            },
            [this] { reset(); });
    }
}

// The user clicks the tab, clicks a quantity and types at once: every input is
// already waiting in the window's queue when the first digit opens the editor.
TEST_P(DrModuleTest, DigitsTypedRightAfterTheTabSwitchLandInTheCell)
{
    struct Case
    {
        const char *name;
        QList<std::pair<Qt::Key, const char *>> keys;
        QString cell;      // row 1's quantity afterwards
        QString operation; // the stored row
    };
    const Case cases[] = {
        {"two digits and Enter", {{Qt::Key_2, "2"}, {Qt::Key_5, "5"}, {Qt::Key_Return, "\r"}}, "25,000", "1 R1 250000 1"},
        {"one digit and Tab", {{Qt::Key_7, "7"}, {Qt::Key_Tab, "\t"}}, "7,000", "1 R1 70000 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open({italian(fx::DR, Code, CodeA, "DESTINO SRL")}));
        activate(mainForm);
        ASSERT_TRUE(m->zbt(0)->SetFocus());
        settle();
        QWindow *window = mainForm->windowHandle();
        const auto post = [window](QEvent *e) { QCoreApplication::postEvent(window, e); };
        const auto postClick = [&](QWidget *w, QPoint at) {
            const QPointF p = w->mapTo(mainForm, at);
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                post(new QMouseEvent(t, p, p, mainForm->mapToGlobal(p), Qt::LeftButton,
                                     t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {},
                                     QPointingDevice::primaryPointingDevice()));
        };
        QTabBar *bar = dr()->ts()->bar();
        postClick(bar, bar->tabRect(1).center());
        FlexGrid *cells = dr()->zbg(0)->hfg();
        const QRect quantity = cells->visualRect(cells->model()->index(1, 2));
        postClick(cells->viewport(), quantity.center());
        for (const auto &[key, text] : c.keys) {
            post(new QKeyEvent(QEvent::KeyPress, key, {}, QString::fromLatin1(text)));
            post(new QKeyEvent(QEvent::KeyRelease, key, {}, QString::fromLatin1(text)));
        }
        settle();
        EXPECT_EQ(dr()->tabCorrente(), 2);
        EXPECT_EQ(cell(dr()->zbg(0), 1, 2), c.cell);
        click(saveBtn());
        EXPECT_EQ(operations(module(0)), QStringList{c.operation});
        reset();
    }
}
