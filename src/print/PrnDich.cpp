/*
 * A dialog that picks one declaration and the sections of it to print, keeping its choices in the
 * file-level g_scelte so they last between openings. The constructor ticks the check boxes from
 * sezioniScelte and loads the current declaration. caricaDichiarazione fills the six fields and
 * enables "Stampa" only for a declaration it found. leggiSezioni writes the ticks back before each
 * print and on every close.
 */
#include "print/PrnDich.h"

#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/ModalClass.h"
#include "app/core/QuvClass.h"
#include "controls/CheckBox/CheckBox.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/WindowFlags.h"
#include "print/PrintMod.h"

namespace {

PrnDichScelte g_scelte;

// The declaration with its municipality and province; no row when either is missing.
const QString QueryDichiarazione = QStringLiteral(
    "SELECT SezAnag.saID, SezAnag.CodFisc, SezAnag.RagSoc, Comuni.comDesc, Province.prvSigla, SezAnag.Via, "
    "SezAnag.Civico, SezAnag.Cap "
    "FROM (SezAnag INNER JOIN Comuni ON (SezAnag.comIstat = Comuni.comIstat) "
    "AND (SezAnag.prvIstat = Comuni.prvIstat)) INNER JOIN Province ON SezAnag.prvIstat = Province.prvIstat "
    "WHERE (SezAnag.saID = ?)");

// zbt(0) to zbt(5).
const char *const Campi[] = {"RagSoc", "comDesc", "prvSigla", "Via", "Civico", "Cap"};

} // namespace

PrnDichScelte &prnDichScelte()
{
    return g_scelte;
}

void resetPrnDichScelte()
{
    g_scelte = PrnDichScelte();
}

PrnDich::PrnDich(QWidget *parent)
    : QDialog(parent, ui::fixedDialogFlags(true))
{
    formAttivo = FormId::PrnDich;
    m_host.load(QStringLiteral(":/forms/prnDich.form"));
    // The fixed size is taken after load, so it is the size the form file gives the dialog.
    setFixedSize(size());
    ui::keepOnScreen(this);
    for (int i : {3, 4})
        zbb(i)->setCursor(Qt::PointingHandCursor);
    // Each button's index is captured when it is connected, so the single zbbClick slot can tell
    // the buttons apart.
    for (zebButton *b : m_host.array<zebButton>(QStringLiteral("zbb")))
        connect(b, &zebButton::Click, this, [this, i = b->index()] { zbbClick(i); });

    // A flags text shorter than Sezioni leaves the remaining boxes unticked, because mid past the
    // end yields an empty text.
    for (int i = 0; i < Sezioni; ++i)
        chk(i)->setValue(g_scelte.sezioniScelte.mid(i, 1) == QLatin1String("1") ? 1 : 0);
    if (quvClass && quvClass->Sa1ID > 0)
        caricaDichiarazione(quvClass->Sa1ID);
}

PrnDich::~PrnDich() = default;

zebText *PrnDich::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *PrnDich::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

CheckBox *PrnDich::chk(int i) const
{
    return m_host.control<CheckBox>(QStringLiteral("chk"), i);
}

void PrnDich::caricaDichiarazione(int saID)
{
    auto rs = dbClass->quvRs(QueryDichiarazione, db::LockType::ReadOnly, {saID});
    const bool trovata = rs->isOpen() && !rs->eof();
    if (trovata) {
        // The saID is kept only when the row exists; on a miss the previous saIDScelto stays while
        // the tax code is cleared and "Stampa" is disabled.
        g_scelte.saIDScelto = saID;
        g_scelte.codFiscScelto = rs->value(QStringLiteral("CodFisc")).toString();
    } else {
        g_scelte.codFiscScelto.clear();
    }
    for (int i = 0; i < 6; ++i)
        zbt(i)->setValue(trovata ? rs->value(QLatin1String(Campi[i])) : QVariant());
    zbb(1)->setEnabled(trovata);
}

void PrnDich::leggiSezioni()
{
    QString sezioni;
    // One '1' or '0' per box in order; for example, with the first and third of nine boxes ticked
    // the result is "101000000".
    for (int i = 0; i < Sezioni; ++i)
        sezioni += chk(i)->Value() != 0 ? QLatin1Char('1') : QLatin1Char('0');
    g_scelte.sezioniScelte = sezioni;
}

void PrnDich::done(int result)
{
    leggiSezioni();
    QDialog::done(result);
}

void PrnDich::selezionaTutte(bool ticked)
{
    for (int i = 0; i < Sezioni; ++i)
        chk(i)->setValue(ticked ? 1 : 0);
}

void PrnDich::zbbClick(int index)
{
    switch (index) {
    case 0:
        // The list opens on the declaration shown; a new one is loaded from the list's Key only
        // when the list returns true.
        if (modalClass->showDichiarazioni(g_scelte.saIDScelto, QString()))
            caricaDichiarazione(modalClass->Key.toInt());
        break;
    case 1:
        // Read first, so boxes ticked or cleared since the dialog opened reach the print.
        leggiSezioni();
        PrintMod::stampaDichiarazione(g_scelte.saIDScelto, g_scelte.codFiscScelto, g_scelte.sezioniScelte);
        break;
    case 2:
        close();
        break;
    case 3:
        selezionaTutte(true);
        break;
    case 4:
        selezionaTutte(false);
        break;
    }
}
