/*
 * Lets tests wait on the X window manager. handledAll sends a frame extents request for a
 * throwaway window and takes the property change that answers it as proof that earlier requests
 * were handled, since the manager handles them in turn. waitUntilManaged polls for WM_STATE on the
 * widget's top-level window and keeps nudging the manager meanwhile. Both process Qt events while
 * waiting and give up after StateTimeoutMs.
 */
#include "support/WindowManager.h"

#include "platform/ui/X11Keys.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wm {

namespace {

// Reads at most one unit of the property, only to learn whether it exists: X reports type None
// when the window has none.
bool hasProperty(Display *display, Window window, const char *name)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, AnyPropertyType, &type,
                       &format, &count, &after, &data);
    if (data)
        XFree(data);
    return type != None;
}

} // namespace

bool handledAll(Display *display)
{
    const Window probe = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, InputOnly,
                                       CopyFromParent, 0, nullptr);
    // Selected before the request is sent, so that an answer arriving at once is queued and not
    // lost.
    XSelectInput(display, probe, PropertyChangeMask);
    XClientMessageEvent e{};
    e.type = ClientMessage;
    e.window = probe;
    e.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               reinterpret_cast<XEvent *>(&e));
    XEvent answer;
    const bool answered = QTest::qWaitFor(
        [&] { return XCheckWindowEvent(display, probe, PropertyChangeMask, &answer); }, StateTimeoutMs);
    XDestroyWindow(display, probe);
    XSync(display, False);
    return answered;
}

void waitUntilManaged(const QWidget *widget)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // Off X11, for a hidden widget or with no window manager running, it returns without setting
    // any expectation.
    if (!x11 || !x11->display() || !widget->isVisible() || !ui::x11::windowManagerRuns())
        return;
    Display *program = x11->display();
    const Window window = widget->window()->winId();
    static Display *own = XOpenDisplay(nullptr);
    if (!own)
        return;
    // Each change of a root window property is an event for the window manager: one
    // just started has been seen to leave the events it had read unhandled until
    // another came.
    const Atom nudge = XInternAtom(own, "QUV_TEST_NUDGE", False);
    const bool managed = QTest::qWaitFor(
        [&] {
            if (hasProperty(program, window, "WM_STATE"))
                return true;
            // A zero-length replace still changes the root property and so is an event for the
            // manager; the flush sends it now, as nothing else flushes this connection.
            XChangeProperty(own, DefaultRootWindow(own), nudge, XA_INTEGER, 8, PropModeReplace, nullptr, 0);
            XFlush(own);
            return false;
        },
        StateTimeoutMs);
    EXPECT_TRUE(managed) << "the window manager has not taken the window in";
}

} // namespace wm
