// Windows ends a screensaver through window messages, which GLFW turns into the close flag
// the main loop reads; there is nothing more to install.
#include "platform/platform.h"

namespace platform {

void installRunExitHandlers() {}

}  // namespace platform
