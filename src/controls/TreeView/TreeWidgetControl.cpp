/*
 * Sets up the QTreeWidget shared by the list and tree controls and keeps its look in step with
 * stored properties. Through a pointer, the private tree subclass raises the owner's m_userInput
 * count while Qt handles a mouse or key press. Selection signals emitted during that handling
 * therefore see userInput() true, and those caused by code see it false. Each look setter stores
 * its field, reports the change and calls apply, which rebuilds frame, font and palette from all
 * fields at once.
 */
#include "controls/TreeView/TreeWidgetControl.h"

#include "controls/form/PropertyBag.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

namespace {

// The tree widget that tells which item changes come from the user's own presses
// and, when asked, hands its keys to the control first.
class CountingTree : public QTreeWidget
{
public:
    CountingTree(QWidget *parent, int *userInput, std::function<void()> dblClick, std::function<bool(int &)> keyPress)
        : QTreeWidget(parent), m_userInput(userInput), m_dblClick(std::move(dblClick)),
          m_keyPress(std::move(keyPress))
    {
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // Counted around the base handler, so the selection signals it emits synchronously see a
        // user press.
        ++*m_userInput;
        QTreeWidget::mousePressEvent(e);
        --*m_userInput;
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        ++*m_userInput;
        QTreeWidget::mouseDoubleClickEvent(e);
        --*m_userInput;
        // Called after the count drops, on each double-click, whether or not an item was hit.
        m_dblClick();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (m_keyPress) {
            int ascii = 0;
            // Enter and Return both map to 13, and other keys map to their single typed character.
            // Keys with no text, such as arrows, keep 0 and bypass the callback.
            if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
                ascii = 13;
            else if (e->text().size() == 1)
                ascii = e->text().at(0).unicode();
            if (ascii != 0 && !m_keyPress(ascii)) {
                // Accepting without the base handler means the view never acts on the swallowed
                // key.
                e->accept();
                return;
            }
        }
        ++*m_userInput;
        QTreeWidget::keyPressEvent(e);
        --*m_userInput;
    }

private:
    int *m_userInput;
    std::function<void()> m_dblClick;
    std::function<bool(int &)> m_keyPress;
};

} // namespace

TreeWidgetControl::TreeWidgetControl(QWidget *parent, std::function<bool(int &)> keyPress)
    : Control(parent), m_view(new CountingTree(this, &m_userInput, [this] { emit DblClick(); }, std::move(keyPress)))
{
    m_view->setUniformRowHeights(true);
    m_view->setSortingEnabled(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->header()->setStretchLastSection(false);
    setFocusProxy(m_view);
    setFocusPolicy(m_view->focusPolicy());
}

TreeWidgetControl::~TreeWidgetControl() = default;

void TreeWidgetControl::resizeEvent(QResizeEvent *e)
{
    Control::resizeEvent(e);
    m_view->setGeometry(rect());
}

void TreeWidgetControl::geometryApplied()
{
    m_view->setGeometry(rect());
}

void TreeWidgetControl::apply()
{
    // Appearance 0 gives a plain box; any other value gives a sunken styled panel.
    m_view->setFrameShape(m_appearance != 0 ? QFrame::StyledPanel : QFrame::Box);
    m_view->setFrameShadow(m_appearance != 0 ? QFrame::Sunken : QFrame::Plain);
    m_view->setFont(m_font.toQFont());
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, screenColor(m_backColor));
    if (!m_hideSelection) {
        // Copies the focused highlight colors into the unfocused group, so the selection stays
        // visible after the focus leaves.
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
    }
    // The subclass edits the same palette before it is set, so its colors win over the shared
    // ones.
    applyOwnLook(pal);
    m_view->setPalette(pal);
    m_view->setGeometry(rect());
}

void TreeWidgetControl::setAppearance(int v)
{
    m_appearance = v;
    propertyChanged(QStringLiteral("Appearance"));
    apply();
}

void TreeWidgetControl::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    apply();
}

void TreeWidgetControl::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    apply();
}

void TreeWidgetControl::setHideSelection(bool on)
{
    m_hideSelection = on;
    propertyChanged(QStringLiteral("HideSelection"));
    apply();
}

QString TreeWidgetControl::key(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem *TreeWidgetControl::selectedItem() const
{
    QTreeWidgetItem *current = m_view->currentItem();
    // An item can stay current after clearSelection, so it counts only while also selected.
    return current && current->isSelected() ? current : nullptr;
}

void TreeWidgetControl::setSelectedItem(QTreeWidgetItem *item)
{
    if (!item) {
        m_view->clearSelection();
        return;
    }
    // Runs outside any user press, so subclasses see userInput() false and raise no click.
    m_view->setCurrentItem(item);
    item->setSelected(true);
}

void TreeWidgetControl::initProperties()
{
    m_font = ambientFont();
    apply();
}

void TreeWidgetControl::readProperties(const PropertyBag &bag)
{
    m_appearance = bag.read("Appearance", 1);
    m_backColor = bag.read("BackColor", SysColor::WindowBackground);
    m_font = bag.read("Font", ambientFont());
    readOwnLook(bag);
    m_hideSelection = bag.read("HideSelection", true);
    // A single apply after every field is read rebuilds the view once per load.
    apply();
}

void TreeWidgetControl::writeProperties(PropertyBag &bag) const
{
    bag.write("Appearance", m_appearance, 1);
    bag.write("BackColor", m_backColor, SysColor::WindowBackground);
    bag.write("Font", m_font, ambientFont());
    writeOwnLook(bag);
    bag.write("HideSelection", m_hideSelection, true);
}
