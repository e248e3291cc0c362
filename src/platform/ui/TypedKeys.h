#pragma once

#include <QChar>
#include <QString>

// Synthesized keystrokes, and the keys the user types ahead of them or of a modal box.
namespace ui {

// Keystrokes for the focused widget, delivered after the current event has been
// handled: "{TAB}", "+{TAB}" (Shift+Tab), "%{DOWN}" (Alt+Down), "{ENTER}", "{ESC}"
// and plain characters. Each is sent to whatever widget has the focus when it is handled.
// Keys and clicks of the user that arrive while keystrokes wait act after them; those sent
// while a waiting key is handled go right after it, ahead of the keys typed after it.
void sendKeys(const QString &keys);
// One character keystroke, in turn with those of sendKeys ("+", "^", "%", "{" included).
void sendCharacter(QChar c);
// Keys typed ahead of a modal box, that reach a window it blocks, and keys typed into a
// box already gone, join these keystrokes: each goes to the widget that has the focus
// when it is handled (the box's, then the one the focus returns to). Installed by the
// first keystroke; each program with boxes installs it at its start, for the first box too.
void keepTypedKeys();
// A modal box going: the keys that arrive from its going until the code that opened it
// has finished join the queue, for the focus that code leaves. Released once its loop
// has returned; the keys go when the event loop runs again.
void holdTypedKeys();
void releaseTypedKeys();
// Whether no key waits in the queue, and none would wait for a target now.
bool typedKeysSettled();

} // namespace ui
