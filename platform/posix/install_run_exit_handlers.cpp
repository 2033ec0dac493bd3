// How a run ends when the desktop ends it rather than the user: a termination, interrupt or
// hang-up signal, or the X server going away. Each ends the process at once with code 0.
//
// Both handlers only call _exit, which is async-signal-safe; nothing else runs in them. Exit
// handlers are skipped on purpose: they could touch the X connection or the GL driver, which
// may be mid-call in the interrupted thread (or already gone with the server).
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/platform.h"

namespace {

void onEndSignal(int /*signal*/) {
    _exit(0);
}

// Xlib calls this when the connection to the server breaks; it must not return.
int onDisplayLost(Display* /*display*/) {
    _exit(0);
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
    XSetIOErrorHandler(onDisplayLost);
}

}  // namespace platform
