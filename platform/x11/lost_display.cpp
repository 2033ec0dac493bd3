// A lost X connection (the server went away, or the connection broke) ends the run at once
// with code 0.
//
// The handler only calls platform::endNow: exit handlers could touch the X connection or the GL
// driver, which may be mid-call (or already gone with the server).
#include <X11/Xlib.h>

#include "platform/platform.h"
#include "platform/posix/display_backend.h"

namespace {

// Xlib calls this when the connection to the server breaks; it must not return.
int onDisplayLost(Display* /*display*/) {
    platform::endNow();
}

}  // namespace

namespace platform::posix {

void endRunOnLostDisplay() {
    XSetIOErrorHandler(onDisplayLost);
}

}  // namespace platform::posix
