/*
 * Builds a one-column tree on the shared tree control. Each node keeps its key and two picture
 * numbers in item data roles, and its icon swaps as the current node moves. The key callback given
 * to the base raises KeyPress. The base's user-press count decides whether a change of current
 * node raises NodeClick.
 */
#include "controls/TreeView/TreeView.h"

#include "controls/form/ControlFactory.h"

#include <QHeaderView>
#include <QTreeWidget>

QUV_REGISTER_CONTROL(TreeView)

namespace {

// Roles above the base's KeyRole, so a node's key and picture numbers never overwrite each other.
constexpr int ImageRole = Qt::UserRole + 1;
constexpr int SelectedImageRole = Qt::UserRole + 2;

} // namespace

TreeView::TreeView(QWidget *parent)
    : TreeWidgetControl(parent, [this](int &ascii) {
        emit KeyPress(ascii);
        // A handler that sets the character to 0 makes this false, and the tree then drops the
        // key.
        return ascii != 0;
    })
{
    QTreeWidget *v = view();
    v->setHeaderHidden(true);
    v->setColumnCount(1);
    // Long texts are scrolled to sideways, never cut.
    v->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    v->setIconSize(QSize(16, 16));
    connect(v, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
        // The node left shows its plain picture again before the new one shows its selected
        // picture.
        showPicture(previous, false);
        showPicture(current, true);
        if (userInput() && current)
            emit NodeClick(current);
    });
}

TreeView::~TreeView() = default;

void TreeView::setImageList(const QList<QPixmap> &pictures)
{
    // Only stored: icons already on nodes change when those nodes next gain or lose the selection.
    m_pictures = pictures;
}

void TreeView::showPicture(QTreeWidgetItem *node, bool selected) const
{
    if (!node)
        return;
    const int n = node->data(0, selected ? SelectedImageRole : ImageRole).toInt();
    // Numbers outside 1..size show no icon: with two pictures, 0 and 3 both give none.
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
        view()->addTopLevelItem(node);
    ++m_nodeCount;
    return node;
}

void TreeView::clear()
{
    view()->clear();
    m_nodeCount = 0;
}

int TreeView::image(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ImageRole).toInt() : 0;
}

void TreeView::ensureVisible(QTreeWidgetItem *node)
{
    if (!node)
        return;
    for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    view()->scrollToItem(node);
}
