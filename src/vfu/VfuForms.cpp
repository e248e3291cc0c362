/*
 * Registers one factory for each of the three vehicle cards, keyed by form id, and four docked
 * module forms under codes 21-24, after loading the forms' resources.
 */
#include "vfu/VfuForms.h"

#include "app/core/Docking.h"
#include "app/core/FormSwitch.h"
#include "vfu/DR_VEIC.h"
#include "vfu/MG_VEIC.h"
#include "vfu/RT_VEIC.h"
#include "vfu/TE_VEIC.h"
#include "vfu/VfuCard.h"
#include "vfu/VfuKind.h"

#include <QtGlobal>

// Outside any namespace, as the resource initializer requires.
static void initVfuResources()
{
    Q_INIT_RESOURCE(vfuForms);
}

void registerVfuForms()
{
    initVfuResources();
    for (int id : {FormId::AUT, FormId::ROT, FormId::FRA}) {
        const VfuKind *kind = vfuKind(id);
        // kind points into VfuKind.cpp's namespace-scope table, which lasts as long as the
        // program, so VfuCard can keep it as a reference.
        registerForm(id, [kind](QWidget *parent) { return new VfuCard(*kind, parent); });
    }
    // Codes 21-24 are the ones VfuCard::apriModulo asks for.
    registerDocked(21, [](QWidget *parent) -> QWidget * { return new RT_VEIC(RT_VEIC::veicoli(), parent); });
    registerDocked(22, [](QWidget *parent) -> QWidget * { return new DR_VEIC(DR_VEIC::veicoli(), parent); });
    registerDocked(23, [](QWidget *parent) -> QWidget * { return new TE_VEIC(teVeic(), parent); });
    registerDocked(24, [](QWidget *parent) -> QWidget * { return new MG_VEIC(mgVeic(), parent); });
}
