/*
 * Gives modules UO and UD of the INT card their shared Counterparty form, told apart by kind.
 * descrittore maps the opened module code to kind 1 or 2 and fills the form's table, key, box,
 * panel and button indices. Testi holds each kind's captions and help topic, picked by testi. The
 * constructor builds the descriptor from moduloAperto, loads, and then sets the kind's texts. The
 * compact layout hooks hand the panel moves to the part.
 */
#include "rif/UO_UD.h"

#include "app/core/Globals.h"
#include "app/core/QuvClass.h"
#include "controls/Label/Label.h"
#include "controls/zebLabel/zebLabel.h"

namespace {

// Each kind's visible texts. help is used both as the help topic and as the form's HelpContextID
// property.
struct Testi
{
    const char *caption;
    const char *heading;
    const char *options;
    const char *unit;
    const char *address;
    const char *country;
    const char *quantity;
    const char *list;
    int help;
};

const Testi Uo = {"Modulo UO",
                  "Modulo UO - Elenco Unità Locali di origine del rifiuto",
                  "Origine del rifiuto:",
                  "Unità locale di origine",
                  "Indirizzo (se di origine nazionale)",
                  "Paese estero (se di origine non nazionale)",
                  "Quantità acquisita nell'anno:",
                  "Lista dei moduli UO",
                  17};
const Testi Ud = {"Modulo UD",
                  "Modulo UD - Elenco unità locali di destinazione del rifiuto",
                  "Destinazione del rifiuto:",
                  "Unità locale di destinazione",
                  "Indirizzo (se di destinazione nazionale)",
                  "Paese estero (se di destinazione non nazionale)",
                  "Quantità ceduta nell'anno:",
                  "Lista dei moduli UD",
                  18};

const Testi &testi(int kind)
{
    // Kind 2 gives the UD texts. Any other value gives the UO texts.
    return kind == 2 ? Ud : Uo;
}

} // namespace

CounterpartyDescriptor UO_UD::descrittore(int codiceModulo)
{
    CounterpartyDescriptor d;
    d.definition = QStringLiteral(":/forms/UO_UD.form");
    d.table = QStringLiteral("ModInt");
    d.key = QStringLiteral("miID");
    d.parentKey = QStringLiteral("intID");
    d.kindColumn = QStringLiteral("tipoMod");
    // Module code 12 gives kind 2 (UD), and every other code gives kind 1 (UO). The kind is also
    // the tipoMod value that tells the rows apart.
    d.kind = codiceModulo == 12 ? 2 : 1;
    d.orderBy = QStringLiteral("miID");
    // The parent id is read from quvClass each time the lambda is called, not when the descriptor
    // is built, so it follows the INT card open at that moment.
    d.parentId = [] { return quvClass->IntID; };
    d.optPrivati = -1;
    d.optItalia = 0;
    d.optEstero = 1;
    d.boxRegCE = -1;
    d.boxQuantity = 6;
    // Indices into the form's zbb buttons and panels. Entries set to -1 name no control.
    d.capTyped = false;
    d.btnList = 0;
    d.btnRegistry = 1;
    d.btnRegCE = -1;
    d.btnSave = 3;
    d.btnNew = 4;
    d.btnClose = 5;
    d.btnDelete = 6;
    d.panelItaly = 2;
    d.panelAbroad = 3;
    d.panelQuantity = 4;
    // The list caption comes from the same kind as the texts, so UO and UD lists are titled apart.
    d.listCaption = QString::fromUtf8(testi(d.kind).list);
    d.compactBelow = 6060;
    return d;
}

UO_UD::UO_UD(QWidget *parent)
    : Counterparty(descrittore(moduloAperto), parent)
{
    // The texts are set after carica, on the controls of the loaded definition, and they replace
    // the form's own captions for the kind.
    carica();
    testiDelTipo();
}

int UO_UD::helpTopic() const
{
    // Help topic 17 for UO and 18 for UD.
    return testi(descriptor().kind).help;
}

void UO_UD::testiDelTipo()
{
    const Testi &t = testi(descriptor().kind);
    setWindowTitle(QString::fromUtf8(t.caption));
    setProperty("HelpContextID", t.help);
    zbl(0)->setCaption(QString::fromUtf8(t.heading));
    zbl(1)->setCaption(QString::fromUtf8(t.unit));
    zbl(2)->setCaption(QString::fromUtf8(t.address));
    zbl(3)->setCaption(QString::fromUtf8(t.country));
    // labMod 0 heads the options and labMod 1 heads the quantity strip.
    host().control<Label>(QStringLiteral("labMod"), 0)->setCaption(QString::fromUtf8(t.options));
    host().control<Label>(QStringLiteral("labMod"), 1)->setCaption(QString::fromUtf8(t.quantity));
}

// The country panel takes the address panel's place; the quantity strip moves up
// to where the country panel was.
void UO_UD::compactOpen()
{
    part().sovrapponiPannelli();
}

void UO_UD::compactShow(Origine origine)
{
    part().mostraPannelloOrigine(origine);
}
