/*
 * Translates Qt key events into the numeric codes carried by the controls' key events. keyCode and
 * shiftState serve KeyDown and KeyUp, while keyAscii and characterCode serve KeyPress.
 * typesUntypable lets a caller drop a key whose character has no Windows-1252 code before it
 * reaches the edit box.
 */
#include "controls/zebText/WinKeys.h"

#include "platform/text/Cp1252.h"

#include <QKeyEvent>

namespace winkeys {

int keyCode(const QKeyEvent *e)
{
    const int k = e->key();
    // Qt's codes for A to Z and 0 to 9 equal their character codes, so they pass unchanged: Key_A
    // gives 65.
    if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
        return k;
    // F1 to F24 map to consecutive codes starting at 112, so F5 gives 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    // Keypad plus, minus and point get codes of their own, told apart from the main keys only by
    // KeypadModifier.
    case Qt::Key_Plus: return (e->modifiers() & Qt::KeypadModifier) ? 107 : 187;
    case Qt::Key_Minus: return (e->modifiers() & Qt::KeypadModifier) ? 109 : 189;
    case Qt::Key_Comma: return 188;
    case Qt::Key_Period: return (e->modifiers() & Qt::KeypadModifier) ? 110 : 190;
    default: return 0;
    }
}

int shiftState(Qt::KeyboardModifiers mods)
{
    int shift = 0;
    if (mods & Qt::ShiftModifier)
        shift |= 1;
    if (mods & Qt::ControlModifier)
        shift |= 2;
    if (mods & Qt::AltModifier)
        shift |= 4;
    return shift;
}

int keyAscii(const QKeyEvent *e)
{
    const int k = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Alt is checked before the editing keys, so any key with Alt, even Alt+Enter, gives -1.
    if (mods & Qt::AltModifier)
        return -1;
    switch (k) {
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    default: break;
    }
    // The editing keys above are handled first and keep their codes under Ctrl. Any other Ctrl key
    // gives a letter's place in the alphabet, so Ctrl+C gives 3, or -1 when the key is not a
    // letter.
    if (mods & Qt::ControlModifier)
        return k >= Qt::Key_A && k <= Qt::Key_Z ? k - Qt::Key_A + 1 : -1;
    const QString text = e->text();
    // Control characters, DEL and keys that produce more than one character all type nothing.
    if (text.size() != 1 || text[0].unicode() < 32 || text[0].unicode() == 127)
        return -1;
    return characterCode(text[0]);
}

bool typesUntypable(const QKeyEvent *e)
{
    const QString text = e->text();
    if (text.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Below 32 and DEL: the editing keys (Enter, Backspace, Esc, Tab, Delete) and
    // Ctrl+letter, which act and type nothing.
    if (text[0].unicode() < 32 || text[0].unicode() == 127)
        return false;
    // If cp1252::keepTypable drops any character, the text differs from the original and the key
    // counts as untypable.
    return cp1252::keepTypable(text) != text;
}

int characterCode(QChar c)
{
    const int code = cp1252::code(c);
    // A character with no code in the page types "?", which is code 63.
    return code < 0 ? '?' : code;
}

} // namespace winkeys
