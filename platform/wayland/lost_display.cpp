// A broken connection to the compositor ends the run with code 0. GLFW's Wayland backend
// finds it in its event poll (the flush fails) and asks every window to close, and a close
// request ends the run as it does on X11; the compositor closing a layer surface does the
// same. So there is no handler to install: GLFW's Wayland code has no hook like Xlib's I/O
// error handler, and needs none.
#include "platform/posix/display_backend.h"

namespace platform::posix {

void endRunOnLostDisplay() {}

}  // namespace platform::posix
