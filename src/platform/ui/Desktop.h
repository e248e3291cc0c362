#pragma once

#include <QString>
#include <functional>

// Pointer, beep and documents.
namespace ui {

// Sets the busy pointer on or off for the whole program; true when it was busy before.
bool setBusyPointer(bool on);
bool busyPointer();

// Sounds the beep; a recorder installed by a test gets each beep instead.
void beep();
void setBeepRecorder(std::function<void()> recorder);

// Opens a document with the application the desktop associates with it: runs the desktop's
// opener (xdg-open) with the path as its one argument, no shell. `result` gets, once the opener
// has ended, whether it opened the document (exit status 0); false when it could not start or
// found no application. A recorder installed by a test gets the path instead and gives the result.
void openDocument(const QString &path, std::function<void(bool opened)> result = {});
void setDocumentOpenRecorder(std::function<bool(const QString &)> recorder);

} // namespace ui
