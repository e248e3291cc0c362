/*
 * Defines the vehicle RT-VEIC descriptor once and builds the form on it, loading it in the
 * constructor. The overrides place the compact quantity strip, stretch the labels and description
 * to a width, and show the origin's panel.
 */
#include "vfu/RT_VEIC.h"

#include "controls/hNav/hNav.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"

namespace {

// Private persons first, each kind by key.
CounterpartyModuleDescriptor rtVeicoli()
{
    CounterpartyModuleDescriptor m;
    m.form = QStringLiteral("RT_VEIC");
    impostaModulo(m, Comunicazione::Veicoli, 1);
    // Each first module marks its code 20, without asking what the card holds, unlike
    // immagineCodice.
    m.figuraPrimoModulo = [](qint64, const QString &) { return 20; };
    CounterpartyDescriptor &d = m.parte;
    d.definition = QStringLiteral(":/forms/RT_VEIC.form");
    d.orderBy = QStringLiteral("Privati, mvID");
    d.optPrivati = 0;
    d.optItalia = 1;
    d.optEstero = 2;
    d.privatiConvertibile = true;
    d.listCaption = QStringLiteral("Lista dei moduli RT-VEIC");
    d.compactBelow = 7215;
    return m;
}

} // namespace

const CounterpartyModuleDescriptor &RT_VEIC::veicoli()
{
    // Built on first use and kept for the program's life, so a reference to it stays valid.
    static const CounterpartyModuleDescriptor d = rtVeicoli();
    return d;
}

RT_VEIC::RT_VEIC(const CounterpartyModuleDescriptor &descriptor, QWidget *parent)
    : CounterpartyModule(descriptor, parent)
{
    carica();
}

// The quantity strip moves up to the place of the frame abroad, which shares the
// Italian frame's place.
void RT_VEIC::compatta()
{
    part().sovrapponiPannelli();
}

void RT_VEIC::larghezze(int w)
{
    // Labels 1 and 3 to 6 take the full width; the description stops 8 pixels short of it, and the
    // navigator runs from its left edge to w.
    for (int i : {1, 3, 4, 5, 6})
        zbl(i)->setWidth(w);
    zebText *rif = descrizione();
    rif->setWidth(w - rif->Left() - 8 * twipsPerPixelX);
    nav()->setWidth(w - nav()->Left());
    part().spaziaPulsanti(w);
}

void RT_VEIC::compactShow(Origine origine)
{
    part().mostraPannelloOrigine(origine);
}
