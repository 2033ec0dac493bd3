// The display's state on X11: whether what a run draws can be seen, and the server's own
// screen saver left as the user set it.
//
// GLFW switches the server's screen saver off (timeout 0) while a full-screen window holds
// its monitor and puts it back only when that window is destroyed, which a run that ends on
// a key never does; so a run would keep the display from blanking while it lasts and for
// good after it. keepDisplayPowerSettings reads the settings before the full-screen windows
// are made and watchDisplay puts them back at once.
//
// The run's drawing cannot be seen while the server's screen saver is active (the
// MIT-SCREEN-SAVER extension's state), while DPMS has the monitor in standby, suspend or
// off, or while the window is fully obscured. The first two are asked at most every
// kDisplayPollSeconds; the last comes as VisibilityNotify events, selected on a connection
// of our own because GLFW reads every event of its own and drops the ones it does not use
// (event masks are per connection, so ours leaves GLFW's untouched).
#include <X11/Xlib.h>
#include <X11/extensions/dpms.h>
#include <X11/extensions/scrnsaver.h>


#include "platform/platform.h"
#include "platform/posix/monotonic_clock.h"
#include "platform/x11/x_errors.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

namespace {

struct SaverSettings {
    bool known = false;
    int timeout = 0;
    int interval = 0;
    int preferBlanking = 0;
    int allowExposures = 0;
};

struct DisplayWatch {
    Display* display = nullptr;  // our own connection; opened by watchDisplay, never closed
    Window window = 0;
    bool hasSaverExtension = false;
    bool hasDpms = false;
    bool obscured = false;
    bool blanked = false;  // the server's screen saver or DPMS, as last asked
    double lastPoll = -1.0;
    SaverSettings kept;
};

DisplayWatch gDisplay;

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

void keepDisplayPowerSettings() {
    Display* display = glfwGetX11Display();
    if (display == nullptr) {
        return;
    }
    SaverSettings& kept = gDisplay.kept;
    XGetScreenSaver(display, &kept.timeout, &kept.interval, &kept.preferBlanking,
                    &kept.allowExposures);
    kept.known = true;
}

void watchDisplay(GLFWwindow* window) {
    Display* glfwDisplay = glfwGetX11Display();
    if (glfwDisplay != nullptr && gDisplay.kept.known) {
        const SaverSettings& kept = gDisplay.kept;
        XSetScreenSaver(glfwDisplay, kept.timeout, kept.interval, kept.preferBlanking,
                        kept.allowExposures);
        XFlush(glfwDisplay);
    }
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
    gDisplay.window = window != nullptr ? glfwGetX11Window(window) : 0;
    gDisplay.obscured = false;
    gDisplay.lastPoll = -1.0;
    if (gDisplay.window != 0) {
        x11::beginErrorTrap(gDisplay.display);
        XSelectInput(gDisplay.display, gDisplay.window, VisibilityChangeMask);
        x11::endErrorTrap(gDisplay.display);
    }
}

bool displayShowsDrawing() {
    Display* display = gDisplay.display;
    if (display == nullptr) {
        return true;
    }
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == VisibilityNotify && event.xvisibility.window == gDisplay.window) {
            gDisplay.obscured = event.xvisibility.state == VisibilityFullyObscured;
        }
    }
    const double time = platform::posix::monotonicSeconds();
    if (gDisplay.lastPoll < 0 || time - gDisplay.lastPoll >= kDisplayPollSeconds) {
        gDisplay.lastPoll = time;
        gDisplay.blanked = serverBlanked(display);
    }
    return !gDisplay.blanked && !gDisplay.obscured;
}

}  // namespace platform
