// One window's render scale at run time: the controller, the frame timer that feeds it, and
// the figures of the --fps report. Each window of a run (the primary one, each extra
// monitor's, a preview or daemon host window) has its own.
//
// All windows of a run are drawn one after the other in one pass of the loop, paced by the
// primary window's refresh, so they share one refresh period: each window's controller gets
// its share of it (shareRefreshPeriod), in proportion to what its scene costs at full size,
// so that the windows' frames together fit in the period.
#pragma once

#include <cstddef>

#include "app/fps_report.h"
#include "app/render_scale.h"
#include "gfx/frame_timer.h"
#include "gfx/ocean_scene.h"
#include "math/flight_times.h"

struct WindowScale {
    RenderScale controller;
    FrameTimer timer;
    double lastSample = 0;  // when the latest measurement arrived, on the loop's clock
    bool hasSample = false;
    FpsReport::Window figures;  // since the last report
    double periodShare = 1.0;   // this window's share of the refresh period, (0, 1]

    // Needs the window's context current.
    void init();
    // Draws one frame of `scene` for `times` at the window's scale (at 1 unless `adaptive`),
    // timed, and hands the measurements that have arrived to the controller. `periodSeconds`
    // is the display's refresh period (0 when not known yet), of which the window budgets its
    // share; `now` is the loop's time of the frame. The window's context must be current.
    void drawFrame(OceanScene& scene, const FlightTimes& times, double periodSeconds,
                   bool adaptive, double now);
    // The figures since the last call, which starts new ones.
    FpsReport::Window takeFigures();
};

// Gives each of `count` windows its share of the refresh period (periodShares in
// app/render_scale.h) from its controller's recent full-size cost.
void shareRefreshPeriod(WindowScale* const* windows, std::size_t count);
