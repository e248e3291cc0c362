/*
 * Describes the RT-SP module to the Counterparty base: ModRif rows of tipoMod 1 under the current
 * RifID, ordered by Privati and then mrID, with the indexes of its option, box, button and panel
 * controls. The constructor hands over this descriptor and then loads. The compact layout hooks
 * pass straight on to part().
 */
#include "rif/RT_SP.h"

#include "app/core/QuvClass.h"
#include "controls/zebLabel/zebLabel.h"

// parentId reads RifID on each call, so the module follows whichever card is current at that
// moment.
CounterpartyDescriptor RT_SP::descrittore()
{
    CounterpartyDescriptor d;
    d.definition = QStringLiteral(":/forms/RT_SP.form");
    d.table = QStringLiteral("ModRif");
    d.key = QStringLiteral("mrID");
    d.parentKey = QStringLiteral("rifID");
    d.kindColumn = QStringLiteral("tipoMod");
    d.kind = 1;
    d.orderBy = QStringLiteral("Privati, mrID");
    d.parentId = [] { return quvClass->RifID; };
    d.optPrivati = 0;
    d.optItalia = 1;
    d.optEstero = 2;
    d.boxRegCE = 6;
    d.boxQuantity = 7;
    d.btnList = 0;
    d.btnRegistry = 1;
    d.btnRegCE = 2;
    d.btnSave = 3;
    d.btnNew = 4;
    d.btnClose = 5;
    d.btnDelete = 6;
    d.panelItaly = 2;
    d.panelAbroad = 3;
    d.panelQuantity = 4;
    d.listCaption = QStringLiteral("Lista dei moduli RT-SP");
    d.compactBelow = 6660;
    return d;
}

RT_SP::RT_SP(QWidget *parent)
    : Counterparty(descrittore(), parent)
{
    carica();
}

// The quantity strip takes the foreign panel's place, which shares the Italian one's.
void RT_SP::compactOpen()
{
    part().sovrapponiPannelli();
}

// Shows the panel that matches the origin chosen, in the space that compactOpen made shared.
void RT_SP::compactShow(Origine origine)
{
    part().mostraPannelloOrigine(origine);
}
