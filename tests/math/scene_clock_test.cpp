#include "math/scene_clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "math/screen_metrics.h"

namespace {

TEST(SceneClock, StoresTimeAndViewport) {
    SceneClock clock(0.0f);
    EXPECT_EQ(clock.getTime(), 0.0f);
    clock.setViewport(1920.0f, 1080.0f);
    EXPECT_EQ(clock.getViewportWidth(), 1920.0f);
    EXPECT_EQ(clock.getViewportHeight(), 1080.0f);
    clock.setTime(12.25f);
    EXPECT_EQ(clock.getTime(), 12.25f);
}

TEST(SceneClock, KeepsEveryTimeAsGivenAfterADayAndBeyond) {
    // No rescaling, no wrap: a day and the float just after it (1/128 s later), a week, and
    // the tiny and negative ends all come back bit for bit.
    SceneClock clock(0.0f);
    for (const float t : {86400.0f, std::nextafter(86400.0f, 1e9f), 604800.0f, 1e-30f, -3.5f,
                          0.0f}) {
        clock.setTime(t);
        EXPECT_EQ(clock.getTime(), t) << t;
    }
}

TEST(ScreenMetrics, AspectFollowsEverySize) {
    ScreenMetrics m;
    m.set(1920, 1080);
    EXPECT_FLOAT_EQ(m.aspect, 1920.0f / 1080.0f);
    m.set(0, 0);  // a minimised window
    EXPECT_EQ(m.width, 0);
    EXPECT_TRUE(std::isnan(m.aspect));
}

}  // namespace
