#include "rif/TE_SP.h"

#include "app/core/FormProcedures.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/TaxCode.h"
#include "app/shell/Pictures.h"
#include "controls/ListView/ListView.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"

#include <QTreeWidgetItem>

namespace {

const ListModuleSpec Spec = [] {
    ListModuleSpec s;
    s.tipoMod = 3;
    s.definition = QStringLiteral(":/forms/TE_SP.form");
    s.caption = QStringLiteral("Modulo TE-SP");
    s.query = QStringLiteral("SELECT * FROM ModRif WHERE (rifID = ? AND tipoMod = 3) ORDER BY mrID");
    s.columns[0] = {QStringLiteral("Codice fiscale"), 2700};
    s.columns[1] = {QStringLiteral("Ragione sociale"), 4000};
    s.columns[2] = {QStringLiteral("N°"), 750};
    s.fittedColumn = 2;
    s.save = 1;
    s.nuovo = 2;
    s.elimina = 3;
    s.chiudi = 4;
    return s;
}();

} // namespace

int TE_SP::idModulo = 0;

TE_SP::TE_SP(QWidget *parent) : ListModule(parent, Spec, TE_SP::idModulo)
{
    m_dittaTrovata = false;
    apri();
    zbb(0)->setPicture(Picture::fromPixmap(pictures::img16(3)));
    connect(zbt(0), &Control::Validate, this, [this](bool &cancel) { codFiscValidate(cancel); });
    connect(zbt(1), &Control::Validate, this, [this](bool &cancel) {
        bool changed = false;
        if (!zbt(1)->Match(changed))
            cancel = true;
        else if (changed)
            segnaModificato();
    });
    for (zebText *box : {zbt(0), zbt(1)})
        connect(box, &zebText::KeyPress, this, [](int &key) { enterToTab(key); });
    connect(zbb(0), &zebButton::Click, this, [this] { listaDitte(); });
}

zebText *TE_SP::zbt(int i) const
{
    return host().control<zebText>(QStringLiteral("zbt"), i);
}

zebText *TE_SP::tappo() const
{
    return host().control<zebText>(QStringLiteral("tappo"));
}

bool TE_SP::rigaModulo(QString &key, QString &text, QString &subItem, QString &tag)
{
    key = QStringLiteral("K") + QString::number(rs().value(QStringLiteral("mrID")).toLongLong());
    text = nullToStr(rs().value(QStringLiteral("codFisc")));
    subItem = nullToStr(rs().value(QStringLiteral("ragSoc")));
    tag = QString::number(rs().bookmark());
    return true;
}

qint64 TE_SP::bookmarkDi(const QTreeWidgetItem *item) const
{
    return ListView::tag(item).toLongLong();
}

void TE_SP::mostraModulo()
{
    zbt(0)->setValue(rs().value(QStringLiteral("codFisc")));
    zbt(1)->setValue(rs().value(QStringLiteral("ragSoc")));
    abilitaCodice(false);
}

void TE_SP::mostraNuovo()
{
    zbt(0)->setValue(QVariant());
    zbt(1)->setValue(QVariant());
    abilitaCodice(true);
}

void TE_SP::dopoMostra()
{
    m_dittaTrovata = true;
}

void TE_SP::abilitaCodice(bool on)
{
    zbt(0)->setEnabled(on);
    zbb(0)->setEnabled(on);
}

void TE_SP::codFiscValidate(bool &cancel)
{
    zebText *box = zbt(0);
    bool changed = false;
    if (!box->Match(changed)) {
        cancel = true;
        return;
    }
    if (!changed)
        return;
    if (!controllaCodiceFiscale(box->Value(), false, true)) {
        box->oldValue = QVariant();
        cancel = true;
        return;
    }
    if (!lasciaModulo()) {
        cancel = true;
        return;
    }
    cercaCodiceFiscale();
}

bool TE_SP::lasciaModulo()
{
    const QString key = chiaveCorrente();
    if (key == QStringLiteral("K0") || !modificato())
        return true;
    bool cancel = false;
    const bool yes = chiediSalva(cancel, true, QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?"));
    if (yes ? !salvaModulo() : !cancel) {
        // No: the module's changes are dropped by what follows.
        zbb(spec().save)->setEnabled(false);
        return true;
    }
    QTreeWidgetItem *item = rigaDi(key);
    zbt(0)->setValue(item ? strToNull(ListView::text(item, 1)) : QVariant());
    zbt(0)->oldValue = zbt(0)->Value();
    // Also after the key or click that was leaving the box: the box the prompt
    // opened on may let it through.
    auto keep = [this] {
        zbt(0)->SelectAll();
        zbt(0)->SetFocus();
    };
    keep();
    QMetaObject::invokeMethod(this, keep, Qt::QueuedConnection);
    return false;
}

bool TE_SP::cercaCodiceFiscale()
{
    const QString code = nullToStr(zbt(0)->Value());
    ListView *list = lv();
    for (int i = 0; i < list->count() - 1; ++i) {
        QTreeWidgetItem *item = list->item(i);
        if (ListView::text(item, 1) == code) {
            selezionaRiga(item);
            return true;
        }
    }
    QTreeWidgetItem *nuovo = rigaDi(QStringLiteral("K0"));
    list->setSelectedItem(nuovo);
    list->ensureVisible(nuovo);
    setChiaveCorrente(QStringLiteral("K0"));
    if (code.length() == 11 || code.length() == 16) {
        m_dittaTrovata = modalClass->getDitta(code);
        zbt(1)->setValue(m_dittaTrovata ? modalClass->ragioneSociale : QVariant());
    } else {
        m_dittaTrovata = true;
    }
    segnaModificato();
    zbb(spec().nuovo)->setEnabled(false);
    zbb(spec().elimina)->setEnabled(false);
    return false;
}

void TE_SP::listaDitte()
{
    if (!modalClass->showDitte(zbt(0)->Value())) {
        zbt(0)->SetFocus();
        return;
    }
    const QVariant picked = modalClass->Key;
    if (!lasciaModulo())
        return;
    zbt(0)->setValue(picked);
    zbt(0)->oldValue = zbt(0)->Value();
    cercaCodiceFiscale();
    zbt(1)->SetFocus();
}

bool TE_SP::controllaModulo()
{
    if (chiaveCorrente() == QStringLiteral("K0") && zbt(0)->isEmpty()) {
        msgInfo(QStringLiteral("Attenzione, Codice fiscale richiesto."));
        zbt(0)->SetFocus();
        return false;
    }
    if (zbt(1)->isEmpty()) {
        msgInfo(QStringLiteral("Attenzione, campo nome o ragione sociale richiesto."));
        zbt(1)->SetFocus();
        return false;
    }
    return true;
}

void TE_SP::scriviModulo(bool nuovo)
{
    if (nuovo)
        rs().setValue(QStringLiteral("codFisc"), strToNull(nullToStr(zbt(0)->Value())));
    rs().setValue(QStringLiteral("ragSoc"), strToNull(nullToStr(zbt(1)->Value())));
}

void TE_SP::rigaSalvata(QTreeWidgetItem *item, bool nuovo)
{
    if (nuovo) {
        ListView::setKey(item, QStringLiteral("K") + QString::number(idModulo));
        ListView::setTag(item, QString::number(rs().bookmark()));
        ListView::setText(item, 1, nullToStr(zbt(0)->Value()));
    }
    ListView::setText(item, 2, nullToStr(zbt(1)->Value()));
}

void TE_SP::dopoSalvataggio()
{
    if (m_dittaTrovata)
        return;
    modalClass->CodiceFiscale = zbt(0)->Value();
    modalClass->ragioneSociale = zbt(1)->Value();
    modalClass->salvaDitta(0);
    m_dittaTrovata = true;
}

void TE_SP::focusNuovo()
{
    zbt(0)->SetFocus();
}
