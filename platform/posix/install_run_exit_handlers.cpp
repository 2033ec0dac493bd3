// How a run ends when the desktop ends it rather than the user: a termination, interrupt or
// hang-up signal ends the process at once with code 0, and so does a lost connection to the
// display server (the display backend's part).
//
// The signal handler only calls platform::endNow, which is async-signal-safe; nothing else
// runs in it.
#include <signal.h>

#include <initializer_list>

#include "platform/platform.h"
#include "platform/posix/display_backend.h"

namespace {

void onEndSignal(int /*signal*/) {
    platform::endNow();
}

}  // namespace

namespace platform {

void installRunExitHandlers() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
    posix::endRunOnLostDisplay();
}

}  // namespace platform
