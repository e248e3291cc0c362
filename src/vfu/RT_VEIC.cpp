#include "vfu/RT_VEIC.h"

#include "app/core/DbClass.h"
#include "controls/form/FormDefinition.h"
#include "controls/hNav/hNav.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"

#include <climits>

namespace {

// Private persons first, each kind by key.
CounterpartyModuleDescriptor rtVeicoli()
{
    CounterpartyModuleDescriptor m;
    m.form = QStringLiteral("RT_VEIC");
    m.codeColumn = QStringLiteral("rifCod");
    m.figuraPrimoModulo = [](qint64, const QString &) { return 20; };
    CounterpartyDescriptor &d = m.parte;
    d.definition = QStringLiteral(":/forms/RT_VEIC.form");
    d.table = QStringLiteral("ModVfu");
    d.key = QStringLiteral("mvID");
    d.parentKey = QStringLiteral("vfuID");
    d.kindColumn = QStringLiteral("tipoMod");
    d.kind = 1;
    d.orderBy = QStringLiteral("Privati, mvID");
    d.optPrivati = 0;
    d.optItalia = 1;
    d.optEstero = 2;
    d.boxRegCE = 6;
    d.boxQuantity = 7;
    d.btnList = 0;
    d.btnRegistry = 1;
    d.btnRegCE = 3;
    d.btnSave = 4;
    d.btnNew = 5;
    d.btnDelete = 2;
    d.btnClose = 6;
    d.panelItaly = 4;
    d.panelAbroad = 5;
    d.panelQuantity = 6;
    d.listCaption = QStringLiteral("Lista dei moduli RT-VEIC");
    d.compactBelow = 7215;
    return m;
}

// The same form over the modules of a TRA card: always compact, its own title,
// design size and frame places.
CounterpartyModuleDescriptor rtRaee()
{
    CounterpartyModuleDescriptor m = rtVeicoli();
    m.form = QStringLiteral("RT_RAEE");
    CounterpartyDescriptor &d = m.parte;
    d.table = QStringLiteral("ModRaee");
    d.key = QStringLiteral("msrID");
    d.parentKey = QStringLiteral("srID");
    d.orderBy = QStringLiteral("Privati, msrID");
    d.listCaption = QStringLiteral("Lista dei moduli RT-RAEE");
    d.compactBelow = INT_MAX;
    m.adatta = [](FormDefinition &def) {
        def.properties.setValue(QStringLiteral("Caption"), QStringLiteral("Modulo RT-RAEE"));
        def.properties.setValue(QStringLiteral("Width"), QStringLiteral("11400"));
        def.properties.setValue(QStringLiteral("Height"), QStringLiteral("6855"));
        if (ControlNode *title = nodoDefinizione(def, QStringLiteral("zbl"), 0))
            title->properties.setValue(QStringLiteral("Caption"),
                                       QStringLiteral("Modulo RT-RAEE - Rifiuti di apparecchiature elettriche ed "
                                                      "elettroniche ricevuti da terzi"));
        // name, index, left (-1 kept), top, width (-1 kept), height
        const struct
        {
            const char *name;
            int index, left, top, width, height;
        } places[] = {{"zbl", 2, -1, 1020, 5595, 375}, {"nav", -1, 5640, 1020, -1, 375}, {"zbl", 3, -1, 1440, -1, 1275},
                      {"zbl", 4, -1, 2760, -1, 1635},  {"zbl", 5, -1, 4440, -1, 1335},   {"zbl", 6, -1, 5820, -1, 495}};
        for (const auto &p : places) {
            ControlNode *n = nodoDefinizione(def, QString::fromLatin1(p.name), p.index);
            if (!n)
                continue;
            auto set = [n](const char *key, int v) {
                if (v >= 0)
                    n->properties.setValue(QString::fromLatin1(key), QString::number(v));
            };
            set("Left", p.left);
            set("Top", p.top);
            set("Width", p.width);
            set("Height", p.height);
        }
    };
    return m;
}

} // namespace

const CounterpartyModuleDescriptor &RT_VEIC::raee()
{
    static const CounterpartyModuleDescriptor d = rtRaee();
    return d;
}

const CounterpartyModuleDescriptor &RT_VEIC::veicoli()
{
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
