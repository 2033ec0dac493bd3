// The process's X protocol error handler (Linux only). Xlib's own handler prints the
// error and exits with status 1; ours traps errors on connections that expect them and
// ends a host-window run quietly with 0 once the host window is gone.
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// Installs the handler, or puts it back if something replaced it since; what it
// replaces is what it passes every error on to that it does not handle itself.
void installErrorHandler();

// Between the two calls, errors on `display` are recorded instead of reported.
// endErrorTrap syncs `display` first and returns the first error code seen, or
// Success (0) when there was none. Not nested.
void beginErrorTrap(Display* display);
int endErrorTrap(Display* display);

// While set, an error on any connection other than a trapped one first asks
// `hostGone`; when it answers true the process ends at once with status 0 (the
// host window took our window with it, so the error is expected).
void setHostGoneCheck(bool (*hostGone)());

}  // namespace platform::x11
