/*
 * Builds a vehicle card from its VfuKind and fills it from the database. The constructor loads the
 * form, measures the collapsed height for ModuleHandOver, lays the panels out in twips and adds
 * each code's row to the two grids. It then loads the stored card over those rows, and only after
 * that connects the change signals. caricaScheda keeps the SezVfu recordset in m_rs for
 * TabbedCard's save and records each shown RecVfu row in m_caricate. ricordaRighe snapshots the
 * grid texts that rigaInvariata compares with at save time.
 */
#include "vfu/VfuCard.h"

#include "app/core/DbClass.h"
#include "app/core/FormProcedures.h"
#include "app/core/FormSwitch.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "controls/TabStrip/TabStrip.h"
#include "controls/comboKgt/comboKgt.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebGrid/FlexGrid.h"
#include "controls/zebGrid/zebGrid.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/TypedValue.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/text/Currency.h"
#include "vfu/ModuleHandOver.h"
#include "vfu/VfuKind.h"

#include <QIcon>

namespace {

// Grid columns for code, quantity and unit; VfuCardSave.cpp uses the same numbers, so both must
// change together.
constexpr int ColCodice = 1, ColQta = 3, ColUmi = 4;

using schede::numberOf;
using schede::twips;

} // namespace

VfuCard::VfuCard(const VfuKind &kind, QWidget *parent)
    : TabbedCard({kind.caption, QStringLiteral("vfuTipo"), kind.vfuTipo, QStringLiteral("vfuID")}, parent), m_kind(kind)
{
    // The active form, no module open, the first tab.
    formAttivo = kind.formId;
    moduloAperto = 0;
    m_tabCorrente = 0;
    // The earlier busy state is kept and put back once loading ends, so a caller that was already
    // busy stays busy.
    const bool wasBusy = setHourglass(true);
    // The form and its controls.
    caricaForm(QString::fromLatin1(kind.form), kind.formId);
    FormWindow *frame = FormWindow::of(this);
    // Collapsed, the frame shows its caption bar and the title strip above the tabs.
    m_altezzaRidotta = ts()->Top() + (frame->captionHeight() + frame->borderHeight()) * twips(1);
    m_consegna = std::make_unique<ModuleHandOver>(this, m_altezzaRidotta);
    zbl(0)->raise();

    layoutCard();
    // The code rows must exist before caricaScheda, which finds stored rows by their code and
    // needs AUT's rows 2 and 3.
    caricaRighe();
    // The grids take the form's help.
    const int help = m_host.formProperties().read("HelpContextID", 0);
    zbg(0)->setHelpContext(help);
    zbg(1)->setHelpContext(help);
    caricaScheda();
    setHourglass(wasBusy);

    // The text boxes and unit lists get their signals only after the loaded values are in place,
    // so filling them does not mark the card modified.
    collegaControlli();
    for (int g = 0; g < 2; ++g) {
        // The value at the start of an edit is kept, so that ValidateEdit marks the card modified
        // only when the new value differs; retyping 5 over 5 changes nothing.
        connect(zbg(g), &zebGrid::RequestEdit, this,
                [this](bool &, int &, QVariant &valore) { m_valoreCella = valore; });
        connect(zbg(g), &zebGrid::ValidateEdit, this, [this](bool &, QVariant &valore) {
            if (!typedvalue::same(valore, m_valoreCella))
                segnaModificato();
        });
    }
}

VfuCard::~VfuCard() = default;

zebLabel *VfuCard::zblPan(int i) const { return m_host.control<zebLabel>(QStringLiteral("zblPan"), i); }
zebLabel *VfuCard::zblRT() const { return m_host.control<zebLabel>(QStringLiteral("zblRT")); }
zebLabel *VfuCard::zblRot() const { return m_host.control<zebLabel>(QStringLiteral("zblRot")); }
zebGrid *VfuCard::zbg(int i) const { return m_host.control<zebGrid>(QStringLiteral("zbg"), i); }

// Everything in twips, from the card's inner size.
void VfuCard::layoutCard()
{
    // t is the bottom of the tab strip, where every panel starts; h is what is left above zbl(1).
    const int t = ts()->Top() + ts()->Height();
    const int w = twips(width());
    const int h = twips(height()) - t - zbl(1)->Height();
    ts()->setWidth(w);
    for (int i = 0; i < 4; ++i)
        zblPan(i)->Move(0, t, w, h);
    zbg(0)->setWidth(w);
    // Inside the panel the total label sits at the bottom, and the grid stops at its top.
    zblRT()->Move(zblRT()->Left(), h - zblRT()->Height(), w);
    zbg(0)->setHeight(zblRT()->Top());
    // zbb(3) and zbb(2) get a right margin equal to zbb(0)'s left one: w = 9000, width 1200,
    // margin 120 puts them at 7680; zbb(1) is centred.
    zbb(3)->setLeft(w - zbb(3)->Width() - zbb(0)->Left());
    // When the form has no zblRot, the produced grid fills the whole panel.
    if (zebLabel *rot = zblRot()) {
        zbg(1)->setWidth(w);
        rot->Move(rot->Left(), h - rot->Height(), w);
        zbg(1)->setHeight(rot->Top());
    } else {
        zbg(1)->Move(zbg(1)->Left(), zbg(1)->Top(), w, h);
    }
    zbb(2)->setLeft(w - zbb(2)->Width() - zbb(0)->Left());
    zbb(1)->setLeft((w - zbb(1)->Width()) / 2);
}

// Rows 101-199 go to the received grid, 201-299 to the produced one.
void VfuCard::caricaRighe()
{
    if (dbClass->listRsOpen(QStringLiteral("SELECT codNumb, codAlfa, codDesc FROM Codici WHERE (codType = ?) "
                                           "ORDER BY codNumb"),
                            {m_kind.codType})) {
        db::Recordset &rs = dbClass->listRs;
        for (; !rs.eof(); rs.moveNext()) {
            const int numb = rs.value(QStringLiteral("codNumb")).toInt();
            // Codes that are multiples of 100 or outside 101-299 are skipped; numb / 100 - 1 sends
            // 150 to grid 0 and 250 to grid 1. Each row gets the code and description, followed by
            // 0 and 1.
            if (numb % 100 == 0 || numb < 101 || numb > 299)
                continue;
            zbg(numb / 100 - 1)->addRow(0, {rs.value(QStringLiteral("codAlfa")), rs.value(QStringLiteral("codDesc")),
                                            0, 1});
        }
    }
    // Closed whether or not the open succeeded.
    dbClass->listRs.close();
}

// The card of this type, if stored: its boxes, production-year rows and code rows.
void VfuCard::caricaScheda()
{
    // Cleared first, so a card with no stored row has id 0 and no loaded rows.
    m_idScheda = 0;
    m_caricate.clear();
    // Only the first row by vfuID is shown; m_rs stays open for the save to write through.
    m_rs = dbClass->quvRs(QStringLiteral("SELECT * FROM SezVfu WHERE (saID = ? AND vfuTipo = ?) ORDER BY vfuID"),
                          db::LockType::Optimistic, {quvClass->Sa1ID, m_kind.vfuTipo});
    // After an error the card stays empty, with the buttons that need a stored row left as they
    // were.
    if (!m_rs->isOpen())
        showError(m_kind.caption, m_rs->lastError());
    if (m_rs->isOpen() && !m_rs->eof()) {
        m_idScheda = m_rs->value(QStringLiteral("vfuID")).toLongLong();
        for (int i = 0; i < m_kind.boxes; ++i) {
            zbt(i)->setValue(numberOf(m_rs->value(zbt(i)->Field())));
            kgt(i)->setValue(m_rs->value(kgt(i)->Field()));
        }
        if (m_kind.productionYearRows && zbg(0)->Rows() >= 3) {
            zbg(0)->setTextMatrix(2, ColQta, numberOf(m_rs->value(QStringLiteral("qtaPre80"))));
            zbg(0)->setTextMatrix(2, ColUmi, m_rs->value(QStringLiteral("umiPre80")));
            zbg(0)->setTextMatrix(3, ColQta, numberOf(m_rs->value(QStringLiteral("qtaPost80"))));
            zbg(0)->setTextMatrix(3, ColUmi, m_rs->value(QStringLiteral("umiPost80")));
        }
        // Read as stored, for the save to compare with.
        db::Recordset rs;
        // Quantities of stored rows go into the grid rows of their code, and each one is recorded
        // by rvID with its grid, row and stored qta and Umi.
        rs.open(dbClass->quvCnn, QStringLiteral("SELECT * FROM RecVfu WHERE (vfuID = ?) ORDER BY Posizione, rifCod"),
                {m_idScheda}, db::LockType::Optimistic);
        for (; rs.isOpen() && !rs.eof(); rs.moveNext()) {
            const int pos = rs.value(QStringLiteral("Posizione")).toInt();
            // Rows of any other Posizione are neither shown nor recorded.
            if (pos != 1 && pos != 2)
                continue;
            const int row = rigaDelCodice(pos - 1, rs.value(QStringLiteral("rifCod")).toString());
            // 0 means an empty code, a code off the list, or an AUT production-year row.
            if (row == 0)
                continue;
            zbg(pos - 1)->setTextMatrix(row, ColQta, numberOf(rs.value(QStringLiteral("qta"))));
            zbg(pos - 1)->setTextMatrix(row, ColUmi, rs.value(QStringLiteral("Umi")));
            m_caricate.insert(rs.value(QStringLiteral("rvID")).toLongLong(), rigaLetta(rs, pos - 1, row));
        }
        // Module and delete buttons need a stored card, because apriModulo hands on m_idScheda.
        enableSaved(true);
    }
    // Runs with or without a stored row, so the snapshot always matches what is shown.
    ricordaRighe();
}

void VfuCard::ricordaRighe()
{
    for (int g = 0; g < 2; ++g) {
        m_shown[g].clear();
        FlexGrid *fg = zbg(g)->hfg();
        for (int r = 1; r <= zbg(g)->Rows(); ++r)
            m_shown[g].append({fg->TextMatrix(r, ColQta), fg->TextMatrix(r, ColUmi)});
    }
}

bool VfuCard::rigaInvariata(int grid, int row) const
{
    const FlexGrid *fg = zbg(grid)->hfg();
    // A row past the snapshot counts as changed.
    return row - 1 < m_shown[grid].size()
        && m_shown[grid].at(row - 1) == qMakePair(fg->TextMatrix(row, ColQta), fg->TextMatrix(row, ColUmi));
}

bool VfuCard::rigaSpeciale(int grid, int row) const
{
    // For AUT, rows 2 and 3 of the received grid are SezVfu columns, not RecVfu rows.
    return m_kind.productionYearRows && grid == 0 && (row == 2 || row == 3);
}

// The first row of the grid whose code is `code`; 0 when none. An empty code matches
// nothing, nor do AUT's production-year rows.
int VfuCard::rigaDelCodice(int grid, const QString &code) const
{
    if (code.isEmpty())
        return 0;
    for (int r = 1; r <= zbg(grid)->Rows(); ++r)
        if (!rigaSpeciale(grid, r) && zbg(grid)->TextMatrix(r, ColCodice).toString() == code)
            return r;
    return 0;
}

void VfuCard::enableSaved(bool on)
{
    for (int i = 3; i <= 6; ++i)
        zbb(i)->setEnabled(on);
    zbb(1)->setEnabled(on);
}

void VfuCard::eliminaScheda()
{
    if (!confermaElimina(m_kind.caption + QStringLiteral(" e relativi moduli")))
        return;
    // The database's relations take the waste rows, the modules and their rows along.
    if (!m_rs->deleteRecord()) {
        showError(m_kind.caption, m_rs->lastError());
        return;
    }
    zbb(0)->setEnabled(false);
    if (FormWindow *frame = FormWindow::find(this))
        frame->unload();
}

bool VfuCard::collapsed() const
{
    // False while m_consegna is not yet created.
    return m_consegna && m_consegna->ridotta();
}

// The module forms open through the table of docked forms, under the codes 21-24.
void VfuCard::apriModulo(int index)
{
    // Button 3 maps to code 21, 4 to 22, 5 to 23, any other index to 24; these are the codes
    // registered in VfuForms.cpp.
    const int code = index == 3 ? 21 : index == 4 ? 22 : index == 5 ? 23 : 24;
    m_consegna->apri(code, m_idScheda, m_kind.codType, code);
}

void VfuCard::resume()
{
    m_consegna->ripristina();
}
