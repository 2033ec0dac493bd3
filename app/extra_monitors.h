// Full-screen windows on the monitors other than the primary one.
//
// A full-screen run opens one window per extra monitor, each at that monitor's current
// mode, with the same title, hidden cursor and input callbacks as the primary window, and
// an ocean scene of its own (its own context, program and buffers) drawn at that window's
// own size. Only the primary window's context waits for vertical sync: every other window
// swaps with interval 0, so one loop iteration waits for one refresh, not one per window.
//
// A monitor that is disconnected during the run has its window closed at the start of the
// next frame. Monitors connected during the run are covered from the next frame on where the
// platform says they join the run (platform::monitorsAddedJoinRun), and otherwise not.
#pragma once

#include <GLFW/glfw3.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "app/window_scale.h"
#include "math/flight_times.h"
#include "gfx/ocean_scene.h"
#include "math/screen_metrics.h"

struct ExtraMonitorWindow {
    GLFWmonitor* monitor = nullptr;  // null once the monitor has been disconnected
    GLFWwindow* window = nullptr;
    ScreenMetrics metrics;  // kept current by the window's size callback
    std::unique_ptr<OceanScene> scene;
    WindowScale scale;  // this window's own render scale
    bool seen = true;   // whether anybody can see it this pass (ExtraMonitors::updateSeen)
};

struct ExtraMonitors {
    GLFWwindow* primaryWindow = nullptr;
    std::vector<std::unique_ptr<ExtraMonitorWindow>> windows;
    // Monitors connected during the run whose windows the next frame opens.
    std::vector<GLFWmonitor*> connected;

    // Opens a window on every connected monitor except the primary one, then makes the
    // primary window's context current again. A monitor whose window cannot be opened is
    // left out; the run goes on.
    explicit ExtraMonitors(GLFWwindow* primary);
    // Leaves the windows open; only unhooks them (and their monitors) from this object.
    ~ExtraMonitors();
    ExtraMonitors(const ExtraMonitors&) = delete;
    ExtraMonitors& operator=(const ExtraMonitors&) = delete;

    // Asks `drawingSeen` for each window whether anybody can see it at `now`; true when any
    // window can be seen.
    bool updateSeen(bool (*drawingSeen)(GLFWwindow* window, double now), double now);

    // Closes the windows of disconnected monitors, then draws one frame for `times` (those the
    // primary window drew this frame) on each remaining window that can be seen (as the last
    // updateSeen found), at that window's render scale, and presents it. A close request on one of them is passed on to the primary window,
    // whose close flag ends the loop. The primary window's context is current again on return.
    // `periodSeconds`, `adaptiveScale` and `now` as for WindowScale::drawFrame.
    void drawFrame(const FlightTimes& times, double periodSeconds, bool adaptiveScale,
                   double now);

    // Marks the window on `monitor` for closing; called by GLFW's monitor callback, which
    // finds this object through the user pointer of each monitor it covers.
    void monitorDisconnected(GLFWmonitor* monitor);

    // Where monitors join the run: `monitor`, connected now, gets a window at the start of the
    // next frame (not from inside GLFW's callback), unless it is gone again by then.
    void monitorConnected(GLFWmonitor* monitor);
    void monitorConnectedThenGone(GLFWmonitor* monitor);
    // Opens the windows of the monitors connected since the last frame, each watched like the
    // first ones (platform::watchDisplay); leaves the context of the last one opened current.
    void openConnected();
};

// Shares the refresh period among the run's windows that are drawn in the frame about to be
// drawn (the primary one's when `primarySeen`, and those of `extras`, which may be null, that
// can be seen); see shareRefreshPeriod in app/window_scale.h. A window that is not drawn keeps
// its share and takes none of the period.
void shareRefreshPeriod(WindowScale& primary, bool primarySeen, ExtraMonitors* extras);

// Opens the extra windows of a full-screen run and hooks them into the monitor callback.
// Null (nothing opened) when there is no other monitor, unless monitors connected during the
// run join it (then an object without windows waits for them).
std::unique_ptr<ExtraMonitors> openExtraMonitors(GLFWwindow* primary);
