/*
 * Registers every form of the special-waste section. The two cards open through the form switch,
 * and the modules are docked by code. These codes are the same module codes that the cards'
 * moduleButtons use: 1 to 5 under RIF, and 11 and 12 under INT.
 */
#include "rif/RifForms.h"

#include "app/core/Docking.h"
#include "app/core/FormSwitch.h"
#include "rif/DR_SP.h"
#include "rif/MG_SP.h"
#include "rif/RT_SP.h"
#include "rif/SK_INT.h"
#include "rif/UO_UD.h"
#include "rif/RE_SP.h"
#include "rif/SezRif.h"
#include "rif/TE_SP.h"

#include <QtGlobal>

// Outside any namespace, as the resource initializer requires.
static void initRifResources()
{
    Q_INIT_RESOURCE(rifForms);
}

void registerRifForms()
{
    // The resources are set up before any form that could load its definition from them is
    // registered.
    initRifResources();
    registerForm(FormId::RIF, [](QWidget *parent) { return new SezRif(parent); });
    registerForm(FormId::INT, [](QWidget *parent) { return new SK_INT(parent); });
    registerDocked(1, [](QWidget *parent) -> QWidget * { return new RT_SP(parent); });
    registerDocked(2, [](QWidget *parent) -> QWidget * { return new DR_SP(parent); });
    // One form class serves both UO (11) and UD (12).
    for (int code : {11, 12})
        registerDocked(code, [](QWidget *parent) -> QWidget * { return new UO_UD(parent); });
    registerDocked(3, [](QWidget *parent) -> QWidget * { return new TE_SP(parent); });
    registerDocked(4, [](QWidget *parent) -> QWidget * { return new MG_SP(parent); });
    registerDocked(5, [](QWidget *parent) -> QWidget * { return new RE_SP(parent); });
}
