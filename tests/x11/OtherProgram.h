#pragma once

#include "support/WindowManager.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPoint>

#include <xcb/xcb.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace x11test {

// Another program under the test's X server: its own X connection, and a window that
// takes the keyboard focus and counts the keys it gets.
class OtherProgram
{
public:
    OtherProgram() : m_display(XOpenDisplay(nullptr)) {}
    ~OtherProgram()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;
    bool connected() const { return m_display != nullptr; }

    // Whether the window that the root window names as the window manager's still exists.
    bool managerWindowExists()
    {
        const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) != Success || !data)
            return false;
        const Window window = *reinterpret_cast<const Window *>(data);
        XFree(data);
        const auto previous = XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
        XWindowAttributes attributes;
        const bool exists = XGetWindowAttributes(m_display, window, &attributes) != 0;
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return exists;
    }

    // Shows the window and gives it the keyboard focus, as a click into it would.
    void showWithFocus()
    {
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 600, 50, 300, 200, 0, 0, 0);
        XSelectInput(m_display, m_window, StructureNotifyMask | KeyPressMask);
        XMapWindow(m_display, m_window);
        XEvent e;
        do
            XWindowEvent(m_display, m_window, StructureNotifyMask, &e);
        while (e.type != MapNotify);
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    bool managerDone() { return wm::handledAll(m_display); }
    // Changes a property of `window` (another program's).
    void touch(quint32 window)
    {
        const Atom name = XInternAtom(m_display, "QUV_TEST_MARK", False);
        const unsigned char value = 1;
        XChangeProperty(m_display, window, name, XA_INTEGER, 8, PropModeReplace, &value, 1);
        XSync(m_display, False);
    }
    // Whether this program could take the keyboard now (it gives it back at once).
    bool canGrabKeyboard()
    {
        const int grab = XGrabKeyboard(m_display, DefaultRootWindow(m_display), False, GrabModeAsync, GrabModeAsync,
                                       CurrentTime);
        XUngrabKeyboard(m_display, CurrentTime);
        XSync(m_display, False);
        return grab == GrabSuccess;
    }

    // The focus goes to `window`, as a window manager gives it on a click.
    void giveFocusTo(unsigned long window)
    {
        XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }

    // The user's pointer, moved (and clicked with the left button) through XTest.
    void movePointer(QPoint global)
    {
        XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
        XSync(m_display, False);
    }
    void clickAt(QPoint global)
    {
        movePointer(global);
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
    }

    // The X server's time now.
    quint32 serverTime()
    {
        if (!m_window)
            m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_display, m_window, PropertyChangeMask);
        const Atom name = XInternAtom(m_display, "QUV_TEST_TIME", False);
        XChangeProperty(m_display, m_window, name, XA_INTEGER, 8, PropModeReplace, nullptr, 0);
        XEvent e;
        XWindowEvent(m_display, m_window, PropertyChangeMask, &e);
        return quint32(e.xproperty.time);
    }
    // A key (press and release) sent to `window` of another program, as the X server
    // would report it typed there at `time` with the modifiers of `state` (Mod1Mask: Alt);
    // it goes out with the next flush.
    void sendKey(quint32 window, unsigned long keySymbol, quint32 time, unsigned int state = 0)
    {
        XEvent e{};
        e.xkey.type = KeyPress;
        e.xkey.display = m_display;
        e.xkey.window = window;
        e.xkey.root = DefaultRootWindow(m_display);
        e.xkey.time = time;
        e.xkey.keycode = XKeysymToKeycode(m_display, keySymbol);
        e.xkey.state = state;
        e.xkey.same_screen = True;
        XSendEvent(m_display, window, False, KeyPressMask, &e);
        e.xkey.type = KeyRelease;
        XSendEvent(m_display, window, False, KeyReleaseMask, &e);
    }
    void flush() { XSync(m_display, False); }

    // The key presses the window has got so far.
    int keys()
    {
        while (XPending(m_display)) {
            XEvent e;
            XNextEvent(m_display, &e);
            m_keys += e.type == KeyPress ? 1 : 0;
        }
        return m_keys;
    }

private:
    Display *m_display;
    Window m_window = 0;
    int m_keys = 0;
};

// Notes when a property of a window of the program changes: the program has read the
// events the X server sent it before.
struct PropertyWatch : QAbstractNativeEventFilter
{
    quint32 window = 0;
    bool seen = false;
    PropertyWatch() { qApp->installNativeEventFilter(this); }
    ~PropertyWatch() override { qApp->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        const auto *e = static_cast<const xcb_property_notify_event_t *>(message);
        if (type == "xcb_generic_event_t" && (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && e->window == window)
            seen = true;
        return false;
    }
};

} // namespace x11test
