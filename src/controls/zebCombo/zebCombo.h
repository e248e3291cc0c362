#pragma once

#include "controls/zebCombo/ComboControl.h"

#include <QPoint>
#include <QStringList>
#include <QVariant>

#include <memory>

class QMimeData;
namespace oledrag { class DataObject; class DropEvents; }

// The code list: an editable drop-down list of code and description pairs, filled
// from the query in `sqlString` or by AddItem. `Value` is the chosen code: the
// entry's item number (number mode) or a text key held in a table of keys
// (KeyString mode). A form's validate handler commits typed text through Match.
class zebCombo : public ComboControl
{
    Q_OBJECT
public:
    explicit zebCombo(QWidget *parent = nullptr);
    ~zebCombo() override;

    // Plain fields the form reads and writes (stored too).
    QString sqlString;
    QString MsgRequired;
    int Required = 0; // <= 0 not required, 2 every time, other values once

    void setBackColor(OleColor c);
    int Count() const;
    // The inner box.
    QWidget *hWnd() const;
    bool KeyString() const { return m_keyString; }
    void setKeyString(bool on);
    QString List(int index) const;
    int ListIndex() const;
    void setListIndex(int index);
    int MatchEntry() const { return m_matchEntry; }
    void setMatchEntry(int v);
    void setMouseIcon(const Picture &icon);
    void setMousePointer(int pointer);
    // 0 manual, 1 automatic: dragging the selected text starts a drag of it, and a
    // drag that ends in a move removes it.
    int OLEDragMode() const { return m_oleDragMode; }
    void setOLEDragMode(int v);
    // 0 none, 1 manual (OLEDragOver and OLEDragDrop decide; nothing is inserted),
    // 2 automatic (dropped text goes into the box, no events).
    int OleDropMode() const { return m_oleDropMode; }
    void setOleDropMode(int v);
    // Number mode: the item number, 0 for none. Key mode: the key, null for none.
    QVariant Value() const;
    void setValue(const QVariant &value);

    // Inserts in sorted place (without regard to case, after equal texts).
    void AddItem(const QString &Testo);
    void AddItem(const QString &Testo, const QVariant &Valore);
    void Clear();
    QString getText(const QVariant &Codice) const;
    // Commits the typed text; Modificato tells whether the selection differs from
    // the one at focus entry. False (after a message) keeps the focus here.
    bool Match(bool &Modificato);
    // Fills the list from sqlString (nothing when it is empty); no entry selected
    // afterwards. A failed query is shown and leaves the list as it was.
    bool Refresh();

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void Change();
    void Click();
    void DblClick();
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    // Drag and drop (X, Y in twips; see controls/form/OleDrag.h for the codes).
    void OLECompleteDrag(int &Effect);
    void OLEDragDrop(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y);
    void OLEDragOver(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y, int State);
    void OLEGiveFeedback(int &Effect, bool &DefaultCursors);
    void OLESetData(oledrag::DataObject *Data, int &DataFormat);
    void OLEStartDrag(oledrag::DataObject *Data, int &AllowedEffects);

protected:
    bool keyDown(QKeyEvent *k) override;
    void keyUp(QKeyEvent *k) override;
    int keyTyped(int keyAscii) override;
    void textEdited() override { emit Change(); }
    void indexChanged() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The first slot below Count() whose key equals `key` without regard to case; -1.
    int keySlot(const QString &key) const;
    int entryOf(int itemNumber) const;
    int sortedPosition(const QString &text) const;
    void applyPointer();
    void applyDropMode();
    // Automatic drag mode: a press on the selected text and a move start a drag.
    bool dragFilter(QEvent *event);
    void dragSelectedText();

    bool m_keyString = false;
    int m_matchEntry = 0;
    int m_oleDragMode = 0;
    int m_oleDropMode = 0;
    QStringList m_keyTable;
    int m_enterIndex = 0;
    bool m_requiredWarned = false;
    std::unique_ptr<oledrag::DropEvents> m_drop;
    bool m_dragPending = false;
    QPoint m_dragFrom;
};
