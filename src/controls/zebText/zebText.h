#pragma once

#include "controls/form/Control.h"
#include "controls/zebModule/zebModule.h"

#include <QVariant>

class QMimeData;
class TextEditBox;

// The typed text box: edits one value of its ControlType (0 text, 1 date, 2 integer,
// 3 decimal, 4 currency; see TypedValue.h for the QVariant each holds), shows it
// formatted while unfocused and as edit text while focused, filters and shapes the
// keys, and commits the typed text into Value through Match.
//
// Validation: the form's Validate handler calls Match and cancels on false:
//     connect(box, &Control::Validate, this, [box](bool &Cancel) {
//         bool changed = false;
//         Cancel = !box->Match(changed);
//     });
// Match shows the required-value message itself, and beeps on an invalid date.
//
// Events are raised before the control acts; KeyCode or KeyAscii set to 0 stops
// its own handling. Enter, Up and Down (MultiLine 0) and a full field with AutoTab
// move the focus by a queued Tab or Shift+Tab.
class zebText : public Control
{
    Q_OBJECT
public:
    explicit zebText(QWidget *parent = nullptr);
    ~zebText() override;

    // The last committed value: what Match compares with. A form may write it.
    QVariant oldValue;

    QVariant Value() const { return m_value; }
    void setValue(const QVariant &value);
    bool isEmpty() const;
    // Turns the typed text into Value; `Modificato` tells whether it changed from
    // oldValue. False for an unreadable date (beep) or a missing required value
    // (message); Value is then kept as it was for the date.
    bool Match(bool &Modificato);
    void SelectAll();
    void Refresh() { update(); }
    // The text of the edit box: edit text while focused, display text otherwise.
    QString Text() const;

    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString &text);

    int Alignment() const { return m_alignment; }
    void setAlignment(int v);
    int Appearance() const { return m_appearance; }
    void setAppearance(int v);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool on);
    bool AutoTab() const { return m_autoTab; }
    void setAutoTab(bool on);
    OleColor BackColor() const { return m_backColor; }
    void setBackColor(OleColor c);
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int v);
    int Characters() const { return m_characters; }
    void setCharacters(int v);
    QString CharTable() const { return m_charTable; }
    void setCharTable(const QString &v);
    int ControlType() const { return m_controlType; }
    void setControlType(int v);
    QString CurrencyChar() const { return m_currencyChar; }
    void setCurrencyChar(const QString &v);
    int CurrencyPos() const { return m_currencyPos; }
    void setCurrencyPos(int v);
    int DateFormat() const { return m_dateFormat; }
    void setDateFormat(int v);
    int DecDigits() const { return m_decDigits; }
    void setDecDigits(int v);
    QString DisplayMask() const { return m_displayMask; }
    void setDisplayMask(const QString &v);
    void setEnabled(bool on) override;
    QString Field() const { return m_field; }
    void setField(const QString &v);
    FontSpec Font() const { return m_font; }
    void setFont(const FontSpec &font);
    OleColor ForeColor() const { return m_foreColor; }
    void setForeColor(OleColor c);
    int IntDigits() const { return m_intDigits; }
    void setIntDigits(int v);
    bool Locked() const { return m_locked; }
    void setLocked(bool on);
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int v);
    QString MsgRequired() const { return m_msgRequired; }
    void setMsgRequired(const QString &v);
    int MultiLine() const { return m_multiLine; }
    void setMultiLine(int v);
    bool NegativeNumbers() const { return m_negative; }
    void setNegativeNumbers(bool on);
    int OleDropMode() const;
    void setOleDropMode(int mode);
    int Required() const { return m_required; }
    void setRequired(int v);
    int ScrollBars() const { return m_scrollBars; }
    void setScrollBars(int v);
    bool ShowThouSep() const { return m_showThouSep; }
    void setShowThouSep(bool on);
    bool ShowZero() const { return m_showZero; }
    void setShowZero(bool on);

    // Derived state, read by tests and the grid.
    TextEditBox *editBox() const { return m_testo; }
    BorderMargins margins() const { return m_margins; }
    int edgeStyle() const { return m_edgeStyle; }
    int textHeight() const { return m_textHeight; }
    QString displayFormat() const { return m_displayFormat; }
    QString editFormat() const { return m_editFormat; }
    int editLength() const { return m_editLength; }
    // The colour the surface shows now (BackColor or the container's).
    OleColor surfaceColor() const { return m_surfaceColor; }

    void initProperties() override;
    void readProperties(const PropertyBag &bag) override;
    void writeProperties(PropertyBag &bag) const override;

signals:
    void Change();
    void Click();
    void KeyDown(int &KeyCode, int &Shift);
    void KeyPress(int &KeyAscii);
    void KeyUp(int &KeyCode, int &Shift);
    void MouseDown(int Button, int Shift, double X, double Y);
    void MouseMove(int Button, int Shift, double X, double Y);
    void MouseUp(int Button, int Shift, double X, double Y);
    void OLEDragDrop(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y);
    void OLEDragOver(const QMimeData *Data, int &Effect, int Button, int Shift, double X, double Y, int State);
    // The user changed the edit text: typing, deleting, cutting, undoing, pasting or
    // dropping. Not raised when the program writes the text (Value, focus, SelText).
    void editedByUser();

protected:
    bool ownsEnabled() const override { return true; }
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    friend class TextEditBox;

    // zebText.cpp: look and layout.
    void layout();
    void applyBorder();
    void applyColors(bool focused);
    void applyFont();
    void applyScrollBars();
    void measureText();
    void emitMouse(QMouseEvent *e, int which, QPoint offset);

    // zebTextEditing.cpp: formats, display, focus and keys.
    void setDateFormatStrings();
    void setNumFormat();
    void showText();
    void showDate();
    void showNumber();
    void showValue();
    void writeText(const QString &text);
    void writeUserText(const QString &text);
    void textEdited();
    void textChanged();
    QString editText() const;
    QString getNewText(const QString &s) const;
    bool checkNumber(const QString &candidate, bool autoTab);
    void sendTab(bool back = false);

    void editFocusIn(QFocusEvent *e);
    void editFocusOut(QFocusEvent *e);
    void keepEditState();
    void leaveEditState();
    void focusEntry();
    void editKeyPress(QKeyEvent *e);
    void editKeyRelease(QKeyEvent *e);
    bool ownKeyDown(int keyCode, int shift);
    void ownKeyPress(int keyAscii, QKeyEvent *e);
    int filterCharacter(int keyAscii) const;
    void passCharacter(int keyAscii, int original, QKeyEvent *e);
    void dateKeyPress(int keyAscii);
    void numberKeyPress(int keyAscii, int original, QKeyEvent *e);
    void pasteText(const QString &text);
    void editMouse(QMouseEvent *e, int which);

    TextEditBox *m_testo = nullptr;

    int m_alignment = 0;
    int m_appearance = 0;
    bool m_autoSize = false;
    bool m_autoTab = true;
    OleColor m_backColor = SysColor::WindowBackground;
    int m_backStyle = 1;
    int m_characters = 63;
    QString m_charTable;
    int m_controlType = 0;
    QString m_currencyChar;
    int m_currencyPos = 0;
    int m_dateFormat = 0;
    int m_decDigits = 2;
    QString m_displayMask;
    QString m_field;
    FontSpec m_font;
    OleColor m_foreColor = SysColor::WindowText;
    int m_intDigits = 5;
    bool m_locked = false;
    int m_maxLength = 0;
    QString m_msgRequired;
    int m_multiLine = 0;
    bool m_negative = false;
    int m_required = 0;
    int m_scrollBars = 0;
    bool m_showThouSep = true;
    bool m_showZero = true;
    QVariant m_value;

    BorderMargins m_margins;
    int m_edgeStyle = 0;
    int m_textHeight = 0;
    OleColor m_surfaceColor = SysColor::WindowBackground;
    QString m_displayFormat;
    QString m_editFormat;
    int m_editLength = 0;
    QString m_lastText;

    bool m_hasFocus = false;
    bool m_keepEditText = false;
    QMetaObject::Connection m_keptWatch; // while the edit text is kept without the focus
    bool m_selectOnMouseUp = false;
    bool m_requiredWarned = false;
    bool m_settingValue = false;
    bool m_rewriting = false;
    bool m_programEdit = false;
    bool m_layingOut = false;
};
