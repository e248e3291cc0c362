/*
 * Presents a flat report list on TreeWidgetControl's QTreeWidget: one top-level item per row, with
 * the row text in column 0, sub-items after it, and key and tag stored as column-0 item data.
 * Public column numbers are 1-based and are turned into the widget's 0-based ones on the way in
 * and out, and widths are converted between twips and pixels. Changes to rows, texts, column sizes
 * or the vertical range call scheduleBarCheck, which gathers them into one deferred
 * fitHorizontalBar run that decides whether the horizontal bar shows. ItemClick is raised only for
 * current-item changes made while userInput() is true.
 */
#include "controls/ListView/ListView.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>

QUV_REGISTER_CONTROL(ListView)

namespace {

// The item-data role that holds a row's tag.
constexpr int TagRole = Qt::UserRole + 1;

// Any value other than 1 or 2 gives left, and every case centres vertically.
Qt::Alignment cellAlignment(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

int twipsX()
{
    // A non-positive twipsPerPixelX falls back to 15 twips per pixel, so the width conversions
    // never divide by zero.
    return twipsPerPixelX > 0 ? twipsPerPixelX : 15;
}

} // namespace

ListView::ListView(QWidget *parent)
    : TreeWidgetControl(parent)
{
    QTreeWidget *v = view();
    // No branch decoration or expansion, so rows show as a flat list and are selected whole.
    v->setRootIsDecorated(false);
    v->setItemsExpandable(false);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setAllColumnsShowFocus(true);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Header clicks and drags are off, so the user neither sorts nor reorders columns;
    // moveColumnToFront still moves sections by code.
    v->header()->setSectionsClickable(false);
    v->header()->setSectionsMovable(false);
    // The list starts with no columns, and addColumn creates each one.
    v->setColumnCount(0);
    v->setHeaderLabels({});
    connect(v, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // Changes made by code, and a change to no current item, raise nothing.
        if (userInput() && current)
            emit ItemClick(current);
    });
    // The horizontal bar follows the rows' texts and the columns' widths.
    QAbstractItemModel *model = v->model();
    // The two signals share one signature, so one loop connects both.
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, changed, this, &ListView::scheduleBarCheck);
    connect(model, &QAbstractItemModel::dataChanged, this, &ListView::scheduleBarCheck);
    connect(model, &QAbstractItemModel::modelReset, this, &ListView::scheduleBarCheck);
    connect(v->header(), &QHeaderView::sectionResized, this, &ListView::scheduleBarCheck);
    connect(v->header(), &QHeaderView::sectionMoved, this, &ListView::scheduleBarCheck);
    // The vertical bar appearing or going changes the viewport width.
    connect(v->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ListView::scheduleBarCheck);
}

void ListView::scheduleBarCheck()
{
    // Many signals in one event, such as hundreds of rows added one by one, queue only one check.
    // The flag is cleared before the check runs, so changes the check itself causes can queue
    // another.
    if (m_barCheckDue)
        return;
    m_barCheckDue = true;
    // A zero timeout runs once control returns to the event loop, after the current batch of
    // changes.
    QTimer::singleShot(0, this, [this] {
        m_barCheckDue = false;
        fitHorizontalBar();
    });
}

void ListView::fitHorizontalBar()
{
    // A bar only where a text runs past the rows' width: columns of blanks out of
    // sight leave nothing to scroll to.
    const QHeaderView *h = view()->header();
    const int shown = view()->viewport()->width();
    bool beyond = false;
    // Hidden columns and those ending inside the viewport are skipped, and the scan stops at the
    // first non-blank text. Example: with a viewport 300 wide and columns 200 and 150 wide, the
    // second ends at 350, so its texts are scanned; if all are blank or spaces, no bar is shown.
    for (int c = 0; c < h->count() && !beyond; ++c) {
        if (h->isSectionHidden(c) || h->sectionPosition(c) + h->sectionSize(c) <= shown)
            continue;
        for (int r = 0; r < view()->topLevelItemCount() && !beyond; ++r)
            beyond = !view()->topLevelItem(r)->text(c).trimmed().isEmpty();
    }
    // ScrollBarAsNeeded still lets Qt drop the bar if the columns turn out to fit.
    view()->setHorizontalScrollBarPolicy(beyond ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // With the bar off, an offset left from earlier scrolling could not be scrolled back, so it
    // returns to 0.
    if (!beyond)
        view()->horizontalScrollBar()->setValue(0);
}

ListView::~ListView() = default;

void ListView::resizeEvent(QResizeEvent *e)
{
    TreeWidgetControl::resizeEvent(e);
    // A resize changes the viewport width.
    scheduleBarCheck();
}

void ListView::applyOwnLook(QPalette &pal)
{
    pal.setColor(QPalette::Text, screenColor(m_foreColor));
    view()->setHeaderHidden(m_hideColumnHeaders);
}

void ListView::setForeColor(OleColor c)
{
    m_foreColor = c;
    propertyChanged(QStringLiteral("ForeColor"));
    apply();
}

void ListView::setHideColumnHeaders(bool on)
{
    m_hideColumnHeaders = on;
    propertyChanged(QStringLiteral("HideColumnHeaders"));
    apply();
}

int ListView::addColumn(const QString &header, int widthTwips, int alignment)
{
    // n is the new column's 0-based index, and the 1-based number returned is n + 1, so the first
    // call returns 1.
    const int n = view()->columnCount();
    view()->setColumnCount(n + 1);
    QTreeWidgetItem *head = view()->headerItem();
    head->setText(n, header);
    head->setTextAlignment(n, cellAlignment(alignment));
    // Alignments are kept per 0-based column and applied as newItem makes each row; rows already
    // in the list keep theirs.
    m_alignments << alignment;
    // Twips to pixels by integer division: 1440 twips at 15 per pixel gives 96 pixels, and any
    // remainder is dropped.
    view()->setColumnWidth(n, widthTwips / twipsX());
    return n + 1;
}

int ListView::columnCount() const
{
    return view()->columnCount();
}

int ListView::columnWidth(int column) const
{
    // Pixels back to twips: 96 pixels reads as 1440 at 15 per pixel, so a width set in twips can
    // read back up to one pixel's worth smaller.
    return view()->columnWidth(column - 1) * twipsX();
}

void ListView::setColumnWidth(int column, int twips)
{
    view()->setColumnWidth(column - 1, twips / twipsX());
}

void ListView::moveColumnToFront(int column)
{
    QHeaderView *h = view()->header();
    // The column's display position moves to 0, while its logical index, and so its number, stays.
    h->moveSection(h->visualIndex(column - 1), 0);
}

int ListView::columnAt(int position) const
{
    // logicalIndex is -1 for a position past the last column, which gives 0 here.
    return view()->header()->logicalIndex(position) + 1;
}

QTreeWidgetItem *ListView::newItem(const Row &row) const
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, row.text);
    // Sub-item i fills 0-based column i + 1, the column numbered i + 2.
    for (int i = 0; i < row.subItems.size(); ++i)
        item->setText(i + 1, row.subItems.at(i));
    // Only columns not aligned left get an alignment; left is the item's default.
    for (int c = 0; c < m_alignments.size(); ++c)
        if (m_alignments.at(c) != 0)
            item->setTextAlignment(c, cellAlignment(m_alignments.at(c)));
    item->setData(0, KeyRole, row.key);
    // An empty tag reads back empty without taking room in every row.
    if (!row.tag.isEmpty())
        item->setData(0, TagRole, row.tag);
    return item;
}

QTreeWidgetItem *ListView::addRow(const Row &row)
{
    QTreeWidgetItem *item = newItem(row);
    view()->addTopLevelItem(item);
    return item;
}

void ListView::addRows(const QList<Row> &rows)
{
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const Row &row : rows)
        items << newItem(row);
    addItems(items);
}

void ListView::addItems(const QList<QTreeWidgetItem *> &items)
{
    // Updates stay off while the batch goes in, so the view repaints once rather than once per
    // row.
    view()->setUpdatesEnabled(false);
    view()->addTopLevelItems(items);
    view()->setUpdatesEnabled(true);
}

void ListView::clear()
{
    // Removes the rows; the columns and headers stay.
    view()->clear();
}

int ListView::count() const
{
    return view()->topLevelItemCount();
}

QTreeWidgetItem *ListView::item(int index) const
{
    return view()->topLevelItem(index);
}

int ListView::indexOf(QTreeWidgetItem *item) const
{
    return view()->indexOfTopLevelItem(item);
}

void ListView::setKey(QTreeWidgetItem *item, const QString &key)
{
    if (item)
        item->setData(0, KeyRole, key);
}

void ListView::setTag(QTreeWidgetItem *item, const QString &tag)
{
    if (item)
        item->setData(0, TagRole, tag);
}

void ListView::setText(QTreeWidgetItem *item, int column, const QString &text)
{
    // Column numbers below 1 are ignored, and 1 is the row text.
    if (item && column >= 1)
        item->setText(column - 1, text);
}

QString ListView::tag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TagRole).toString() : QString();
}

QString ListView::text(const QTreeWidgetItem *item, int column)
{
    return item ? item->text(column - 1) : QString();
}

void ListView::ensureVisible(QTreeWidgetItem *item)
{
    // A null item is ignored.
    if (item)
        view()->scrollToItem(item);
}

void ListView::readOwnLook(const PropertyBag &bag)
{
    // These defaults match those in writeOwnLook.
    m_foreColor = bag.read("ForeColor", SysColor::WindowText);
    m_hideColumnHeaders = bag.read("HideColumnHeaders", false);
}

void ListView::writeOwnLook(PropertyBag &bag) const
{
    bag.write("ForeColor", m_foreColor, SysColor::WindowText);
    bag.write("HideColumnHeaders", m_hideColumnHeaders, false);
}
