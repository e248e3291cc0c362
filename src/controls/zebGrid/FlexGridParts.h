#pragma once

#include <QtCore/qnamespace.h>

class FlexGrid;
class QAbstractItemDelegate;
class QHeaderView;
class QTableView;
class QWidget;

// What the files of FlexGrid share; nothing else includes it.
namespace flexgrid {

enum CellRole {
    AlignRole = Qt::UserRole + 1, // alignment code set by CellAlignment
    BackRole,                     // OleColor value set by CellBackColor
    ForeRole,                     // OleColor value set by CellForeColor
    RowDataRole,                  // per-row integer, on the row's header item
};

// Twips per pixel; 15 before the screen is known.
int tppX();
int tppY();

// The cells' delegate and the header row, drawn in the grid's look.
QAbstractItemDelegate *newDelegate(FlexGrid *grid);
QHeaderView *newHeader(FlexGrid *grid, QWidget *parent);
// The view that draws the fixed columns over the left of the grid.
QTableView *newFrozenView(QWidget *parent);

} // namespace flexgrid
