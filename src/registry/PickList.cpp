#include "registry/PickList.h"

#include "app/core/Messages.h"
#include "controls/ListView/ListView.h"
#include "registry/PickFrame.h"

#include <QKeyEvent>

PickList::PickList(QWidget *parent, const QString &form, int searchColumn, QString *keptText)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    m_host.load(form);
    setFixedSize(size());
    m_frame = new PickFrame(m_host, searchColumn, keptText);
    m_frame->onSelect = [this](QTreeWidgetItem *row) {
        select(row);
        accept();
    };
    m_frame->onClose = [this] { reject(); };
}

PickList::~PickList() = default;

void PickList::load()
{
    const bool wasBusy = setHourglass(true);
    m_frame->open();
    m_frame->filled(fill());
    setHourglass(wasBusy);
}

void PickList::done(int result)
{
    m_frame->closing();
    QDialog::done(result);
}

void PickList::keyPressEvent(QKeyEvent *e)
{
    // No key of the dialog's own: Escape and Enter leave the list open.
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

void PickList::showEvent(QShowEvent *e)
{
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr) {
        QRect r = frameGeometry();
        r.moveCenter(owner->frameGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(e);
    m_frame->lv()->ensureVisible(m_frame->lv()->selectedItem());
}
