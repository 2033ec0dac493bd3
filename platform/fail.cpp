// The one way a fatal set-up failure ends the process: the box, the registered shutdown, exit 0.
// The same on every platform; it reaches the system only through the seam's own calls.
#include "platform/platform.h"

namespace platform {

namespace {

// Set once at start by the program that owns the library to shut down (GLFW's terminate).
void (*failureShutdown)() = nullptr;

}  // namespace

void setFailureShutdown(void (*shutdown)()) {
    failureShutdown = shutdown;
}

void fail(const char* text, const char* caption) {
    showMessageBox(text, caption, MessageIcon::Information);
    if (failureShutdown != nullptr) {
        failureShutdown();
    }
    exitProcess(0);
}

}  // namespace platform
