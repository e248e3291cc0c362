#pragma once

#include <QString>
#include <functional>

// Pointer, beep and documents.
namespace ui {

// Sets the busy pointer on or off for the whole program; true when it was set on before.
bool setBusyPointer(bool on);
// Whether the busy pointer shows: set on, or a document's opener running (see openDocument).
bool busyPointer();

// Sounds the beep; a recorder installed by a test gets each beep instead.
void beep();
void setBeepRecorder(std::function<void()> recorder);

// Opens a document with the application the desktop associates with it: runs the desktop's
// opener (xdg-open) with the path as its one argument, no shell, without waiting for it; the
// busy pointer shows until it ends or the program stops being the active one (the viewer
// took over: an opener may run until its viewer closes). `result` gets, once the opener has
// ended and the pointer gone, whether it opened the document (exit status 0); false when it
// could not start or found no application.
void openDocument(const QString &path, std::function<void(bool opened)> result = {});

// An opener installed by a test runs in place of the desktop's: it gets the path and calls
// `done` once with the result, at once or later from the event loop.
using DocumentOpener = std::function<void(const QString &path, std::function<void(bool opened)> done)>;
void setDocumentOpener(DocumentOpener opener);
// The same with a recorder that gets the path and gives the result at once.
void setDocumentOpenRecorder(std::function<bool(const QString &)> recorder);

} // namespace ui
