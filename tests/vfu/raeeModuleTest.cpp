// What RT-RAEE and DR-RAEE do beyond their vehicle twins: the received codes of a
// TRA card, the compact layout at any height, the lists of "Tutti i CER" by card
// type, the pictures from the card's quantities, and an opening that meets a
// database error.

#include "CounterpartyModuleFixture.h"

#include "controls/CheckBox/CheckBox.h"
#include "controls/TabStrip/TabStrip.h"
#include "vfu/DR_VEIC.h"
#include "vfu/ModuleList.h"

using namespace veic;

namespace {

// The cases rely on the code order of these four: 200121, 200123, 200135, 200136.
const QString Lamps = QStringLiteral("200121");
const QString Fridges = QStringLiteral("200123");
const QString Screens = QStringLiteral("200135");
const QString Others = QStringLiteral("200136");

struct RaeeModuleTest : CounterpartyModuleFixture
{
    void SetUp() override
    {
        raee = true;
        CounterpartyModuleFixture::SetUp();
    }
    // The WEEE cards as given; the module of `button` (3 RT, 4 DR) opened by the
    // first card's button.
    CounterpartyModule *open(const QList<fx::RaeeCard> &list, int button, int available = 0)
    {
        fx::Declaration d;
        d.raee = list;
        declaration(d);
        // available is passed through to openModule. RtIsCompactAtAnyHeight uses it as a pixel
        // height.
        return openModule(button, FormId::AUT, available);
    }
    // The codes of list `codType` that the code table describes, in code order.
    QStringList listed(int codType)
    {
        QStringList out;
        db::Recordset rs;
        // The join with Rifiuti keeps only described codes. Each gets ":0", since a ticked list of
        // a card with no modules and no rows carries picture 0 everywhere.
        EXPECT_TRUE(rs.open(db.connection(),
                            QStringLiteral("SELECT DISTINCT codAlfa FROM Codici INNER JOIN Rifiuti ON codAlfa = rifCod "
                                           "WHERE codType = ? ORDER BY codAlfa"),
                            {codType}));
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString() + QStringLiteral(":0");
        return out;
    }
    // qobject_cast gives null when m does not hold a DR_VEIC.
    DR_VEIC *dr() const { return qobject_cast<DR_VEIC *>(m.data()); }
    // The user ticks or clears "Tutti i CER".
    void toggleAll()
    {
        // Flips the box between 0 and 1 with setValue, then settles so that any question or list
        // rebuild it triggers has run before the checks.
        m->chkAll()->setValue(m->chkAll()->Value() == 1 ? 0 : 1);
        settle();
    }
};

} // namespace

TEST_F(RaeeModuleTest, RtListsTheCodesReceivedInBothPositionsThenTheCodesOfModulesOnly)
{
    // Fridges only produced (3), Screens nowhere on the card: both have modules.
    ASSERT_TRUE(open({{fx::TRA, 1, {}, {fx::wasteRow(1, Lamps, 4), fx::wasteRow(2, Others, 2), fx::wasteRow(3, Fridges, 1)},
                       {italian(fx::RT, Others, CodeA, "PRIMA"), italian(fx::RT, Fridges, CodeB, "SECONDA"),
                        italian(fx::RT, Screens, CodeC, "TERZA"), italian(fx::DR, Lamps, CodeA, "DR")}}},
                     3));
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Modulo RT-RAEE"));
    // Lamps (position 1) and Others (position 2) are received, and Others has an RT module, so it
    // gets 20. Fridges, produced only in position 3, and Screens, absent from the card, are
    // appended with 21. Lamps keeps 0, because only its DR module exists.
    EXPECT_EQ(entries(), (QStringList{"200121:0", "200136:20", "200123:21", "200135:21"}));
    for (int i : {2, 3})
        EXPECT_EQ(m->cmbRif()->tag(i), modulelist::RifiutoNonTrovato);
    EXPECT_EQ(m->cmbRif()->selectedKey(), QStringLiteral("K200121"));
    // A code of modules only is shown, changed and deleted like any other.
    pickCode(2);
    // The appended Fridges entry opens module 1. Its save writes ragSoc, and deleting it clears
    // msrID and drops the picture to 0.
    EXPECT_EQ(m->idModulo(), module(1));
    type(m->zbt(1), QStringLiteral("CAMBIATA"));
    click(saveBtn());
    EXPECT_EQ(col(module(1), "ragSoc").toString(), QStringLiteral("CAMBIATA"));
    script.expect(ui::IdYes);
    click(btn(d().btnDelete));
    EXPECT_TRUE(col(module(1), "msrID").isNull());
    EXPECT_EQ(m->cmbRif()->picture(2), 0);
    EXPECT_TRUE(foreignKeysClean());
}

TEST_F(RaeeModuleTest, RtIsCompactAtAnyHeightWithItsOwnPlaces)
{
    for (int pixels : {420, 800}) {
        SCOPED_TRACE(pixels);
        ASSERT_TRUE(open({{fx::TRA, 1, {}, {fx::wasteRow(1, Lamps, 4)}, {}}}, 3, pixels));
        // The available height is kept at fifteen times the pixels: 420 gives 6300 and 800 gives
        // 12000.
        EXPECT_EQ(m->altezzaDisponibile(), pixels * 15);
        EXPECT_TRUE(m->compact());
        const struct
        {
            Control *control;
            int top, height;
        } places[] = {{m->zbl(2), 1020, 375}, {m->nav(), 1020, 375}, {m->zbl(3), 1440, 1275},
                      {m->zbl(4), 2760, 1635}, {m->zbl(5), 2760, 1635}, {m->zbl(6), 4440, 495}};
        for (const auto &p : places) {
            // The places are the same for both heights.
            EXPECT_EQ(p.control->Top(), p.top) << p.control->objectName().toStdString();
            EXPECT_EQ(p.control->Height(), p.height) << p.control->objectName().toStdString();
        }
        EXPECT_EQ(m->zbl(2)->Width(), 5595);
        EXPECT_EQ(m->nav()->Left(), 5640);
        // One frame at a time in the shared place.
        const struct
        {
            int option;
            bool italy;
        } origins[] = {{2, false}, {0, true}, {1, true}};
        for (const auto &o : origins) {
            choose(m->opt(o.option));
            // For each option exactly one of zbl(4) and zbl(5) is visible: zbl(5) for option 2,
            // zbl(4) for options 0 and 1.
            EXPECT_EQ(m->zbl(4)->isVisible(), o.italy) << o.option;
            EXPECT_EQ(m->zbl(5)->isVisible(), !o.italy) << o.option;
        }
        EXPECT_LE(m->zbl(6)->geometry().bottom(), m->zbl(7)->geometry().top());
        reset();
    }
}

// The opening used to pass over a failing read in silence and, with the codes
// unread, listed nothing at all.
TEST_F(RaeeModuleTest, RtShowsAFailingReadAndOpensOnWhatWasRead)
{
    fx::Declaration d;
    d.raee = {{fx::TRA, 1, {}, {fx::wasteRow(1, Lamps, 4)}, {italian(fx::RT, Screens, CodeA, "PRIMA")}}};
    declaration(d);
    // The callback renames Rifiuti and scripts IdOk for the box that follows. The checks expect
    // exactly one message, with the error icon, and the form still visible.
    ASSERT_TRUE(openModule(3, FormId::AUT, 0, [this] {
        ASSERT_TRUE(dbClass->quvCnn.execute(QStringLiteral("ALTER TABLE Rifiuti RENAME TO RifiutiAltrove")));
        script.expect(ui::IdOk);
    }));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown().at(0).style & ui::MbIconError, ui::MbIconError);
    EXPECT_TRUE(m->isVisible());
    // Only Screens, from its RT module, is listed, and its module is the current one.
    EXPECT_EQ(entries(), QStringList{"200135:21"});
    EXPECT_EQ(m->idModulo(), module(0));
}

TEST_F(RaeeModuleTest, DrTuttiCerListsTheCardTypesCodes)
{
    const struct
    {
        int srTipo;
        int codType;
    } cases[] = {{fx::TRA, 21}, {fx::CR, 22}};
    QStringList seen;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.srTipo);
        // raeeTipo picks the card type before open. TRA leads to list 21 and CR to list 22, and
        // tipoScheda must follow.
        raeeTipo = c.srTipo;
        ASSERT_TRUE(open({{c.srTipo, 1, {}, {}, {}}}, 4));
        EXPECT_EQ(m->windowTitle(), QStringLiteral("Modulo DR-RAEE"));
        EXPECT_EQ(m->tipoScheda(), c.codType);
        EXPECT_EQ(m->cmbRif()->count(), 0);
        EXPECT_EQ(m->descrizione()->Value().toString(), QStringLiteral("Nessun rifiuto trovato."));
        for (QWidget *w : QList<QWidget *>{m->cmbRif(), m->zbl(2), m->zbl(3), dr()->ts()})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        toggleAll();
        const QStringList expected = listed(c.codType);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(entries(), expected);
        // seen holds the previous case's list, so the two card types must yield different lists.
        EXPECT_NE(expected, seen);
        seen = expected;
        for (QWidget *w : QList<QWidget *>{m->cmbRif(), m->zbl(2), m->zbl(3), m->zbl(4), dr()->ts()})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
        EXPECT_TRUE(script.shown().isEmpty());
        reset();
    }
}

TEST_F(RaeeModuleTest, DrPicturesFromTheCardsSumAndTheFirstModuleFromItsFirstRow)
{
    // Lamps: 0 then 3 (sum 3); Fridges: 0 only; Screens: no row; Others: no module.
    const QList<fx::Fields> rows{fx::wasteRow(2, Lamps, 3), fx::wasteRow(1, Lamps, 0), fx::wasteRow(1, Fridges, 0),
                                 fx::wasteRow(1, Others, 2)};
    ASSERT_TRUE(open({{fx::TRA, 1, {}, rows,
                       {italian(fx::DR, Lamps, CodeA, "A"), italian(fx::DR, Fridges, CodeA, "B"),
                        italian(fx::DR, Screens, CodeA, "C"), italian(fx::RT, Others, CodeA, "RT")}}},
                     4));
    // Lamps rows sum to 0+3=3 and it has a DR module, so it gets 20. Fridges sums to 0 and gets
    // 21. Screens has no row and gets 21. Others has only an RT module and gets 0.
    EXPECT_EQ(entries(), (QStringList{"200121:20", "200123:21", "200135:21", "200136:0"}));
    // A code's first module takes its picture from the card's first row, by
    // Posizione then by key: Lamps' row of Posizione 1 holds 0.
    const struct
    {
        QString code;
        int picture;
    } cases[] = {{Lamps, 21}, {Others, 20}, {Screens, 21}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const int entry = m->cmbRif()->findKey(QStringLiteral("K") + c.code);
        pickCode(entry);
        // Each module of the code is deleted with a Yes answer until nav's Max reaches 0. The next
        // save then creates the code's first module.
        while (m->nav()->Max() > 0) {
            script.expect(ui::IdYes);
            click(btn(d().btnDelete));
        }
        EXPECT_EQ(m->cmbRif()->picture(entry), 0);
        type(m->zbt(0), CodeB);
        completeItalian(QStringLiteral("PRIMO"));
        click(saveBtn());
        EXPECT_EQ(modules(fx::DR, c.code), 1);
        // The new module's picture comes from the first row of the code. Lamps' row in Posizione 1
        // holds 0, giving 21. Others holds 2, giving 20. Screens has no row, giving 21.
        EXPECT_EQ(m->cmbRif()->picture(entry), c.picture);
    }
    EXPECT_TRUE(foreignKeysClean());
}

TEST_F(RaeeModuleTest, DrTogglingTheBoxKeepsTheCodeCancelPutsItBackNoAsksOnce)
{
    raeeTipo = fx::CR;
    ASSERT_TRUE(open({{fx::CR, 1, {}, {fx::wasteRow(1, Lamps, 4), fx::wasteRow(2, Others, 1)}, {}}}, 4));
    // Entry 1 of the unticked CR list is Others, and the test follows that key through both
    // toggles.
    pickCode(1);
    ASSERT_EQ(m->cmbRif()->selectedKey(), QStringLiteral("K200136"));
    toggleAll();
    EXPECT_GT(m->cmbRif()->count(), 2);
    EXPECT_EQ(m->cmbRif()->selectedKey(), QStringLiteral("K200136"));
    // A change, then Cancel: the box and the list stay.
    type(m->zbt(1), QStringLiteral("CAMBIATO"));
    const int count = m->cmbRif()->count();
    script.expect(ui::IdCancel);
    toggleAll();
    EXPECT_EQ(m->chkAll()->Value(), 1);
    EXPECT_EQ(m->cmbRif()->count(), count);
    EXPECT_TRUE(m->modified());
    // No: rebuilt once, without a second question.
    script.expect(ui::IdNo);
    toggleAll();
    // Two questions in all, one for Cancel and one for No. The rebuild after No asks nothing more.
    EXPECT_EQ(texts(), (QStringList{Asked, Asked}));
    EXPECT_EQ(m->chkAll()->Value(), 0);
    // The list is back to the card's codes, both with 0 since no modules exist. Others is still
    // selected and the change is dropped.
    EXPECT_EQ(entries(), (QStringList{"200121:0", "200136:0"}));
    EXPECT_EQ(m->cmbRif()->selectedKey(), QStringLiteral("K200136"));
    EXPECT_FALSE(m->modified());
}

TEST_F(RaeeModuleTest, DrDeletingTheOnlyModuleOnAGridTabStartsANewOneOnTheFirstTab)
{
    fx::Module only = italian(fx::DR, Lamps, CodeA, "UNICO");
    only.rows = {fx::operationRow(1, "R4", 2)};
    ASSERT_TRUE(open({{fx::TRA, 1, {}, {fx::wasteRow(1, Lamps, 4)}, {only}}}, 4));
    // Starting from index 2 of dr()->ts(), deleting the only module leaves a new one with
    // tabCorrente 1 and focus on zbt(0). Its operation row goes with it.
    dr()->ts()->setSelectedIndex(2);
    settle();
    script.expect(ui::IdYes);
    click(btn(d().btnDelete));
    EXPECT_EQ(navText(), QStringLiteral("Nuovo modulo"));
    EXPECT_EQ(dr()->tabCorrente(), 1);
    EXPECT_TRUE(focused(m->zbt(0)));
    EXPECT_EQ(m->cmbRif()->picture(0), 0);
    EXPECT_EQ(modules(fx::DR, Lamps), 0);
    EXPECT_TRUE(operations(module(0)).isEmpty());
    EXPECT_TRUE(foreignKeysClean());
}

TEST_F(RaeeModuleTest, ClosingTheMainWindowAsksAndNoWritesNothing)
{
    // The test runs once for RT (3) and once for DR (4). Each pass closes the main form with No
    // after a change and expects ragSoc to stay PRIMA. The form is shown again for the next pass.
    for (int button : {3, 4}) {
        SCOPED_TRACE(button);
        const int kind = button == 3 ? fx::RT : fx::DR;
        ASSERT_TRUE(open({{fx::TRA, 1, {}, {fx::wasteRow(1, Lamps, 4)}, {italian(kind, Lamps, CodeA, "PRIMA")}}}, button));
        type(m->zbt(1), QStringLiteral("CAMBIATA"));
        ASSERT_TRUE(m->modified());
        script.expect(ui::IdNo);
        form->close();
        settle();
        EXPECT_FALSE(m);
        EXPECT_EQ(script.shown().size(), 1);
        EXPECT_EQ(col(module(0), "ragSoc").toString(), QStringLiteral("PRIMA"));
        reset();
        form->show();
        settle();
    }
}
