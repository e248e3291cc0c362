// The registry-section checks: a declaration holds a card, and its SA-AUT dates agree
// with the vehicle and WEEE communications.

#include "ChecksFixture.h"

namespace {

// This is the text of the card-presence finding: two lines and a blank one.
const Lines OnlyRegistry = Lines() + "Dev'essere almeno valorizzata una scheda delle sezioni rifiuto"
    + "o intermediazione o V.F.U. o R.A.E.E." + "";

// Builds a finding with the given heading and only a blank line under it, the form the date
// findings take.
Lines registryError(const char *text)
{
    return E(QString::fromUtf8(text), Lines() + "");
}

// The dates become the declaration's own fields. Each flag adds one clean card of its section, so
// only the registry rules can fire.
fx::Declaration declaration(const fx::Fields &dates, bool rif, bool vfu, bool raee)
{
    fx::Declaration d;
    d.fields = dates;
    if (rif)
        d.rif = {cleanRif()};
    if (vfu)
        d.vfu = {cleanRot()};
    if (raee)
        d.raee = {cleanTra()};
    return d;
}

class RegistryChecks : public ChecksFixture
{
};

// With no card, only the presence finding is expected even though both dates are set. With cards,
// a vehicle date without a VFU card, or a VFU card with no date at all, each gives one finding.
// When both the vehicle and WEEE findings fire, the vehicle one comes first.
TEST_F(RegistryChecks, DatesAgainstCommunications)
{
    const QDate day(2011, 3, 4);
    const fx::Fields none;
    runTable({
        {"no card: only the registry error, even with dates",
         declaration(fx::Fields{{"vfuAut208", day}, {"raeeAut216", day}}, false, false, false),
         E("La dichiarazione contiene solo la sezione anagrafica.", OnlyRegistry), 2},
        {"special waste only, no date", declaration(none, true, false, false), {}, 0},
        {"special waste only with a vehicle date", declaration(fx::Fields{{"vfuAut216", day}}, true, false, false),
         registryError("E' stata valorizzata la scheda SA-AUT e non è stata compilata la Comunicazione VFU."), 2},
        {"a vehicle card with only the article 216 date", declaration(fx::Fields{{"vfuAut216", day}}, false, true, false),
         {}, 0},
        {"a vehicle card without dates", declaration(none, false, true, false),
         registryError("Non è stata valorizzata la scheda SA-AUT ed è stata compilata la Comunicazione VFU."), 2},
        {"a WEEE card with the article 208 date", declaration(fx::Fields{{"raeeAut208", day}}, false, false, true), {}, 0},
        {"a WEEE date without WEEE cards", declaration(fx::Fields{{"raeeAut208", day}}, true, false, false),
         registryError("E' stata valorizzata la scheda SA-AUT e non è stata compilata la Comunicazione RAEE."), 2},
        {"the vehicle finding before the WEEE finding", declaration(fx::Fields{{"raeeAut216", day}}, false, true, false),
         registryError("Non è stata valorizzata la scheda SA-AUT ed è stata compilata la Comunicazione VFU.")
             + registryError("E' stata valorizzata la scheda SA-AUT e non è stata compilata la Comunicazione RAEE."),
         2},
        {"an INT card alone is a card", [] {
             fx::Declaration d;
             // intQta 1 is balanced by UO and UD modules of 1 each, so the INT check stays quiet
             // and only card presence is tested.
             d.intCards = {{"150101", qty("intQta", 1), {{fx::UO, qty("qtaMod", 1)}, {fx::UD, qty("qtaMod", 1)}}}};
             return d;
         }(), {}, 0},
    });
}

} // namespace
