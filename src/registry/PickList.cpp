/*
 * Runs the common life of a modal pick list. The constructor loads the form and creates the frame,
 * whose selection sets the result through select() and accepts, and whose "Chiudi" rejects. load()
 * opens the frame, fills the rows and preselects one. done() stores the find text on every close.
 */
#include "registry/PickList.h"

#include "app/core/Messages.h"
#include "controls/ListView/ListView.h"
#include "registry/PickFrame.h"

#include <QKeyEvent>

#include <map>

namespace {

// The frame keeps a pointer to its list's text: a map whose values stay in place.
QString *keptText(const QString &form)
{
    // One entry per form path, created empty on first use. Inserting into a std::map never moves
    // existing values, so the pointers handed out earlier stay valid.
    static std::map<QString, QString> texts;
    return &texts[form];
}

} // namespace

PickList::PickList(QWidget *parent, const QString &form, int searchColumn)
    : FixedDialog(parent, true)
{
    m_host.load(form);
    setFixedSize(size());
    // The frame is parented to m_host, which owns it.
    m_frame = new PickFrame(m_host, searchColumn, keptText(form));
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
    // fill() runs after open(), so the kept find text and the icons are already in place.
    m_frame->filled(fill());
    setHourglass(wasBusy);
}

void PickList::done(int result)
{
    // The find text is stored before the base class ends the dialog, whether it was accepted or
    // rejected.
    m_frame->closing();
    QDialog::done(result);
}


void PickList::showEvent(QShowEvent *e)
{
    FixedDialog::showEvent(e);
    m_frame->lv()->ensureVisible(m_frame->lv()->selectedItem());
}
