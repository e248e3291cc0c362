// zebText: formats, display text, focus entry and exit, keys and Match.
#include "controls/zebText/zebText.h"

#include "app/core/Messages.h"
#include "controls/zebText/TextEditBox.h"
#include "controls/zebText/TextFormats.h"
#include "controls/zebText/TypedValue.h"
#include "controls/zebText/WinKeys.h"
#include "platform/text/Cp1252.h"
#include "platform/text/Currency.h"
#include "platform/text/ItalianFormat.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TypedKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QKeyEvent>
#include <QMenuBar>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace typedvalue;

namespace {

// Positions 0-1 day, 2 "/", 3-4 month, 5 "/", 6-9 year.
const QString emptyMask = QStringLiteral("  /  /    ");

// True for the integer, decimal and currency types, i.e. the range IntegerType to MoneyType.
bool isNumberType(int type)
{
    return type >= IntegerType && type <= MoneyType;
}

// Strips only spaces, not tabs or line breaks; for example, "  12 " gives "12", and the blank date
// mask gives an empty string.
QString trimBlanks(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == QLatin1Char(' '))
        ++a;
    while (b > a && s[b - 1] == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

// The mask's characters over [from, from + n), written into `text`.
void blankOut(QString &text, int from, int n)
{
    // Separators at positions 2 and 5 come back as "/", digits become spaces, positions past the
    // mask become spaces, and the loop stops at the end of text; for example, from 3 with n 3,
    // "12/05/2024" becomes "12/  /2024".
    for (int i = from; i < from + n && i < text.size(); ++i)
        text[i] = i < emptyMask.size() ? emptyMask[i] : QLatin1Char(' ');
}

} // namespace

// ---- formats and display --------------------------------------------------

void zebText::setDateFormatStrings()
{
    // Dates set only a display format; their edit text comes from italian::formatDate in editText.
    m_displayFormat = textformat::dateDisplayFormat(m_dateFormat);
}

void zebText::setNumFormat()
{
    m_displayFormat = textformat::numberDisplayFormat(m_decDigits, m_showThouSep);
    m_editFormat = textformat::numberEditFormat(m_decDigits);
    // Leaves room for every digit, the separator when there are decimals, and a sign when
    // negatives are allowed; IntDigits 5 with DecDigits 2 gives 8, or 9 with NegativeNumbers.
    m_editLength = m_decDigits > 0 ? m_intDigits + m_decDigits + 1 : m_intDigits;
    if (m_negative)
        ++m_editLength;
}

void zebText::showText()
{
    // An invalid value shows as empty text, even when a display mask is set.
    const QString v = m_value.isValid() ? m_value.toString() : QString();
    if (!m_displayMask.isEmpty())
        writeText(m_value.isValid() ? textformat::applyMask(v, m_displayMask) : QString());
    else
        writeText(v);
}

void zebText::showDate()
{
    writeText(textformat::formatDate(m_value.toDate(), m_displayFormat));
}

void zebText::showNumber()
{
    // With ShowZero off, a number that typedvalue::isEmpty judges empty for this type shows as
    // blank text.
    if (!m_showZero && typedvalue::isEmpty(m_value, m_controlType)) {
        writeText(QString());
        return;
    }
    QString t = textformat::formatNumber(m_value, m_displayFormat);
    // CurrencyPos 1 puts the symbol before the number and any other non-zero value puts it after;
    // with 0 or no symbol the number is bare, whatever the numeric type.
    if (m_currencyPos != 0 && !m_currencyChar.isEmpty())
        t = m_currencyPos == 1 ? m_currencyChar + t : t + m_currencyChar;
    writeText(t);
}

void zebText::showValue()
{
    // Every type other than text and date takes the number path.
    if (m_controlType == TextType)
        showText();
    else if (m_controlType == DateType)
        showDate();
    else
        showNumber();
}

QString zebText::editText() const
{
    // An empty date edits as the blank mask, whose fixed positions the date keys work on.
    if (m_controlType == DateType)
        return m_value.isValid() ? italian::formatDate(m_value.toDate()) : emptyMask;
    if (m_controlType == TextType)
        return m_value.isValid() ? m_value.toString() : QString();
    return textformat::formatNumber(m_value, m_editFormat);
}

// Rewrites the edit box; raises Change as a typed change does.
void zebText::writeText(const QString &text)
{
    // m_rewriting makes textEdited return at once if the box reports this write. m_lastText is
    // updated so it matches the box, and Change is raised once, through textChanged.
    m_rewriting = true;
    m_testo->setText(text);
    m_rewriting = false;
    m_lastText = text;
    textChanged();
}

// The user's write of the whole edit text (a date key, Delete, a paste).
void zebText::writeUserText(const QString &text)
{
    // Compared before writing, because afterwards the box always holds text; editedByUser is
    // raised only for a real change.
    const bool changed = text != m_testo->text();
    writeText(text);
    if (changed)
        emit editedByUser();
}

// A change made inside the edit box: typing, cutting, pasting, dropping, SelText.
void zebText::textEdited()
{
    // Writes made through writeText already called textChanged themselves.
    if (m_rewriting)
        return;
    const QString t = m_testo->text();
    if (t == m_lastText)
        return; // a change of format only
    m_lastText = t;
    textChanged();
    // Program writes such as SelText set m_programEdit: they still raise Change, but not
    // editedByUser.
    if (!m_programEdit)
        emit editedByUser();
}

void zebText::textChanged()
{
    // While m_settingValue is set, neither AutoTab nor Change happens.
    if (m_settingValue)
        return;
    // A text box tabs on once the caret reaches the limit, for example after the 8th character of
    // a MaxLength 8 box; a limit of 0 never tabs.
    if (m_controlType == TextType && m_autoTab && m_testo->maxLength() > 0
        && m_testo->caretPosition() == m_testo->maxLength())
        sendTab();
    emit Change();
}

QString zebText::getNewText(const QString &s) const
{
    // The text the box would hold if s replaced the selection; for example, "1234" with selection
    // start 1 and length 2 and s "9" gives "194".
    const QString t = m_testo->text();
    const int start = m_testo->selStart();
    return t.left(start) + s + t.mid(start + m_testo->selLength());
}

bool zebText::checkNumber(const QString &candidate, bool autoTab)
{
    // Counts digits before and after at most one separator (comma or dot), to check the candidate
    // against IntDigits and DecDigits.
    int intDigits = 0;
    int decDigits = 0;
    bool separator = false;
    for (qsizetype i = 0; i < candidate.size(); ++i) {
        const QChar c = candidate[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            ++(separator ? decDigits : intDigits);
        } else if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            // Integers take no separator, and no number takes a second one.
            if (m_controlType == IntegerType || separator)
                return false;
            separator = true;
        } else if (c == QLatin1Char('-')) {
            // A minus is allowed only as the first character, and only with NegativeNumbers.
            if (i != 0 || !m_negative)
                return false;
        } else {
            return false;
        }
    }
    // With IntDigits 5 and DecDigits 2, "12345,6" passes while "123456" and "1,234" fail.
    if (intDigits > m_intDigits || decDigits > m_decDigits)
        return false;
    // The tab fires when the last allowed digit is in place: the last decimal when there are
    // decimals, otherwise the last integer digit.
    if (autoTab && (m_decDigits <= 0 ? intDigits == m_intDigits : decDigits == m_decDigits))
        sendTab();
    return true;
}

void zebText::sendTab(bool back)
{
    // A leading "+" holds Shift, which gives Shift+Tab for a backward move.
    ui::sendKeys(back ? QStringLiteral("+{TAB}") : QStringLiteral("{TAB}"));
}

// ---- focus ----------------------------------------------------------------

void zebText::editFocusIn(QFocusEvent *)
{
    m_hasFocus = true;
    // Focus coming back after keepEditState finds the edit text still in place, so it is neither
    // rewritten nor reselected.
    if (m_keepEditText) {
        m_keepEditText = false;
        disconnect(m_keptWatch);
        return;
    }
    focusEntry();
}

void zebText::focusEntry()
{
    // Aligned boxes edit in a box stretched to the inner width; leaveEditState calls layout to
    // restore it.
    if (m_alignment != 0)
        m_testo->setGeometry(m_margins.left, m_margins.top, width() - 2 * m_margins.left,
                             height() - m_margins.top - m_margins.bottom);
    // BackStyle 0 boxes switch to the focused colours here and switch back in leaveEditState.
    if (m_backStyle == 0)
        applyColors(true);
    writeText(editText());
    // The length limit holds only while editing: 10 for a date, the computed edit length for
    // numbers, MaxLength for text; leaveEditState sets 0.
    if (m_controlType == DateType)
        m_testo->setMaxLength(10);
    else if (isNumberType(m_controlType))
        m_testo->setMaxLength(m_editLength);
    else
        m_testo->setMaxLength(m_maxLength);
    // The first mouse release after entry selects all of the text (see editMouse).
    m_selectOnMouseUp = true;
    // With the caret at 0, a single-line box selects all its text; a multi-line box keeps the
    // caret.
    if (m_testo->selStart() == 0 && m_multiLine == 0)
        SelectAll();
}

void zebText::editFocusOut(QFocusEvent *e)
{
    m_hasFocus = false;
    // Focus gone to a message box, another application or the menu bar worked from
    // the keys: the edit text stays.
    if (window()->focusWidget() == m_testo || e->reason() == Qt::MenuBarFocusReason)
        keepEditState();
    else
        leaveEditState();
}

// The edit text stays until the focus comes back, or goes on to another control of
// the window (from the menu bar, or moved while the window was inactive).
void zebText::keepEditState()
{
    m_keepEditText = true;
    // At most one focusChanged connection exists at a time; leaveEditState disconnects it.
    if (m_keptWatch)
        return;
    m_keptWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Leaves the edit state only when the focus lands on another widget of this window that is
        // the current focus widget and is not the menu bar; focus moving to other windows keeps
        // the edit text.
        if (now && now != m_testo && now == QApplication::focusWidget() && now->window() == window()
            && !qobject_cast<QMenuBar *>(now))
            leaveEditState();
    });
}

void zebText::leaveEditState()
{
    // The display text goes in: the next entry writes the edit text again.
    m_keepEditText = false;
    disconnect(m_keptWatch);
    // The selection is cleared and the length limit set to 0 before the display text is written.
    m_testo->setSelection(0, 0);
    m_testo->setMaxLength(0);
    showValue();
    if (m_backStyle == 0)
        applyColors(false);
    if (m_alignment != 0)
        layout();
}

void zebText::editMouse(QMouseEvent *e, int which)
{
    // Mouse events are raised with the edit box's position as the offset. Only the release (which
    // 2) goes on, to finish the entry selection and raise Click.
    emitMouse(e, which, m_testo->pos());
    if (which != 2)
        return;
    if (m_selectOnMouseUp) {
        m_selectOnMouseUp = false;
        SelectAll();
    }
    // Click needs the left button to be released inside the edit box.
    if (e->button() == Qt::LeftButton && m_testo->rect().contains(e->position().toPoint()))
        emit Click();
}

// ---- keys -----------------------------------------------------------------

void zebText::editKeyRelease(QKeyEvent *e)
{
    // A held key raises a single KeyUp, on the real release.
    if (e->isAutoRepeat())
        return;
    int keyCode = winkeys::keyCode(e);
    int shift = winkeys::shiftState(e->modifiers());
    emit KeyUp(keyCode, shift);
}

void zebText::editKeyPress(QKeyEvent *e)
{
    int keyCode = winkeys::keyCode(e);
    int shift = winkeys::shiftState(e->modifiers());
    emit KeyDown(keyCode, shift);
    // ownKeyDown runs only if no KeyDown handler zeroed KeyCode; a key it consumes raises no
    // KeyPress.
    if (keyCode != 0 && ownKeyDown(keyCode, shift))
        return;
    if (winkeys::typesUntypable(e))
        return;

    int keyAscii = winkeys::keyAscii(e);
    // Paste and cut by Shift+Insert and Shift+Delete go through the same rules as Ctrl+V and Ctrl+X.
    if (e->matches(QKeySequence::Paste))
        keyAscii = 22;
    else if (e->matches(QKeySequence::Cut))
        keyAscii = 24;
    // A negative keyAscii is a key that types no character.
    if (keyAscii < 0) {
        if (keyCode == 0)
            return;
        // Keys that type nothing: moving, selecting, Delete. Other editing
        // shortcuts of the platform are not the edit box's.
        if (e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfWord)
            || e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteCompleteLine)
            || e->matches(QKeySequence::Redo))
            return;
        // Everything else, such as arrows, Home or Delete, gets the edit box's own handling.
        m_testo->defaultKey(e);
        return;
    }
    // When a handler replaces the character, ownKeyPress gets no event and types the new code
    // instead of replaying the key.
    const int original = keyAscii;
    emit KeyPress(keyAscii);
    if (keyAscii == 0)
        return;
    ownKeyPress(keyAscii == original ? original : keyAscii, keyAscii == original ? e : nullptr);
}

// Returns true when the key is consumed.
bool zebText::ownKeyDown(int keyCode, int shift)
{
    // Bit 1 of shift is Shift, so shifted arrows keep their normal selecting behaviour.
    const int s = m_testo->selStart();
    int n = m_testo->selLength();
    const bool plain = !(shift & 1);
    if (keyCode == 46) { // Delete
        if (m_controlType == DateType) {
            // In a date, Delete at position 10 (past the year) or on a locked box is left to the
            // edit box.
            if (m_locked || s == 10)
                return false;
            if (n == 0)
                n = 1;
            int from = s;
            // On a separator, Delete moves to the next digit and counts the separator as one
            // deleted character; with no selection this blanks nothing and only moves the cursor.
            if (from == 2 || from == 5) {
                ++from;
                --n;
            }
            if (n > 0) {
                QString t = m_testo->text();
                blankOut(t, from, n);
                writeUserText(t);
            }
            // The cursor stays as a one-character selection, which is how date editing overwrites.
            m_testo->setSelection(from, 1);
            return true;
        }
        if (isNumberType(m_controlType)) {
            // With no selection, Delete selects the next character so the check sees the text
            // without it; past the end, the key goes to the box.
            if (n == 0) {
                if (s >= m_testo->length())
                    return false;
                m_testo->setSelection(s, 1);
            }
            // A deletion that would leave an invalid number is swallowed; a valid one returns
            // false so the box deletes. AutoTab may fire during the check.
            return !checkNumber(getNewText(QString()), m_autoTab);
        }
        return false;
    }
    // A plain Left in a date skips separators: from 3 or 6 it goes back two positions, e.g. 6 to
    // 4.
    if (keyCode == 37 && plain && m_controlType == DateType) {
        int to = s;
        if (s > 0)
            to = (s == 3 || s == 6) ? s - 2 : s - 1;
        m_testo->setSelection(to, 1);
        return true;
    }
    // A plain Right from 1 or 4 jumps over the separator to 3 or 6; at 10 it stays put.
    if (keyCode == 39 && plain && m_controlType == DateType) {
        int to = s;
        if (s < 10)
            to = (s == 1 || s == 4) ? s + 2 : s + 1;
        m_testo->setSelection(to, 1);
        return true;
    }
    // Single-line boxes use Down for Tab and Up (38) for Shift+Tab.
    if ((keyCode == 40 || keyCode == 38) && plain && m_multiLine == 0) {
        sendTab(keyCode == 38);
        return true;
    }
    return false;
}

// `e` is the key event when the character is the one typed, null when a handler changed it.
void zebText::ownKeyPress(int keyAscii, QKeyEvent *e)
{
    // Enter inserts a line break only with MultiLine 2; otherwise it moves the focus on.
    if (keyAscii == 13) {
        if (m_multiLine == 2)
            passCharacter(13, 13, e);
        else
            sendTab();
        return;
    }
    // Copy (3) goes to the edit box for every type.
    if (keyAscii == 3) {
        passCharacter(3, 3, e);
        return;
    }
    // Undo (26) first rewrites the edit text and limits through focusEntry, then lets the box
    // undo.
    if (keyAscii == 26) {
        focusEntry();
        passCharacter(26, 26, e);
        return;
    }
    // Dates and numbers bypass the character filter and apply their own rules.
    if (m_controlType == DateType) {
        dateKeyPress(keyAscii);
        return;
    }
    if (isNumberType(m_controlType)) {
        numberKeyPress(keyAscii, keyAscii, e);
        return;
    }
    const int code = filterCharacter(keyAscii);
    if (code >= 0)
        passCharacter(code, keyAscii, e);
}

// The character filter of text boxes, on Windows-1252 codes: the code to type (a
// letter in the case the box takes), or -1 when the box refuses the character.
// Control codes always go on.
int zebText::filterCharacter(int keyAscii) const
{
    int code = keyAscii;
    // Control codes, and the full set 63 (all five classes plus every other character), pass
    // unchanged.
    if (code < 32 || m_characters == 63)
        return code;
    // Accented Windows-1252 letters sit 32 apart between cases, just like ASCII letters.
    const bool lower = (code >= 'a' && code <= 'z') || (code >= 224 && code <= 254);
    const bool upper = (code >= 'A' && code <= 'Z') || (code >= 192 && code <= 222);
    // Codes above 127 need bit 1 before any other class is checked.
    if (code > 127 && !(m_characters & 1))
        return -1;
    // A letter of a refused case becomes the other case if that case is allowed; with Characters
    // 2, 'a' (97) becomes 'A' (65). With neither case bit set, the letter is refused.
    if (lower) {
        if (!(m_characters & 4)) {
            if (!(m_characters & 2))
                return -1;
            code -= 32;
        }
    } else if (upper) {
        if (!(m_characters & 2)) {
            if (!(m_characters & 4))
                return -1;
            code += 32;
        }
    } else if (code >= '0' && code <= '9') {
        if (!(m_characters & 8))
            return -1;
    } else if (code == ' ') {
        if (!(m_characters & 16))
            return -1;
    } else if (!(m_characters & 32)) {
        // Any other character needs bit 32, or bit 64 together with a place in CharTable.
        if (!(m_characters & 64) || !m_charTable.contains(cp1252::toChar(uchar(code))))
            return -1;
    }
    return code;
}

// Lets a character go on into the edit box: the key event itself when unchanged,
// else the character of `keyAscii`.
void zebText::passCharacter(int keyAscii, int original, QKeyEvent *e)
{
    // An unchanged character replays its own key event; only printable codes and the listed
    // control codes go on, and the rest are dropped.
    if (e && keyAscii == original) {
        if (keyAscii >= 32 || keyAscii == 1 || keyAscii == 3 || keyAscii == 8 || keyAscii == 13
            || keyAscii == 22 || keyAscii == 24 || keyAscii == 26) {
            // A 22 or 24 from an event that is not the platform's paste or cut key is replayed as
            // Ctrl+V or Ctrl+X.
            if (keyAscii == 22 && !e->matches(QKeySequence::Paste)) {
                QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
                m_testo->defaultKey(&paste);
            } else if (keyAscii == 24 && !e->matches(QKeySequence::Cut)) {
                QKeyEvent cut(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
                m_testo->defaultKey(&cut);
            } else {
                m_testo->defaultKey(e);
            }
        }
        return;
    }
    // A changed printable code is typed as its Windows-1252 character; for example, 65 types "A".
    if (keyAscii >= 32 && keyAscii <= 255) {
        m_testo->typeCharacter(cp1252::toChar(uchar(keyAscii)));
        return;
    }
    // Changed control codes become the keys that produce them; codes not in the table are dropped.
    struct Synth { int code; int key; Qt::KeyboardModifiers mods; };
    static const Synth table[] = {
        {1, Qt::Key_A, Qt::ControlModifier}, {3, Qt::Key_C, Qt::ControlModifier},
        {8, Qt::Key_Backspace, Qt::NoModifier}, {13, Qt::Key_Return, Qt::NoModifier},
        {22, Qt::Key_V, Qt::ControlModifier}, {24, Qt::Key_X, Qt::ControlModifier},
        {26, Qt::Key_Z, Qt::ControlModifier},
    };
    for (const Synth &s : table)
        if (s.code == keyAscii) {
            // Only Return carries text, "\r".
            QKeyEvent k(QEvent::KeyPress, s.key, s.mods, keyAscii == 13 ? QStringLiteral("\r") : QString());
            m_testo->defaultKey(&k);
        }
}

void zebText::dateKeyPress(int keyAscii)
{
    if (m_locked)
        return;
    int s = m_testo->selStart();
    const int selected = m_testo->selLength();
    // Date typing overwrites: with no selection, it replaces one character.
    int n = selected == 0 ? 1 : selected;
    QString t = m_testo->text();
    if (keyAscii >= '0' && keyAscii <= '9') {
        // On a separator, the digit moves to the next position at the cost of one selected
        // character; with nothing selected, nothing is left to overwrite.
        if (s == 2 || s == 5) {
            ++s;
            --n;
        }
        // Nothing to overwrite: before a separator, or past the year.
        if (n == 0 || s >= emptyMask.size())
            return;
        QString rest;
        // The rest of a longer selection reverts to the mask; for example, typing 3 over a
        // selected "12/05" at 0 gives "3 /  ".
        for (int i = s + 1; i < s + n; ++i)
            rest += i < emptyMask.size() ? emptyMask[i] : QLatin1Char(' ');
        writeUserText(t.left(s) + QChar(keyAscii) + rest + t.mid(s + n));
        // The last year digit (position 9) completes the date: with AutoTab, the caret goes past
        // it and the focus moves on.
        if (s == 9 && m_autoTab) {
            m_testo->setSelection(10, 0);
            sendTab();
        } else {
            // Otherwise the next digit is selected, skipping the separator after the day or month.
            m_testo->setSelection((s == 1 || s == 4) ? s + 2 : s + 1, 1);
        }
        return;
    }
    if (keyAscii == 8) {
        // In a date, Backspace with only a caret does nothing.
        if (selected == 0)
            return;
        if (selected > 1) {
            blankOut(t, s, selected);
            writeUserText(t);
            m_testo->setSelection(s, 1);
            return;
        }
        int at = s;
        // At position 0 the first digit is selected, not blanked.
        if (s == 0) {
            at = 0;
        } else if (s == 2 || s == 5) {
            // On a separator, Backspace only selects the digit before it.
            m_testo->setSelection(s - 1, 1);
            return;
        } else {
            // Otherwise the digit before the caret, skipping a separator, is blanked and selected;
            // for example, from 3 that is position 1.
            at = (s == 3 || s == 6) ? s - 2 : s - 1;
            blankOut(t, at, 1);
            writeUserText(t);
        }
        m_testo->setSelection(at, 1);
        return;
    }
    if (keyAscii == 22) {
        pasteText(QApplication::clipboard()->text());
        return;
    }
    if (keyAscii == 24) {
        // Cut copies only the selection, but resets the whole date to the blank mask.
        QApplication::clipboard()->setText(m_testo->selText());
        writeUserText(emptyMask);
        SelectAll();
    }
}

void zebText::numberKeyPress(int keyAscii, int original, QKeyEvent *e)
{
    // Backspace with no selection first selects the character before the caret, then deletes it
    // only if the rest is still a valid number; at 0 the key goes to the box.
    if (keyAscii == 8) {
        const int s = m_testo->selStart();
        if (m_testo->selLength() == 0) {
            if (s == 0) {
                passCharacter(8, original, e);
                return;
            }
            m_testo->setSelection(s - 1, 1);
        }
        if (checkNumber(getNewText(QString()), m_autoTab))
            passCharacter(8, original, e);
        return;
    }
    if (keyAscii == 22) {
        pasteText(QApplication::clipboard()->text());
        return;
    }
    if (keyAscii == 24) {
        // Cut is checked without AutoTab.
        if (checkNumber(getNewText(QString()), false))
            passCharacter(24, original, e);
        return;
    }
    // Any other code is checked as the text it would produce; qBound caps codes at 255.
    if (checkNumber(getNewText(QString(cp1252::toChar(uchar(qBound(0, keyAscii, 255))))), m_autoTab))
        passCharacter(keyAscii, original, e);
}

// Text put in by Ctrl+V, Shift+Insert, the edit menu or a drop.
void zebText::pasteText(const QString &text)
{
    // A Locked box refuses a paste of any type.
    if (m_locked)
        return;
    if (m_controlType == DateType) {
        // A pasted date replaces the whole text, in the display format, only if it reads as a
        // valid date; otherwise nothing changes.
        const QDate d = textformat::readDate(text);
        if (!d.isValid())
            return;
        writeUserText(textformat::formatDate(d, m_displayFormat));
        SelectAll();
        return;
    }
    if (isNumberType(m_controlType)) {
        // A pasted number must pass the digit and sign rules as a whole, and replaces the whole
        // text without AutoTab.
        if (!checkNumber(text, false))
            return;
        writeUserText(text);
        SelectAll();
        return;
    }
    // A single-line box takes what stands before the first line break.
    QString t = text;
    if (m_multiLine == 0) {
        const auto lineBreak = std::find_if(t.cbegin(), t.cend(), [](QChar c) {
            return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar::LineSeparator
                || c == QChar::ParagraphSeparator;
        });
        t.truncate(lineBreak - t.cbegin());
    }
    // Only what the code page carries, without control codes (a multi-line box keeps
    // its line breaks); then each character as if typed: refused ones dropped,
    // letters in the box's case.
    const QString carried = cp1252::keepTypable(t, m_multiLine != 0);
    QString typed;
    for (const QChar c : carried) {
        const int code = winkeys::characterCode(c);
        const int kept = filterCharacter(code);
        if (kept >= 0)
            typed += kept == code ? c : cp1252::toChar(uchar(kept));
    }
    // An empty paste still goes in, deleting the selection.
    if (typed.isEmpty() && !t.isEmpty())
        return; // nothing the box takes: the selection stays
    m_testo->replaceSelection(typed);
}

// ---- Match ----------------------------------------------------------------

bool zebText::Match(bool &Modificato)
{
    const QString raw = m_testo->text();
    const QString t = trimBlanks(raw);
    QVariant value;
    switch (m_controlType) {
    case TextType:
        // Blank text is committed as an invalid QVariant, not as an empty string.
        value = t.isEmpty() ? QVariant() : QVariant(t);
        break;
    case DateType:
        // The blank mask, or text of only spaces, commits an empty date without a beep.
        if (raw != emptyMask && !t.isEmpty()) {
            const QDate d = textformat::readDate(t);
            if (!d.isValid()) {
                ui::beep();
                SelectAll();
                return false;
            }
            value = d;
        }
        break;
    case IntegerType: {
        // Empty text and a lone minus both commit 0.
        if (t.isEmpty() || t == QLatin1String("-")) {
            value = 0;
            break;
        }
        const std::optional<double> n = italian::parseNumber(t);
        // Rounded to the nearest whole number, e.g. 12.6 gives 13, then checked against the qint32
        // range.
        const double r = n ? std::round(*n) : 0.0;
        if (!n || r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max()) {
            ui::beep();
            SelectAll();
            return false;
        }
        value = int(r);
        break;
    }
    case MoneyType:
        // Decimal and currency never reject text; they keep whatever leadingNumber reads from the
        // start of it.
        value = QVariant::fromValue(Currency::fromDouble(textformat::leadingNumber(t).toDouble()));
        break;
    default:
        value = textformat::leadingNumber(t).toDouble();
        break;
    }
    m_value = value;
    // On a change, oldValue takes the new value, so a second Match on the same text reports no
    // change.
    Modificato = !same(m_value, oldValue);
    if (Modificato)
        oldValue = m_value;
    // Required 0 or less, or a filled value, passes.
    if (m_required <= 0 || !isEmpty())
        return true;
    // Unless Required is 2, Match warns only once and passes an empty value after that; with
    // Required 2 it warns and fails every time.
    if (m_required != 2 && m_requiredWarned)
        return true;
    m_requiredWarned = true;
    // The empty value is already committed to Value when this failure is returned.
    showMessage(m_msgRequired.isEmpty() ? QStringLiteral("Attenzione, campo richiesto!") : m_msgRequired,
                ui::MbOk | ui::MbIconInformation);
    return false;
}
