#include "RaeeFixture.h"

#include "controls/TabStrip/TabStrip.h"
#include "support/TabWalk.h"

namespace {

struct TabOrderTest : RaeeFixture
{
};

// Each tab of a stored TRA and CR card: the category and its check box, the tab
// strip, the panel from the top (each quantity with its unit, then the module buttons
// of its row), then the bar.
TEST_F(TabOrderTest, WeeeCardsGoDownEachPanel)
{
    const QStringList head{"chkStima", "ts"};
    const QStringList bar{"zbb(1)", "zbb(2)", "cmbCat"};
    const QStringList stock{"zbt(1)", "kgt(1)", "tappo"};
    struct Case
    {
        int formId;
        QList<QStringList> panels;
    } cases[] = {
        {FormId::TRA,
         {{"zbg(0)", "zbb(3)"}, {"zbg(1)"}, QStringList{"zbt(0)", "kgt(0)", "zbb(4)", "zbb(5)", "zbb(6)"} + stock}},
        {FormId::CR,
         {{"zbg"},
          QStringList{"zbt(0)", "kgt(0)", "zbb(3)", "zbb(4)", "optAtt(1)", "optAtt(0)", "zbb(5)"} + stock}},
    };
    fx::Declaration d;
    d.raee = {{fx::TRA, 1, fx::Fields().qty("srQta", 1), {fx::wasteRow(1, "200121", 4)}, {}},
              {fx::CR, 1, fx::Fields().set("srUL", -1).qty("srQta", 1), {}, {}}};
    declaration(d);
    for (const Case &c : cases) {
        unloadAllForms();
        settle();
        RaeeCard *card = openRaee(c.formId);
        ASSERT_TRUE(card);
        pick(card, 1);
        for (int tab = 0; tab < c.panels.size(); ++tab) {
            SCOPED_TRACE(QStringLiteral("card %1, tab %2").arg(c.formId).arg(tab).toStdString());
            showTab(card, tab);
            tabwalk::expectWalk(card, "cmbCat", head + c.panels[tab] + bar);
        }
    }
}

} // namespace
