#pragma once

#include "controls/ListView/ListView.h"

#include <QStringList>
#include <QTest>
#include <QTreeWidget>

namespace listrows {

// A click on list row `index`; the caller lets the events it posts run.
inline void click(ListView *lv, int index)
{
    QTreeWidget *view = lv->view();
    QTreeWidgetItem *item = lv->item(index);
    view->scrollToItem(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
}

// The shown texts of a list row, in the order of the columns on screen.
inline QStringList texts(ListView *lv, int index)
{
    QStringList out;
    for (int pos = 0; pos < lv->columnCount(); ++pos)
        out << ListView::text(lv->item(index), lv->columnAt(pos));
    return out;
}

} // namespace listrows
