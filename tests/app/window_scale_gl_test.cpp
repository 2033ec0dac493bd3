// A window's render scale with a real frame on Mesa: the window budgets its share of the
// refresh period, not the whole period, and the run's windows get their shares from their
// controllers' recent costs.
#include "app/window_scale.h"

#include <gtest/gtest.h>

#include "gfx/ocean_scene.h"
#include "math/flight_times.h"
#include "math/screen_metrics.h"
#include "tools/offscreen_context.h"

namespace {

TEST(WindowScale, BudgetsItsShareOfTheRefreshPeriod) {
    OffscreenContext context;
    ASSERT_TRUE(context.open(160, 90)) << "needs an X display (run under scripts/with-xvfb.sh)";
    ScreenMetrics metrics;
    metrics.set(160, 90);
    OceanScene scene(&metrics);
    scene.setupScene();
    struct Case {
        const char* name;
        double share;
        bool comesDown;
    };
    // A period of a second: a 160 x 90 frame fits it whole even on a busy machine, and no
    // frame fits a ten-thousandth of it.
    const Case cases[] = {
        {"the whole period", 1.0, false},
        {"a ten-thousandth of it", 1e-4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowScale window;
        window.init();
        window.timer.method = FrameTimer::Method::CpuClock;  // measured in the same frame
        window.periodShare = c.share;
        for (int i = 0; i < 2 * RenderScale::kLateFramesToDrop; ++i) {
            window.drawFrame(scene, FlightTimes{1.0f, 0.0f, 0.0f}, 1.0, true, 0.1 * i);
        }
        EXPECT_EQ(window.controller.scale < RenderScale::kMaxScale, c.comesDown);
    }
}

TEST(WindowScale, RunsWindowsShareThePeriodByTheirRecentCosts) {
    WindowScale first;
    WindowScale second;
    first.controller.recentFullCost = 0.030;
    second.controller.recentFullCost = 0.010;
    WindowScale* windows[] = {&first, &second};
    shareRefreshPeriod(windows, 2);
    EXPECT_DOUBLE_EQ(first.periodShare, 0.75);
    EXPECT_DOUBLE_EQ(second.periodShare, 0.25);
}

}  // namespace
