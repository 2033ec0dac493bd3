// The display's state on X11: whether what a run draws can be seen, and the server's own
// screen saver left as the user set it.
//
// GLFW switches the server's screen saver off (timeout 0) whenever a full-screen window takes
// its monitor, and sets back what it found then only when the window lets the monitor go: a
// run that ends any other way (a key, a signal, a shader that does not build, a lost display)
// would leave the display unable to blank for the rest of the session, and a user's `xset s`
// during a run would be undone. So GLFW's calls never reach the server: this program defines
// XSetScreenSaver itself, the dynamic linker binds GLFW's call to the program's definition
// (the executable comes first in the symbol lookup), and that changes nothing. Nothing else in
// the program sets the screen saver; the settings stay the user's whatever ends the run.
//
// A window's drawing cannot be seen while the server's screen saver is active (the
// MIT-SCREEN-SAVER extension's state), while DPMS has the monitor in standby, suspend or
// off, or while that window is fully obscured; each window of a run is judged on its own, so
// a covered monitor stops drawing alone. The first two are asked at most every
// kDisplayPollSeconds; the last comes as VisibilityNotify events, selected on a connection
// of our own because GLFW reads every event of its own and drops the ones it does not use
// (event masks are per connection, so ours leaves GLFW's untouched).
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>


#include <vector>

#include "platform/platform.h"
#include "platform/x11/x_errors.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace {

struct WatchedWindow {
    Window window = 0;
    bool obscured = false;  // as the last VisibilityNotify said
};

struct DisplayWatch {
    Display* display = nullptr;  // our own connection; opened by watchDisplay, never closed
    std::vector<WatchedWindow> windows;  // one per window of the run, a handful at most
    bool hasSaverExtension = false;
    bool hasDpms = false;
    bool blanked = false;  // the server's screen saver or DPMS, as last asked
    double lastPoll = -1.0;
};

DisplayWatch gDisplay;

WatchedWindow* watched(Window window) {
    for (WatchedWindow& entry : gDisplay.windows) {
        if (entry.window == window) {
            return &entry;
        }
    }
    return nullptr;
}

bool serverBlanked(Display* display) {
    if (gDisplay.hasSaverExtension) {
        XScreenSaverInfo info{};
        if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), &info) != 0 &&
            info.state == ScreenSaverOn) {
            return true;
        }
    }
    if (gDisplay.hasDpms) {
        CARD16 level = DPMSModeOn;
        BOOL enabled = False;
        if (DPMSInfo(display, &level, &enabled) != 0 && enabled != False &&
            level != DPMSModeOn) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace platform {

void watchDisplay(GLFWwindow* window) {
    if (gDisplay.display == nullptr) {
        gDisplay.display = XOpenDisplay(nullptr);
        if (gDisplay.display == nullptr) {
            return;  // nothing to watch with: the run draws as if always seen
        }
        int event = 0;
        int error = 0;
        gDisplay.hasSaverExtension =
            XScreenSaverQueryExtension(gDisplay.display, &event, &error) != 0;
        gDisplay.hasDpms = DPMSQueryExtension(gDisplay.display, &event, &error) != 0 &&
                           DPMSCapable(gDisplay.display) != 0;
    }
    gDisplay.lastPoll = -1.0;
    const Window x11Window = window != nullptr ? glfwGetX11Window(window) : 0;
    if (x11Window == 0) {
        return;
    }
    if (WatchedWindow* entry = watched(x11Window)) {
        entry->obscured = false;
        return;
    }
    gDisplay.windows.push_back(WatchedWindow{x11Window, false});
    x11::beginErrorTrap(gDisplay.display);
    XSelectInput(gDisplay.display, x11Window, VisibilityChangeMask);
    x11::endErrorTrap(gDisplay.display);
}

bool displayShowsDrawing(GLFWwindow* window, double now) {
    Display* display = gDisplay.display;
    if (display == nullptr) {
        return true;
    }
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != VisibilityNotify) {
            continue;
        }
        if (WatchedWindow* entry = watched(event.xvisibility.window)) {
            entry->obscured = event.xvisibility.state == VisibilityFullyObscured;
        }
    }
    if (gDisplay.lastPoll < 0 || now - gDisplay.lastPoll >= kDisplayPollSeconds) {
        gDisplay.lastPoll = now;
        gDisplay.blanked = serverBlanked(display);
    }
    const WatchedWindow* entry = window != nullptr ? watched(glfwGetX11Window(window)) : nullptr;
    return !gDisplay.blanked && (entry == nullptr || !entry->obscured);
}

// A monitor that appears during a run is covered from the next run on.
bool monitorsAddedJoinRun() {
    return false;
}

}  // namespace platform

// The one definition of XSetScreenSaver in the program (see the top of this file): asked by
// GLFW to switch the server's screen saver off or back, it leaves the user's settings alone.
// Xlib's own returns 1 whatever happens.
extern "C" int XSetScreenSaver(Display* /*display*/, int /*timeout*/, int /*interval*/,
                               int /*preferBlanking*/, int /*allowExposures*/) {
    return 1;
}
