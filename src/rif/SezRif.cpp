/*
 * Describes the RIF card to CardBase: table SezRif keyed by rifID, its prompts and control
 * indexes, buttons for the five modules RT, DR, TE, MG and RE, and eight quantity fields. The card
 * loads the key held in RifID. Both the destructor and consegnaScheda write the card's key back
 * there, so modules opened next read it.
 */
#include "rif/SezRif.h"

#include "app/core/FormSwitch.h"
#include "app/core/QuvClass.h"
#include "app/core/Messages.h"

const CardDescriptor &SezRif::descrittore()
{
    static const CardDescriptor d = [] {
        CardDescriptor c;
        c.formId = FormId::RIF;
        c.definition = QStringLiteral(":/forms/SezRif.form");
        c.table = QStringLiteral("SezRif");
        c.key = QStringLiteral("rifID");
        c.listCode = 80;
        c.treeCode = 90;
        c.listCaption = QStringLiteral("Lista delle schede RIF inserite");
        c.newCaption = QStringLiteral("Nuova scheda RIF");
        c.existsPrompt = QStringLiteral("Attenzione, scheda rifiuto già presente,");
        c.deleteWhat = QStringLiteral("scheda RIF e relativi moduli,");
        c.firstPanel = 1;
        c.strip = 5;
        c.saveButton = 7;
        c.newButton = 8;
        c.deleteButton = 9;
        c.closeButton = 2;
        // RT 1, DR 2, TE 3, MG 4, RE 5.
        c.moduleButtons = {{3, 1}, {5, 2}, {4, 3}, {6, 4}, {10, 5}};
        // Module 4 (MG) is the only one listed for a new card.
        c.newCardModules = {4};
        c.quantities = {2, 3, 4, 5, 6, 7, 8, 9};
        return c;
    }();
    return d;
}

SezRif::SezRif(QWidget *parent)
    : CardBase(parent, descrittore())
{
    const bool wasBusy = setHourglass(true);
    carica(quvClass->RifID);
    setHourglass(wasBusy);
}

// Writes the key even when it is 0, so after a new, unsaved card, RifID names no card.
SezRif::~SezRif()
{
    quvClass->RifID = idScheda();
}

void SezRif::consegnaScheda()
{
    quvClass->RifID = idScheda();
}
