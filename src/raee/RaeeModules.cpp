/*
 * Builds the descriptors of the WEEE module forms. The RT and DR descriptors start from the
 * vehicle descriptors, then override the form name, the list order and caption, and an `adatta`
 * callback that rewrites the caption, size and control places of the loaded form definition. The
 * TE and MG descriptors are plain aggregates naming their own forms. Each public accessor builds
 * its descriptor on the first call in a function-local static and returns a reference to that one
 * instance on every later call.
 */
#include "raee/RaeeModules.h"

#include "app/core/DbClass.h"
#include "controls/form/FormDefinition.h"
#include "platform/db/Connection.h"
#include "tables/TableSet.h"
#include "vfu/DR_VEIC.h"
#include "vfu/MG_VEIC.h"
#include "vfu/RT_VEIC.h"
#include "vfu/TE_VEIC.h"

#include <climits>

namespace {

// The same form over the modules of a TRA card: always compact, its own title,
// design size and frame places.
CounterpartyModuleDescriptor rtRaee()
{
    // Starts from the vehicle descriptor, so every field not set below keeps the vehicle value.
    CounterpartyModuleDescriptor m = RT_VEIC::veicoli();
    m.form = QStringLiteral("RT_RAEE");
    impostaModulo(m, Comunicazione::Raee, 1);
    CounterpartyDescriptor &d = m.parte;
    d.orderBy = QStringLiteral("Privati, msrID");
    d.privatiConvertibile = false;
    d.listCaption = QStringLiteral("Lista dei moduli RT-RAEE");
    // With the largest int as the threshold, no size can reach it.
    d.compactBelow = INT_MAX;
    // Runs on the loaded form definition, so the vehicle definition serves RT-RAEE with only these
    // properties changed.
    m.adatta = [](FormDefinition &def) {
        def.properties.setValue(QStringLiteral("Caption"), QStringLiteral("Modulo RT-RAEE"));
        def.properties.setValue(QStringLiteral("Width"), QStringLiteral("11400"));
        def.properties.setValue(QStringLiteral("Height"), QStringLiteral("6855"));
        // nodoDefinizione yields nullptr when the definition has no such control, and then that
        // edit is skipped.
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
        // Each entry moves one control. For example, {"nav", -1, 5640, 1020, -1, 375} writes Left
        // 5640, Top 1020 and Height 375, and leaves Width as the definition has it.
        for (const auto &p : places) {
            ControlNode *n = nodoDefinizione(def, QString::fromLatin1(p.name), p.index);
            // A control missing from the definition is passed over, not created.
            if (!n)
                continue;
            // Only values of 0 or more are written, so -1 leaves that property untouched, while 0
            // would be written as 0.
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

// The same form over the modules of a TRA or CR card.
CounterpartyModuleDescriptor drRaee()
{
    CounterpartyModuleDescriptor m = DR_VEIC::veicoli();
    m.form = QStringLiteral("DR_RAEE");
    // The first module's picture comes from immagineCodice for the Raee communication, keyed by
    // card id and waste code.
    m.figuraPrimoModulo = [](qint64 idScheda, const QString &codice) {
        return immagineCodice(Comunicazione::Raee, idScheda, codice);
    };
    // The module's rows are the operazioni table of the Raee table set.
    m.righe = tableSet(Comunicazione::Raee).operazioni;
    impostaModulo(m, Comunicazione::Raee, 2);
    CounterpartyDescriptor &d = m.parte;
    d.orderBy = QStringLiteral("msrID");
    d.listCaption = QStringLiteral("Lista dei moduli DR-RAEE");
    m.adatta = [](FormDefinition &def) {
        def.properties.setValue(QStringLiteral("Caption"), QStringLiteral("Modulo DR-RAEE"));
        def.properties.setValue(QStringLiteral("Width"), QStringLiteral("14010"));
        def.properties.setValue(QStringLiteral("Height"), QStringLiteral("7335"));
        if (ControlNode *title = nodoDefinizione(def, QStringLiteral("zbl"), 0))
            title->properties.setValue(QStringLiteral("Caption"),
                                       QStringLiteral("Modulo DR-RAEE - Rifiuti da apparecchiature elettriche ed "
                                                      "elettroniche conferiti a terzi"));
    };
    return m;
}

} // namespace

const CounterpartyModuleDescriptor &moduloRtRaee()
{
    // Built once, on the first call, and shared by every caller from then on.
    static const CounterpartyModuleDescriptor d = rtRaee();
    return d;
}

const CounterpartyModuleDescriptor &moduloDrRaee()
{
    static const CounterpartyModuleDescriptor d = drRaee();
    return d;
}

const TeDescriptor &teRaee()
{
    // TE-RAEE loads its own form resource, TE_RAEE.form.
    static const TeDescriptor d{QStringLiteral("TE_RAEE"), QStringLiteral(":/forms/TE_RAEE.form"), false};
    return d;
}

const MgDescriptor &mgRaee()
{
    // MG-RAEE reuses the vehicle form resource MG_VEIC.form, under its own name, subject and
    // title.
    static const MgDescriptor d{
        QStringLiteral("MG_RAEE"), QStringLiteral(":/forms/MG_VEIC.form"), QStringLiteral("modulo MG-RAEE"),
        QStringLiteral("Modulo MG-RAEE - Gestione rifiuti di apparecchiature elettriche ed elettroniche")};
    return d;
}
