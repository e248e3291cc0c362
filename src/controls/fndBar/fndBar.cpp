#include "controls/fndBar/fndBar.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebText/zebText.h"
#include "platform/ui/FocusArbiter.h"

#include <QTreeWidget>

QUV_REGISTER_CONTROL(fndBar)

namespace {

// The target of a search over `count` items counted from 1, `cur` the selected one
// (0 for none), `matches(i)` whether item i holds the search text; 0 for a miss.
int findTarget(int count, int cur, const QString &s, int mode, const std::function<bool(int)> &matches)
{
    if (s.isEmpty()) {
        switch (mode) {
        case 0: return cur > 1 ? 1 : 0;
        case 1: return cur > 1 ? cur - 1 : 0;
        case 2: return cur < count ? cur + 1 : 0;
        default: return cur < count ? count : 0;
        }
    }
    int from = 1, to = count, step = 1;
    switch (mode) {
    case 0: break;
    case 1:
        if (cur == 1)
            return 0;
        from = cur - 1, to = 1, step = -1;
        break;
    case 2:
        if (cur == count)
            return 0;
        from = cur + 1;
        break;
    default: from = count, to = 1, step = -1; break;
    }
    for (int i = from; step > 0 ? i <= to : i >= to; i += step)
        if (matches(i))
            return i;
    return 0;
}

bool selectFound(QTreeWidget *view, const QList<QTreeWidgetItem *> &items, int column, const QString &searchText,
                 int mode)
{
    if (items.size() < 2)
        return false;
    const QString s = searchText.trimmed();
    const int cur = int(items.indexOf(view->currentItem())) + 1;
    const int target = findTarget(int(items.size()), cur, s, mode, [&](int i) {
        return items.at(i - 1)->text(column).contains(s, Qt::CaseInsensitive);
    });
    if (target == 0)
        return false;
    QTreeWidgetItem *item = items.at(target - 1);
    for (QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        p->setExpanded(true);
    view->setCurrentItem(item);
    view->scrollToItem(item);
    // Through the arbiter, so the search box commits its text before it loses the focus.
    if (!view->hasFocus())
        ui::FocusArbiter::instance().setFocus(view);
    return true;
}

void collect(QTreeWidgetItem *item, QList<QTreeWidgetItem *> &out)
{
    out << item;
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), out);
}

} // namespace

fndBar::fndBar(QWidget *parent)
    : ButtonBar(parent), m_box(new zebText(this))
{
    m_box->setObjectName(QStringLiteral("txt"));
    m_box->initProperties();
    m_box->setAppearance(3);
    m_box->setBackColor(OleColor(0x00FFFFFFu));
    m_box->setForeColor(OleColor(0));
    m_box->setBackStyle(0);
    m_box->Move(0, 0, 375 * 3, 375);
    setMiddle(m_box);
    static const char *const tips[] = {"Cerca la prima ricorrenza", "Cerca la ricorrenza precedente",
                                       "Cerca la ricorrenza successiva", "Cerca l'ultima ricorrenza"};
    for (int i = 0; i < 4; ++i)
        tbn(i)->setToolTipText(QString::fromUtf8(tips[i]));
    // The focus never stays in the search box.
    connect(m_box, &Control::Validate, this, [this](bool &) {
        bool changed = false;
        m_box->Match(changed);
    });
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
    m_box->setBackStyle(0);
    update();
}

void fndBar::setEnabled(bool on)
{
    m_enabled = on;
    propertyChanged(QStringLiteral("Enabled"));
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
    QList<QTreeWidgetItem *> items;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        items << lv->topLevelItem(i);
    return selectFound(lv, items, fndDove, m_box->Text(), fndMode);
}

bool fndBar::findTreeView(QTreeWidget *tv, int Modo)
{
    QList<QTreeWidgetItem *> nodes;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        collect(tv->topLevelItem(i), nodes);
    return selectFound(tv, nodes, 0, m_box->Text(), Modo);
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
