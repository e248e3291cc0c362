/*
 * Registers the WEEE card forms TRA and CR and four docked module windows. Each card factory
 * captures its form's RaeeKind, so both forms build a RaeeCard but from different descriptions.
 */
#include "raee/RaeeForms.h"

#include "app/core/Docking.h"
#include "app/core/FormSwitch.h"
#include "raee/RaeeCard.h"
#include "raee/RaeeKind.h"
#include "raee/RaeeModules.h"
#include "vfu/DR_VEIC.h"
#include "vfu/MG_VEIC.h"
#include "vfu/RT_VEIC.h"
#include "vfu/TE_VEIC.h"

#include <QtGlobal>

// Outside any namespace, as the resource initializer requires.
static void initRaeeResources()
{
    Q_INIT_RESOURCE(raeeForms);
}

void registerRaeeForms()
{
    initRaeeResources();
    // Both ids are in raeeKind's table, so the kind captured here is never null when the factory
    // dereferences it.
    for (int id : {FormId::TRA, FormId::CR}) {
        const RaeeKind *kind = raeeKind(id);
        registerForm(id, [kind](QWidget *parent) { return new RaeeCard(*kind, parent); });
    }
    registerDocked(31, [](QWidget *parent) -> QWidget * { return new RT_VEIC(moduloRtRaee(), parent); });
    registerDocked(32, [](QWidget *parent) -> QWidget * { return new DR_VEIC(moduloDrRaee(), parent); });
    registerDocked(33, [](QWidget *parent) -> QWidget * { return new TE_VEIC(teRaee(), parent); });
    registerDocked(34, [](QWidget *parent) -> QWidget * { return new MG_VEIC(mgRaee(), parent); });
}
