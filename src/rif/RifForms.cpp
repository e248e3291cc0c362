#include "rif/RifForms.h"

#include "app/core/FormSwitch.h"
#include "rif/SezRif.h"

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
}
