/*
 * Sets up the module forms of the vehicle and WEEE cards that hold a counterparty per waste code,
 * on top of the counterparty part they contain. impostaModulo fills a descriptor with the
 * communication's tables and the control indices the forms share. The constructor hands its part
 * descriptor, with a live card-id source, to the part; carica then loads or adapts the definition
 * and starts the form. disponi lays the form out, and after it every resize recomputes the widths.
 */
#include "vfu/CounterpartyModule.h"

#include "app/core/FormProcedures.h"
#include "app/core/Docking.h"
#include "app/core/FormWindow.h"
#include "app/core/Messages.h"
#include "controls/ImageCombo/ImageCombo.h"
#include "controls/form/FormDefinition.h"
#include "controls/zebModule/zebModule.h"
#include "platform/db/Recordset.h"
#include "tables/TableSet.h"
#include "vfu/ModuleFamily.h"

#include <QFile>

namespace {

// The search is depth-first and checks a node before its children, so the first match in that
// order wins; nullptr when nothing matches.
ControlNode *cerca(QList<ControlNode> &nodes, const QString &name, int index)
{
    for (ControlNode &n : nodes) {
        if (n.name == name && n.index == index)
            return &n;
        if (ControlNode *found = cerca(n.children, name, index))
            return found;
    }
    return nullptr;
}

} // namespace

void impostaModulo(CounterpartyModuleDescriptor &m, Comunicazione comunicazione, int kind)
{
    const TableSet &t = tableSet(comunicazione);
    m.codeColumn = QStringLiteral("rifCod");
    CounterpartyDescriptor &d = m.parte;
    d.table = t.moduli;
    d.key = t.chiave;
    d.parentKey = t.scheda;
    d.kindColumn = QStringLiteral("tipoMod");
    d.kind = kind;
    d.boxRegCE = 6;
    d.boxQuantity = 7;
    d.btnList = 0;
    d.btnRegistry = 1;
    d.btnDelete = 2;
    d.btnRegCE = 3;
    d.btnSave = 4;
    d.btnNew = 5;
    d.btnClose = 6;
    d.panelItaly = 4;
    d.panelAbroad = 5;
    d.panelQuantity = 6;
}

ControlNode *nodoDefinizione(FormDefinition &definition, const QString &name, int index)
{
    return cerca(definition.controls, name, index);
}

CounterpartyDescriptor CounterpartyModule::parteDi(const CounterpartyModuleDescriptor &d, const CounterpartyModule *self)
{
    CounterpartyDescriptor parte = d.parte;
    // The lambda reads the card id at each call, so the part follows whichever card is current.
    parte.parentId = [self] { return self->idScheda(); };
    return parte;
}

// m_d is declared before m_part, so it is built first.
CounterpartyModule::CounterpartyModule(const CounterpartyModuleDescriptor &descriptor, QWidget *parent)
    : ModuleForm(*moduleFamily(descriptor.form), parent),
      m_d(descriptor),
      m_part(host(), parteDi(descriptor, this), *rsModuli(), *this)
{
}

CounterpartyModule::~CounterpartyModule() = default;

void CounterpartyModule::carica()
{
    const bool wasBusy = setHourglass(true);
    // Without adatta the definition is loaded as it is. With adatta the file is read, adapted and
    // built, and it is built only when both the open and the read succeed.
    if (!m_d.adatta) {
        host().load(descriptor().definition);
    } else {
        QFile file(descriptor().definition);
        FormDefinition definition;
        if (file.open(QIODevice::ReadOnly) && definition.read(file.readAll())) {
            m_d.adatta(definition);
            host().build(definition);
        }
    }
    avvia();
    setHourglass(wasBusy);
}

// Below the card, before the list: the layout for the height left, then the part.
void CounterpartyModule::disponi()
{
    // When docked, the height in twips comes from the dock's room in pixels.
    if (isDocked(this))
        m_altezzaDisponibile = dockedRoom(this) * twipsPerPixelY;
    // The compact layout is chosen here only, before the widths are set.
    if (m_altezzaDisponibile < descriptor().compactBelow) {
        m_part.setCompact(true);
        compatta();
    }
    larghezze(width() * twipsPerPixelX);
    // From now on resizeEvent recomputes the widths.
    m_disposto = true;
    m_part.prepara();
}

void CounterpartyModule::resizeEvent(QResizeEvent *event)
{
    ModuleForm::resizeEvent(event);
    if (m_disposto)
        larghezze(width() * twipsPerPixelX);
}

// The code's modules, the last one shown first.
void CounterpartyModule::caricaModuli(const QString &codice)
{
    const CounterpartyDescriptor &d = descriptor();
    m_part.apri(QStringLiteral("SELECT * FROM %1 WHERE (%2 = ? AND %3 = ? AND %4 = ?) ORDER BY %5")
                    .arg(d.table, d.parentKey, d.kindColumn, m_d.codeColumn, d.orderBy),
                {idScheda(), d.kind, codice});
}

void CounterpartyModule::chiudi()
{
    if (FormWindow *w = FormWindow::find(this))
        w->unload(1);
}

void CounterpartyModule::nuovaRiga(db::Recordset &rs)
{
    // The code column takes the waste key without its first character.
    rs.setValue(m_d.codeColumn, stato().chiaveRifiuto.mid(1));
}

void CounterpartyModule::moduliPresenti(bool presenti)
{
    const int entry = cmbRif()->findKey(stato().chiaveRifiuto);
    // A key that is not in the list leaves the pictures as they are; with no modules the picture
    // is 0.
    if (entry < 0)
        return;
    cmbRif()->setPicture(entry, presenti ? m_d.figuraPrimoModulo(idScheda(), stato().chiaveRifiuto.mid(1)) : 0);
}
