#pragma once

#include "controls/TreeView/TreeWidgetControl.h"

#include <QList>
#include <QPixmap>

// The tree of nodes: each node has a key, a text and two pictures of the tree's image
// list (1-based; the second shown while the node is selected). Nodes stay in the
// order added under their parent. NodeClick is raised only when the user selects a
// node (mouse or keys), never for a node selected by code; DblClick on every
// double-click in the tree; KeyPress with the character of a key pressed in the tree
// (13 for Enter), before the tree acts on it (0 swallows the key).
class TreeView : public TreeWidgetControl
{
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    // The pictures the nodes name, numbered from 1.
    void setImageList(const QList<QPixmap> &pictures);

    // A node under `parent` (nullptr: a top-level node), appended last.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image,
                             int selectedImage);
    void clear();
    int nodeCount() const { return m_nodeCount; }
    static int image(const QTreeWidgetItem *node);

    // Opens the node's parents and scrolls it into view.
    void ensureVisible(QTreeWidgetItem *node);

signals:
    void NodeClick(QTreeWidgetItem *node);
    void KeyPress(int &KeyAscii);

private:
    void showPicture(QTreeWidgetItem *node, bool selected) const;

    QList<QPixmap> m_pictures;
    int m_nodeCount = 0;
};
