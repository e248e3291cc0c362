/*
 * Describes the INT card to CardBase: table SezInt keyed by intID, its list and tree codes,
 * prompts and control indexes, the UO and UD module buttons, and a required quantity. The
 * constructor loads the card whose key is in IntID. consegnaScheda writes the card's key back
 * there for the modules to read.
 */
#include "rif/SK_INT.h"

#include "app/core/FormSwitch.h"
#include "app/core/Messages.h"
#include "app/core/QuvClass.h"

// The static local is built once, on the first call, and then shared by every SK_INT.
const CardDescriptor &SK_INT::descrittore()
{
    static const CardDescriptor d = [] {
        CardDescriptor c;
        c.formId = FormId::INT;
        c.definition = QStringLiteral(":/forms/SK_INT.form");
        c.table = QStringLiteral("SezInt");
        c.key = QStringLiteral("intID");
        c.listCode = 81;
        c.treeCode = 91;
        c.listCaption = QStringLiteral("Lista delle schede INT inserite");
        c.newCaption = QStringLiteral("Nuova scheda INT");
        c.existsPrompt = QStringLiteral("Attenzione, scheda INT già presente,");
        c.deleteWhat = QStringLiteral("scheda INT e ralitivi moduli");
        c.firstPanel = 2;
        c.strip = 3;
        c.saveButton = 3;
        c.newButton = 4;
        c.deleteButton = 5;
        c.closeButton = 2;
        // UO 11, UD 12.
        c.moduleButtons = {{6, 11}, {7, 12}};
        c.quantities = {2};
        c.quantitaObbligatoria = true;
        return c;
    }();
    return d;
}

SK_INT::SK_INT(QWidget *parent)
    : CardBase(parent, descrittore())
{
    // The previous busy state is put back rather than cleared, so a caller that was already busy
    // stays busy.
    const bool wasBusy = setHourglass(true);
    carica(quvClass->IntID);
    setHourglass(wasBusy);
}

// IntID is left as it is at unload: the card shown or saved last comes back.
void SK_INT::consegnaScheda()
{
    // A card with no key yet (0) leaves IntID unchanged, unlike SezRif, which writes 0 into RifID.
    if (idScheda() != 0)
        quvClass->IntID = idScheda();
}
