/*
 * Swallows Escape, Enter and Return so only its buttons close the dialog, and centres it on its
 * parent's window at each show.
 */
#include "app/core/FixedDialog.h"

#include <QKeyEvent>

FixedDialog::FixedDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

void FixedDialog::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        e->accept();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void FixedDialog::showEvent(QShowEvent *e)
{
    // A dialog without a parent keeps the place Qt gives it.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr) {
        QRect r = frameGeometry();
        r.moveCenter(owner->frameGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(e);
}
