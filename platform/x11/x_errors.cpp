// The X protocol error handler: traps for our own queries, and a quiet end when the
// host window that we draw inside has been destroyed (GLX and the drawing code then
// report BadWindow, BadDrawable or GLXBadWindow on GLFW's connection).
#include "platform/x11/x_errors.h"

#include <cstdio>

#include "platform/platform.h"

namespace platform::x11 {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

ErrorHandler gPrevious = nullptr;
Display* gTrapDisplay = nullptr;
int gTrapCode = Success;
bool (*gHostGone)() = nullptr;

int onXError(Display* display, XErrorEvent* event) {
    if (display == gTrapDisplay) {
        if (gTrapCode == Success) {
            gTrapCode = event->error_code;
        }
        return 0;
    }
    if (gHostGone != nullptr && gHostGone()) {
        // Not exit: exit handlers of the GL driver could talk to the server about the window
        // that is gone and land back here while the first error is handled.
        std::fflush(nullptr);
        platform::endNow();
    }
    return gPrevious != nullptr ? gPrevious(display, event) : 0;
}

}  // namespace

void installErrorHandler() {
    const ErrorHandler replaced = XSetErrorHandler(onXError);
    if (replaced != onXError) {
        gPrevious = replaced;
    }
}

void beginErrorTrap(Display* display) {
    installErrorHandler();
    gTrapDisplay = display;
    gTrapCode = Success;
}

int endErrorTrap(Display* display) {
    XSync(display, False);
    gTrapDisplay = nullptr;
    return gTrapCode;
}

void setHostGoneCheck(bool (*hostGone)()) {
    installErrorHandler();
    gHostGone = hostGone;
}

}  // namespace platform::x11
