#pragma once

#include "controls/form/FormHost.h"

#include <QPixmap>
#include <QWidget>

class Label;
class QTreeWidgetItem;
class TreeView;
class fndBar;
class tbButton;
class zebLabel;
class zebText;

// The waste-code tree: the table Rifiuti as chapters, sub-chapters and codes under one
// root, docked below the form that opened it. The choice goes back in modalClass:
// Status (true only for a code other than the start code), codiceRifiuto,
// descRifiuto and Pericoloso.
class rifTree : public QWidget
{
    Q_OBJECT
public:
    // Loads the tree docked below the form loaded just before it.
    explicit rifTree(QWidget *parent = nullptr);

    // Keeps `codRifiuto` as the start code, shows the tree and fills it, positioned on
    // that code when it is a code of the third level in the table.
    void Visualizza(const QString &codRifiuto);

    TreeView *tv() const;
    tbButton *tbb(int index) const;
    fndBar *fb() const;
    zebText *zbt(int index) const;
    Label *labPer() const;
    zebLabel *Frame1() const;

    // ImageList1: 1 chapter or sub-chapter, 2 the same selected, 3 hazardous code,
    // 4 other code, 5 root.
    static QPixmap ImageList1(int n);

private:
    void layOut();
    void build();
    void nodeClick(QTreeWidgetItem *node);
    void findClick(int mode);
    void seleziona();
    void queryUnload();

    FormHost m_host{this};
};
