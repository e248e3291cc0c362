#pragma once

#include <QString>
#include <functional>

// Pointer, beep and synthesized keystrokes.
namespace ui {

// Sets the busy pointer on or off for the whole program; true when it was busy before.
bool setBusyPointer(bool on);
bool busyPointer();

// Sounds the beep; a recorder installed by a test gets each beep instead.
void beep();
void setBeepRecorder(std::function<void()> recorder);

// Keystrokes for the focused widget, delivered after the current event has been
// handled: "{TAB}", "+{TAB}" (Shift+Tab), "%{DOWN}" (Alt+Down), "{ENTER}", "{ESC}"
// and plain characters. Each is sent to whatever widget has the focus when it is handled.
void sendKeys(const QString &keys);

// Opens a document with the application the desktop associates with it (a local-file URL,
// never a command line). A recorder installed by a test gets the path instead; false when the
// desktop could not open it.
bool openDocument(const QString &path);
void setDocumentOpenRecorder(std::function<void(const QString &)> recorder);

} // namespace ui
