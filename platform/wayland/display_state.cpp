// Whether a run's drawing is seen, on Wayland: the compositor tells, surface by surface, through
// frame callbacks. Each buffer swap asks for one with the commit that presents the buffer (our
// patch to GLFW), and the compositor answers it when it is ready for the next frame of that
// surface: not while the surface is hidden or its output is off (an idle daemon's
// "output * power off", a disabled output). Until the answer comes, another frame of that window
// would be wasted, so none is drawn; the loop sleeps in GLFW's event wait, which the answer
// ends, and looks again every kDisplayPollSeconds at most.
//
// Nothing here keeps the session awake: the patched GLFW makes no idle inhibitor for a layer
// surface, so the compositor's idle timers and its power-off go on during a run.
#define GLFW_EXPOSE_NATIVE_WAYLAND
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include "platform/platform.h"

namespace platform {

// The frame callbacks are the window's own (GLFW's), so there is nothing to set up.
void watchDisplay(GLFWwindow* /*window*/) {}

bool displayShowsDrawing(GLFWwindow* window, double /*now*/) {
    return glfwGetWaylandWindowFramePending(window) == GLFW_FALSE;
}

// An output that appears during a run (one plugged in, enabled, or back after a power-off
// that removed it) is covered at once: the run is the session's screensaver, started for it.
bool monitorsAddedJoinRun() {
    return true;
}

}  // namespace platform
