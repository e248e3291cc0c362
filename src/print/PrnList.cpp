/*
 * A dialog that prints the list of declarations for the chamber of commerce of the province chosen
 * in the combo. avviaStampaElenco looks up the province's chamber through dbClass's shared listRs.
 * When the chamber belongs to another province, it warns the user and, if confirmed, prints that
 * chamber's list. listRs is closed on each path before printing or returning.
 */
#include "print/PrnList.h"

#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebCombo/zebCombo.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/WindowFlags.h"
#include "print/PrintMod.h"

namespace {

// A province with the name of its chamber's province.
const QString QueryCamera = QStringLiteral(
    "SELECT Province.prvIstat, Province.prvCCIAA, Province_1.prvDesc "
    "FROM Province INNER JOIN Province AS Province_1 ON Province.prvCCIAA = Province_1.prvIstat "
    "WHERE (Province.prvIstat = ?)");

// Its municipalities Budoni and San Teodoro go to another chamber.
constexpr int OlbiaTempio = 104;

} // namespace

PrnList::PrnList(QWidget *parent)
    : QDialog(parent, ui::fixedDialogFlags(true))
{
    formAttivo = FormId::PrnList;
    m_host.load(QStringLiteral(":/forms/prnList.form"));
    setFixedSize(size());
    ui::keepOnScreen(this);
    connect(zbc(), &Control::Validate, this, [this](bool &cancel) {
        bool modificato = false;
        // Validation is cancelled whenever Match returns false.
        if (!zbc()->Match(modificato))
            cancel = true;
    });
    connect(zbb(0), &zebButton::Click, this, &PrnList::avviaStampaElenco);
    connect(zbb(1), &zebButton::Click, this, [this] { close(); });
    zbc()->Refresh();
}

PrnList::~PrnList() = default;

zebCombo *PrnList::zbc() const
{
    return m_host.control<zebCombo>(QStringLiteral("zbc"));
}

zebButton *PrnList::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

void PrnList::avviaStampaElenco()
{
    int codice = zbc()->Value().toInt();
    // A value of 0 or less skips the chamber check and goes unchanged to stampaElenco, where 0
    // lists every chamber.
    if (codice > 0) {
        // QueryCamera joins Province to itself with inner joins, so no row comes back when the
        // province or its chamber's province is missing; that case is reported here.
        const bool trovata = dbClass->listRsOpen(QueryCamera, {codice});
        if (!trovata) {
            dbClass->listRs.close();
            showMessage(QStringLiteral("Attenzione, la CCIAA di competenza per ") + zbc()->Text()
                            + QStringLiteral(" non è presente in archivio!"),
                        ui::MbOk | ui::MbIconError);
            return;
        }
        const int camera = dbClass->listRs.value(QStringLiteral("prvCCIAA")).toInt();
        // A prvCCIAA different from the province's own prvIstat means another province's chamber;
        // on Yes, codice becomes that chamber, so the list covers the whole chamber and not only
        // the chosen province.
        if (camera != dbClass->listRs.value(QStringLiteral("prvIstat")).toInt()) {
            QString domanda = QStringLiteral("Attenzione, la CCIAA di competenza per ") + zbc()->Text()
                + QStringLiteral(" è: ") + dbClass->listRs.value(QStringLiteral("prvDesc")).toString();
            if (codice == OlbiaTempio)
                domanda += QStringLiteral("\n(ad eccezione di Budoni e San Teodoro per i quali la CCIAA di "
                                          "competenza è NUORO)");
            domanda += QStringLiteral("\nproseguo con la stampa?");
            if (showMessage(domanda, ui::MbYesNo | ui::MbIconInformation) != ui::IdYes) {
                dbClass->listRs.close();
                return;
            }
            codice = camera;
        }
        dbClass->listRs.close();
    }
    PrintMod::stampaElenco(codice);
}
