/*
 * Shows a Value between Min and Max on a child Qt progress bar that always fills the control. Each
 * setter stores its field and reports the property change. Setters for fields the bar shows also
 * call apply, which rescales Value to the bar's fixed 0..1000 range and sets the orientation. The
 * bag round-trips Min, Max and the look fields but never Value.
 */
#include "controls/ProgressBar/ProgressBar.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"

#include <QProgressBar>

#include <algorithm>
#include <cmath>

QUV_REGISTER_CONTROL(ProgressBar)

namespace {

// The Qt bar counts in whole steps: values are scaled so that fractions still show.
constexpr double Steps = 1000;

} // namespace

ProgressBar::ProgressBar(QWidget *parent)
    : Control(parent)
    , m_bar(new QProgressBar(this))
{
    m_bar->setTextVisible(false);
    m_bar->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    apply();
}

void ProgressBar::resizeEvent(QResizeEvent *)
{
    m_bar->setGeometry(rect());
}

void ProgressBar::apply()
{
    const double span = m_max - m_min;
    m_bar->setRange(0, int(Steps));
    // Value's share of Min..Max, in rounded thousandths. For example, Min 0, Max 200 and Value 50
    // give 250 steps. An empty or inverted range shows an empty bar.
    const int steps = span > 0 ? int(std::lround((m_value - m_min) / span * Steps)) : 0;
    if (steps != m_bar->value()) {
        // QProgressBar paints at once when its value changes; the bar is painted with
        // the next pass of the event loop instead, as every other control is.
        m_bar->setUpdatesEnabled(false);
        m_bar->setValue(steps);
        m_bar->setUpdatesEnabled(true);
    }
    m_bar->setOrientation(m_orientation == 1 ? Qt::Vertical : Qt::Horizontal);
}

void ProgressBar::setMin(double v)
{
    m_min = v;
    // Raising Min above Value pulls Value up to it.
    if (m_value < m_min)
        m_value = m_min;
    propertyChanged(QStringLiteral("Min"));
    apply();
}

void ProgressBar::setMax(double v)
{
    m_max = v;
    if (m_value > m_max)
        m_value = m_max;
    propertyChanged(QStringLiteral("Max"));
    apply();
}

bool ProgressBar::setValue(double v)
{
    // Both ends count as inside: Value equal to Max is accepted.
    if (v < m_min || v > m_max)
        return false;
    m_value = v;
    apply();
    return true;
}

void ProgressBar::setOrientation(int v)
{
    m_orientation = v;
    propertyChanged(QStringLiteral("Orientation"));
    apply();
}

void ProgressBar::setScrolling(int v)
{
    // Scrolling, Appearance and BorderStyle are only stored and saved; apply never reads them.
    m_scrolling = v;
    propertyChanged(QStringLiteral("Scrolling"));
}

void ProgressBar::setAppearance(int v)
{
    m_appearance = v;
    propertyChanged(QStringLiteral("Appearance"));
}

void ProgressBar::setBorderStyle(int v)
{
    m_borderStyle = v;
    propertyChanged(QStringLiteral("BorderStyle"));
}

void ProgressBar::Refresh()
{
    // Paints at once, unlike apply, whose changes wait for the event loop.
    m_bar->repaint();
}

void ProgressBar::initProperties()
{
    m_min = 0;
    m_max = 100;
    m_value = 0;
    apply();
}

void ProgressBar::readProperties(const PropertyBag &bag)
{
    // Keys are read in the order writeProperties writes them, and a missing key takes the same
    // default writeProperties leaves out.
    m_appearance = bag.read("Appearance", 1);
    m_borderStyle = bag.read("BorderStyle", 0);
    m_max = bag.read("Max", 100.0);
    m_min = bag.read("Min", 0.0);
    readMouseProperties(bag);
    m_orientation = bag.read("Orientation", 0);
    m_scrolling = bag.read("Scrolling", 0);
    m_value = std::clamp(m_min, m_min, m_max);
    apply();
}

void ProgressBar::writeProperties(PropertyBag &bag) const
{
    bag.write("Appearance", m_appearance, 1);
    bag.write("BorderStyle", m_borderStyle, 0);
    bag.write("Max", m_max, 100.0);
    bag.write("Min", m_min, 0.0);
    writeMouseProperties(bag);
    bag.write("Orientation", m_orientation, 0);
    bag.write("Scrolling", m_scrolling, 0);
}
