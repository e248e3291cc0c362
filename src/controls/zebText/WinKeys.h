#pragma once

#include <QChar>
#include <Qt>

class QKeyEvent;

// Key events in the codes the controls' events carry: virtual-key codes for KeyDown
// and KeyUp, Windows-1252 character codes for KeyPress.
namespace winkeys {

// The virtual-key code of the key (VK_RETURN 13, VK_LEFT 37, VK_DELETE 46, 'A' 65 ...);
// 0 for a key without one.
int keyCode(const QKeyEvent *e);

// The Shift argument: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers mods);

// The character code the key types: Enter 13, Backspace 8, Esc 27, Ctrl+letter 1 to 26,
// a printable character by its Windows-1252 code ("?" for one outside the code page);
// -1 when the key types nothing.
int keyAscii(const QKeyEvent *e);

// The code a printable character types: its Windows-1252 code, "?" outside the code page.
int characterCode(QChar c);

// True when the key would type a character that no box takes (one outside the code
// page, a control code): such a key types nothing.
bool typesUntypable(const QKeyEvent *e);

} // namespace winkeys
