#include "controls/TreeView/TreeView.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <functional>

QUV_REGISTER_CONTROL(TreeView)

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int SelectedImageRole = Qt::UserRole + 2;

// The tree widget that tells which node changes come from the user's own presses
// and hands its keys to the control first.
class NodeTree : public QTreeWidget
{
public:
    NodeTree(QWidget *parent, int *userInput, std::function<void()> dblClick, std::function<bool(int &)> keyPress)
        : QTreeWidget(parent), m_userInput(userInput), m_dblClick(std::move(dblClick)),
          m_keyPress(std::move(keyPress))
    {
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        ++*m_userInput;
        QTreeWidget::mousePressEvent(e);
        --*m_userInput;
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        ++*m_userInput;
        QTreeWidget::mouseDoubleClickEvent(e);
        --*m_userInput;
        m_dblClick();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        int ascii = 0;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            ascii = 13;
        else if (e->text().size() == 1)
            ascii = e->text().at(0).unicode();
        if (ascii != 0 && !m_keyPress(ascii)) {
            e->accept();
            return;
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

TreeView::TreeView(QWidget *parent)
    : Control(parent)
{
    m_view = new NodeTree(
        this, &m_userInput, [this] { emit DblClick(); },
        [this](int &ascii) {
            emit KeyPress(ascii);
            return ascii != 0;
        });
    m_view->setHeaderHidden(true);
    m_view->setColumnCount(1);
    // Long texts are scrolled to sideways, never cut.
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->setUniformRowHeights(true);
    m_view->setSortingEnabled(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setIconSize(QSize(16, 16));
    setFocusProxy(m_view);
    setFocusPolicy(m_view->focusPolicy());
    connect(m_view, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
        showPicture(previous, false);
        showPicture(current, true);
        if (m_userInput > 0 && current)
            emit NodeClick(current);
    });
}

TreeView::~TreeView() = default;

void TreeView::resizeEvent(QResizeEvent *e)
{
    Control::resizeEvent(e);
    m_view->setGeometry(rect());
}

void TreeView::geometryApplied()
{
    m_view->setGeometry(rect());
}

void TreeView::apply()
{
    m_view->setFrameShape(m_appearance != 0 ? QFrame::StyledPanel : QFrame::Box);
    m_view->setFrameShadow(m_appearance != 0 ? QFrame::Sunken : QFrame::Plain);
    m_view->setFont(m_font.toQFont());
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, screenColor(m_backColor));
    if (!m_hideSelection) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
    }
    m_view->setPalette(pal);
    m_view->setGeometry(rect());
}

void TreeView::setAppearance(int v)
{
    m_appearance = v;
    propertyChanged(QStringLiteral("Appearance"));
    apply();
}

void TreeView::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    apply();
}

void TreeView::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    apply();
}

void TreeView::setHideSelection(bool on)
{
    m_hideSelection = on;
    propertyChanged(QStringLiteral("HideSelection"));
    apply();
}

void TreeView::setImageList(const QList<QPixmap> &pictures)
{
    m_pictures = pictures;
}

void TreeView::showPicture(QTreeWidgetItem *node, bool selected) const
{
    if (!node)
        return;
    const int n = node->data(0, selected ? SelectedImageRole : ImageRole).toInt();
    node->setIcon(0, n >= 1 && n <= m_pictures.size() ? QIcon(m_pictures.at(n - 1)) : QIcon());
}

QTreeWidgetItem *TreeView::addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image,
                                   int selectedImage)
{
    auto *node = new QTreeWidgetItem;
    node->setText(0, text);
    node->setData(0, KeyRole, key);
    node->setData(0, ImageRole, image);
    node->setData(0, SelectedImageRole, selectedImage);
    showPicture(node, false);
    if (parent)
        parent->addChild(node);
    else
        m_view->addTopLevelItem(node);
    ++m_nodeCount;
    return node;
}

void TreeView::clear()
{
    m_view->clear();
    m_nodeCount = 0;
}

QString TreeView::key(const QTreeWidgetItem *node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

int TreeView::image(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ImageRole).toInt() : 0;
}

QTreeWidgetItem *TreeView::selectedItem() const
{
    QTreeWidgetItem *current = m_view->currentItem();
    return current && current->isSelected() ? current : nullptr;
}

void TreeView::setSelectedItem(QTreeWidgetItem *node)
{
    if (!node) {
        m_view->clearSelection();
        return;
    }
    m_view->setCurrentItem(node);
    node->setSelected(true);
}

void TreeView::ensureVisible(QTreeWidgetItem *node)
{
    if (!node)
        return;
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    m_view->scrollToItem(node);
}

void TreeView::initProperties()
{
    m_font = ambientFont();
    apply();
}

void TreeView::readProperties(const PropertyBag &bag)
{
    m_appearance = bag.read("Appearance", 1);
    m_backColor = bag.read("BackColor", SysColor::WindowBackground);
    m_font = bag.read("Font", ambientFont());
    m_hideSelection = bag.read("HideSelection", true);
    apply();
}

void TreeView::writeProperties(PropertyBag &bag) const
{
    bag.write("Appearance", m_appearance, 1);
    bag.write("BackColor", m_backColor, SysColor::WindowBackground);
    bag.write("Font", m_font, ambientFont());
    bag.write("HideSelection", m_hideSelection, true);
}
