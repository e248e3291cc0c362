#include "rif/RifForms.h"

#include "app/core/Docking.h"
#include "app/core/FormSwitch.h"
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
    initRifResources();
    registerForm(FormId::RIF, [](QWidget *parent) { return new SezRif(parent); });
    registerDocked(3, [](QWidget *parent) -> QWidget * { return new TE_SP(parent); });
    registerDocked(5, [](QWidget *parent) -> QWidget * { return new RE_SP(parent); });
}
