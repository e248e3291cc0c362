#pragma once

#include <QString>
#include <Qt>

// Key events of the X connection, read before Qt handles them.
namespace ui::x11 {

struct Key
{
    bool isKey = false;   // a key press or release at all
    bool press = false;
    quint32 window = 0;   // the X window it is addressed to
    quint32 time = 0;
    quint32 code = 0;     // the key's code (Qt's native scan code)
    int key = 0;          // 0: a modifier alone, or a key with no Qt equivalent here
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// `event` is an xcb_generic_event_t of the connection (as a native event filter gets it).
Key keyOf(const void *event);

} // namespace ui::x11
