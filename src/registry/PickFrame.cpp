/*
 * Wires the controls of a pick-list form to one selection path. "Seleziona" and the single-shot
 * 200 ms timer started by a double-click both reach choose(), which calls onSelect with the
 * selected row. "Chiudi" calls onClose. The owning list must set both handlers and call open(),
 * filled() and closing() around its own life.
 */
#include "registry/PickFrame.h"

#include "app/core/Pictures.h"
#include "controls/Label/Label.h"
#include "controls/ListView/ListView.h"
#include "controls/fndBar/fndBar.h"
#include "controls/form/FormHost.h"
#include "controls/tbButton/tbButton.h"

#include <QTimer>
#include <QTreeWidget>

// Parented to the host, so it is destroyed with the form.
PickFrame::PickFrame(FormHost &host, int searchColumn, QString *keptText)
    : QObject(&host), m_host(host), m_searchColumn(searchColumn), m_keptText(keptText), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &PickFrame::choose);
    connect(tbb(0), &tbButton::Click, this, &PickFrame::choose);
    connect(tbb(1), &tbButton::Click, this, [this] {
        if (onClose)
            onClose();
    });
    // Keyboard mode is passed through to the find bar search on the configured column.
    connect(fb(), &fndBar::FindClick, this, [this](int &mode) { findClick(mode); });
    connect(lv(), &ListView::DblClick, this, &PickFrame::doubleClick);
}

ListView *PickFrame::lv() const
{
    return m_host.control<ListView>(QStringLiteral("lv"));
}

tbButton *PickFrame::tbb(int index) const
{
    return m_host.control<tbButton>(QStringLiteral("tbb"), index);
}

fndBar *PickFrame::fb() const
{
    return m_host.control<fndBar>(QStringLiteral("fb"));
}

Label *PickFrame::Label1() const
{
    return m_host.control<Label>(QStringLiteral("Label1"));
}

void PickFrame::open()
{
    if (m_keptText)
        fb()->setText(*m_keptText);
    tbb(0)->setPicture(Picture::fromPixmap(pictures::img16(9)));
    tbb(1)->setPicture(Picture::fromPixmap(pictures::img16(2)));
}

void PickFrame::filled(QTreeWidgetItem *preselected)
{
    ListView *list = lv();
    if (list->count() == 0) {
        tbb(0)->setEnabled(false);
        return;
    }
    list->setSelectedItem(preselected ? preselected : list->item(0));
    list->ensureVisible(list->selectedItem());
}

void PickFrame::closing()
{
    // Stopping the timer keeps a pending double-click from selecting after the close has begun.
    m_timer->stop();
    if (m_keptText)
        *m_keptText = fb()->Text();
}

void PickFrame::choose()
{
    // Stopping first means a click on "Seleziona" while the timer is pending selects only once.
    m_timer->stop();
    QTreeWidgetItem *row = lv()->selectedItem();
    // A click below the rows leaves none selected: nothing to choose.
    if (!row || !onSelect)
        return;
    onSelect(row);
}

void PickFrame::doubleClick()
{
    // A second double-click within 200 ms restarts the timer, so only one selection follows.
    if (tbb(0)->Enabled())
        m_timer->start();
}

void PickFrame::findClick(int mode)
{
    fb()->findListView(lv()->view(), m_searchColumn, mode);
}
