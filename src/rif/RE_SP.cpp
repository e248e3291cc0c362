/*
 * The RE-SP module form lists the ModRif rows of tipoMod 5 under the current RifID and edits one
 * at a time through a municipality combo, a province box, a quantity box, a unit combo and three
 * activity options. ListModule drives it through the hooks: rigaModulo turns each recordset row
 * into a list entry, mostraModulo and mostraNuovo fill the controls, controllaModulo checks them,
 * scriviModulo writes the row and rigaSalvata refreshes its list item. Names come from a single
 * join read on the first rigaModulo call and kept in m_nomi. Each list key is "K" plus the row's
 * bookmark, and each tag is "prvIstat;comIstat", which the duplicate check compares.
 */
#include "rif/RE_SP.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/Messages.h"
#include "app/core/NullValues.h"
#include "app/core/QuvClass.h"
#include "controls/ListView/ListView.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/comboCom/comboCom.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"

#include <QTreeWidgetItem>

namespace {

// Built once by the lambda; the query's filter on tipoMod 5 and s.tipoMod must name the same
// module, or rows would be listed under the wrong form.
const ListModuleSpec Spec = [] {
    ListModuleSpec s;
    s.tipoMod = 5;
    s.definition = QStringLiteral(":/forms/RE_SP.form");
    s.caption = QStringLiteral("Modulo RE-SP");
    s.query = QStringLiteral("SELECT mrID, rifID, tipoMod, Privati, prvIstat, comIstat, qtaMod, umiMod FROM ModRif "
                             "WHERE (rifID = ? AND tipoMod = 5) ORDER BY mrID");
    s.columns[0] = {QStringLiteral("Comune"), 4000};
    s.columns[1] = {QStringLiteral("Provincia"), 2700};
    s.columns[2] = {QStringLiteral("N°"), 750};
    s.fittedColumn = 1;
    s.save = 0;
    s.nuovo = 1;
    s.elimina = 2;
    s.chiudi = 3;
    return s;
}();

} // namespace

int RE_SP::idModulo = 0;

// The handlers are connected after apri(*this), and each accessor looks its control up by name
// through host().
RE_SP::RE_SP(QWidget *parent) : ListModule(parent, Spec, RE_SP::idModulo)
{
    apri(*this);
    // A failed Match cancels the validation, so focus stays on the combo. A changed municipality
    // refills the province box from the combo, and strToNull turns an empty province into null.
    connect(cmbComune(), &Control::Validate, this, [this](bool &cancel) {
        bool changed = false;
        if (!cmbComune()->Match(changed)) {
            cancel = true;
        } else if (changed) {
            zbt(0)->setValue(strToNull(cmbComune()->Provincia()));
            segnaModificato();
        }
    });
    connect(zbt(1), &Control::Validate, this, [this](bool &cancel) {
        bool changed = false;
        if (!zbt(1)->Match(changed))
            cancel = true;
        else if (changed)
            segnaModificato();
    });
    connect(zbt(1), &zebText::KeyPress, this, [](int &key) { enterToTab(key); });
    connect(kgt(), &Control::Validate, this, [this](bool &) {
        if (kgt()->Changed())
            segnaModificato();
    });
    // Options set while a row is loading, as mostraModulo does, must not mark the module as
    // changed. Only a click outside loading does.
    for (int i = 0; i < 3; ++i)
        connect(optAtt(i), &OptionButton::Click, this, [this] {
            if (!inCaricamento())
                segnaModificato();
        });
}

comboCom *RE_SP::cmbComune() const
{
    return host().control<comboCom>(QStringLiteral("cmbComune"));
}

zebText *RE_SP::zbt(int i) const
{
    return host().control<zebText>(QStringLiteral("zbt"), i);
}

comboKgt *RE_SP::kgt() const
{
    return host().control<comboKgt>(QStringLiteral("kgt"));
}

OptionButton *RE_SP::optAtt(int i) const
{
    return host().control<OptionButton>(QStringLiteral("optAtt"), i);
}

// One join over the card's rows in place of a look-up per row.
void RE_SP::leggiNomi()
{
    m_nomiLetti = true;
    if (!dbClass->listRsOpen(QStringLiteral("SELECT ModRif.mrID, Comuni.comDesc, Province.prvDesc FROM (ModRif "
                                            "INNER JOIN Comuni ON Comuni.prvIstat = ModRif.prvIstat AND "
                                            "Comuni.comIstat = ModRif.comIstat) INNER JOIN Province ON "
                                            "Comuni.prvIstat = Province.prvIstat "
                                            "WHERE (ModRif.rifID = ? AND ModRif.tipoMod = 5)"),
                             {quvClass->RifID})) {
        if (dbClass->listRs.lastError().number != 0)
            showError(spec().caption, dbClass->listRs.lastError());
        return;
    }
    db::Recordset &names = dbClass->listRs;
    for (; !names.eof(); names.moveNext())
        m_nomi.insert(names.value(0).toLongLong(), {nullToStr(names.value(1)), nullToStr(names.value(2))});
    names.close();
}

// Returns false to leave the row out of the list when the join gave it no names. For example,
// bookmark 12 with prvIstat 15 and comIstat 146 gives key "K12" and tag "15;146". bookmarkDi
// strips the "K" to get 12 back.
bool RE_SP::rigaModulo(QString &key, QString &text, QString &subItem, QString &tag)
{
    if (!m_nomiLetti)
        leggiNomi();
    const auto it = m_nomi.constFind(rs().value(QStringLiteral("mrID")).toLongLong());
    if (it == m_nomi.constEnd())
        return false;
    key = QStringLiteral("K") + QString::number(rs().bookmark());
    text = it->at(0);
    subItem = it->at(1);
    tag = QString::number(rs().value(QStringLiteral("prvIstat")).toLongLong()) + QLatin1Char(';')
          + QString::number(rs().value(QStringLiteral("comIstat")).toLongLong());
    return true;
}

qint64 RE_SP::bookmarkDi(const QTreeWidgetItem *item) const
{
    return ListView::key(item).mid(1).toLongLong();
}

void RE_SP::mostraModulo()
{
    cmbComune()->letValue(rs().value(QStringLiteral("prvIstat")), rs().value(QStringLiteral("comIstat")));
    zbt(0)->setValue(strToNull(cmbComune()->Provincia()));
    const int privati = rs().value(QStringLiteral("Privati")).toInt();
    // Privati 1 to 3 selects optAtt(0) to optAtt(2). Any other stored value, including null (read
    // as 0), selects the first option. attivita maps the options back to these numbers.
    optAtt(privati >= 1 && privati <= 3 ? privati - 1 : 0)->setValue(true);
    // A null qtaMod shows as 0 through nullToCur.
    zbt(1)->setValue(nullToCur(rs().value(QStringLiteral("qtaMod"))).toDouble());
    kgt()->setValue(rs().value(QStringLiteral("umiMod")));
}

void RE_SP::mostraNuovo()
{
    // A new row starts with no municipality, an empty province, the first activity, quantity 0 and
    // unit value 1.
    cmbComune()->setValue(0);
    zbt(0)->setValue(QVariant());
    optAtt(0)->setValue(true);
    zbt(1)->setValue(0.0);
    kgt()->setValue(1);
}

QString RE_SP::tagComune() const
{
    return QString::number(cmbComune()->istatProvincia()) + QLatin1Char(';')
           + QString::number(cmbComune()->istatComune());
}

// The third activity is returned whenever neither of the first two options is set.
int RE_SP::attivita() const
{
    if (optAtt(0)->Value())
        return 1;
    return optAtt(1)->Value() ? 2 : 3;
}

// The checks run in a fixed order: municipality, then duplicate, then quantity. The first failure
// shows its message, moves focus to the control at fault and returns false.
bool RE_SP::controllaModulo()
{
    if (cmbComune()->Value() == 0) {
        msgInfo(QStringLiteral("Attenzione, comune di provenienza del rifiuto richiesto."));
        cmbComune()->SetFocus();
        return false;
    }
    const QString tag = tagComune();
    ListView *list = lv();
    // The scan stops before the list's last item. The item under edit is skipped through
    // chiaveCorrente, so saving a row again with its own municipality is not taken as a duplicate.
    for (int i = 0; i < list->count() - 1; ++i) {
        QTreeWidgetItem *item = list->item(i);
        if (ListView::key(item) != chiaveCorrente() && ListView::tag(item) == tag) {
            msgInfo(QStringLiteral("Attenzione, comune già presente nella lista"));
            cmbComune()->SetFocus();
            return false;
        }
    }
    if (zbt(1)->Value().toDouble() == 0.0) {
        msgInfo(QStringLiteral("Attenzione, quantità richiesta."));
        zbt(1)->SetFocus();
        return false;
    }
    return true;
}

// New and existing rows get the same fields, so the flag is ignored. The quantity passes through
// Currency::fromDouble before it is stored.
void RE_SP::scriviModulo(bool)
{
    rs().setValue(QStringLiteral("prvIstat"), cmbComune()->istatProvincia());
    rs().setValue(QStringLiteral("comIstat"), cmbComune()->istatComune());
    rs().setValue(QStringLiteral("Privati"), attivita());
    rs().setValue(QStringLiteral("qtaMod"), QVariant::fromValue(Currency::fromDouble(zbt(1)->Value().toDouble())));
    rs().setValue(QStringLiteral("umiMod"), kgt()->Value());
}

// Only a new item gets a key, taken from the saved row's bookmark in the same "K" form rigaModulo
// uses. The tag and both texts are refreshed on every save, so later duplicate checks see the
// municipality as saved.
void RE_SP::rigaSalvata(QTreeWidgetItem *item, bool nuovo)
{
    if (nuovo)
        ListView::setKey(item, QStringLiteral("K") + QString::number(rs().bookmark()));
    ListView::setTag(item, tagComune());
    ListView::setText(item, 1, cmbComune()->Text());
    ListView::setText(item, 2, cmbComune()->Provincia());
}

void RE_SP::focusNuovo()
{
    cmbComune()->SetFocus();
}
