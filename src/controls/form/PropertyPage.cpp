/*
 * Provides the base of a control's property pages, a registry of page makers by control kind, and
 * a text box for the pages. A page keeps its selected controls weakly, and apply runs ApplyChanges
 * only while its changed flag is set, then clears it. Makers registered for a kind come back
 * ordered by position.
 */
#include "controls/form/PropertyPage.h"

#include "controls/form/Control.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <map>

PropertyPage::PropertyPage(const QString &caption, QWidget *parent)
    : QWidget(parent), m_caption(caption)
{
    setObjectName(caption);
}

// Controls destroyed since the selection was set drop out.
QList<Control *> liveControls(const QList<QPointer<Control>> &list)
{
    QList<Control *> out;
    for (const QPointer<Control> &c : list)
        if (c)
            out << c.data();
    return out;
}

QList<Control *> PropertyPage::SelectedControls() const
{
    return liveControls(m_selected);
}

void PropertyPage::setSelectedControls(const QList<Control *> &controls)
{
    m_selected.clear();
    for (Control *c : controls)
        m_selected << QPointer<Control>(c);
    SelectionChanged();
}

// Emits only on a real change, so repeated calls with the same value are silent.
void PropertyPage::setChanged(bool on)
{
    if (m_changed == on)
        return;
    m_changed = on;
    emit ChangedChanged(on);
}

void PropertyPage::apply()
{
    if (!m_changed)
        return;
    ApplyChanges();
    setChanged(false);
}

namespace {

struct PageEntry
{
    int position;
    PropertyPages::Maker make;
};

// A function-local static, so registrations made during static initialization find the table
// built.
std::map<QString, QList<PageEntry>> &pageTable()
{
    static std::map<QString, QList<PageEntry>> table;
    return table;
}

} // namespace

bool PropertyPages::registerPage(const QString &kind, int position, Maker make)
{
    // Lowercase keys make kinds match in any case; stable sorting keeps registration order among
    // equal positions.
    QList<PageEntry> &pages = pageTable()[kind.toLower()];
    pages << PageEntry{position, make};
    std::stable_sort(pages.begin(), pages.end(),
                     [](const PageEntry &a, const PageEntry &b) { return a.position < b.position; });
    return true;
}

QList<PropertyPages::Maker> PropertyPages::pagesFor(const QString &kind)
{
    QList<Maker> out;
    const auto it = pageTable().find(kind.toLower());
    if (it != pageTable().end())
        for (const PageEntry &e : it->second)
            out << e.make;
    return out;
}

PageTextBox::PageTextBox(QWidget *parent, bool digitsOnly, int maxLength)
    : QLineEdit(parent), m_digitsOnly(digitsOnly)
{
    if (maxLength > 0)
        setMaxLength(maxLength);
}

int PageTextBox::number() const
{
    const QString t = text().trimmed();
    qsizetype n = 0;
    // At most nine leading digits are taken, so the result fits in an int: "123abc" gives 123, and
    // empty text gives 0.
    while (n < t.size() && n < 9 && t[n] >= QLatin1Char('0') && t[n] <= QLatin1Char('9'))
        ++n;
    return t.left(n).toInt();
}

void PageTextBox::keyPressEvent(QKeyEvent *e)
{
    if (m_digitsOnly && !e->text().isEmpty()) {
        const QChar c = e->text().at(0);
        // Characters up to 31, such as Backspace, pass through; printable non-digits are
        // swallowed.
        if (c.unicode() > 31 && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return;
    }
    QLineEdit::keyPressEvent(e);
}

void PageTextBox::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // After the click that brought the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void PageTextBox::focusOutEvent(QFocusEvent *e)
{
    // An empty digit box becomes 0 on leaving, the value number() reads from empty text.
    if (m_digitsOnly && text().isEmpty())
        setText(QStringLiteral("0"));
    QLineEdit::focusOutEvent(e);
}
