/*
 * Drives the operations panel of an MG module over controls it looks up through the FormHost. It
 * builds an OperationGrids over the three grids, wraps the three header quantity boxes in
 * StoredQuantity objects and passes user edits on as modificato(). mostra() loads a module row
 * into the boxes, the two option groups and the grids, with m_inCaricamento set so that option
 * clicks raised while loading are not reported. scrivi() writes the header and the operation rows
 * in one transaction. Only after a commit does it tell the grids and the quantities that what they
 * hold is now the saved state. disponi() lays the controls out in twips, and tsClick() swaps the
 * visible panel.
 */
#include "rif/MgPanel.h"

#include "app/core/DbClass.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/form/FormHost.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/text/ErrorInfo.h"
#include "rif/OperationGrids.h"
#include "rif/StoredQuantity.h"

#include <algorithm>

namespace {

// Paired by index with m_testata, which holds zbt(0)-zbt(2) in that order.
const char *const HeaderQuantities[] = {"qtaDep", "qta191", "qtaMod"};
const char *const HeaderUnits[] = {"umiDep", "umi191", "umiMod"};

} // namespace

MgPanel::MgPanel(FormHost &host, const MgPanelSpec &spec, QObject *parent)
    : QObject(parent), m_host(host), m_spec(spec)
{
    // Grid 0 lists the Codici codes of type 1, and grids 1 and 2 both list those of type 2.
    m_griglie = std::make_unique<OperationGrids>(QList<zebGrid *>{zbg(0), zbg(1), zbg(2)}, QList<int>{1, 2, 2},
                                                 spec.descriptionColour);
    connect(m_griglie.get(), &OperationGrids::modificato, this, &MgPanel::modificato);
    connect(ts(), &TabStrip::Click, this, &MgPanel::tsClick);
    for (int i = 0; i < 3; ++i) {
        zebText *box = zbt(i);
        StoredQuantity *stored = new StoredQuantity(box, this);
        m_testata << stored;
        // A box left untouched gets its stored value back and reports nothing. Otherwise Match()
        // may cancel the validation, and modificato() is raised only when Match reports a change.
        connect(box, &Control::Validate, this, [this, box, stored](bool &cancel) {
            // A stored value the box cannot hold reads back otherwise: untouched, it
            // stays as shown.
            if (stored->intatta()) {
                stored->ripristina();
                return;
            }
            bool changed = false;
            if (!box->Match(changed))
                cancel = true;
            else if (changed)
                emit modificato();
        });
    }
    for (const QString &name : {QStringLiteral("optDisc"), QStringLiteral("opt191")}) {
        for (OptionButton *o : m_host.array<OptionButton>(name)) {
            // Clicks raised by mostra() setting the options arrive while m_inCaricamento is true,
            // so they are not counted as user changes.
            connect(o, &OptionButton::Click, this, [this] {
                if (!m_inCaricamento)
                    emit modificato();
            });
        }
    }
}

MgPanel::~MgPanel() = default;

TabStrip *MgPanel::ts() const { return m_host.control<TabStrip>(QStringLiteral("ts")); }
zebLabel *MgPanel::zblPan(int i) const { return m_host.control<zebLabel>(QStringLiteral("zblPan"), i); }
zebGrid *MgPanel::zbg(int i) const { return m_host.control<zebGrid>(QStringLiteral("zbg"), i); }
zebLabel *MgPanel::frmDep(int i) const { return m_host.control<zebLabel>(QStringLiteral("frmDep"), i); }
zebText *MgPanel::zbt(int i) const { return m_host.control<zebText>(QStringLiteral("zbt"), i); }
OptionButton *MgPanel::optDisc(int i) const { return m_host.control<OptionButton>(QStringLiteral("optDisc"), i); }
OptionButton *MgPanel::opt191(int i) const { return m_host.control<OptionButton>(QStringLiteral("opt191"), i); }

bool MgPanel::riempi(ErrorInfo &error)
{
    const bool ok = m_griglie->riempi(error);
    m_griglie->setHelpContext(m_spec.helpContext);
    return ok;
}

void MgPanel::disponi(int width, int bottom)
{
    initMetrics();
    const int gap = 4 * twipsPerPixelY;
    ts()->setWidth(width);
    const int top = ts()->Top() + ts()->Height();
    // Clamped so a form shorter than the strip gives empty panels, not negative sizes: a strip
    // ending at 400 with bottom 300 gives height 0, not -100.
    const int height = std::max(0, bottom - top);
    for (int i = 0; i < 4; ++i)
        zblPan(i)->Move(0, top, width, height);
    zbg(0)->Move(0, 0, width, height);
    for (int d = 0; d < 2; ++d) {
        zebLabel *frame = frmDep(d);
        // At 15 twips per pixel, gap is 60. A panel height of 3000 with a frame 900 high gives
        // frameTop 2040 and a grid height of 1980.
        const int frameTop = std::max(0, height - gap - frame->Height());
        frame->Move(frame->Left(), frameTop, std::max(0, width - 2 * frame->Left()), frame->Height());
        zbg(d + 1)->Move(0, 0, width, std::max(0, frameTop - gap));
    }
}

bool MgPanel::mostra(const db::Recordset &rs, ErrorInfo &error)
{
    m_inCaricamento = true;
    m_griglie->azzera();
    // With no current row, the defaults below give an empty module: header quantities null, and
    // first options in both groups.
    const bool row = rs.isOpen() && !rs.eof() && !rs.bof();
    for (int i = 0; i < 3; ++i)
        m_testata.at(i)->mostra(row ? rs.value(QLatin1String(HeaderQuantities[i])) : QVariant());
    const int disc = row ? rs.value(QStringLiteral("discDep")).toInt() : 1;
    const int d191 = row ? rs.value(QStringLiteral("disc191")).toInt() : 1;
    // A stored class of 2 or 3 selects option 1 or 2. Any other value, 1, 0 or null, selects
    // option 0. For example, discDep 3 selects optDisc(2).
    optDisc(disc == 2 || disc == 3 ? disc - 1 : 0)->setValue(true);
    opt191(d191 == 2 || d191 == 3 ? d191 - 1 : 0)->setValue(true);
    bool ok = true;
    // The grids were already zeroed by azzera(), so a missing row leaves them at 0 "Kg".
    if (row)
        ok = m_griglie->carica(m_spec.operations, rs.value(m_spec.moduleKey).toLongLong(), error);
    m_inCaricamento = false;
    return ok;
}

// The 1-based index of the first option set, or 1 when none is set. It is the inverse of the
// mapping in mostra().
int MgPanel::classe(const QList<OptionButton *> &options)
{
    for (int i = 0; i < options.size(); ++i)
        if (options.at(i)->Value())
            return i + 1;
    return 1;
}

void MgPanel::scriviTestata(db::Recordset &rs) const
{
    for (int i = 0; i < 3; ++i) {
        // Unit 2 is written for all three quantities whatever the box shows.
        rs.setValue(QLatin1String(HeaderQuantities[i]), QVariant::fromValue(m_testata.at(i)->valore()));
        rs.setValue(QLatin1String(HeaderUnits[i]), 2);
    }
    rs.setValue(QStringLiteral("discDep"), classe({optDisc(0), optDisc(1), optDisc(2)}));
    rs.setValue(QStringLiteral("disc191"), classe({opt191(0), opt191(1), opt191(2)}));
}

bool MgPanel::scrivi(db::Recordset &rs, qint64 &idModulo, const std::function<void(db::Recordset &)> &nuovaRiga,
                     ErrorInfo &error)
{
    db::Connection &cnn = dbClass->quvCnn;
    qint64 id = idModulo;
    bool ok = false;
    // Taken before anything is touched, so a failure at any step can put the recordset back.
    const db::Recordset::Snapshot letta = rs.snapshot();
    {
        db::Transaction transaction(cnn);
        ok = transaction.isActive();
        if (!ok)
            error = cnn.lastError();
        // idModulo 0 means a module not yet stored. The row is added and completed by nuovaRiga,
        // if one is given, before the header is written into it.
        if (ok && idModulo == 0) {
            ok = rs.addNew();
            if (ok && nuovaRiga)
                nuovaRiga(rs);
            if (!ok)
                error = rs.lastError();
        }
        if (ok) {
            scriviTestata(rs);
            ok = rs.update();
            if (!ok)
                error = rs.lastError();
        }
        if (ok) {
            // The key is read after update(), so an added row supplies its new key for the
            // operation rows.
            id = rs.value(m_spec.moduleKey).toLongLong();
            ok = m_griglie->scrivi(cnn, m_spec.operations, id, error);
        }
        if (ok) {
            ok = transaction.commit();
            if (!ok)
                error = cnn.lastError();
        }
    }
    if (!ok) {
        // Rolled back: the recordset goes back to the rows as read (a row another
        // program changed since stays refused).
        rs.restore(letta);
        // After the restore, an existing module is found again so the recordset stands on it. A
        // new module has no key to look for.
        if (idModulo != 0)
            rs.find(m_spec.moduleKey, idModulo);
        return false;
    }
    // The caller's key and the saved baselines change only after a commit.
    idModulo = id;
    m_griglie->salvataggioRiuscito();
    for (StoredQuantity *stored : m_testata)
        stored->salvata();
    return true;
}

void MgPanel::tsClick()
{
    // SelectedIndex is 1-based: tabs 1-4 map to panels 0-3. Other indexes, and a click on the tab
    // already shown, are ignored.
    const int index = ts()->SelectedIndex() - 1;
    if (index < 0 || index > 3 || index == m_tabCorrente)
        return;
    zblPan(m_tabCorrente)->setVisible(false);
    m_tabCorrente = index;
    zblPan(m_tabCorrente)->setVisible(true);
}

void MgPanel::selezionaPrimoTab()
{
    if (m_tabCorrente != 0)
        ts()->setSelectedIndex(1);
}
