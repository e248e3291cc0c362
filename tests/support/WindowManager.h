#pragma once

class QWidget;
typedef struct _XDisplay Display;

// The window manager of an X display, as the tests wait on it. Elsewhere (offscreen, or
// no window manager running) there is nothing to wait for.
namespace wm {

// Waits until the window manager has handled everything sent to it before, over
// `display`, a connection of the test's own (it answers a frame extents request in turn).
bool handledAll(Display *display);
// Waits until the window manager has taken `window` (shown) in, as it does with every
// window mapped.
void waitUntilManaged(const QWidget *window);

} // namespace wm
