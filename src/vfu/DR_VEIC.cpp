/*
 * Builds the vehicle DR-VEIC module on the shared counterparty module. A descriptor made once
 * names the form, the row table and two operation-code lists. The class adds a tab strip: tab 1
 * shows the destination, and tabs 2 and 3 show the two operation grids. disponi wraps both grids
 * in an OperationGrids object, which moduloMostrato later clears and loads, scriviRighe writes and
 * righeSalvate tells of success, so disponi must run before any of them. m_tabCorrente records the
 * tab shown; tsClick, compactShow and mostraTab read it to decide what is visible.
 */
#include "vfu/DR_VEIC.h"

#include "app/core/DbClass.h"
#include "app/core/Messages.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/hNav/hNav.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/text/ErrorInfo.h"
#include "rif/OperationGrids.h"
#include "tables/TableSet.h"

namespace {

// Descriptions in the grids' first column.
constexpr OleColor DescrizioneOperazione = OleColor(0x00400000u);

// Built only through veicoli(). The first-module picture is asked per card and code from
// immagineCodice, and the rows go to the vehicle table set's operations table. The two code lists
// reach OperationGrids together with the two grids in disponi.
CounterpartyModuleDescriptor drVeicoli()
{
    CounterpartyModuleDescriptor m;
    m.form = QStringLiteral("DR_VEIC");
    impostaModulo(m, Comunicazione::Veicoli, 2);
    m.figuraPrimoModulo = [](qint64 idScheda, const QString &codice) {
        return immagineCodice(Comunicazione::Veicoli, idScheda, codice);
    };
    m.righe = tableSet(Comunicazione::Veicoli).operazioni;
    m.listeOperazioni = {11, 12};
    CounterpartyDescriptor &d = m.parte;
    d.definition = QStringLiteral(":/forms/DR_VEIC.form");
    d.orderBy = QStringLiteral("mvID");
    d.optPrivati = -1;
    d.optItalia = 0;
    d.optEstero = 1;
    d.nuovoInItalia = true;
    d.listCaption = QStringLiteral("Lista dei moduli DR-VEIC");
    d.compactBelow = 7710;
    return m;
}

} // namespace

// A function-local static, built on the first call and returned on every later one, so the
// reference handed to constructors stays valid for the program's life.
const CounterpartyModuleDescriptor &DR_VEIC::veicoli()
{
    static const CounterpartyModuleDescriptor d = drVeicoli();
    return d;
}

DR_VEIC::DR_VEIC(const CounterpartyModuleDescriptor &descriptor, QWidget *parent)
    : CounterpartyModule(descriptor, parent)
{
    carica();
}

DR_VEIC::~DR_VEIC() = default;

TabStrip *DR_VEIC::ts() const
{
    // host() is called on a non-const object, so this const accessor casts constness away.
    return const_cast<DR_VEIC *>(this)->host().control<TabStrip>(QStringLiteral("ts"));
}

zebGrid *DR_VEIC::zbg(int i) const
{
    return const_cast<DR_VEIC *>(this)->host().control<zebGrid>(QStringLiteral("zbg"), i);
}

// The layout and the counterparty part, then the operation grids from their code lists.
void DR_VEIC::disponi()
{
    CounterpartyModule::disponi();
    // m_griglie exists only from here on; moduloMostrato, scriviRighe and righeSalvate dereference
    // it without a check.
    m_griglie = std::make_unique<OperationGrids>(QList<zebGrid *>{zbg(0), zbg(1)}, moduleDescriptor().listeOperazioni,
                                                 DescrizioneOperazione);
    ErrorInfo error;
    // A failed fill is reported, but the grids stay connected and in use.
    if (!m_griglie->riempi(error))
        showError(QStringLiteral("Operazioni"), error);
    m_griglie->setHelpContext(property("HelpContextID").toInt());
    connect(m_griglie.get(), &OperationGrids::modificato, this, [this] { part().segnaModificato(); });
    // A new module takes its operations after its first save.
    for (int g = 0; g < 2; ++g)
        connect(zbg(g), &zebGrid::RequestEdit, this, [this](bool &cancel, int &, QVariant &) {
            if (idModulo() == 0)
                cancel = true;
        });
    connect(ts(), &TabStrip::Click, this, &DR_VEIC::tsClick);
}

// The frame abroad takes the Italian frame's place; the quantity strip moves up by
// the frame's designed height.
void DR_VEIC::compatta()
{
    zebLabel *italy = zbl(4), *abroad = zbl(5), *quantity = zbl(6);
    // This runs before the Move because the strip must rise by the abroad frame's designed height;
    // after the Move that frame takes the Italian frame's height.
    quantity->setTop(quantity->Top() - abroad->Height());
    abroad->Move(abroad->Left(), italy->Top(), abroad->Width(), italy->Height());
    // It stays hidden until compactShow or mostraTab shows it for a foreign origin on tab 1.
    abroad->setVisible(false);
}

void DR_VEIC::larghezze(int w)
{
    for (int i : {1, 3, 4, 5, 6})
        zbl(i)->setWidth(w);
    ts()->setWidth(w);
    zebText *rif = descrizione();
    // The box ends 8 pixels short of w. For example, with w 9000, Left 1200 and 15 twips per
    // pixel, the width is 9000 - 1200 - 120 = 7680.
    rif->setWidth(w - rif->Left() - 8 * twipsPerPixelX);
    nav()->setWidth(w - nav()->Left());
    const int top = zbl(2)->Top();
    // Both grids take the same rectangle and overlap; mostraTab decides which one is visible. For
    // example, with top 600, zbl(7) at 5000 and 15 twips per pixel, the height is 5000 - 60 - 600
    // = 4340.
    const int bottom = zbl(7)->Top() - 4 * twipsPerPixelY;
    for (int g = 0; g < 2; ++g)
        zbg(g)->Move(0, top, w, bottom - top);
    // "Nuovo modulo" and "Elimina modulo" centred on the thirds, "Chiudi" as far
    // from the right edge as "Salva modulo" from the left.
    const CounterpartyDescriptor &d = descriptor();
    const int width = zbb(d.btnNew)->Width();
    // With w 9000 and a button width of 1200, the New button's Left is 3000 - 600 = 2400 and the
    // Delete button's Left is 6000 - 600 = 5400, using integer division.
    zbb(d.btnNew)->setLeft(w / 3 - width / 2);
    zbb(d.btnDelete)->setLeft(2 * w / 3 - width / 2);
    zbb(d.btnClose)->setLeft(w - zbb(d.btnClose)->Width() - zbb(d.btnSave)->Left());
}

void DR_VEIC::compactShow(Origine origine)
{
    // On a grid tab nothing changes here; mostraTab applies the origin when tab 1 is shown again.
    if (m_tabCorrente != 1)
        return;
    const bool estero = origine == Origine::Estero;
    zbl(4)->setVisible(!estero);
    zbl(5)->setVisible(estero);
}

// Shown or started: the module's operations, on the first tab.
void DR_VEIC::moduloMostrato()
{
    // The grids are cleared first, so a module with key 0 shows empty grids instead of the
    // previous module's rows.
    m_griglie->azzera();
    ErrorInfo error;
    if (idModulo() > 0 && !m_griglie->carica(moduleDescriptor().righe, idModulo(), error))
        showError(QStringLiteral("Operazioni"), error);
    selezionaPrimoTab();
}

void DR_VEIC::primaDelFuoco()
{
    selezionaPrimoTab();
}

bool DR_VEIC::scriviRighe(qint64 id, ErrorInfo &error)
{
    // The rows are written under the id the caller passes, not idModulo(), on dbClass->quvCnn.
    return m_griglie->scrivi(dbClass->quvCnn, moduleDescriptor().righe, id, error);
}

void DR_VEIC::righeSalvate()
{
    m_griglie->salvataggioRiuscito();
}

void DR_VEIC::selezionaPrimoTab()
{
    if (m_tabCorrente != 1)
        ts()->setSelectedIndex(1);
}

void DR_VEIC::tsClick()
{
    const int nuovo = ts()->SelectedIndex();
    if (nuovo == m_tabCorrente)
        return;
    // The old tab is hidden before m_tabCorrente changes, so mostraTab receives the tab that was
    // really shown.
    mostraTab(m_tabCorrente, false);
    m_tabCorrente = nuovo;
    mostraTab(nuovo, true);
}

// Tab 1 the destination (the navigator beside its options), 2 and 3 the grids.
void DR_VEIC::mostraTab(int tab, bool visible)
{
    // tab - 2 picks the grid: tab 2 gives zbg(0) and tab 3 gives zbg(1). Any other value is
    // handled as tab 1.
    if (tab == 2 || tab == 3) {
        zbg(tab - 2)->setVisible(visible);
        return;
    }
    for (int i : {2, 3, 6})
        zbl(i)->setVisible(visible);
    nav()->setVisible(visible);
    const bool estero = origine() == Origine::Estero;
    // When not compact, both frames follow visible. When compact, only the frame matching the
    // origin is shown; for example, visible, compact and Estero give zbl(4) false and zbl(5) true.
    zbl(4)->setVisible(visible && (!compact() || !estero));
    zbl(5)->setVisible(visible && (!compact() || estero));
}
