#include "vfu/ModuleForm.h"

#include "app/core/DbClass.h"
#include "app/core/Docking.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/Pictures.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/ImageCombo/ImageCombo.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/TypedKeys.h"
#include "vfu/ModuleFamily.h"
#include "vfu/ModuleList.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

QHash<QString, ModuleState> &moduleStates()
{
    static QHash<QString, ModuleState> states;
    return states;
}

} // namespace

ModuleState &moduleState(const QString &form)
{
    return moduleStates()[form];
}

void forgetModuleStates()
{
    moduleStates().clear();
}

ModuleForm::ModuleForm(const ModuleFamily &family, QWidget *parent)
    : QWidget(parent), m_family(family), m_rsModuli(std::make_unique<db::Recordset>())
{
}

ModuleForm::~ModuleForm()
{
    if (m_rsModuli)
        m_rsModuli->close();
}

ImageCombo *ModuleForm::cmbRif() const { return m_host.control<ImageCombo>(QStringLiteral("cmbRif")); }
CheckBox *ModuleForm::chkAll() const { return m_host.control<CheckBox>(QStringLiteral("chkAll")); }
zebText *ModuleForm::descrizione() const { return qobject_cast<zebText *>(controllo(m_family.descrizione)); }
zebButton *ModuleForm::pulsanteSalva() const { return qobject_cast<zebButton *>(controllo(m_family.salva)); }

Control *ModuleForm::controllo(const QString &ref) const
{
    static const QRegularExpression indexed(QStringLiteral("^(\\w+)\\((\\d+)\\)$"));
    const QRegularExpressionMatch m = indexed.match(ref);
    return m.hasMatch() ? m_host.control(m.captured(1), m.captured(2).toInt()) : m_host.control(ref);
}

void ModuleForm::avvia()
{
    // The card it belongs to, docked, with the save asked on closing.
    if (m_family.moduloAperto != 0)
        moduloAperto = m_family.moduloAperto;
    m_idScheda = idSchedaPadre;
    m_tipoScheda = tipoSchedaPadre;
    setWindowTitle(m_family.caption);
    m_scheda = dock(this, DockKind::Module);
    if (FormWindow *frame = FormWindow::find(this)) {
        frame->setQueryUnload([this](bool &cancel, int unloadMode) {
            if (chiediSalvaChiusura(cancel, unloadMode, pulsanteSalva()->Enabled(),
                                    QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"), this))
                cancel = salvaModulo();
        });
    }
    disponi();
    // The waste list; the module recordset is the form's from its construction.
    cmbRif()->setImageList([](int n) { return pictures::img16(n); });
    connect(cmbRif(), &ImageCombo::Click, this, &ModuleForm::cmbRifClick);
    // A code chosen leads to its modules: it never marks the module shown.
    nonSegnaModifica(cmbRif());
    connect(cmbRif(), &ImageCombo::KeyPress, this, [](int &keyAscii) {
        if (keyAscii == 13)
            ui::sendKeys(QStringLiteral("{TAB}"));
        keyAscii = 0;
    });
    if (CheckBox *box = chkAll())
        connect(box, &CheckBox::Click, this, &ModuleForm::chkAllClick);
    // The list: the received codes, or the codes the check box asks for.
    if (m_family.ricevuti)
        costruisciRicevuti();
    else
        chkAllClick();
}

// Building the list, also when the form loads.
void ModuleForm::chkAllClick()
{
    ModuleState &st = stato();
    // The Click a put-back box raises is ignored.
    if (st.ignoraClick) {
        st.ignoraClick = false;
        return;
    }
    // Cancel, or a refused save, puts the box back; that Click ends above.
    if (!chiediSalvataggio()) {
        st.ignoraClick = true;
        chkAll()->setValue(chkAll()->Value() == 1 ? 0 : 1);
        return;
    }
    // Answered No: the changes are dropped, so the loading below asks nothing.
    pulsanteSalva()->setEnabled(false);
    costruisciLista();
}

// Two queries in code order, merged in one pass.
void ModuleForm::costruisciLista()
{
    using namespace modulelist;
    const bool tutti = chkAll() && chkAll()->Value() == 1;
    m_rsModuli->close();
    cmbRif()->clear();
    QList<Row> a, b;
    ErrorInfo error;
    if (!read(dbClass->quvCnn, listaScheda(m_family.comunicazione, tutti, m_idScheda, m_tipoScheda), a, &error)
        || !read(dbClass->quvCnn, listaModuli(m_family.comunicazione, m_idScheda, m_family.tipoMod), b, &error))
        showError(m_family.caption, error);
    riempi(merge(a, b, m_family.comunicazione));
    // The commands follow whether the list has entries.
    if (cmbRif()->Enabled() != m_piena)
        abilitaComandi(m_piena);
}

// The received-waste forms: the card's received codes, then the codes that have
// modules only, at the end.
void ModuleForm::costruisciRicevuti()
{
    using namespace modulelist;
    QList<Row> ricevuti, conModuli;
    // A query that fails is shown; the form opens on what the other one read.
    for (const auto &[query, rows] : {std::pair{listaRicevuti(m_family.comunicazione, m_idScheda), &ricevuti},
                                      std::pair{moduliPerCodice(m_family.comunicazione, m_idScheda, m_family.tipoMod),
                                                &conModuli}}) {
        ErrorInfo error;
        if (!read(dbClass->quvCnn, query, *rows, &error))
            showError(m_family.caption, error);
    }
    const QList<Entry> entries = mergeRicevuti(ricevuti, conModuli);
    // An appended entry is never the one shown last.
    const auto appended = std::find_if(entries.cbegin(), entries.cend(),
                                       [](const Entry &e) { return e.description == RifiutoNonTrovato; });
    riempi(entries, int(appended - entries.cbegin()));
    if (!m_piena)
        abilitaComandi(false);
}

// The entry shown last is selected again when it is among the first `notable`.
void ModuleForm::riempi(const QList<modulelist::Entry> &entries, int notable)
{
    ModuleState &st = stato();
    int noted = -1;
    for (const modulelist::Entry &e : entries) {
        const QString key = QStringLiteral("K") + e.code;
        const int index = cmbRif()->addItem(key, e.code, e.description, e.picture);
        if (index >= 0 && index < notable && key == st.chiaveRifiuto)
            noted = index;
    }
    m_piena = cmbRif()->count() > 0;
    if (!m_piena) {
        descrizione()->setValue(QStringLiteral("Nessun rifiuto trovato."));
        return;
    }
    st.chiaveRifiuto.clear();
    cmbRif()->setSelectedIndex(noted >= 0 ? noted : 0);
    cmbRifClick();
}

void ModuleForm::abilitaComandi(bool on)
{
    for (const QString &ref : m_family.comandi)
        if (Control *c = controllo(ref))
            c->setEnabled(on);
}

// The first steps of a change of selection.
void ModuleForm::cmbRifClick()
{
    ModuleState &st = stato();
    const int index = cmbRif()->selectedIndex();
    const QString key = cmbRif()->key(index);
    // The same entry again: nothing to do.
    if (index < 0 || key == st.chiaveRifiuto)
        return;
    // Changes not saved: the selection goes back.
    if (!chiediSalvataggio()) {
        cmbRif()->setSelectedIndex(cmbRif()->findKey(st.chiaveRifiuto));
        return;
    }
    // The new entry: its description and its modules.
    st.chiaveRifiuto = key;
    descrizione()->setValue(cmbRif()->tag(index));
    caricaModuli(cmbRif()->text(index));
}

void ModuleForm::marcaRifiuto(bool conModuli)
{
    const QString key = stato().chiaveRifiuto;
    const int index = cmbRif()->findKey(key);
    if (index < 0)
        return;
    cmbRif()->setPicture(index, conModuli ? immagineCodice(m_family.comunicazione, m_idScheda, key.mid(1)) : 0);
}
