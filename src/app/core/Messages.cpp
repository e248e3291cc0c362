/*
 * Shows the program's message boxes through the ui layer, titled with the program caption, and
 * installs them as notice handlers during static initialisation.
 */
#include "app/core/Messages.h"

#include "app/core/Notices.h"
#include "app/core/QuvClass.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

namespace {

QString caption()
{
    // Before quvClass exists a fixed caption is used.
    return quvClass ? quvClass->Caption() : QStringLiteral("Quv 2013");
}

} // namespace

bool setHourglass(bool on)
{
    return ui::setBusyPointer(on);
}

bool msgInfo(const QString &text)
{
    showMessage(text, ui::MbOk | ui::MbIconInformation);
    return true;
}

int showMessage(const QString &prompt, int style)
{
    // A QPointer becomes null if the control is deleted while the box is open, so focus is only
    // restored to a living, enabled, visible control.
    QPointer<QWidget> hadFocus = QApplication::focusWidget();
    const int result = ui::messageBox(prompt, style, caption());
    if (hadFocus && hadFocus->isEnabled() && hadFocus->isVisible()) {
        if (QWidget *w = hadFocus->window())
            w->activateWindow();
        hadFocus->setFocus(Qt::OtherFocusReason);
    }
    return result;
}

void mostraDocumento(const QString &path)
{
    const QString full = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    // The full path is computed beforehand; the callback acts only when opening failed.
    ui::openDocument(path, [full](bool opened) {
        if (!opened)
            showMessage(QStringLiteral("Nessuna applicazione ha potuto aprire il documento.\n"
                                       "Il documento si trova in:\n") + full,
                        ui::MbOk | ui::MbIconWarning);
    });
}

QString errorTitle(const QString &context, qint64 number)
{
    // Cast to 32 bits so a negative number shows in two's complement: -1 gives FFFFFFFF.
    const QString hex = QString::number(quint32(number), 16).toUpper();
    if (context.isEmpty())
        return QStringLiteral("Errore codice: ") + hex;
    return context + QStringLiteral(" (") + hex + QLatin1Char(')');
}

bool showError(const QString &context, const ErrorInfo &error)
{
    ui::beep();
    const QString text =
        error.source.isEmpty() ? error.description : error.description + QLatin1Char('\n') + error.source;
    ui::messageBox(text, ui::MbOk | ui::MbIconError, errorTitle(context, error.number));
    return false;
}

// What the parts without widgets hand up is shown here. The core's CMakeLists.txt
// names this symbol to the linker, so every program linking the core has it.
extern "C" const bool quvCoreNotices;
// The comma expression installs the handlers while the constant is initialised, then gives true.
const bool quvCoreNotices =
    (notice::install({&showError, &showMessage, &ui::messageBox, &mostraDocumento}), true);
