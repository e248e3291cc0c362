#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <thread>

// Keys typed as the user types them: real key events that the X server sends to the
// window with the keyboard focus, faked through XTest from a thread of their own with
// its own X connection, while the program's event loop runs.
class XTestTyping
{
public:
    // X key symbols; `keys()` makes them from text ("\t" Tab, "\r" Return, "\x1b" Escape).
    using Keys = QList<unsigned long>;
    static Keys keys(const QString &text);
    // The keypad's digits and decimal separator for "0".."9" and ",".
    static Keys keypad(const QString &digits);
    // `c`'s key typed with Alt held.
    static Keys alt(QChar c);

    // Starts typing `keys`, `delayMs` between one key's release and the next key's
    // press; NumLock is switched on first when a key is on the keypad.
    XTestTyping(Keys keys, int delayMs);
    ~XTestTyping();
    XTestTyping(const XTestTyping &) = delete;
    XTestTyping &operator=(const XTestTyping &) = delete;

    // Every key has reached the server.
    bool done() const { return m_done; }
    // Empty, or why the keys could not be sent.
    QString error() const;

private:
    void run(const Keys &keys, int delayMs);

    std::atomic<bool> m_done{false};
    std::atomic<bool> m_failed{false};
    QString m_error;
    std::thread m_thread;
};
