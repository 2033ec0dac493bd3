// The preview on Linux/X11: the host's window (an X11 window id on the command line, or a
// screensaver daemon's window), our GL window inside it, and the watch that keeps the two
// together. These are the seam's preview-window functions and glfwAdoptNativeWindow.
//
// GLFW cannot take over a window it did not create, so adoption makes an undecorated,
// hidden GLFW window of the host's size (the GL context lives on it), moves it into the
// host at 0, 0 and shows it; the preview window the seam names is the host itself.
//
// GLFW only reports events of windows it created, so the host is watched on a second
// connection of our own: StructureNotifyMask brings its DestroyNotify and
// ConfigureNotify, and a periodic existence check covers anything missed. A host that
// is destroyed (or whose client ends, which destroys its windows) is "no longer enabled".
#include <X11/Xlib.h>

#include <cstdint>

#include "platform/glfw_adopt.h"
#include "platform/message_texts.h"
#include "platform/platform.h"
#include "platform/x11/x_errors.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

namespace {

// How often the existence check asks the server, besides the events.
constexpr double kCheckInterval = 0.25;

struct HostWatch {
    Display* display = nullptr;  // our own connection; opened on first use, never closed
    bool openFailed = false;
    Window host = 0;   // the window selected for structure events
    Window child = 0;  // our window inside it, 0 until followHostWindow
    int childWidth = 0;
    int childHeight = 0;
    bool gone = false;
    double lastCheck = -1;  // the loop's time of the last existence check; -1 before one
};

HostWatch gWatch;

Display* watchConnection() {
    if (gWatch.display == nullptr && !gWatch.openFailed) {
        gWatch.display = XOpenDisplay(nullptr);
        gWatch.openFailed = gWatch.display == nullptr;
    }
    return gWatch.display;
}

// X window ids are 32-bit; anything else (0, negative, wider) names no window.
bool toWindow(platform::NativeWindow window, Window* out) {
    if (window <= 0 || static_cast<std::uint64_t>(window) > 0xFFFFFFFFu) {
        return false;
    }
    *out = static_cast<Window>(window);
    return true;
}

// The window's size, asked synchronously; false when it does not exist.
bool querySize(Display* display, Window window, int* width, int* height) {
    XWindowAttributes attributes{};
    platform::x11::beginErrorTrap(display);
    const Status status = XGetWindowAttributes(display, window, &attributes);
    const int error = platform::x11::endErrorTrap(display);
    if (status == 0 || error != Success) {
        return false;
    }
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

// Starts watching `host` (once per window); false when it does not exist.
bool watch(Window host) {
    Display* display = watchConnection();
    if (display == nullptr) {
        return false;
    }
    if (gWatch.host == host) {
        return !gWatch.gone;
    }
    platform::x11::beginErrorTrap(display);
    XSelectInput(display, host, StructureNotifyMask);
    const int error = platform::x11::endErrorTrap(display);
    gWatch.host = host;
    gWatch.child = 0;
    gWatch.gone = error != Success;
    return !gWatch.gone;
}

void resizeChild(int width, int height) {
    if (gWatch.child == 0 || width <= 0 || height <= 0 ||
        (width == gWatch.childWidth && height == gWatch.childHeight)) {
        return;
    }
    // Window ids are server-wide, so our window is resized from this connection; GLFW
    // then sees its ConfigureNotify and reports the new size to the program.
    platform::x11::beginErrorTrap(gWatch.display);
    XResizeWindow(gWatch.display, gWatch.child, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    platform::x11::endErrorTrap(gWatch.display);
    gWatch.childWidth = width;
    gWatch.childHeight = height;
}

// Reads the events that arrived for the host, then, at most every kCheckInterval of the
// loop's time `now`, asks the server whether it still exists. Returns whether it does.
bool refresh(double now) {
    Display* display = gWatch.display;
    int width = 0;
    int height = 0;
    bool sized = false;
    while (!gWatch.gone && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == DestroyNotify && event.xdestroywindow.window == gWatch.host) {
            gWatch.gone = true;
        } else if (event.type == ConfigureNotify && event.xconfigure.window == gWatch.host) {
            width = event.xconfigure.width;
            height = event.xconfigure.height;
            sized = true;
        }
    }
    if (!gWatch.gone && (gWatch.lastCheck < 0 || now - gWatch.lastCheck >= kCheckInterval)) {
        gWatch.lastCheck = now;
        gWatch.gone = !querySize(display, gWatch.host, &width, &height);
        sized = !gWatch.gone;
    }
    if (!gWatch.gone && sized) {
        resizeChild(width, height);
    }
    return !gWatch.gone;
}

// Asked by the X error handler: the host is known gone, or the server says it is.
bool hostGone() {
    if (gWatch.gone) {
        return true;
    }
    int width = 0;
    int height = 0;
    gWatch.gone = !querySize(gWatch.display, gWatch.host, &width, &height);
    return gWatch.gone;
}

// `child` is a window of ours that now lives inside `host` at 0, 0 and is `width` x
// `height`. From now on every size change of the host is passed on to it (by
// isHostWindowEnabled, which the frame loop calls), and an X error that the host's
// destruction causes ends the process with status 0. False when the host cannot be
// watched (no connection, or the window does not exist).
bool followHostWindow(platform::NativeWindow host, Window child, int width, int height) {
    Window hostWindow = 0;
    if (!toWindow(host, &hostWindow) || !watch(hostWindow)) {
        return false;
    }
    gWatch.child = child;
    gWatch.childWidth = width;
    gWatch.childHeight = height;
    platform::x11::setHostGoneCheck(hostGone);
    // The host may have changed size since our window was made; events from now on are
    // selected, so one query closes the gap.
    int currentWidth = 0;
    int currentHeight = 0;
    if (!querySize(gWatch.display, hostWindow, &currentWidth, &currentHeight)) {
        gWatch.gone = true;
        return false;
    }
    resizeChild(currentWidth, currentHeight);
    return true;
}

}  // namespace

namespace platform {

bool hostWindowClientSize(NativeWindow window, int* width, int* height) {
    Window host = 0;
    Display* display = watchConnection();
    if (!toWindow(window, &host) || display == nullptr) {
        return false;
    }
    return querySize(display, host, width, height);
}

bool isHostWindowEnabled(NativeWindow window, double now) {
    Window host = 0;
    if (!toWindow(window, &host) || !watch(host)) {
        return false;
    }
    x11::installErrorHandler();  // in case a library replaced it since the last frame
    return refresh(now);
}

NativeWindow openPreviewWindow(NativeWindow host) {
    return host;
}

void fitPreviewWindow(NativeWindow /*preview*/, NativeWindow host, double now) {
    Window hostWindow = 0;
    if (toWindow(host, &hostWindow) && watch(hostWindow)) {
        refresh(now);
    }
}

}  // namespace platform

extern "C" GLFWwindow* glfwAdoptNativeWindow(void* hostHandle, GLFWwindow* share) {
    const auto handle = reinterpret_cast<platform::NativeWindow>(hostHandle);
    int width = 0;
    int height = 0;
    if (!platform::hostWindowClientSize(handle, &width, &height)) {
        return nullptr;  // no such window
    }

    // Hidden until it is inside the host; never decorated; never takes the focus (a
    // daemon holds the keyboard itself, and a settings dialog keeps its own).
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, messages::kWindowTitle, nullptr, share);
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_TRUE);
    if (window == nullptr) {
        return nullptr;
    }

    Display* display = glfwGetX11Display();
    const Window child = glfwGetX11Window(window);
    // The host owns the input of its window: ours selects no keys, buttons or motion, so
    // they go on to the host as if our window were not there.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, child, &attributes) != 0) {
        constexpr long kInput = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                LeaveWindowMask;
        XSelectInput(display, child, attributes.your_event_mask & ~kInput);
    }
    if (!followHostWindow(handle, child, width, height)) {
        glfwDestroyWindow(window);
        return nullptr;  // the host went away meanwhile
    }
    XReparentWindow(display, child, static_cast<Window>(handle), 0, 0);
    XSync(display, False);
    glfwShowWindow(window);
    return window;
}
