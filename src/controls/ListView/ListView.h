#pragma once

#include "controls/TreeView/TreeWidgetControl.h"

#include <QStringList>

// The report list: rows of a text and sub-item texts under column headers, each
// row with a key and a tag. Rows stay in the order added (never sorted), are
// selected whole and never edited in place. Columns are numbered from 1 (the row
// text) whatever their display position.
//
// ItemClick is raised only when the user chooses a row (mouse or keys), never for
// a row selected by code; DblClick on every double-click in the list.
class ListView : public TreeWidgetControl
{
    Q_OBJECT
public:
    explicit ListView(QWidget *parent = nullptr);
    ~ListView() override;

    struct Row
    {
        QString key;
        QString text;
        QStringList subItems;
        QString tag;
    };

    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    bool HideColumnHeaders() const { return m_hideColumnHeaders; }
    void setHideColumnHeaders(bool on);

    // Column headers: `alignment` 0 left, 1 right, 2 centre; width in twips.
    int addColumn(const QString &header, int widthTwips, int alignment = 0);
    int columnCount() const;
    int columnWidth(int column) const;
    void setColumnWidth(int column, int twips);
    // Shows `column` in the first display position; numbers do not change.
    void moveColumnToFront(int column);
    // The column shown at display position `position` (0 the first).
    int columnAt(int position) const;

    // Rows: one at a time, or many in one batch with updates off.
    QTreeWidgetItem *addRow(const Row &row);
    void addRows(const QList<Row> &rows);
    // The item of a row, not yet in the list, and many such items added in one
    // batch (the list takes them): rows made as they are read, none kept beside.
    QTreeWidgetItem *newItem(const Row &row) const;
    void addItems(const QList<QTreeWidgetItem *> &items);
    void clear();
    int count() const;
    QTreeWidgetItem *item(int index) const; // 0-based
    int indexOf(QTreeWidgetItem *item) const;
    static QString tag(const QTreeWidgetItem *item);
    // The text of `column` (1 the row text).
    static QString text(const QTreeWidgetItem *item, int column);
    static void setKey(QTreeWidgetItem *item, const QString &key);
    static void setTag(QTreeWidgetItem *item, const QString &tag);
    static void setText(QTreeWidgetItem *item, int column, const QString &text);

    void ensureVisible(QTreeWidgetItem *item);

signals:
    void ItemClick(QTreeWidgetItem *item);

protected:
    void readOwnLook(const PropertyBag &bag) override;
    void writeOwnLook(PropertyBag &bag) const override;
    void applyOwnLook(QPalette &pal) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    // Shows the horizontal scroll bar only while a text runs past the rows' width,
    // checked once the changes of the current event are done.
    void scheduleBarCheck();
    void fitHorizontalBar();

    QList<int> m_alignments;
    OleColor m_foreColor = SysColor::WindowText;
    bool m_hideColumnHeaders = false;
    bool m_barCheckDue = false;
};
