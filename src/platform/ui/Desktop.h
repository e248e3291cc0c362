#pragma once

#include <QChar>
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
// Keys and clicks of the user that arrive while keystrokes wait act after them.
void sendKeys(const QString &keys);
// One character keystroke, in turn with those of sendKeys ("+", "^", "%", "{" included).
void sendCharacter(QChar c);
// Keys typed ahead of a modal box, that reach a window it blocks, and keys typed into a
// box already gone, join these keystrokes: each goes to the widget that has the focus
// when it is handled (the box's, then the one the focus returns to). Installed by the
// first keystroke or box; the program installs it at its start, for the first box too.
void keepTypedKeys();

// Opens a document with the application the desktop associates with it: runs the desktop's
// opener (xdg-open) with the path as its one argument, no shell. `result` gets, once the opener
// has ended, whether it opened the document (exit status 0); false when it could not start or
// found no application. A recorder installed by a test gets the path instead and gives the result.
void openDocument(const QString &path, std::function<void(bool opened)> result = {});
void setDocumentOpenRecorder(std::function<bool(const QString &)> recorder);

} // namespace ui
