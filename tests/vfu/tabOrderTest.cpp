// Tab walks of the vehicle cards and of the module forms they open, the vehicle ones
// and, in the same forms, the WEEE ones.
#include "CounterpartyModuleFixture.h"

#include "controls/TabStrip/TabStrip.h"
#include "raee/RaeeKind.h"
#include "support/TabWalk.h"
#include "vfu/MG_VEIC.h"
#include "vfu/TE_VEIC.h"
#include "vfu/VfuCard.h"

namespace {

using namespace veic;

const QString Code = QStringLiteral("160104");

// An AUT card whose code 160104 has a module of each kind; the RT and DR modules name
// an Italian firm (`foreign`: a foreign one).
fx::VfuCard autCard(bool foreign = false)
{
    const fx::Module rt = foreign ? abroad(fx::RT, Code, CodeA, "ESTERA SA") : italian(fx::RT, Code, CodeA, "PRIMA");
    const fx::Module dr = foreign ? abroad(fx::DR, Code, CodeB, "ESTERA SA") : italian(fx::DR, Code, CodeB, "SECONDA");
    return {fx::AUT, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(1, Code, 10), fx::wasteRow(2, "160106", 5)},
            {rt, dr,
             {fx::TE, fx::Fields().set("rifCod", Code).set("codFisc", CodeC).set("ragSoc", "BETA").qty("qtaMod", 5), {}},
             {fx::MG, fx::Fields().set("rifCod", Code), {}}}};
}

struct TabOrderTest : CounterpartyModuleFixture
{
    // The card, then the list module of its button: 5 TE, 6 MG.
    template<class M> M *openListModule(int button)
    {
        if (raee) {
            scheda = openFromMenu<RaeeCard>("smTRA");
            if (!scheda)
                return nullptr;
            scheda->ts()->setSelectedIndex(3);
            settle();
            click(scheda->zbb(scheda->kind().pulsanteMG - (button == 5 ? 1 : 0)));
        } else {
            card = openCard(FormId::AUT);
            if (!card)
                return nullptr;
            card->ts()->setSelectedIndex(3);
            settle();
            click(card->zbb(button));
        }
        settle();
        activate(mainForm);
        return form->findChild<M *>();
    }
};

// The same walks on the vehicle module and on the WEEE one.
struct ModuleTabOrderTest : TabOrderTest, testing::WithParamInterface<bool>
{
    void SetUp() override
    {
        TabOrderTest::SetUp();
        raee = GetParam();
    }
};

INSTANTIATE_TEST_SUITE_P(, ModuleTabOrderTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) { return info.param ? "Raee" : "Veic"; });

// From the municipality straight to the street. The boxes of the foreign firm and its
// code list button take stops only for a foreign firm; the municipality's boxes and
// the firm registry's button only for an Italian one.
TEST_P(ModuleTabOrderTest, CounterpartyModulesGoFromTheMunicipalityToTheStreet)
{
    const QStringList firm{"zbt(0)", "zbt(1)"};
    const QStringList quantity{"zbt(7)", "kgt", "tappo", "zbb(0)"};
    const QStringList italianFirm = firm + QStringList{"cmbCom", "zbt(3)", "zbt(4)", "zbt(5)"} + quantity
                                    + QStringList{"zbb(1)"};
    const QStringList foreignFirm = firm + QStringList{"cmbNaz", "zbt(6)"} + quantity + QStringList{"zbb(3)"};
    const QStringList rtOrigin{"opt(0)", "opt(1)", "opt(2)"};
    const QStringList drOrigin{"chkAll", "ts", "opt(0)", "opt(1)"};
    const QStringList bar{"zbb(5)", "zbb(2)", "zbb(6)", "cmbRif"};
    struct Case
    {
        const char *name;
        int button; // 3 RT, 4 DR
        bool foreign;
        QStringList expected;
    } cases[] = {
        {"RT, Italian firm", 3, false, rtOrigin + italianFirm + bar},
        {"RT, foreign firm", 3, true, rtOrigin + foreignFirm + bar},
        {"DR, Italian firm", 4, false, drOrigin + italianFirm + bar},
        {"DR, foreign firm", 4, true, drOrigin + foreignFirm + bar},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        cards({autCard(c.foreign)});
        tabwalk::expectWalk(openModule(c.button), "cmbRif", c.expected);
    }
}

// A stored transporter keeps its tax code and registry button disabled; TE-RAEE has
// no quantity.
TEST_P(ModuleTabOrderTest, TeGoesFromTheListToTheTransporter)
{
    cards({autCard()});
    const QStringList quantity = raee ? QStringList{} : QStringList{"zbt(2)", "kgt"};
    tabwalk::expectWalk(openListModule<TE_VEIC>(5), "cmbRif",
                        QStringList{"chkAll", "lv", "zbt(1)"} + quantity
                            + QStringList{"tappo", "zbb(2)", "zbb(3)", "zbb(4)", "cmbRif"});
}

TEST_P(ModuleTabOrderTest, MgGoesFromTheTabsToEachPanel)
{
    cards({autCard()});
    MG_VEIC *mg = openListModule<MG_VEIC>(6);
    ASSERT_TRUE(mg);
    const QStringList bar{"zbb(1)", "zbb(2)", "cmbRif"};
    const QList<QStringList> panels{
        {"zbg(0)"},
        {"zbg(1)", "zbt(0)", "optDisc(0)", "optDisc(1)", "optDisc(2)"},
        {"zbg(2)", "zbt(1)", "opt191(0)", "opt191(1)", "opt191(2)"},
        {"zbt(2)"},
    };
    for (int tab = 0; tab < panels.size(); ++tab) {
        SCOPED_TRACE(tab);
        mg->findChild<TabStrip *>(QStringLiteral("ts"))->setSelectedIndex(tab + 1);
        settle();
        tabwalk::expectWalk(mg, "cmbRif", QStringList{"chkAll", "ts"} + panels[tab] + bar);
    }
}

// Each tab of each stored card: the tab strip, the panel's boxes from the top, each
// with its unit, the module buttons beside them, then the bar.
TEST_F(TabOrderTest, VehicleCardsGoDownEachPanel)
{
    const QStringList bar{"zbb(1)", "zbb(2)", "ts"};
    const QStringList received{"zbg(0)", "zbb(3)"};
    const QStringList delivered{"zbt(0)", "kgt(0)", "zbb(4)", "zbb(5)", "zbb(6)"};
    const QStringList outside{"zbt(2)", "kgt(2)", "zbt(3)", "kgt(3)", "zbt(4)", "kgt(4)"};
    struct Case
    {
        int formId;
        QList<QStringList> panels;
    } cases[] = {
        {FormId::AUT,
         {received, {"zbg(1)"}, delivered,
          QStringList{"zbt(1)", "kgt(1)"} + outside + QStringList{"zbt(5)", "kgt(5)", "zbt(6)", "kgt(6)"}}},
        {FormId::ROT,
         {received, {"zbg(1)"}, delivered, QStringList{"zbt(1)", "kgt(1)"} + outside + QStringList{"zbt(5)", "kgt(5)"}}},
        {FormId::FRA,
         {received, {"zbg(1)", "zbt(7)", "kgt(7)"}, delivered,
          QStringList{"zbt(1)", "kgt(1)", "zbt(8)", "kgt(8)"} + outside + QStringList{"zbt(5)", "kgt(5)", "zbt(6)", "kgt(6)"}}},
    };
    cards({autCard(), {fx::ROT, fx::Fields().qty("qtaTerzi", 1), {}, {}},
           {fx::FRA, fx::Fields().qty("qtaTerzi", 1), {}, {}}});
    for (const Case &c : cases) {
        unloadAllForms();
        settle();
        VfuCard *shown = openCard(c.formId);
        ASSERT_TRUE(shown);
        for (int tab = 0; tab < c.panels.size(); ++tab) {
            SCOPED_TRACE(QStringLiteral("card %1, tab %2").arg(c.formId).arg(tab).toStdString());
            shown->ts()->setSelectedIndex(tab + 1);
            settle();
            tabwalk::expectWalk(shown, "ts", c.panels[tab] + bar);
        }
    }
}

} // namespace
