#include "controls/ListView/ListView.h"

#include "controls/form/ControlFactory.h"
#include "controls/form/PropertyBag.h"
#include "controls/zebModule/zebModule.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QKeyEvent>
#include <QTreeWidget>

#include <functional>

QUV_REGISTER_CONTROL(ListView)

namespace {

constexpr int KeyRole = Qt::UserRole;
constexpr int TagRole = Qt::UserRole + 1;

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
    return twipsPerPixelX > 0 ? twipsPerPixelX : 15;
}

// The tree widget that tells which row changes come from the user's own presses.
class ListTree : public QTreeWidget
{
public:
    ListTree(QWidget *parent, int *userInput, std::function<void()> dblClick)
        : QTreeWidget(parent), m_userInput(userInput), m_dblClick(std::move(dblClick))
    {
    }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        ++*m_userInput;
        QTreeWidget::mousePressEvent(e);
        --*m_userInput;
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        ++*m_userInput;
        QTreeWidget::keyPressEvent(e);
        --*m_userInput;
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        ++*m_userInput;
        QTreeWidget::mouseDoubleClickEvent(e);
        --*m_userInput;
        m_dblClick();
    }

private:
    int *m_userInput;
    std::function<void()> m_dblClick;
};

} // namespace

ListView::ListView(QWidget *parent)
    : Control(parent), m_view(new ListTree(this, &m_userInput, [this] { emit DblClick(); }))
{
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setUniformRowHeights(true);
    m_view->setSortingEnabled(false);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setAllColumnsShowFocus(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->header()->setSectionsClickable(false);
    m_view->header()->setSectionsMovable(false);
    m_view->header()->setStretchLastSection(false);
    m_view->setColumnCount(0);
    m_view->setHeaderLabels({});
    setFocusProxy(m_view);
    setFocusPolicy(m_view->focusPolicy());
    connect(m_view, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (m_userInput > 0 && current)
            emit ItemClick(current);
    });
    // The horizontal bar follows the rows' texts and the columns' widths.
    QAbstractItemModel *model = m_view->model();
    for (auto changed : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, changed, this, &ListView::scheduleBarCheck);
    connect(model, &QAbstractItemModel::dataChanged, this, &ListView::scheduleBarCheck);
    connect(model, &QAbstractItemModel::modelReset, this, &ListView::scheduleBarCheck);
    connect(m_view->header(), &QHeaderView::sectionResized, this, &ListView::scheduleBarCheck);
    connect(m_view->header(), &QHeaderView::sectionMoved, this, &ListView::scheduleBarCheck);
    connect(m_view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &ListView::scheduleBarCheck);
}

void ListView::scheduleBarCheck()
{
    if (m_barCheckDue)
        return;
    m_barCheckDue = true;
    QTimer::singleShot(0, this, [this] {
        m_barCheckDue = false;
        fitHorizontalBar();
    });
}

void ListView::fitHorizontalBar()
{
    // A bar only where a text runs past the rows' width: columns of blanks out of
    // sight leave nothing to scroll to.
    const QHeaderView *h = m_view->header();
    const int shown = m_view->viewport()->width();
    bool beyond = false;
    for (int c = 0; c < h->count() && !beyond; ++c) {
        if (h->isSectionHidden(c) || h->sectionPosition(c) + h->sectionSize(c) <= shown)
            continue;
        for (int r = 0; r < m_view->topLevelItemCount() && !beyond; ++r)
            beyond = !m_view->topLevelItem(r)->text(c).trimmed().isEmpty();
    }
    m_view->setHorizontalScrollBarPolicy(beyond ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    if (!beyond)
        m_view->horizontalScrollBar()->setValue(0);
}

ListView::~ListView() = default;

void ListView::resizeEvent(QResizeEvent *e)
{
    Control::resizeEvent(e);
    m_view->setGeometry(rect());
    scheduleBarCheck();
}

void ListView::geometryApplied()
{
    m_view->setGeometry(rect());
}

void ListView::apply()
{
    m_view->setFrameShape(m_appearance != 0 ? QFrame::StyledPanel : QFrame::Box);
    m_view->setFrameShadow(m_appearance != 0 ? QFrame::Sunken : QFrame::Plain);
    m_view->setFont(m_font.toQFont());
    QPalette pal = m_view->palette();
    pal.setColor(QPalette::Base, screenColor(m_backColor));
    pal.setColor(QPalette::Text, screenColor(m_foreColor));
    if (!m_hideSelection) {
        pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
    }
    m_view->setPalette(pal);
    m_view->setHeaderHidden(m_hideColumnHeaders);
    m_view->setGeometry(rect());
}

void ListView::setAppearance(int v)
{
    m_appearance = v;
    propertyChanged(QStringLiteral("Appearance"));
    apply();
}

void ListView::setBackColor(OleColor c)
{
    m_backColor = c;
    propertyChanged(QStringLiteral("BackColor"));
    apply();
}

void ListView::setFont(const FontSpec &font)
{
    m_font = font;
    propertyChanged(QStringLiteral("Font"));
    apply();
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

void ListView::setHideSelection(bool on)
{
    m_hideSelection = on;
    propertyChanged(QStringLiteral("HideSelection"));
    apply();
}

int ListView::addColumn(const QString &header, int widthTwips, int alignment)
{
    const int n = m_view->columnCount();
    m_view->setColumnCount(n + 1);
    QTreeWidgetItem *head = m_view->headerItem();
    head->setText(n, header);
    head->setTextAlignment(n, cellAlignment(alignment));
    m_alignments << alignment;
    m_view->setColumnWidth(n, widthTwips / twipsX());
    return n + 1;
}

int ListView::columnCount() const
{
    return m_view->columnCount();
}

int ListView::columnWidth(int column) const
{
    return m_view->columnWidth(column - 1) * twipsX();
}

void ListView::setColumnWidth(int column, int twips)
{
    m_view->setColumnWidth(column - 1, twips / twipsX());
}

void ListView::moveColumnToFront(int column)
{
    QHeaderView *h = m_view->header();
    h->moveSection(h->visualIndex(column - 1), 0);
}

int ListView::columnAt(int position) const
{
    return m_view->header()->logicalIndex(position) + 1;
}

QTreeWidgetItem *ListView::newItem(const Row &row) const
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, row.text);
    for (int i = 0; i < row.subItems.size(); ++i)
        item->setText(i + 1, row.subItems.at(i));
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
    m_view->addTopLevelItem(item);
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
    m_view->setUpdatesEnabled(false);
    m_view->addTopLevelItems(items);
    m_view->setUpdatesEnabled(true);
}

void ListView::clear()
{
    m_view->clear();
}

int ListView::count() const
{
    return m_view->topLevelItemCount();
}

QTreeWidgetItem *ListView::item(int index) const
{
    return m_view->topLevelItem(index);
}

int ListView::indexOf(QTreeWidgetItem *item) const
{
    return m_view->indexOfTopLevelItem(item);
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
    if (item && column >= 1)
        item->setText(column - 1, text);
}

QString ListView::key(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString ListView::tag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TagRole).toString() : QString();
}

QString ListView::text(const QTreeWidgetItem *item, int column)
{
    return item ? item->text(column - 1) : QString();
}

QTreeWidgetItem *ListView::selectedItem() const
{
    QTreeWidgetItem *current = m_view->currentItem();
    return current && current->isSelected() ? current : nullptr;
}

void ListView::setSelectedItem(QTreeWidgetItem *item)
{
    if (!item) {
        m_view->clearSelection();
        return;
    }
    m_view->setCurrentItem(item);
    item->setSelected(true);
}

void ListView::ensureVisible(QTreeWidgetItem *item)
{
    if (item)
        m_view->scrollToItem(item);
}

void ListView::initProperties()
{
    m_font = ambientFont();
    apply();
}

void ListView::readProperties(const PropertyBag &bag)
{
    m_appearance = bag.read("Appearance", 1);
    m_backColor = bag.read("BackColor", SysColor::WindowBackground);
    m_font = bag.read("Font", ambientFont());
    m_foreColor = bag.read("ForeColor", SysColor::WindowText);
    m_hideColumnHeaders = bag.read("HideColumnHeaders", false);
    m_hideSelection = bag.read("HideSelection", true);
    apply();
}

void ListView::writeProperties(PropertyBag &bag) const
{
    bag.write("Appearance", m_appearance, 1);
    bag.write("BackColor", m_backColor, SysColor::WindowBackground);
    bag.write("Font", m_font, ambientFont());
    bag.write("ForeColor", m_foreColor, SysColor::WindowText);
    bag.write("HideColumnHeaders", m_hideColumnHeaders, false);
    bag.write("HideSelection", m_hideSelection, true);
}
