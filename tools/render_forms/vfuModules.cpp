// The counterparty module forms of the vehicle and WEEE cards, abroad and in Italy.
#include "CounterpartyModuleFixture.h"
#include "Render.h"

#include "controls/TabStrip/TabStrip.h"
#include "controls/tbButton/tbButton.h"
#include "vfu/DR_VEIC.h"

using namespace veic;

namespace {
using VfuModules = CounterpartyModuleFixture;
// Renders every counterparty module variant listed in the shot table to PNG files. For each shot
// it loads one authorization card with a single waste row and four counterparties (Italian and
// foreign, RT and DR), opens the module from the shot's toolbar button at its height, and renders
// the foreign view, then the Italian view after clicking the first nav button. DR modules also
// render two more tabs, and reset() ends each shot before the next card set is loaded.
TEST_F(VfuModules, Render)
{
    const struct
    {
        int button;
        const char *name;
        int pixels; // module height
        bool raee;
    } shots[] = {{3, "rt_full", 490, false},   {3, "rt_compact", 470, false}, {4, "dr_full", 520, false},
                 {4, "dr_compact", 500, false}, {3, "rtraee", 600, true},      {4, "drraee_full", 520, true},
                 {4, "drraee_compact", 500, true}};
    for (const auto &s : shots) {
        // The raee flag is set before cards() so the RAEE shots use waste code 200121 and the
        // others 160104.
        raee = s.raee;
        const QString code = raee ? QStringLiteral("200121") : QStringLiteral("160104");
        cards({{fx::AUT, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(1, code, 10)},
                {italian(fx::RT, code, CodeA, "PRIMA SRL"), abroad(fx::RT, code, CodeB, "ESTERA SA"),
                 italian(fx::DR, code, CodeA, "DESTINO SRL"), abroad(fx::DR, code, CodeB, "DESTINO SA")}}});
        ASSERT_TRUE(openModule(s.button, FormId::AUT, s.pixels));
        const QString base = QStringLiteral("mod_%1").arg(QLatin1String(s.name));
        render(form.get(), base + QStringLiteral("_estero.png"));
        click(m->nav()->tbn(0));
        render(form.get(), base + QStringLiteral("_italia.png"));
        // qobject_cast yields null unless the open module is a DR_VEIC, so only those modules
        // render the extra tabs.
        if (auto *dr = qobject_cast<DR_VEIC *>(m.data())) {
            for (int tab = 2; tab <= 3; ++tab) {
                dr->ts()->setSelectedIndex(tab);
                // settle() runs between selecting a tab and rendering it.
                settle();
                render(form.get(), base + QStringLiteral("_tab%1.png").arg(tab));
            }
        }
        reset();
    }
}
} // namespace
