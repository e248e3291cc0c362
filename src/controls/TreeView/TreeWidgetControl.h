#pragma once

#include "controls/form/Control.h"

#include <functional>

class QPalette;
class QTreeWidget;
class QTreeWidgetItem;

// The shared part of the list and the tree: a QTreeWidget with its frame (Appearance),
// background, font and selection highlight, each item with a key, one selected item at
// a time and no editing in place. The view counts the user's own presses, so that a
// subclass can tell the user's choice from a selection made by code; DblClick is raised
// on every double-click in the view.
class TreeWidgetControl : public Control
{
    Q_OBJECT
public:
    ~TreeWidgetControl() override;

    // 0 flat, 1 sunken.
    int Appearance() const { return m_appearance; }
    void setAppearance(int v);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    // Keeps the selected item highlighted while the view has not the focus when false.
    bool HideSelection() const { return m_hideSelection; }
    void setHideSelection(bool on);

    static QString key(const QTreeWidgetItem *item);

    // The selected item, nullptr when none is selected.
    QTreeWidgetItem *selectedItem() const;
    // Selects an item by code (no click event); nullptr clears the selection.
    void setSelectedItem(QTreeWidgetItem *item);

    QTreeWidget *view() const { return m_view; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void DblClick();

protected:
    // `keyPress`, when given, gets the character of a key pressed in the view (13 for
    // Enter) before the view acts on it; false swallows the key.
    explicit TreeWidgetControl(QWidget *parent, std::function<bool(int &)> keyPress = {});

    static constexpr int KeyRole = Qt::UserRole;

    // True while the view handles a press of the user's.
    bool userInput() const { return m_userInput > 0; }
    void apply();
    // The subclass's own look: read and written in the bag between Font and
    // HideSelection, and applied with the shared look.
    virtual void readOwnLook(const PropertyBag &) {}
    virtual void writeOwnLook(PropertyBag &) const {}
    virtual void applyOwnLook(QPalette &) {}

    void resizeEvent(QResizeEvent *e) override;
    void geometryApplied() override;

private:
    QTreeWidget *m_view;
    int m_appearance = 1;
    OleColor m_backColor = SysColor::WindowBackground;
    FontSpec m_font;
    bool m_hideSelection = true;
    int m_userInput = 0;
};
