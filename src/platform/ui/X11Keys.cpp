#include "platform/ui/X11Keys.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QChar>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstring>

#include <xcb/xcb.h>
// Xlib's macros (KeyPress, None, ...) come last, after every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace ui::x11 {

namespace {

int specialKey(KeySym sym, bool shift)
{
    if (sym >= XK_F1 && sym <= XK_F12)
        return Qt::Key_F1 + int(sym - XK_F1);
    switch (sym) {
    case XK_Tab: return shift ? Qt::Key_Backtab : Qt::Key_Tab;
    case XK_ISO_Left_Tab: return Qt::Key_Backtab;
    case XK_Return: return Qt::Key_Return;
    case XK_KP_Enter: return Qt::Key_Enter;
    case XK_Escape: return Qt::Key_Escape;
    case XK_BackSpace: return Qt::Key_Backspace;
    case XK_Delete: case XK_KP_Delete: return Qt::Key_Delete;
    case XK_Insert: case XK_KP_Insert: return Qt::Key_Insert;
    case XK_Home: case XK_KP_Home: return Qt::Key_Home;
    case XK_End: case XK_KP_End: return Qt::Key_End;
    case XK_Left: case XK_KP_Left: return Qt::Key_Left;
    case XK_Right: case XK_KP_Right: return Qt::Key_Right;
    case XK_Up: case XK_KP_Up: return Qt::Key_Up;
    case XK_Down: case XK_KP_Down: return Qt::Key_Down;
    case XK_Prior: case XK_KP_Prior: return Qt::Key_PageUp;
    case XK_Next: case XK_KP_Next: return Qt::Key_PageDown;
    default: return 0;
    }
}

Display *display()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The keypad's characters (NumLock on), as Qt names them.
int keypadKey(KeySym sym)
{
    if (sym >= XK_KP_0 && sym <= XK_KP_9)
        return Qt::Key_0 + int(sym - XK_KP_0);
    switch (sym) {
    case XK_KP_Decimal: return Qt::Key_Period;
    case XK_KP_Separator: return Qt::Key_Comma;
    case XK_KP_Add: return Qt::Key_Plus;
    case XK_KP_Subtract: return Qt::Key_Minus;
    case XK_KP_Multiply: return Qt::Key_Asterisk;
    case XK_KP_Divide: return Qt::Key_Slash;
    case XK_KP_Equal: return Qt::Key_Equal;
    case XK_KP_Space: return Qt::Key_Space;
    default: return 0;
    }
}

} // namespace

Key keyOf(const void *event)
{
    Key out;
    const auto *e = static_cast<const xcb_key_press_event_t *>(event);
    const int type = e->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return out;
    out.isKey = true;
    out.press = type == XCB_KEY_PRESS;
    out.window = e->event;
    out.time = e->time;
    out.code = e->detail;
    out.state = e->state;
    if (e->state & XCB_MOD_MASK_SHIFT)
        out.modifiers |= Qt::ShiftModifier;
    if (e->state & XCB_MOD_MASK_CONTROL)
        out.modifiers |= Qt::ControlModifier;
    if (e->state & XCB_MOD_MASK_1)
        out.modifiers |= Qt::AltModifier;
    Display *dpy = display();
    if (!out.press || !dpy)
        return out;
    XKeyEvent xe{};
    xe.type = KeyPress;
    xe.display = dpy;
    xe.window = e->event;
    xe.root = e->root;
    xe.time = e->time;
    xe.state = e->state;
    xe.keycode = e->detail;
    xe.same_screen = True;
    char bytes[8] = {};
    KeySym sym = NoSymbol;
    const int n = XLookupString(&xe, bytes, sizeof bytes, &sym, nullptr);
    if (const int special = specialKey(sym, out.modifiers & Qt::ShiftModifier)) {
        out.key = special;
        out.text = QString::fromLatin1(bytes, n);
        return out;
    }
    if (const int keypad = keypadKey(sym)) {
        out.key = keypad;
        out.modifiers |= Qt::KeypadModifier;
        out.text = QString::fromLatin1(bytes, n);
        return out;
    }
    // Latin-1 keysyms are their characters; others name theirs with 0x01000000.
    char32_t code = 0;
    if (sym >= 0x20 && sym <= 0xff)
        code = char32_t(sym);
    else if ((sym & 0xff000000) == 0x01000000)
        code = char32_t(sym & 0xffffff);
    else if (sym == 0x20ac) // XK_EuroSign
        code = 0x20ac;
    if (!code)
        return out;
    out.text = n > 0 ? QString::fromLatin1(bytes, n) : QString::fromUcs4(&code, 1);
    out.key = int(QChar::toUpper(code));
    return out;
}

bool isClick(const void *event)
{
    const auto *e = static_cast<const xcb_button_press_event_t *>(event);
    const int type = e->response_type & 0x7f;
    if (type == XCB_BUTTON_PRESS)
        return e->detail >= 1 && e->detail <= 3;
    if (type != XCB_GE_GENERIC)
        return false;
    // Qt reads the pointer through XInput 2: a device event, its button at byte 16.
    static const int xinput = [] {
        int opcode = 0, firstEvent = 0, firstError = 0;
        Display *dpy = display();
        return dpy && XQueryExtension(dpy, "XInputExtension", &opcode, &firstEvent, &firstError) ? opcode : -1;
    }();
    const auto *ge = static_cast<const xcb_ge_generic_event_t *>(event);
    constexpr int XiButtonPress = 4;
    if (ge->extension != xinput || ge->event_type != XiButtonPress)
        return false;
    quint32 button = 0;
    memcpy(&button, static_cast<const char *>(event) + 16, sizeof button);
    return button >= 1 && button <= 3;
}

namespace {

// The 32-bit items of `window`'s property `name` (of `type`); none when the window is gone.
QList<unsigned long> property(Display *dpy, Window window, const char *name, Atom type)
{
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    QList<unsigned long> out;
    // Xlib gives 32-bit items as longs. A window gone is an error that Qt's handler drops.
    if (XGetWindowProperty(dpy, window, XInternAtom(dpy, name, False), 0, 1024, False, type, &actual, &format,
                           &count, &after, &data) == Success && data && format == 32)
        out = QList<unsigned long>(reinterpret_cast<const unsigned long *>(data),
                                   reinterpret_cast<const unsigned long *>(data) + count);
    if (data)
        XFree(data);
    return out;
}

// A window manager that died leaves its names on the root window, but the window it
// named there, naming itself in turn, has gone with it.
bool managerRuns(Display *dpy)
{
    const QList<unsigned long> check = property(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    return check.size() == 1 && property(dpy, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW) == check;
}

// Whether a window manager runs that answers _NET_REQUEST_FRAME_EXTENTS.
bool managerAnswers(Display *dpy)
{
    return managerRuns(dpy)
        && property(dpy, DefaultRootWindow(dpy), "_NET_SUPPORTED", XA_ATOM)
               .contains(XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", False));
}

// The keyboard, grabbed for a window, is let go once the window manager has handled
// everything sent before: it handles requests in turn, and answers the frame extents
// request for a window of ours (never shown) by setting a property on it. A manager
// that does not answer leaves it held for a second at most.
class Handover : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit Handover(Display *dpy) : QObject(qApp), m_dpy(dpy)
    {
        m_timeout.setSingleShot(true);
        m_timeout.setInterval(1000);
        connect(&m_timeout, &QTimer::timeout, this, [this] { letGo(); });
        qApp->installNativeEventFilter(this);
    }
    // Deleted as a child of the application, once the application's instance is gone.
    ~Handover() override
    {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->removeNativeEventFilter(this);
    }

    void holdUntilAnswered()
    {
        XClientMessageEvent e{};
        e.type = ClientMessage;
        e.window = probe();
        e.message_type = XInternAtom(m_dpy, "_NET_REQUEST_FRAME_EXTENTS", False);
        e.format = 32;
        XSendEvent(m_dpy, DefaultRootWindow(m_dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   reinterpret_cast<XEvent *>(&e));
        ++m_asked;
        m_timeout.start();
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t" || !m_asked)
            return false;
        const auto *e = static_cast<const xcb_property_notify_event_t *>(message);
        if ((e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && e->window == m_probe && --m_asked == 0)
            letGo();
        return false;
    }

private:
    Window probe()
    {
        if (!m_probe) {
            XSetWindowAttributes a{};
            a.event_mask = PropertyChangeMask;
            m_probe = XCreateWindow(m_dpy, DefaultRootWindow(m_dpy), -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                                    CWEventMask, &a);
        }
        return m_probe;
    }

    void letGo()
    {
        m_timeout.stop();
        m_asked = 0;
        // A popup opened meanwhile grabbed the keyboard for itself in place of this
        // grab: it keeps it until it closes.
        if (popupOpen())
            return;
        XUngrabKeyboard(m_dpy, CurrentTime);
        XFlush(m_dpy);
    }
    static bool popupOpen()
    {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::any_of(windows.cbegin(), windows.cend(),
                           [](const QWindow *w) { return w->type() == Qt::Popup && w->isVisible(); });
    }

    Display *m_dpy;
    Window m_probe = 0;
    int m_asked = 0;
    QTimer m_timeout;
};

Handover &handover(Display *dpy)
{
    static QPointer<Handover> h;
    if (!h)
        h = new Handover(dpy);
    return *h;
}

} // namespace

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool windowManagerRuns()
{
    Display *dpy = display();
    return dpy && managerRuns(dpy);
}

void passKeyboard(QWindow *below, const std::function<void()> &hide)
{
    Display *dpy = display();
    if (!dpy || !below || !below->isVisible()) {
        hide();
        return;
    }
    const Window window = below->winId();
    // Held by `below` while the focus moves: the keys typed meanwhile are its. A window
    // manager moves the focus too as the window goes (through none at times): until it
    // has done so, the keyboard stays with `below`.
    const int grab = XGrabKeyboard(dpy, window, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    hide();
    if (grab != GrabNotViewable)
        XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    if (grab == GrabSuccess) {
        if (managerAnswers(dpy))
            handover(dpy).holdUntilAnswered();
        else
            XUngrabKeyboard(dpy, CurrentTime);
    }
    XFlush(dpy);
}

} // namespace ui::x11
