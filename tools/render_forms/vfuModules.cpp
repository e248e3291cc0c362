// Not a test: renders the counterparty module forms to /tmp for a look.
#include "CounterpartyModuleFixture.h"

#include "controls/TabStrip/TabStrip.h"
#include "controls/tbButton/tbButton.h"
#include "vfu/DR_VEIC.h"

using namespace veic;

namespace {
using ModuleShots = CounterpartyModuleFixture;
TEST_F(ModuleShots, Render)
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
        raee = s.raee;
        const QString code = raee ? QStringLiteral("200121") : QStringLiteral("160104");
        cards({{fx::AUT, fx::Fields().qty("qtaTerzi", 1), {fx::wasteRow(1, code, 10)},
                {italian(fx::RT, code, CodeA, "PRIMA SRL"), abroad(fx::RT, code, CodeB, "ESTERA SA"),
                 italian(fx::DR, code, CodeA, "DESTINO SRL"), abroad(fx::DR, code, CodeB, "DESTINO SA")}}});
        ASSERT_TRUE(openModule(s.button, FormId::AUT, s.pixels));
        const QString base = QStringLiteral("/tmp/mod_%1").arg(QLatin1String(s.name));
        form->grab().save(base + QStringLiteral("_estero.png"));
        click(m->nav()->tbn(0));
        form->grab().save(base + QStringLiteral("_italia.png"));
        if (auto *dr = qobject_cast<DR_VEIC *>(m.data())) {
            for (int tab = 2; tab <= 3; ++tab) {
                dr->ts()->setSelectedIndex(tab);
                settle();
                form->grab().save(base + QStringLiteral("_tab%1.png").arg(tab));
            }
        }
        reset();
    }
}
} // namespace
