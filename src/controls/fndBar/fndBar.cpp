/*
 * Puts a zebText between four toolbar buttons. A click only raises FindClick; the form then calls
 * findListView or findTreeView, and both go through selectFound. selectFound steps through the
 * tree widget's model with Walk, picks a target with findTarget, then expands the target's
 * ancestors, makes it current and moves the focus to the view. The box's typed text is committed
 * both on Validate and on a real focus-out caught by the event filter. Font, ForeColor and the
 * text settings live in the box and are only forwarded by the bar.
 */
#include "controls/fndBar/fndBar.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/FocusArbiter.h"

#include <QEvent>
#include <QTreeWidget>

#include <functional>

QUV_REGISTER_CONTROL(fndBar)

namespace {

// Steps through the rows of a list, or the nodes of a tree in order (each node
// before its children), from one row to the next: no list of every row is built.
struct Walk
{
    const QAbstractItemModel *model;

    QModelIndex first() const { return model->index(0, 0); }
    // The last node in order is the deepest last descendant of the last top row. On an empty model
    // the index of row -1 is invalid and is returned as it is.
    QModelIndex last() const { return deepestLast(model->index(model->rowCount() - 1, 0)); }
    QModelIndex next(const QModelIndex &i) const
    {
        // A node's first child comes next; without children, the next sibling of the node or of
        // its nearest ancestor that has one. For A(A1, A2), B: next(A2) climbs to A and returns B.
        if (model->rowCount(i) > 0)
            return model->index(0, 0, i);
        for (QModelIndex up = i; up.isValid(); up = up.parent())
            if (const QModelIndex s = up.siblingAtRow(up.row() + 1); s.isValid())
                return s;
        return {};
    }
    QModelIndex previous(const QModelIndex &i) const
    {
        // Mirrors next: for a node with an earlier sibling, the deepest last descendant of that
        // sibling; for a first child, its parent. So previous(B) is A2, and previous of the first
        // top row is invalid.
        return i.row() > 0 ? deepestLast(i.siblingAtRow(i.row() - 1)) : i.parent();
    }

private:
    QModelIndex deepestLast(QModelIndex i) const
    {
        while (i.isValid() && model->rowCount(i) > 0)
            i = model->index(model->rowCount(i) - 1, 0, i);
        return i;
    }
};

// The target of a search from `cur` (invalid for none), or an invalid index for a
// miss; `matches` tells whether a row holds the search text.
QModelIndex findTarget(const Walk &w, const QModelIndex &cur, bool empty, int mode,
                       const std::function<bool(const QModelIndex &)> &matches)
{
    // Both flags are false when nothing is current.
    const bool isFirst = cur.isValid() && !w.previous(cur).isValid();
    const bool isLast = cur.isValid() && !w.next(cur).isValid();
    // With no text, the call only moves. Mode 0 goes to the first node, but only when a node other
    // than the first is current. Mode 1 steps back one node. Mode 2 steps forward, or goes to the
    // first node when nothing is current. Mode 3 goes to the last node unless the last is already
    // current. An invalid result means no move.
    if (empty) {
        switch (mode) {
        case 0: return cur.isValid() && !isFirst ? w.first() : QModelIndex();
        case 1: return cur.isValid() ? w.previous(cur) : QModelIndex();
        case 2: return cur.isValid() ? w.next(cur) : w.first();
        default: return isLast ? QModelIndex() : w.last();
        }
    }
    // With text, the scan starts at an end for modes 0 and 3, and one node away from cur for modes
    // 1 and 2. It stops at the ends, so the search never wraps around.
    QModelIndex from;
    bool forward = true;
    switch (mode) {
    case 0: from = w.first(); break;
    case 1:
        if (!cur.isValid() || isFirst)
            return {};
        from = w.previous(cur), forward = false;
        break;
    case 2:
        if (isLast)
            return {};
        from = cur.isValid() ? w.next(cur) : w.first();
        break;
    default: from = w.last(), forward = false; break;
    }
    for (QModelIndex i = from; i.isValid(); i = forward ? w.next(i) : w.previous(i))
        if (matches(i))
            return i;
    return {};
}

bool selectFound(QTreeWidget *view, int column, const QString &searchText, int mode)
{
    const Walk w{view->model()};
    // A model with fewer than two nodes returns false, since there is nowhere to move; a single
    // row that has children still counts.
    if (!w.next(w.first()).isValid())
        return false;
    // Surrounding spaces are dropped, so a text made only of spaces counts as empty and just
    // moves.
    const QString s = searchText.trimmed();
    const QModelIndex cur = view->currentItem() ? view->indexFromItem(view->currentItem()) : QModelIndex();
    const QModelIndex target = findTarget(w, cur, s.isEmpty(), mode, [&](const QModelIndex &i) {
        // A substring match in the given column without regard to case: "ros" matches "Rossi".
        return view->itemFromIndex(i)->text(column).contains(s, Qt::CaseInsensitive);
    });
    if (!target.isValid())
        return false;
    QTreeWidgetItem *item = view->itemFromIndex(target);
    // Expands every ancestor so that a nested match is visible before it becomes current.
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    view->setCurrentItem(item);
    view->scrollToItem(item);
    // Through the arbiter, so the search box commits its text before it loses the focus.
    if (!view->hasFocus())
        ui::FocusArbiter::instance().setFocus(view);
    return true;
}

} // namespace

fndBar::fndBar(QWidget *parent)
    : ButtonBar(parent), m_box(new zebText(this))
{
    m_box->setObjectName(QStringLiteral("txt"));
    // Called first so that the settings below replace its defaults.
    m_box->initProperties();
    m_box->setAppearance(3);
    m_box->setBackColor(OleColor(0x00FFFFFFu));
    m_box->setForeColor(OleColor(0));
    m_box->setBackStyle(0);
    // The size is given in twips: 1125 by 375, which is 75 by 25 pixels at 15 twips a pixel.
    m_box->Move(0, 0, 375 * 3, 375);
    setMiddle(m_box);
    static const char *const tips[] = {"Cerca la prima ricorrenza", "Cerca la ricorrenza precedente",
                                       "Cerca la ricorrenza successiva", "Cerca l'ultima ricorrenza"};
    for (int i = 0; i < 4; ++i)
        tbn(i)->setToolTipText(QString::fromUtf8(tips[i]));
    // The focus never stays in the search box.
    connect(m_box, &Control::Validate, this, [this](bool &) { commitText(); });
    // The lists and buttons next to the bar ask for no validation: the typed text is
    // committed however the focus leaves, so that the box keeps showing it.
    m_box->focusProxy()->installEventFilter(this);
}

void fndBar::commitText()
{
    bool changed = false;
    m_box->Match(changed);
}

bool fndBar::eventFilter(QObject *watched, QEvent *event)
{
    // Before the box shows its value on focus exit; not when the focus only went to
    // another window (the box then keeps its edit text).
    if (event->type() == QEvent::FocusOut && watched == m_box->focusProxy()
        && m_box->window()->focusWidget() != watched)
        commitText();
    return ButtonBar::eventFilter(watched, event);
}

int fndBar::rowHeight() const
{
    return tbn(0)->Height();
}

void fndBar::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    setButtonsBackColor(c);
    // BackStyle 0 makes the unfocused box show the new colour, which it finds through this bar's
    // contentBackColor.
    m_box->setBackStyle(0);
    update();
}

void fndBar::setEnabled(bool on)
{
    m_enabled = on;
    propertyChanged(QStringLiteral("Enabled"));
    // In the design tool only the stored flag changes. The bar itself is never disabled here, only
    // its buttons and box.
    if (!userMode())
        return;
    for (int i = 0; i < 4; ++i)
        tbn(i)->setEnabled(on);
    m_box->setEnabled(on);
}

OleColor fndBar::ForeColor() const { return m_box->ForeColor(); }
FontSpec fndBar::Font() const { return m_box->Font(); }
int fndBar::TextAppearance() const { return m_box->Appearance(); }
OleColor fndBar::TextBackColor() const { return m_box->BackColor(); }
QString fndBar::Text() const { return m_box->Text(); }

void fndBar::setForeColor(OleColor c)
{
    propertyChanged(QStringLiteral("ForeColor"));
    m_box->setForeColor(c);
}

void fndBar::setFont(const FontSpec &font)
{
    propertyChanged(QStringLiteral("Font"));
    m_box->setFont(font);
}

void fndBar::setTextAppearance(int v)
{
    propertyChanged(QStringLiteral("TextAppearance"));
    m_box->setAppearance(v);
}

void fndBar::setTextBackColor(OleColor c)
{
    propertyChanged(QStringLiteral("TextBackColor"));
    m_box->setBackColor(c);
}

void fndBar::setText(const QString &text)
{
    m_box->setValue(text);
}

void fndBar::buttonClicked(int i)
{
    int modo = i;
    emit FindClick(modo);
}

bool fndBar::findListView(QTreeWidget *lv, int fndDove, int fndMode)
{
    // fndDove picks the column to search; findTreeView always searches column 0.
    return selectFound(lv, fndDove, m_box->Text(), fndMode);
}

bool fndBar::findTreeView(QTreeWidget *tv, int Modo)
{
    return selectFound(tv, 0, m_box->Text(), Modo);
}

void fndBar::initProperties()
{
    m_enabled = true;
    m_box->setFont(ambientFont());
    setEdge();
    layoutBar();
}

void fndBar::readProperties(const PropertyBag &bag)
{
    m_appearance = bag.read("Appearance", 0);
    m_backColor = bag.read("BackColor", SysColor::ButtonFace);
    // Enabled is read here but applied last through setEnabled, once the buttons and the box are
    // set up.
    const bool enabled = bag.read("Enabled", true);
    m_box->setFont(bag.read("Font", ambientFont()));
    m_box->setForeColor(bag.read("ForeColor", OleColor(0)));
    m_box->setBackColor(bag.read("TextBackColor", OleColor(0x00FFFFFFu)));
    m_box->setAppearance(bag.read("TextAppearance", 3));
    const bool flat = bag.read("ButtonsFlat", false);
    setButtonsBackColor(m_backColor);
    if (flat)
        for (int i = 0; i < 4; ++i)
            tbn(i)->setFlat(true);
    m_box->setBackStyle(0);
    setEdge();
    setEnabled(enabled);
}

void fndBar::writeProperties(PropertyBag &bag) const
{
    bag.write("Appearance", m_appearance, 0);
    bag.write("BackColor", m_backColor, SysColor::ButtonFace);
    bag.write("Enabled", m_enabled, true);
    bag.write("Font", m_box->Font(), ambientFont());
    bag.write("ForeColor", m_box->ForeColor(), OleColor(0));
    bag.write("ButtonsFlat", ButtonsFlat(), false);
    bag.write("TextAppearance", m_box->Appearance(), 3);
    bag.write("TextBackColor", m_box->BackColor(), OleColor(0x00FFFFFFu));
}
