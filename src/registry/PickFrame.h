#pragma once

#include <QObject>
#include <QString>

#include <functional>

class FormHost;
class Label;
class ListView;
class QTimer;
class QTreeWidgetItem;
class fndBar;
class tbButton;

// The behaviour shared by the pick lists, over a form built from a definition with
// the strip `zbl` (tbb(0) "Seleziona", optional Label1, fb, tbb(1) "Chiudi") and the
// report list `lv`:
// - "Seleziona", and a double-click 200 ms later through Timer1 (only while
//   "Seleziona" is enabled), run the list's selection on the selected row; with no
//   selected row nothing happens and the list stays open;
// - "Chiudi" runs the close handler;
// - the find bar searches the list's search column (0 the row text, n the n-th
//   sub-item) from the selected row, without wrapping round;
// - an optional kept text is put into the find bar at opening and stored at closing.
class PickFrame : public QObject
{
    Q_OBJECT
public:
    // `keptText` is the list's find text kept for the program run (nullptr: none).
    PickFrame(FormHost &host, int searchColumn, QString *keptText);

    ListView *lv() const;
    tbButton *tbb(int index) const;
    fndBar *fb() const;
    Label *Label1() const; // nullptr when the list has none
    QTimer *Timer1() const { return m_timer; }

    // Opening: the kept text into the find bar and the button icons.
    void open();
    // After the rows: "Seleziona" disabled on an empty list, the preselected row (if
    // any) selected and scrolled into view, else the first row selected.
    void filled(QTreeWidgetItem *preselected);
    // Stores the find text as the kept text (every way of closing).
    void closing();

    // The list's selection of a row; the close of "Chiudi".
    std::function<void(QTreeWidgetItem *row)> onSelect;
    std::function<void()> onClose;

    // The selection path of "Seleziona" and of the timer.
    void choose();

private:
    void findClick(int mode);
    void doubleClick();

    FormHost &m_host;
    int m_searchColumn;
    QString *m_keptText;
    QTimer *m_timer;
};
