/*
 * Registers the registry forms with the form switch. It first loads the compiled resources, then
 * binds each FormId to a factory that creates its dialog, and binds docked codes to factories that
 * create a list or tree and fill it from the DockRequest.
 */
#include "registry/RegistryForms.h"

#include "app/core/Docking.h"
#include "app/core/FormSwitch.h"
#include "registry/Anagrafiche.h"
#include "registry/importAnag.h"
#include "registry/listAtt.h"
#include "registry/listDic.h"
#include "registry/listMod.h"
#include "registry/listRegCE.h"
#include "registry/listRif.h"
#include "registry/rifTree.h"
#include "registry/SA2.h"
#include "registry/SA_AUT.h"
#include "registry/SezAnag.h"

#include <QtGlobal>

// Outside any namespace, as the resource initializer requires.
static void initRegistryResources()
{
    Q_INIT_RESOURCE(registryForms);
}

void registerRegistryForms()
{
    // Called before any form is registered, so every factory's form definition can be found among
    // the resources.
    initRegistryResources();
    registerForm(FormId::Anagrafiche, [](QWidget *parent) { return new Anagrafiche(parent); });
    registerForm(FormId::ImportAnag, [](QWidget *parent) { return new importAnag(parent); });
    registerForm(FormId::ListDic, [](QWidget *parent) { return new listDic(parent); });
    registerForm(FormId::ListAtt, [](QWidget *parent) { return new listAtt(parent); });
    registerForm(FormId::ListRegCE, [](QWidget *parent) { return new listRegCE(parent); });
    registerForm(FormId::SA1, [](QWidget *parent) { return new SezAnag(parent); });
    registerForm(FormId::ListMod, [](QWidget *parent) { return new listMod(parent); });
    // SA_AUT is built through its create() function rather than new.
    registerForm(FormId::SA_AUT, [](QWidget *parent) { return SA_AUT::create(parent); });
    registerForm(FormId::Riepilogo, [](QWidget *parent) { return new SA2(parent); });
    // The docked lists of the RIF and INT cards.
    for (int code : {80, 81})
        registerDocked(code, [](QWidget *parent, const DockRequest &r) {
            // Codes 80 and 81 share this factory. Each list shows the request's caption, key, SQL
            // and parameters.
            auto *list = new listRif(parent);
            list->Visualizza(r.caption, r.key, r.sql, r.params);
            return list;
        });
    for (int code : {90, 91})
        registerDocked(code, [](QWidget *parent, const DockRequest &r) {
            // Codes 90 and 91 share this factory. Each tree opens on the request's waste code.
            auto *tree = new rifTree(parent);
            tree->Visualizza(r.codRifiuto);
            return tree;
        });
}
