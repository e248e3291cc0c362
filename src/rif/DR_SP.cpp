/*
 * Builds the DR-SP form's descriptor, which selects the ModRif rows of kind 2 whose rifID is the
 * current card's, ordered by mrID, and gives the control indices of this form's layout; the
 * constructor hands it to the Counterparty base and then loads the form. In the compact layout the
 * panel abroad starts hidden, and compactShow swaps it with the Italian panel by origin, moving
 * the quantity strip so it sits between them.
 */
#include "rif/DR_SP.h"

#include "app/core/QuvClass.h"
#include "controls/zebLabel/zebLabel.h"

CounterpartyDescriptor DR_SP::descrittore()
{
    CounterpartyDescriptor d;
    d.definition = QStringLiteral(":/forms/DR_SP.form");
    d.table = QStringLiteral("ModRif");
    d.key = QStringLiteral("mrID");
    d.parentKey = QStringLiteral("rifID");
    d.kindColumn = QStringLiteral("tipoMod");
    d.kind = 2;
    d.orderBy = QStringLiteral("mrID");
    // The lambda reads RifID each time it is called, so the rows follow the card current when they
    // are opened, not the one at construction.
    d.parentId = [] { return quvClass->RifID; };
    // No private-persons option on this form.
    d.optPrivati = -1;
    d.optItalia = 0;
    d.optEstero = 1;
    d.boxRegCE = 7;
    d.boxQuantity = 6;
    // Each activity box k has its unit list kgt(k + 1), so kgt(9) to kgt(11) here, and at least
    // one of these quantities must be above 0.
    d.activityBoxes = {8, 9, 10};
    d.activityMessage = QStringLiteral("Attenzione, indicare l'attività svolta a destinazione.");
    d.btnList = 0;
    d.btnRegistry = 1;
    // This form's button order differs from the descriptor's defaults: delete is zbb(2), the
    // regulation-code list zbb(3), save zbb(4).
    d.btnRegCE = 3;
    d.btnSave = 4;
    d.btnNew = 5;
    d.btnDelete = 2;
    d.btnClose = 6;
    d.panelItaly = 2;
    d.panelAbroad = 3;
    d.panelQuantity = 5;
    d.listCaption = QStringLiteral("Lista dei moduli DR-SP");
    d.compactBelow = 8025;
    return d;
}

// descrittore() is static so it can run in the base initializer, before DR_SP exists.
DR_SP::DR_SP(QWidget *parent)
    : Counterparty(descrittore(), parent)
{
    carica();
}

void DR_SP::compactOpen()
{
    zbl(descriptor().panelAbroad)->setVisible(false);
}

// The quantity strip follows the Italian plant, or precedes the panel abroad in its place.
void DR_SP::compactShow(Origine origine)
{
    const CounterpartyDescriptor &d = descriptor();
    zebLabel *italy = zbl(d.panelItaly);
    zebLabel *abroad = zbl(d.panelAbroad);
    zebLabel *quantity = zbl(d.panelQuantity);
    // Abroad, the strip takes the Italian panel's top and the panel abroad goes right below it:
    // with the Italian top at 1200 and a strip height of 600, the strip sits at 1200 and the panel
    // abroad at 1800.
    if (origine == Origine::Estero) {
        italy->setVisible(false);
        quantity->setTop(italy->Top());
        abroad->setTop(quantity->Top() + quantity->Height());
        abroad->setVisible(true);
    } else {
        abroad->setVisible(false);
        italy->setVisible(true);
        quantity->setTop(italy->Top() + italy->Height());
    }
}
