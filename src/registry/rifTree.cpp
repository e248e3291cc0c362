/*
 * Shows the Rifiuti table as a three-level tree under one root, with icons drawn at run time into
 * 16-pixel pixmaps. Visualizza keeps the start code in a function-local static, shows the window
 * and builds the tree. build reads the codes in order and hangs each one by its trailing zeros.
 * nodeClick copies the chosen node into the two text boxes and enables "Seleziona" as
 * rifiutoSelezionabile allows. seleziona sets Status and unloads. queryUnload then either drops
 * the choice, when it is the start code, or writes code, description and Pericoloso into
 * modalClass.
 */
#include "registry/rifTree.h"

#include "app/core/DbClass.h"
#include "app/core/Docking.h"
#include "app/core/FormWindow.h"
#include "app/core/Globals.h"
#include "app/core/Messages.h"
#include "app/core/ModalClass.h"
#include "app/core/NullValues.h"
#include "app/core/Pictures.h"
#include "app/core/TaxCode.h"
#include "controls/Label/Label.h"
#include "controls/TreeView/TreeView.h"
#include "controls/fndBar/fndBar.h"
#include "controls/tbButton/tbButton.h"
#include "controls/zebLabel/zebLabel.h"
#include "controls/zebModule/zebModule.h"
#include "controls/zebText/zebText.h"
#include "platform/db/Recordset.h"
#include "registry/DockedList.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTreeWidget>

namespace {

// The start code lives from one Visualizza to the next.
QString &startCode()
{
    // The static keeps the code from Visualizza so that queryUnload can compare the final choice
    // with it.
    static QString code;
    return code;
}

// The item data role that holds the row's RifClass text. queryUnload reads it to set Pericoloso.
constexpr int ClassRole = Qt::UserRole + 10;

QPixmap canvas()
{
    // Each icon is drawn on a transparent 16x16 pixmap.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    return pm;
}

// A folder: the back with its tab, then a front panel that is slanted when open and a plain
// rectangle when closed.
QPixmap folder(bool open)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(230, 184, 64));
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6, 3.5);
    back.lineTo(7.5, 5);
    back.lineTo(14.5, 5);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(QColor(255, 224, 120));
    if (open)
        p.drawPolygon(QPolygonF({QPointF(3.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 13.5), QPointF(1.5, 13.5)}));
    else
        p.drawRect(QRectF(1.5, 7, 13, 6.5));
    return pm;
}

// A page with ruled lines. A hazardous code adds a red triangle with a white exclamation mark in
// its lower right corner.
QPixmap code(bool hazardous)
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(96, 96, 96));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.setPen(QColor(128, 160, 200));
    for (qreal y = 4.5; y < 13; y += 2.5)
        p.drawLine(QPointF(5, y), QPointF(11, y));
    if (hazardous) {
        p.setPen(QColor(160, 0, 0));
        p.setBrush(QColor(230, 30, 30));
        p.drawPolygon(QPolygonF({QPointF(11, 7.5), QPointF(15.5, 15), QPointF(6.5, 15)}));
        p.setPen(QPen(Qt::white, 1.4));
        p.drawLine(QPointF(11, 10), QPointF(11, 12.5));
        p.drawPoint(QPointF(11, 14));
    }
    return pm;
}

// A table with a filled header band, one column line and one row line.
QPixmap table()
{
    QPixmap pm = canvas();
    QPainter p(&pm);
    p.setPen(QColor(0, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setBrush(QColor(0, 128, 128));
    p.drawRect(QRectF(1.5, 2.5, 13, 3));
    p.drawLine(QPointF(6, 5.5), QPointF(6, 13.5));
    p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
    return pm;
}

} // namespace

// The numbers follow the header's list of images. Any other n gives an empty pixmap.
QPixmap rifTree::ImageList1(int n)
{
    switch (n) {
    case 1: return folder(false);
    case 2: return folder(true);
    case 3: return code(true);
    case 4: return code(false);
    case 5: return table();
    default: return {};
    }
}

void rifTree::Visualizza(const QString &codRifiuto)
{
    startCode() = codRifiuto;
    FormWindow::of(this)->show();
    const bool wasBusy = setHourglass(true);
    build();
    setHourglass(wasBusy);
}

rifTree::rifTree(QWidget *parent)
    : QWidget(parent)
{
    const bool wasBusy = setHourglass(true);
    modalClass->Status = false;
    m_host.load(QStringLiteral(":/forms/rifTree.form"));
    setWindowTitle(m_host.formProperties().read("Caption", QString()));
    setWindowIcon(QIcon(pictures::img16(19)));
    dock(this, DockKind::List);
    FormWindow::of(this)->setQueryUnload([this](bool &, int) { queryUnload(); });
    layOut();

    // The pictures are listed in the order of ImageList1's numbers, matching the numbers that
    // build gives addNode: 5 for the root, 1 and 2 for folders, 3 and 4 for codes.
    tv()->setImageList({ImageList1(1), ImageList1(2), ImageList1(3), ImageList1(4), ImageList1(5)});
    connect(tv(), &TreeView::NodeClick, this, &rifTree::nodeClick);
    connect(tv(), &TreeView::DblClick, this, [this] {
        // Double click and Enter select only while "Seleziona" is enabled, so they follow the same
        // rule as the button.
        if (tbb(0)->Enabled())
            seleziona();
    });
    connect(tv(), &TreeView::KeyPress, this, [this](int &key) {
        // Key 13 is Enter.
        if (key == 13 && tbb(0)->Enabled())
            seleziona();
    });
    connect(tbb(0), &tbButton::Click, this, &rifTree::seleziona);
    // "Annulla" unloads with Status still false, so queryUnload writes nothing.
    connect(tbb(1), &tbButton::Click, this, [this] { FormWindow::find(this)->unload(1); });
    connect(fb(), &fndBar::FindClick, this, [this](int &mode) { findClick(mode); });

    setHourglass(wasBusy);
}

TreeView *rifTree::tv() const { return m_host.control<TreeView>(QStringLiteral("tv")); }
tbButton *rifTree::tbb(int index) const { return m_host.control<tbButton>(QStringLiteral("tbb"), index); }
fndBar *rifTree::fb() const { return m_host.control<fndBar>(QStringLiteral("fb")); }
zebText *rifTree::zbt(int index) const { return m_host.control<zebText>(QStringLiteral("zbt"), index); }
Label *rifTree::labPer() const { return m_host.control<Label>(QStringLiteral("labPer")); }
zebLabel *rifTree::Frame1() const { return m_host.control<zebLabel>(QStringLiteral("Frame1")); }

// The panel along the bottom, the tree above it, "Annulla" to the right and the
// find bar between the buttons.
void rifTree::layOut()
{
    const QSize scale = disponiListaAgganciata(this, tbb(0), fb(), tbb(1));
    const int scaleWidth = scale.width();
    const int scaleHeight = scale.height();
    zebLabel *panel = Frame1();
    // The panel is placed along the bottom, its lower edge 2 pixels (in twips) above the form's
    // bottom.
    panel->Move(0, scaleHeight - panel->Height() - 2 * twipsPerPixelY, scaleWidth, panel->Height());
    Label *label = m_host.control<Label>(QStringLiteral("Label1"), 0);
    // The description box keeps the same margin on its right as on its left.
    zbt(1)->setWidth(scaleWidth - 2 * zbt(1)->Left());
    // The hazard label sits as far from the right edge as Label1 does from the left edge.
    labPer()->setLeft(scaleWidth - label->Left() - labPer()->Width());
    tv()->Move(0, tv()->Top(), scaleWidth, panel->Top() - tv()->Top());
    tbb(0)->setPicture(Picture::fromPixmap(pictures::img16(9)));
    tbb(1)->setPicture(Picture::fromPixmap(pictures::img16(2)));
}

// One pass over the table in code order: each node hangs on the node made last on
// the level above (the root when there is none yet).
void rifTree::build()
{
    TreeView *tree = tv();
    // Updates stay off while every node is added, and are turned back on once the tree is
    // complete.
    tree->view()->setUpdatesEnabled(false);
    QTreeWidgetItem *root = tree->addNode(nullptr, QStringLiteral("ROOT"), QStringLiteral("Tabella rifiuti"), 5, 5);
    root->setForeground(0, QColor(0, 64, 64));
    QFont bold = tree->view()->font();
    bold.setBold(true);
    root->setFont(0, bold);
    QTreeWidgetItem *chapter = nullptr;
    QTreeWidgetItem *subChapter = nullptr;
    QTreeWidgetItem *position = nullptr;
    const QString start = startCode();

    db::Recordset &rs = dbClass->listRs;
    dbClass->listRsOpen(QStringLiteral("SELECT RifCod, RifClass, RifDesc FROM Rifiuti ORDER BY RifCod"));
    if (rs.isOpen()) {
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            const QString cod = nullToStr(rs.value(0));
            const QVariant cls = rs.value(1);
            const QString desc = nullToStr(rs.value(2));
            // Codes are read as three pairs of digits. "170000" ends in "0000" and is a chapter
            // labelled "17 - ...". This test comes first because such a code also ends in "00".
            if (cod.endsWith(QLatin1String("0000"))) {
                // Node keys start with 'F', 'G' or 'K' by level, and nodeClick drops that letter
                // to get the code back.
                chapter = tree->addNode(root, QLatin1Char('F') + cod, cod.mid(0, 2) + QLatin1String(" - ") + desc, 1, 2);
                chapter->setForeground(0, QColor(0, 0, 128));
                chapter->setData(0, ClassRole, nullToStr(cls));
                // A new chapter clears the sub-chapter, so the codes that follow do not hang on
                // the previous chapter's sub-chapter.
                subChapter = nullptr;
            } else if (cod.endsWith(QLatin1String("00"))) {
                QTreeWidgetItem *parent = chapter ? chapter : root;
                // "170100" is a sub-chapter labelled with its middle pair, "01 - ...".
                subChapter = tree->addNode(parent, QLatin1Char('G') + cod, cod.mid(2, 2) + QLatin1String(" - ") + desc, 1, 2);
                subChapter->setForeground(0, QColor(0, 0, 64));
                subChapter->setData(0, ClassRole, nullToStr(cls));
            } else {
                // A code with no sub-chapter or chapter above it falls back to the next level up,
                // and finally to the root.
                QTreeWidgetItem *parent = subChapter ? subChapter : chapter ? chapter : root;
                // Picture 3, the hazardous page, is used for any non-null class, not only "P".
                const int picture = cls.isValid() && !cls.isNull() ? 3 : 4;
                QTreeWidgetItem *node =
                    tree->addNode(parent, QLatin1Char('K') + cod, cod.mid(4, 2) + QLatin1String(" - ") + desc, picture, picture);
                node->setData(0, ClassRole, nullToStr(cls));
                // Only third-level codes can be the start position. A chapter or sub-chapter start
                // code selects nothing.
                if (cod == start)
                    position = node;
            }
        }
        rs.close();
    }
    root->setExpanded(true);
    tree->view()->setUpdatesEnabled(true);
    QApplication::processEvents();
    if (position) {
        tree->setSelectedItem(position);
        tree->ensureVisible(position);
        // Called directly, so the boxes and "Seleziona" reflect the start code just as they would
        // after a click.
        nodeClick(position);
    }
}

void rifTree::nodeClick(QTreeWidgetItem *node)
{
    // The root clears both boxes, hides the hazard label and disables "Seleziona".
    if (TreeView::key(node) == QLatin1String("ROOT")) {
        zbt(0)->setValue(QVariant());
        zbt(1)->setValue(QVariant());
        labPer()->setVisible(false);
        tbb(0)->setEnabled(false);
        return;
    }
    const QString cod = TreeView::key(node).mid(1);
    zbt(0)->setValue(cod);
    // The label "17 - desc" gives "desc": mid(5) skips the two digits and the " - " separator.
    zbt(1)->setValue(node->text(0).mid(5));
    // The hazard label follows the node's picture, so it shows for any code drawn with picture 3.
    labPer()->setVisible(TreeView::image(node) == 3);
    // Chapters and sub-chapters also go through rifiutoSelezionabile, which decides whether
    // "Seleziona" is enabled.
    tbb(0)->setEnabled(rifiutoSelezionabile(cod, true));
}

void rifTree::findClick(int mode)
{
    QTreeWidget *view = tv()->view();
    // With no node selected, "next" searches from the first node and "previous"
    // from the last.
    if (!tv()->selectedItem()) {
        view->setCurrentItem(nullptr);
        if (mode == 1)
            mode = 3;
    }
    // The boxes are refreshed only when the find bar reports a match.
    if (fb()->findTreeView(view, mode))
        nodeClick(tv()->selectedItem());
}

void rifTree::seleziona()
{
    modalClass->Status = true;
    FormWindow::find(this)->unload(1);
}

void rifTree::queryUnload()
{
    // With no selection made (Annulla, or the window closed another way), modalClass is left
    // alone.
    if (!modalClass->Status)
        return;
    const QString cod = zbt(0)->Text();
    // Choosing the start code again counts as no choice, and Status is turned back off.
    if (cod == startCode()) {
        modalClass->Status = false;
        return;
    }
    modalClass->codiceRifiuto = cod;
    modalClass->descRifiuto = zbt(1)->Text();
    QTreeWidgetItem *node = tv()->selectedItem();
    // Pericoloso is true only when a node is selected and its class is exactly "P".
    modalClass->Pericoloso = node && node->data(0, ClassRole).toString() == QLatin1String("P");
}
