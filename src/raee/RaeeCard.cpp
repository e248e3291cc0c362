#include "raee/RaeeCard.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/ImageCombo/ImageCombo.h"
#include "controls/OptionButton/OptionButton.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "platform/ui/TypedKeys.h"
#include "raee/RaeeGrid.h"
#include "raee/RaeeKind.h"
#include "vfu/ModuleHandOver.h"

#include <QApplication>
#include <QHash>
#include <QIcon>

namespace {

const QString Modificata = QStringLiteral("Attenzione, scheda modificata, vuoi salvarla?");
constexpr int AlberoRifiuti = 90;

using schede::numberOf;
using schede::twips;

// The category entry each card type showed last, for the whole run.
QHash<int, QString> &categorieMostrate()
{
    static QHash<int, QString> keys;
    return keys;
}

} // namespace

void RaeeCard::dimenticaCategorie()
{
    categorieMostrate().clear();
}

QString RaeeCard::chiaveCategoria() const
{
    return categorieMostrate().value(m_kind.formId);
}

RaeeCard::RaeeCard(const RaeeKind &kind, QWidget *parent)
    : TabbedCard({kind.caption, QStringLiteral("srTipo"), kind.srTipo, QStringLiteral("srID")}, parent), m_kind(kind)
{
    const bool wasBusy = setHourglass(true);
    // The form, its title and the collapsed height.
    formAttivo = kind.formId;
    caricaForm(QString::fromLatin1(kind.form), kind.formId);
    m_tabCorrente = 0;
    m_titoloScheda = zbl(0)->Caption();
    FormWindow *frame = FormWindow::of(this);
    m_altezzaRidotta = zbl(1)->Top() + (frame->captionHeight() + frame->borderHeight()) * twips(1);
    m_consegna = std::make_unique<ModuleHandOver>(this, m_altezzaRidotta);

    // Layout, then one grid per section.
    layoutCard();
    zbl(0)->raise();

    const RaeeGrid::Card callbacks{[this] { segnaModificato(); }, [this] { apriModulo(0); }};
    for (int g = 0; g < kind.grids; ++g) {
        const QString filtro = kind.grids == 1 ? QString()
                               : g == 0       ? QStringLiteral(" AND Posizione < 3")
                                              : QStringLiteral(" AND Posizione = 3");
        m_griglie[g] = std::make_unique<RaeeGrid>(zbg(g), zblMess(g), kind, filtro, callbacks);
    }

    // The categories, the cards of this type and the category shown last.
    cmbCat()->setImageList([](int n) { return pictures::img16(n); });
    for (int c = 1; c <= 10; ++c)
        cmbCat()->addItem(QStringLiteral("K%1").arg(c), QString::number(c));
    m_rs = dbClass->quvRs(QStringLiteral("SELECT * FROM SezRaee WHERE (saID = ? AND srTipo = ?) ORDER BY srRAEE, srID"),
                          db::LockType::Optimistic, {quvClass->Sa1ID, kind.srTipo});
    if (!m_rs->isOpen())
        showError(kind.caption, m_rs->lastError());
    segnaCategorie();
    if (chiaveCategoria().isEmpty())
        categorieMostrate().insert(kind.formId, QStringLiteral("K1"));
    cmbCat()->setSelectedIndex(cmbCat()->findKey(chiaveCategoria()));

    connect(cmbCat(), &ImageCombo::Click, this, &RaeeCard::cmbCatClick);
    connect(cmbCat(), &ImageCombo::KeyPress, this, [](int &keyAscii) { enterToTab(keyAscii); });
    connect(chkStima(), &CheckBox::KeyPress, this, [](int &keyAscii) { enterToTab(keyAscii); });
    connect(chkStima(), &CheckBox::Click, this, [this] {
        if (!m_inCaricamento)
            segnaModificato();
    });
    if (kind.attivita) {
        for (int i = 0; i < 2; ++i) {
            connect(optAtt(i), &OptionButton::KeyPress, this, [](int &keyAscii) { enterToTab(keyAscii); });
            connect(optAtt(i), &OptionButton::Click, this, &RaeeCard::optAttClick);
        }
    }
    collegaControlli();

    mostraScheda();
    // The grids take the form's help.
    const int help = m_host.formProperties().read("HelpContextID", 0);
    for (int g = 0; g < kind.grids; ++g)
        zbg(g)->setHelpContext(help);
    setHourglass(wasBusy);
}

RaeeCard::~RaeeCard() = default;

zebLabel *RaeeCard::pannello(int i) const { return m_host.control<zebLabel>(QStringLiteral("pannello"), i); }
ImageCombo *RaeeCard::cmbCat() const { return m_host.control<ImageCombo>(QStringLiteral("cmbCat")); }
CheckBox *RaeeCard::chkStima() const { return m_host.control<CheckBox>(QStringLiteral("chkStima")); }
OptionButton *RaeeCard::optAtt(int i) const { return m_host.control<OptionButton>(QStringLiteral("optAtt"), i); }

zebGrid *RaeeCard::zbg(int i) const
{
    return m_kind.grids == 1 ? (i == 0 ? m_host.control<zebGrid>(QStringLiteral("zbg")) : nullptr)
                             : m_host.control<zebGrid>(QStringLiteral("zbg"), i);
}

zebLabel *RaeeCard::zblMess(int i) const
{
    return m_kind.grids == 1 ? (i == 0 ? m_host.control<zebLabel>(QStringLiteral("zblMess")) : nullptr)
                             : m_host.control<zebLabel>(QStringLiteral("zblMess"), i);
}

RaeeGrid *RaeeCard::griglia(int i) const
{
    return i >= 0 && i < m_kind.grids ? m_griglie[i].get() : nullptr;
}

// Everything in twips, from the card's inner size.
void RaeeCard::layoutCard()
{
    const int w = twips(width());
    const int t = ts()->Top() + ts()->Height();
    zbl(1)->setWidth(w);
    ts()->setWidth(w);
    zbl(2)->setWidth(w);
    const int h = twips(height()) - t - zbl(2)->Height();
    for (int p = 0; p <= m_kind.grids; ++p)
        pannello(p)->Move(0, t, w, h);
    for (int g = 0; g < m_kind.grids; ++g) {
        zebLabel *mess = zblMess(g);
        mess->Move(0, h - mess->Height(), w);
        zbg(g)->Move(0, 0, w, mess->Top());
    }
    if (m_kind.grids == 2)
        zbb(3)->setLeft(w - zbb(3)->Width() - zbb(0)->Left());
    chkStima()->setLeft(w - chkStima()->Width() - 8 * twips(1));
    zbb(1)->setLeft((w - zbb(1)->Width()) / 2);
    zbb(2)->setLeft(w - zbb(2)->Width() - zbb(0)->Left());
}

// Every category with a card shows the mark and keeps the card's bookmark; the
// first card of a category (by srID) is its card, a category outside 1-10 has none.
void RaeeCard::segnaCategorie()
{
    for (int i = 0; i < cmbCat()->count(); ++i) {
        cmbCat()->setPicture(i, 0);
        cmbCat()->setTag(i, QString());
    }
    if (!m_rs->isOpen())
        return;
    for (m_rs->moveFirst(); !m_rs->eof(); m_rs->moveNext()) {
        const QString key = QStringLiteral("K%1").arg(m_rs->value(QStringLiteral("srRAEE")).toLongLong());
        const int index = cmbCat()->findKey(key);
        if (index < 0 || !cmbCat()->tag(index).isEmpty())
            continue;
        cmbCat()->setPicture(index, 20);
        cmbCat()->setTag(index, QString::number(m_rs->bookmark()));
        if (chiaveCategoria().isEmpty())
            categorieMostrate().insert(m_kind.formId, key);
    }
}

// Shows the card of the selected category. A category picked, or a module asked for,
// while the grids are rebuilt (the display lets pending events run) is ignored.
void RaeeCard::mostraScheda()
{
    if (m_inCaricamento)
        return;
    // Grids hidden while they are refilled with the code list.
    m_inCaricamento = true;
    m_chiaveInMostra = cmbCat()->selectedKey();
    for (int g = 0; g < m_kind.grids; ++g)
        zbg(g)->setVisible(false);
    QApplication::processEvents();
    for (int g = 0; g < m_kind.grids; ++g)
        m_griglie[g]->svuota();
    caricaCodici();
    // The category's card and its fields.
    categorieMostrate().insert(m_kind.formId, m_chiaveInMostra);
    mostraCampi();
    // Module buttons for a saved card; MG-RAEE only where the activity allows it.
    const bool mg = m_idScheda > 0 && (!m_kind.attivita || optAtt(1)->Value());
    abilitaPulsanti(m_idScheda > 0, mg);
    zbb(0)->setEnabled(false);
    // Grids shown again, on the tab that was current.
    for (int g = 0; g < m_kind.grids; ++g)
        zbg(g)->setVisible(true);
    if (m_tabCorrente != 0)
        ts()->setSelectedIndex(1);
    // Picks and module requests count again.
    m_inCaricamento = false;
}

// The fixed rows of the card's code list; TRA puts the rows above 299 in the produced grid.
void RaeeCard::caricaCodici()
{
    db::Recordset rs;
    rs.open(dbClass->quvCnn,
            QStringLiteral("SELECT Codici.codAlfa, Codici.codNumb, Codici.codDesc, Rifiuti.rifDesc "
                           "FROM Codici LEFT JOIN Rifiuti ON Codici.codAlfa = Rifiuti.rifCod "
                           "WHERE (Codici.codType = ?) ORDER BY Codici.codNumb"),
            {m_kind.codType});
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        const int numb = rs.value(QStringLiteral("codNumb")).toInt();
        const int g = m_kind.grids == 2 && numb > 299 ? 1 : 0;
        m_griglie[g]->aggiungiRigaLista(numb, rs.value(QStringLiteral("codAlfa")), rs.value(QStringLiteral("codDesc")),
                                        rs.value(QStringLiteral("rifDesc")));
    }
    for (int g = 0; g < m_kind.grids; ++g)
        m_griglie[g]->cellaIniziale();
}

void RaeeCard::mostraCampi()
{
    const QString tag = cmbCat()->tag(cmbCat()->findKey(m_chiaveInMostra));
    if (tag.isEmpty() || !m_rs->setBookmark(tag.toLongLong())) {
        m_idScheda = 0;
        chkStima()->setValue(0);
        for (int i = 0; i < 2; ++i) {
            zbt(i)->setValue(0);
            kgt(i)->setValue(1);
            m_qtaSalvata[i] = QVariant();
        }
        if (m_kind.attivita)
            optAtt(0)->setValue(true);
    } else {
        m_idScheda = m_rs->value(QStringLiteral("srID")).toLongLong();
        chkStima()->setValue(m_rs->value(QStringLiteral("srStima")).toInt() != 0 ? 1 : 0);
        for (int i = 0; i < 2; ++i) {
            m_qtaSalvata[i] = m_rs->value(zbt(i)->Field());
            zbt(i)->setValue(numberOf(m_qtaSalvata[i]));
            kgt(i)->setValue(m_rs->value(kgt(i)->Field()));
        }
        if (m_kind.attivita)
            optAtt(m_rs->value(QStringLiteral("srUL")).toInt() != 0 ? 1 : 0)->setValue(true);
        caricaRighe();
    }
    for (int i = 0; i < 2; ++i)
        m_qtaMostrata[i] = zbt(i)->Value();
}

// The card's stored rows, each in the grid of its Posizione (TRA: 3 in the produced grid),
// read as stored for the save to compare with.
void RaeeCard::caricaRighe()
{
    db::Recordset rs;
    rs.open(dbClass->quvCnn,
            QStringLiteral("SELECT RecRaee.*, Rifiuti.rifDesc, Rifiuti.rifCod AS rifTrovato "
                           "FROM RecRaee LEFT JOIN Rifiuti ON RecRaee.rifCod = Rifiuti.rifCod "
                           "WHERE (RecRaee.srID = ?) ORDER BY RecRaee.Posizione, RecRaee.rifCod, RecRaee.rsrID"),
            {m_idScheda}, db::LockType::Optimistic);
    for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
        const int pos = rs.value(QStringLiteral("Posizione")).toInt();
        m_griglie[m_kind.grids == 2 && pos == 3 ? 1 : 0]->mostraRigaSalvata(rs);
    }
}

void RaeeCard::selezionaCategoria(const QString &key)
{
    cmbCat()->setSelectedIndex(cmbCat()->findKey(key));
}

void RaeeCard::cmbCatClick()
{
    if (m_inCaricamento || m_apertura) {
        selezionaCategoria(m_inCaricamento ? m_chiaveInMostra : chiaveCategoria());
        return;
    }
    bool cancel = false;
    if (chiediSalva(cancel, zbb(0)->Enabled(), Modificata, this)) {
        if (salvaScheda()) {
            selezionaCategoria(chiaveCategoria());
            return;
        }
    } else if (cancel) {
        selezionaCategoria(chiaveCategoria());
        return;
    }
    mostraScheda();
}

void RaeeCard::abilitaPulsanti(bool salvata, bool mg)
{
    zbb(1)->setEnabled(salvata);
    for (int i = m_kind.primoModulo; i <= m_kind.ultimoModulo(); ++i)
        zbb(i)->setEnabled(i == m_kind.pulsanteMG ? mg : salvata);
}

// CR: "Si" and "No" switch "Moduli MG-RAEE" of a saved card at once.
void RaeeCard::optAttClick()
{
    if (m_inCaricamento)
        return;
    if (m_idScheda > 0)
        zbb(m_kind.pulsanteMG)->setEnabled(optAtt(1)->Value());
    segnaModificato();
}

// The database's relations take the card's waste rows, modules and their rows along.
void RaeeCard::eliminaScheda()
{
    const QString categoria = chiaveCategoria().mid(1);
    if (!confermaElimina(m_kind.caption + QStringLiteral(" categoria RAEE: ") + categoria))
        return;
    if (!m_rs->deleteRecord()) {
        showError(m_kind.caption, m_rs->lastError());
        return;
    }
    const int index = cmbCat()->findKey(chiaveCategoria());
    cmbCat()->setPicture(index, 0);
    cmbCat()->setTag(index, QString());
    mostraScheda();
}

bool RaeeCard::collapsed() const
{
    return m_consegna->ridotta();
}

// 0 opens the waste-code tree; any other index the module of its button, through the
// table of docked forms (31 RT, 32 DR, 33 TE, 34 MG). A code without a form opens
// nothing and leaves the card as it was.
void RaeeCard::apriModulo(int index)
{
    if (m_inCaricamento || m_apertura)
        return;
    m_apertura = true;
    zbl(0)->setCaption(m_titoloScheda + QStringLiteral(" - Categoria RAEE = ") + cmbCat()->text(cmbCat()->selectedIndex()));
    const bool opened = index == 0 ? m_consegna->apri(AlberoRifiuti, m_idScheda, m_kind.codType, AlberoRifiuti)
                                   : m_consegna->apri(m_kind.codiceModulo(index), m_idScheda, m_kind.codType, 0);
    if (!opened && !m_consegna->ridotta())
        zbl(0)->setCaption(m_titoloScheda);
    m_apertura = false;
}

// The card activated again at its collapsed height: its title and height back, and
// the code picked in the tree typed into the grid of the current tab.
void RaeeCard::resume()
{
    if (!m_consegna->ridotta())
        return;
    zbl(0)->setCaption(m_titoloScheda);
    m_consegna->ripristina();
    if (moduloAperto == AlberoRifiuti) {
        if (RaeeGrid *g = griglia(m_kind.grids == 2 ? m_tabCorrente : 0)) {
            g->grid()->SetFocus();
            if (modalClass->Status)
                ui::sendKeys(QStringLiteral("{ENTER}") + modalClass->codiceRifiuto);
        }
    }
    moduloAperto = 0;
}
