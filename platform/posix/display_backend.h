// What posix/ asks of the display backend built beside it (x11/ today; a wayland/ would
// provide the same). posix/ holds what any Unix backend shares; the display connection is
// the backend's.
#pragma once

namespace platform::posix {

// From now on, losing the connection to the display server ends the process at once with
// code 0, without exit handlers (they could talk to the server that is gone).
void endRunOnLostDisplay();

}  // namespace platform::posix
