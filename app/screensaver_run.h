// One screensaver run's own state, in one place: the hooks it was started with, the ocean
// scene of the primary window, the windows on the other monitors and the frame pacer. The
// window and context it draws into are the process-wide ScreensaverApp's. Per-window state
// that later parts of the loop keep between frames belongs here too.
#pragma once

#include <memory>
#include <optional>

#include "app/extra_monitors.h"
#include "app/flight_clock.h"
#include "app/focus_watch.h"
#include "app/fps_report.h"
#include "app/frame_pacer.h"
#include "app/run_hooks.h"
#include "app/window_scale.h"
#include "gfx/ocean_scene.h"

struct ScreensaverRun {
    RunHooks hooks;
    // Made by runMainLoop once the window and context exist.
    std::unique_ptr<OceanScene> scene;
    // A full-screen run's windows on the other monitors; null when there are none.
    std::unique_ptr<ExtraMonitors> extraMonitors;
    // Made before the first frame, from the primary monitor's refresh rate then.
    std::optional<FramePacer> pacer;
    // The primary window's render scale (each extra monitor's window keeps its own).
    WindowScale scale;
    // The flight times of each frame, from the timer; every window draws the same.
    FlightClock flight;
    // A full-screen run ends when another program takes the focus.
    FocusWatch focus;
    // --fps on Linux: a line on standard error once a second.
    bool reportFps = false;
    FpsReport fps;

    ScreensaverRun(const RunHooks& runHooks, bool reportFramesPerSecond)
        : hooks(runHooks), reportFps(reportFramesPerSecond) {}
};
