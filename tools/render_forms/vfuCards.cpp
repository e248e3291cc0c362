// The vehicle cards, each tab and collapsed.
#include "Render.h"
#include "VfuModuleFixture.h"
#include "controls/TabStrip/TabStrip.h"
#include <QMdiArea>

#include <utility>

namespace {
using VfuCards = VfuFixture;
TEST_F(VfuCards, Render)
{
    fx::Declaration d;
    // One AUT entry with two waste rows is declared, and the loop then opens the AUT, ROT and FRA
    // cards over that declaration.
    d.vfu = {{fx::AUT, fx::Fields().qty("qtaTerzi", 1234.5).qty("qtaProprio", 2, fx::T),
              {fx::wasteRow(1, "160104", 10), fx::wasteRow(2, "160117", 3.25, fx::T)}, {}}};
    declaration(d);
    form->resize(1024, 720);
    settle();
    for (int id : {FormId::AUT, FormId::ROT, FormId::FRA}) {
        VfuCard *card = openCard(id);
        ASSERT_TRUE(card);
        // Tabs are selected by index 1 to 4, and each picture is named by that same index, as in
        // vfu_<id>_2.png.
        for (int tab = 1; tab <= 4; ++tab) {
            card->ts()->setSelectedIndex(tab);
            settle();
            render(form.get(), QStringLiteral("vfu_%1_%2.png").arg(id).arg(tab));
        }
        FormWindow *frame = FormWindow::find(card);
        // The frame keeps its width and takes altezzaRidotta() / 15 as its height, so 4500 gives
        // 300; the next picture is the collapsed card.
        frame->resize(frame->width(), card->altezzaRidotta() / 15);
        settle();
        render(form.get(), QStringLiteral("vfu_%1_collapsed.png").arg(id));
    }
}

using VfuCardModules = VfuModuleFixture;
// The transporters' and the operations' modules of the AUT card.
TEST_F(VfuCardModules, Render)
{
    fx::Declaration d;
    // AUT has no fields of its own, two waste rows, and one TE module on 160117, which is the
    // second row's code.
    d.vfu = {{fx::AUT, {}, {fx::wasteRow(1, "160104", 10), fx::wasteRow(2, "160117", 3.25, fx::T)},
              {{fx::TE, fx::Fields().set("rifCod", "160117").set("codFisc", "01234567890").set("ragSoc", "BETA")
                            .qty("qtaMod", 5, fx::T), {}}}}};
    declaration(d);
    form->resize(1024, 720);
    settle();
    // Each module starts over with the forms unloaded, Logo shown and the AUT card reopened;
    // button 5 gives vfu_5_te.png and button 6 gives vfu_5_mg.png.
    for (const auto &[button, name] : {std::pair{5, "te"}, std::pair{6, "mg"}}) {
        unloadAllForms();
        settle();
        showForm(FormId::Logo);
        VfuCard *card = openCard(FormId::AUT);
        ASSERT_TRUE(card);
        ASSERT_TRUE(openModule<ModuleForm>(card, button));
        render(form.get(), QStringLiteral("vfu_5_%1.png").arg(QLatin1String(name)));
    }
}
}
