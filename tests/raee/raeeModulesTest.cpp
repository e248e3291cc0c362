// Modules TE-RAEE and MG-RAEE opened through the WEEE cards' buttons.

#include "RaeeFixture.h"

#include "controls/zebGrid/zebGrid.h"
#include "rif/MgPanel.h"
#include "vfu/MG_VEIC.h"
#include "vfu/TE_VEIC.h"
#include "vfu/VfuModuleFixture.h"

namespace {

using M = VfuModuleFixture;

struct RaeeModulesTest : RaeeFixture
{
    void SetUp() override
    {
        RaeeFixture::SetUp();
        QString error;
        ASSERT_TRUE(fx::loadShippedCodici(db.connection(), {1, 2}, &error)) << error.toStdString();
    }
    // A TRA card of category 1 holding 160211 first at 0 (received) then at 4
    // (produced), 200135 at 3 and 160214 at 0; a TRA card of category 2 holding 200135.
    static fx::Declaration cards(QList<fx::Module> modules = {})
    {
        fx::Declaration d;
        d.raee = {{fx::TRA, 1, {},
                   {fx::wasteRow(3, "160211", 4), fx::wasteRow(1, "160211", 0), fx::wasteRow(1, "200135", 3),
                    fx::wasteRow(1, "160214", 0)},
                   modules},
                  {fx::TRA, 2, {}, {fx::wasteRow(1, "200135", 5)}, {}}};
        return d;
    }
    // The module form of `code` (33 TE, 34 MG) from the TRA card of `category`.
    template<class F> F *openModule(int code, int category = 1, const fx::Declaration &d = cards())
    {
        if (written.saID == 0) {
            declaration(d);
        } else {
            unloadAllForms();
            settle();
            showForm(FormId::Logo);
        }
        RaeeCard *card = openRaee(FormId::TRA);
        if (!card)
            return nullptr;
        if (card->cmbCat()->selectedIndex() != category - 1)
            pick(card, category);
        showTab(card, card->kind().grids);
        click(card->zbb(card->kind().primoModulo + code - card->kind().primoCodice));
        settle();
        return form->findChild<F *>();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const auto &m : script.shown())
            out << m.text;
        return out;
    }
    void addTransporter(TE_VEIC *te, const QString &code, const QString &name)
    {
        te->lv()->view()->setFocus(); // an empty name box asks for its name when left
        if (te->chiaveCorrente() != "K0")
            click(te->zbb(2));
        type(te->zbt(0), code);
        type(te->zbt(1), name);
        click(te->zbb(1));
    }
};

TEST_F(RaeeModulesTest, TheTransportersModuleHasNoQuantity)
{
    TE_VEIC *te = openModule<TE_VEIC>(33);
    ASSERT_TRUE(te);
    EXPECT_EQ(te->windowTitle(), "Modulo TE-RAEE");
    EXPECT_EQ(te->zbl(0)->Caption(),
              "Modulo TE-RAEE - Rifiuti da appaecchiature elettriche ed elettroniche trasportati da terzi");
    EXPECT_EQ(moduloAperto, 0);
    EXPECT_FALSE(te->zbt(2));
    EXPECT_FALSE(te->kgt());
    ASSERT_TRUE(te->tappo());
    // The stopper closes the name row: Enter in the name commits it there.
    EXPECT_EQ(te->tappo()->geometry().center().y() / 4, te->zbt(1)->geometry().center().y() / 4);
    EXPECT_GT(te->tappo()->x(), te->zbt(1)->geometry().right());
    M::choose(te, "160211");
    addTransporter(te, "01234567890", "PRIMO");
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee WHERE srID = ? AND tipoMod = 3 AND rifCod = '160211' AND "
                    "codFisc = '01234567890' AND ragSoc = 'PRIMO' AND qtaMod IS NULL AND umiMod IS NULL",
                    {written.srIDs.value(0)}),
              1);
    // The name is the last box: Enter there commits it and the module can be saved.
    typeOnly(te->zbt(1), "SECONDO");
    key(Qt::Key_Return, QStringLiteral("\r"));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), te->tappo()->editBox());
    EXPECT_TRUE(te->zbb(1)->Enabled());
    click(te->zbb(1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee WHERE ragSoc = 'SECONDO' AND qtaMod IS NULL"), 1);
}

// The first transporter or management module of a code marks its entry by the
// card's first row of the code in Posizione order: 160211 is held at 0 in the
// received block before 4 in the produced one.
TEST_F(RaeeModulesTest, TheFirstModuleOfACodeTakesThePictureOfItsFirstCardRow)
{
    const struct {
        QString code;
        int picture;
    } cases[] = {{"200135", 20}, {"160211", 21}, {"160214", 21}, {"160212", 21}};
    for (int form : {33, 34}) {
        SCOPED_TRACE(form);
        db.connection().execute("DELETE FROM ModRaee");
        ModuleForm *m = form == 33 ? static_cast<ModuleForm *>(openModule<TE_VEIC>(33))
                                   : static_cast<ModuleForm *>(openModule<MG_VEIC>(34));
        ASSERT_TRUE(m);
        m->chkAll()->setValue(1);
        settle();
        for (const auto &c : cases) {
            SCOPED_TRACE(c.code.toStdString());
            M::choose(m, c.code);
            EXPECT_EQ(M::pictureOf(m, c.code), 0);
            if (auto *te = qobject_cast<TE_VEIC *>(m)) {
                addTransporter(te, "01234567890", "PRIMO");
            } else {
                auto *mg = static_cast<MG_VEIC *>(m);
                zebGrid *grid = mg->panel().zbg(1);
                mg->panel().ts()->setSelectedIndex(2);
                settle();
                int row = 0;
                for (int r = 1; r <= grid->Rows() && !row; ++r)
                    row = cell(grid, r, 0) == "D15" ? r : 0;
                ASSERT_GT(row, 0);
                typeCell(grid, row, 2, "9");
                click(mg->zbb(0));
            }
            EXPECT_EQ(M::pictureOf(m, c.code), c.picture);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee WHERE srID = ? AND tipoMod = ?",
                        {written.srIDs.value(0), form == 33 ? 3 : 4}),
                  4);
    }
}

TEST_F(RaeeModulesTest, TheManagementModuleWritesUnderItsOwnCard)
{
    MG_VEIC *mg = openModule<MG_VEIC>(34, 2);
    ASSERT_TRUE(mg);
    EXPECT_EQ(mg->windowTitle(), "Modulo MG-RAEE");
    EXPECT_EQ(mg->zbl(0)->Caption(), "Modulo MG-RAEE - Gestione rifiuti di apparecchiature elettriche ed elettroniche");
    EXPECT_EQ(moduloAperto, 34);
    EXPECT_EQ(mg->cmbRif()->selectedKey(), "K200135");
    type(mg->panel().zbt(2), "4");
    click(mg->zbb(0));
    const qint64 id = count("SELECT msrID FROM ModRaee WHERE srID = ? AND tipoMod = 4 AND rifCod = '200135'",
                            {written.srIDs.value(1)});
    ASSERT_GT(id, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee WHERE msrID = ? AND umiDep = 2 AND umi191 = 2 AND umiMod = 2", {id}), 1);
    EXPECT_EQ(M::pictureOf(mg, "200135"), 20);

    // The same code on category 1's card has its own, empty module.
    MG_VEIC *other = openModule<MG_VEIC>(34, 1);
    ASSERT_TRUE(other);
    M::choose(other, "200135");
    EXPECT_EQ(other->idModulo(), 0);
    EXPECT_EQ(other->panel().zbt(2)->Value().toDouble(), 0.0);
    EXPECT_EQ(M::pictureOf(other, "200135"), 0);

    MG_VEIC *again = openModule<MG_VEIC>(34, 2);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->idModulo(), id);
    script.clear();
    script.expect(Yes);
    click(again->zbb(1));
    EXPECT_EQ(texts(), QStringList{"Elimino modulo MG-RAEE\nsei sicuro?"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ModRaee"), 0);
}

} // namespace
