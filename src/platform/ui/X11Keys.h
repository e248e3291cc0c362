#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QWindow;

// Key events of the X connection, read before Qt handles them, and the keyboard handed
// from one window to another.
namespace ui::x11 {

struct Key
{
    bool isKey = false;   // a key press or release at all
    bool press = false;
    quint32 window = 0;   // the X window it is addressed to
    quint32 time = 0;
    quint32 code = 0;     // the key's code (Qt's native scan code)
    quint32 state = 0;    // the modifiers' and buttons' state (Qt's native modifiers)
    int key = 0;          // 0: a modifier alone, or a key with no Qt equivalent here
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// `event` is an xcb_generic_event_t of the connection (as a native event filter gets it).
Key keyOf(const void *event);
// Whether `event` is a press of a mouse button (a wheel's turn is none).
bool isClick(const void *event);

// Whether the program runs on X11 (Qt's xcb platform).
bool onX11();
// Whether a window manager runs on the program's X display.
bool windowManagerRuns();
// Runs `hide`, which takes the window with the keyboard focus off the screen, and gives
// the focus to `below` at once: every key typed meanwhile reaches `below`, none falls to
// no window while a window manager passes the focus on.
void passKeyboard(QWindow *below, const std::function<void()> &hide);

} // namespace ui::x11
