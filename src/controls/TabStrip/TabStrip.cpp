/*
 * Wraps a Qt tab bar that fills the control and numbers tabs from 1 for callers, while the bar
 * counts from 0. A change of the bar's current tab raises Click unless m_quiet is above zero.
 * addTab, initProperties and readProperties raise m_quiet around their own tab changes, so filling
 * the strip fires no Click. The tab count and each caption round-trip through the property bag.
 */
#include "controls/TabStrip/TabStrip.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"

#include <QTabBar>

QUV_REGISTER_CONTROL(TabStrip)

namespace {

QString captionKey(int index)
{
    // Bag key of a tab's caption: index 2 gives Tab2Caption.
    return QStringLiteral("Tab%1Caption").arg(index);
}

} // namespace

TabStrip::TabStrip(QWidget *parent)
    : Control(parent), m_bar(new QTabBar(this))
{
    m_bar->setExpanding(false);
    m_bar->setDrawBase(true);
    m_bar->setUsesScrollButtons(true);
    // A click takes the focus, so the control being left is validated before the tab changes.
    m_bar->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the control goes on to the bar.
    setFocusProxy(m_bar);
    setFocusPolicy(m_bar->focusPolicy());
    m_font = ambientFont();
    // The signal fires during the bar's change, so m_quiet must already be raised when a quiet
    // change starts.
    connect(m_bar, &QTabBar::currentChanged, this, [this] {
        if (!m_quiet)
            emit Click();
    });
}

void TabStrip::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    m_bar->setFont(font.toQFont());
}

int TabStrip::tabCount() const
{
    return m_bar->count();
}

QString TabStrip::tabCaption(int index) const
{
    return index >= 1 && index <= m_bar->count() ? m_bar->tabText(index - 1) : QString();
}

void TabStrip::setTabCaption(int index, const QString &caption)
{
    if (index < 1 || index > m_bar->count())
        return;
    m_bar->setTabText(index - 1, caption);
    propertyChanged(captionKey(index));
}

int TabStrip::addTab(const QString &caption)
{
    // The first tab becomes the selected one without a Click: nothing changed for the form.
    ++m_quiet;
    const int index = m_bar->addTab(caption) + 1;
    --m_quiet;
    propertyChanged(QStringLiteral("Tabs"));
    return index;
}

void TabStrip::removeTab(int index)
{
    if (index < 1 || index > m_bar->count())
        return;
    // Not quiet: removing the selected tab moves the selection and so raises Click.
    m_bar->removeTab(index - 1);
    propertyChanged(QStringLiteral("Tabs"));
}

int TabStrip::SelectedIndex() const
{
    return m_bar->currentIndex() + 1;
}

void TabStrip::setSelectedIndex(int index)
{
    // Selecting the tab already selected changes nothing, so no Click follows.
    if (index >= 1 && index <= m_bar->count())
        m_bar->setCurrentIndex(index - 1);
}

void TabStrip::resizeEvent(QResizeEvent *e)
{
    Control::resizeEvent(e);
    m_bar->setGeometry(rect());
}

void TabStrip::geometryApplied()
{
    m_bar->setGeometry(rect());
}

void TabStrip::initProperties()
{
    m_font = ambientFont();
    m_bar->setFont(m_font.toQFont());
    ++m_quiet;
    // Every tab is removed before the default one is added, so the current index passes through -1
    // and back without a Click.
    while (m_bar->count() > 0)
        m_bar->removeTab(0);
    m_bar->addTab(QStringLiteral("Tab1"));
    --m_quiet;
}

void TabStrip::readProperties(const PropertyBag &bag)
{
    m_font = bag.read("Font", ambientFont());
    m_bar->setFont(m_font.toQFont());
    ++m_quiet;
    while (m_bar->count() > 0)
        m_bar->removeTab(0);
    // The count is read under readLimit::tabs, and captions missing from the bag are empty.
    const int tabs = bag.read("Tabs", 1, readLimit::tabs);
    for (int i = 1; i <= tabs; ++i)
        m_bar->addTab(bag.read(captionKey(i), ""));
    --m_quiet;
}

void TabStrip::writeProperties(PropertyBag &bag) const
{
    bag.write("Font", m_font, ambientFont());
    bag.write("Tabs", m_bar->count(), 1);
    for (int i = 1; i <= m_bar->count(); ++i)
        bag.write(captionKey(i), m_bar->tabText(i - 1), "");
}
