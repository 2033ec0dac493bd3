// The X11 build inside a Wayland session: a full-screen run belongs to the Wayland build,
// whose surfaces cover every output above every window and which an idle daemon of the session
// can start; as an XWayland client this build could do neither. The Wayland build comes back
// here (without WAYLAND_DISPLAY) where its compositor cannot serve it. Runs in a host's window
// (X11 daemons) and the About lines stay here.
#include <cstdlib>

#include "platform/platform.h"
#include "platform/posix/other_build.h"

namespace platform {

void chooseDisplayServer(LaunchSurface surface, char** argv) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (surface != LaunchSurface::FullScreen || wayland == nullptr || wayland[0] == '\0') {
        return;
    }
    // A build made without the Wayland program has none beside it: the run stays on X11.
    posix::startOtherBuild("velmorant-wayland", argv);
}

}  // namespace platform
