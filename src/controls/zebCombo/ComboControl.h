#pragma once

#include "controls/form/Control.h"

class QAbstractItemView;
class QComboBox;
class QKeyEvent;

// What the list controls share: the inner combo box `cmb` at the control's top left
// corner (the control's height follows the box's, the box's width the control's),
// its colours, font and locked state, and Enter moving on to the next field.
//
// An editable box behaves as a drop-down combo box: editing its text leaves no
// entry selected; selecting an entry fills the text; index -1 empties it.
class ComboControl : public Control
{
    Q_OBJECT
public:
    QComboBox *cmb() const { return m_cmb; }

    OleColor BackColor() const { return m_backColor; }
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    bool Locked() const { return m_locked; }
    void setLocked(bool on);
    QString Text() const;

protected:
    ComboControl(bool editable, QWidget *parent);
    bool ownsEnabled() const override { return true; }
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // A key pressed in the inner box, before its own handling; false drops it (a
    // key that types a character still reaches keyTyped).
    virtual bool keyDown(QKeyEvent *) { return true; }
    virtual void keyUp(QKeyEvent *) {}
    // A character typed in the inner box by its Windows-1252 code (-1: none; one
    // outside the code page is never typed); returns the code to go on with, 0 to
    // drop it. 13 left here moves to the next field.
    virtual int keyTyped(int keyAscii) { return keyAscii; }
    // Called by the inner box's own changes: text edited by the user, index changed.
    virtual void textEdited() {}
    virtual void indexChanged() {}

    // Colours of the control's surface and of the inner box.
    void applyColors(OleColor control, OleColor box);
    // Applies font, colours (BackColor on both) and the locked state after loading.
    void applyLoaded();
    // Inserts an entry with its item number; with no entry selected before, none
    // is selected after and the text stays.
    void insertEntry(int position, const QString &text, int itemData);
    int itemData(int index) const;
    // Selects entry `index` (-1: none, which empties the text).
    void select(int index);
    // Scans the entries in list order while `text` sorts after them (whole texts, or
    // their beginnings as long as `text`); the entry it stops at when equal, else -1.
    int findSorted(const QString &text, bool beginning) const;
    // Changes the text, leaving no entry selected.
    void setEditText(const QString &text);

    OleColor m_backColor{0x80000005u};
    OleColor m_foreColor{0x80000008u};
    FontSpec m_font;
    bool m_locked = false;

private:
    bool filterKey(QKeyEvent *k);
    bool leaveList(QKeyEvent *k);
    void fitHeight();

    QComboBox *m_cmb;
    QAbstractItemView *m_list; // the drop-down list
    int m_quiet = 0;
};

// Compares two texts in the locale's order without regard to case: < 0, 0, > 0.
int compareText(const QString &a, const QString &b);
