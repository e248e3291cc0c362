#pragma once

#include "controls/form/Control.h"

#include <QList>
#include <QPixmap>

class QTreeWidget;
class QTreeWidgetItem;

// The tree of nodes: each node has a key, a text and two pictures of the tree's image
// list (1-based; the second shown while the node is selected). Nodes stay in the
// order added under their parent. NodeClick is raised only when the user selects a
// node (mouse or keys), never for a node selected by code; DblClick on every
// double-click in the tree; KeyPress with the character of a key pressed in the tree
// (13 for Enter), before the tree acts on it (0 swallows the key).
class TreeView : public Control
{
    Q_OBJECT
public:
    explicit TreeView(QWidget *parent = nullptr);
    ~TreeView() override;

    // 0 flat, 1 sunken.
    int Appearance() const { return m_appearance; }
    void setAppearance(int v);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    // Keeps the selected node highlighted while the tree has not the focus when false.
    bool HideSelection() const { return m_hideSelection; }
    void setHideSelection(bool on);

    // The pictures the nodes name, numbered from 1.
    void setImageList(const QList<QPixmap> &pictures);

    // A node under `parent` (nullptr: a top-level node), appended last.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const QString &key, const QString &text, int image,
                             int selectedImage);
    void clear();
    int nodeCount() const { return m_nodeCount; }
    static QString key(const QTreeWidgetItem *node);
    static int image(const QTreeWidgetItem *node);

    // The selected node, nullptr when none is selected.
    QTreeWidgetItem *selectedItem() const;
    // Selects a node by code (no NodeClick); nullptr clears the selection.
    void setSelectedItem(QTreeWidgetItem *node);
    // Opens the node's parents and scrolls it into view.
    void ensureVisible(QTreeWidgetItem *node);

    QTreeWidget *view() const { return m_view; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void NodeClick(QTreeWidgetItem *node);
    void DblClick();
    void KeyPress(int &KeyAscii);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void geometryApplied() override;

private:
    void apply();
    void showPicture(QTreeWidgetItem *node, bool selected) const;

    QTreeWidget *m_view;
    QList<QPixmap> m_pictures;
    int m_appearance = 1;
    OleColor m_backColor = SysColor::WindowBackground;
    FontSpec m_font;
    bool m_hideSelection = true;
    int m_nodeCount = 0;
    int m_userInput = 0;
};
