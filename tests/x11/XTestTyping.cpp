#include "x11/XTestTyping.h"

#include <chrono>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

XTestTyping::Keys XTestTyping::keys(const QString &text)
{
    Keys out;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t'))
            out << XK_Tab;
        else if (c == QLatin1Char('\r'))
            out << XK_Return;
        else if (c == QChar(0x1b))
            out << XK_Escape;
        else
            out << c.unicode(); // Latin-1 key symbols are their characters
    }
    return out;
}

XTestTyping::Keys XTestTyping::keypad(const QString &digits)
{
    Keys out;
    for (const QChar c : digits)
        out << (c == QLatin1Char(',') ? XK_KP_Decimal : XK_KP_0 + (c.unicode() - '0'));
    return out;
}

namespace {

// Marks a key symbol typed with Alt (no key symbol reaches this bit).
constexpr unsigned long AltHeld = 1ul << 30;

} // namespace

XTestTyping::Keys XTestTyping::alt(QChar c)
{
    return {c.unicode() | AltHeld};
}

XTestTyping::XTestTyping(Keys keys, int delayMs) : m_thread([this, keys, delayMs] { run(keys, delayMs); }) {}

XTestTyping::~XTestTyping()
{
    m_thread.join();
}

QString XTestTyping::error() const
{
    return m_failed ? m_error : QString();
}

void XTestTyping::run(const Keys &keys, int delayMs)
{
    auto fail = [this](const QString &why) {
        m_error = why;
        m_failed = true;
        m_done = true;
    };
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return fail(QStringLiteral("no X display"));
    int event, error, major, minor;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        XCloseDisplay(dpy);
        return fail(QStringLiteral("no XTest extension"));
    }
    const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L);
    bool numLock = false;
    const KeyCode altKey = XKeysymToKeycode(dpy, XK_Alt_L);
    for (const unsigned long typed : keys) {
        const bool withAlt = typed & AltHeld;
        const unsigned long sym = typed & ~AltHeld;
        const KeyCode code = XKeysymToKeycode(dpy, sym);
        if (!code) {
            XCloseDisplay(dpy);
            return fail(QStringLiteral("no key for symbol %1").arg(sym, 0, 16));
        }
        const bool onKeypad = sym >= XK_KP_Space && sym <= XK_KP_9;
        if (onKeypad && !numLock) {
            const unsigned int mask = XkbKeysymToModifiers(dpy, XK_Num_Lock);
            XkbLockModifiers(dpy, XkbUseCoreKbd, mask, mask);
            numLock = true;
        }
        // The symbol is the key's second one: Shift (on the keypad, NumLock) selects it.
        const bool shifted = !onKeypad && XkbKeycodeToKeysym(dpy, code, 0, 0) != sym;
        if (withAlt)
            XTestFakeKeyEvent(dpy, altKey, True, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(dpy, shift, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(dpy, shift, False, CurrentTime);
        if (withAlt)
            XTestFakeKeyEvent(dpy, altKey, False, CurrentTime);
        XSync(dpy, False);
        if (delayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    }
    if (numLock) {
        XkbLockModifiers(dpy, XkbUseCoreKbd, XkbKeysymToModifiers(dpy, XK_Num_Lock), 0);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    m_done = true;
}
