// Every way the process ends, in one place. Each end says why it is shaped as it is; none
// returns, and every one ends with exit code 0.
//
// Nothing here has to give the user's settings back: the window library's full-screen windows
// would switch the display's blanking off, and each backend keeps that from happening at all
// (a patch of ours on Windows, platform/x11/display_state.cpp on X11), so no end, not even a
// killed process, can leave it switched off.
#include <cstdlib>

#include "platform/message_texts.h"
#include "platform/platform.h"

namespace platform {

namespace {

// Set once at start by the program that owns the library to shut down (GLFW's terminate).
void (*failureShutdown)() = nullptr;

}  // namespace

void setFailureShutdown(void (*shutdown)()) {
    failureShutdown = shutdown;
}

// A set-up step that cannot go on: the user is told, the window library is shut down so its
// windows and the display modes it changed go back at once, and the C runtime's exit runs.
void fail(const char* text, const char* caption) {
    showMessageBox(text, caption, MessageIcon::Information);
    if (failureShutdown != nullptr) {
        failureShutdown();
    }
    std::exit(0);
}

// A shader that does not build: both texts are shown before anything else happens, the GL
// object is released while its context is still current, and the library is left running,
// since shutting it down would destroy that context under the driver that just reported.
void failKeepingLibrary(const char* log, const char* text, void (*release)(unsigned object),
                        unsigned object) {
    showMessageBox(log, messages::kCaptionDebug, MessageIcon::Information);
    showMessageBox(text, messages::kCaptionDebug, MessageIcon::Information);
    release(object);
    std::exit(0);
}

// A key or a button: the run is over at once, from inside the event poll; nothing is torn down
// first (the system takes the windows and the context with the process), exit handlers run.
void endByUser() {
    std::exit(0);
}

// A signal, a lost display or a destroyed host window: the process may be in the middle of a
// call into the display connection or the GL driver, so no exit handler may run; _Exit is
// safe to call from a signal handler.
void endNow() {
    std::_Exit(0);
}

}  // namespace platform
