/*
 * Carries out the dialog's key, placement and close rules. Enter and Return are swallowed, and
 * Escape is too unless escapeCloses() is true. On show, the dialog is centred on its owner's
 * window or on the screen's available area, then fitted on screen. After setOnlyButtonsClose(),
 * reject() and close requests pass only while closeByButton() holds m_closing raised.
 */
#include "controls/form/FixedDialog.h"

#include "platform/ui/ScreenFit.h"
#include "platform/ui/WindowFlags.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

FixedDialog::FixedDialog(QWidget *parent, bool closeBox, Centre centre)
    : QDialog(parent, ui::fixedDialogFlags(closeBox)), m_centre(centre)
{
}

void FixedDialog::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        if (escapeCloses())
            break;
        // Escape without escapeCloses() is swallowed like Enter, so QDialog never turns it into
        // reject().
        [[fallthrough]];
    case Qt::Key_Enter:
    case Qt::Key_Return:
        e->accept();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

void FixedDialog::showEvent(QShowEvent *e)
{
    QRect area;
    if (m_centre == Centre::Screen) {
        if (QScreen *s = screen())
            area = s->availableGeometry();
    } else if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr) {
        area = owner->frameGeometry();
    }
    if (area.isValid()) {
        QRect r = frameGeometry();
        r.moveCenter(area.center());
        move(r.topLeft());
    }
    ui::fitOnScreen(this);
    QDialog::showEvent(e);
}

void FixedDialog::reject()
{
    if (!m_onlyButtonsClose || m_closing)
        QDialog::reject();
}

void FixedDialog::closeByButton()
{
    // Raised only for the length of done(), so the reject() and closeEvent() it triggers let this
    // one close through.
    m_closing = true;
    done(QDialog::Rejected);
    m_closing = false;
}

void FixedDialog::closeEvent(QCloseEvent *e)
{
    if (m_onlyButtonsClose && !m_closing)
        e->ignore();
    else
        QDialog::closeEvent(e);
}
