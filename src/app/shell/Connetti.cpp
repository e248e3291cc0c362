/*
 * A dialog that collects the current database file and the previous year's folder in two text
 * fields, then hands them to its Linker when the user confirms. The constructor loads the form
 * definition and fills the fields from the database already known or from a default name. It also
 * wires every button to zbbClick by index. done puts back the active form and the hourglass state
 * saved by the constructor.
 */
#include "app/shell/Connetti.h"

#include "app/core/DbClass.h"
#include "app/core/FormSwitch.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/Pictures.h"
#include "app/core/QuvClass.h"
#include "controls/zebButton/zebButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/WindowFlags.h"

#include <QFileInfo>

Connetti::Connetti(QWidget *parent)
    : QDialog(parent, ui::fixedDialogFlags(true))
{
    // formAttivo names this dialog while it is open; done sets it back to Logo.
    formAttivo = FormId::Connetti;
    m_host.load(QStringLiteral(":/forms/Connetti.form"));
    setFixedSize(size());
    ui::keepOnScreen(this);
    zbb(4)->setPicture(Picture::fromPixmap(pictures::unlink16()));
    zbb(0)->setPicture(Picture::fromPixmap(pictures::folder32()));
    zbb(1)->setPicture(Picture::fromPixmap(pictures::folder32()));
    auto *frame = m_host.control<zebLabel>(QStringLiteral("zbl"), 1);
    // The frame caption carries "xxxx" in the form definition, and it is replaced by the
    // processing year.
    frame->setCaption(frame->Caption().replace(QLatin1String("xxxx"), QString::number(quvClass->AnnoElaborazione())));
    if (!dbClass->quvDbFilename.isEmpty()) {
        zbt(0)->setValue(dbClass->quvDbFilename);
        zbt(1)->setValue(dbClass->oldDbPath);
    } else {
        // With no database known yet, the field proposes Quv plus the processing year in the
        // program folder, e.g. "Quv2013.mdb". The old-folder field stays empty.
        zbt(0)->setValue(quvClass->Path() + QStringLiteral("Quv%1.mdb").arg(quvClass->AnnoElaborazione()));
    }
    for (zebButton *b : m_host.array<zebButton>(QStringLiteral("zbb")))
        connect(b, &zebButton::Click, this, [this, i = b->index()] { zbbClick(i); });
    // The previous hourglass state is kept so that done can restore it, whichever way the dialog
    // closes.
    m_wasBusy = setHourglass(false);
}

zebText *Connetti::zbt(int i) const
{
    return m_host.control<zebText>(QStringLiteral("zbt"), i);
}

zebButton *Connetti::zbb(int i) const
{
    return m_host.control<zebButton>(QStringLiteral("zbb"), i);
}

Connetti::~Connetti() = default;

void Connetti::done(int result)
{
    formAttivo = FormId::Logo;
    setHourglass(m_wasBusy);
    QDialog::done(result);
}

void Connetti::zbbClick(int index)
{
    switch (index) {
    case 0:
        sfogliaDatabase();
        break;
    case 1:
        sfogliaCartella();
        break;
    case 2:
        // The dialog closes only when linking succeeds; otherwise it stays open for another
        // choice.
        if (m_linker.collega(zbt(0)->Text(), zbt(1)->Text()))
            accept();
        break;
    case 4:
        if (!zbt(1)->Text().isEmpty())
            zbt(1)->setValue(QString());
        break;
    // Any other button index closes the dialog with reject.
    default:
        reject();
        break;
    }
}

void Connetti::sfogliaDatabase()
{
    const QString name = QStringLiteral("Quv%1.mdb").arg(quvClass->AnnoElaborazione());
    const QString chosen = ui::openFileName(
        this, windowTitle(), zbt(0)->Text(),
        {QStringLiteral("Database QUV anno corrente (%1)").arg(name),
         QStringLiteral("Tutti i database QUV (*.mdb *.MDB)"), QStringLiteral("Tutti i files (*)")});
    // An empty result means the user cancelled, so the field keeps its text.
    if (!chosen.isEmpty())
        zbt(0)->setValue(chosen);
}

void Connetti::sfogliaCartella()
{
    const QString chosen = ui::folderName(this, QStringLiteral("Seleziona cartella"), zbt(1)->Text());
    if (!chosen.isEmpty())
        zbt(1)->setValue(chosen);
}
