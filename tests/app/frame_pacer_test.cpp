// The frame pacer on a simulated clock: loops with and without vertical sync, fast and slow
// frames, and the refresh rate it assumes.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Loop {
    int reportedHz;        // the monitor's mode as the pacer sees it
    double renderSeconds;  // time from the end of the pacing to the swap call
    double vsyncHz;        // the display's real rate when the swap waits for it; 0: no sync
    double jitterSeconds;  // vsync only: swap returns late by this much on every other frame
    double overrunSeconds = 0;  // the system timer wakes this much after the due time...
    double tickSeconds = 0;     // ...or at its next tick after the due time (0: no ticks)
};

struct Outcome {
    double framesPerSecond = 0;
    double waitedSeconds = 0;
    int framesWithWait = 0;
};

// Runs `frames` iterations of pace, render, swap on a simulated clock: before each frame the
// pacer is asked, and every wait it asks for is slept (with the timer's overrun and ticks)
// before it is asked again.
Outcome run(const Loop& loop, int frames) {
    FramePacer pacer(loop.reportedHz);
    double now = 0;
    Outcome outcome;
    for (int i = 0; i < frames; ++i) {
        bool waited = false;
        for (int ask = 0;; ++ask) {
            const double wait = pacer.waitBeforeFrame(now);
            EXPECT_GE(wait, 0);
            EXPECT_LE(wait, pacer.period);
            if (wait == 0) {
                break;
            }
            EXPECT_LT(ask, 3) << "the pacer keeps asking for waits";
            if (ask >= 3) {
                break;
            }
            waited = true;
            outcome.waitedSeconds += wait;
            now += wait + loop.overrunSeconds;
            if (loop.tickSeconds > 0) {
                now = std::ceil(now / loop.tickSeconds) * loop.tickSeconds;
            }
        }
        outcome.framesWithWait += waited ? 1 : 0;
        pacer.beginFrame(now);
        now += loop.renderSeconds;
        if (loop.vsyncHz > 0) {
            const double vblank = 1.0 / loop.vsyncHz;
            now = std::ceil(now / vblank - 1e-9) * vblank + (i % 2 == 1 ? loop.jitterSeconds : 0);
        }
    }
    EXPECT_EQ(pacer.frames, static_cast<std::uint64_t>(frames));
    outcome.framesPerSecond = frames / now;
    return outcome;
}

}  // namespace

TEST(FramePacer, WithoutVerticalSyncNeverExceedsTheRefreshRate) {
    struct Case {
        const char* name;
        Loop loop;
        double expectedFps;  // what the loop should settle at
        double tolerance;    // relative
    };
    const Case cases[] = {
        {"tiny preview, 60 Hz", {60, 0.001, 0, 0}, 60, 0.005},
        {"no work at all", {60, 0.0, 0, 0}, 60, 0.005},
        {"144 Hz monitor", {144, 0.002, 0, 0}, 144, 0.005},
        {"unknown rate: 60 Hz", {0, 0.001, 0, 0}, 60, 0.005},
        {"frames slower than the period: no wait", {60, 0.025, 0, 0}, 40, 0.005},
        {"frames just inside the jitter allowance", {60, 0.99 / 60, 0, 0}, 60 / 0.99, 0.005},
        {"timer wakes 1.5 ms late: made up", {60, 0.001, 0, 0, 0.0015}, 60, 0.005},
        {"timer ticks every 15.6 ms", {60, 0.002, 0, 0, 0, 0.015625}, 60, 0.04},
        {"timer ticks every 1 ms", {60, 0.002, 0, 0, 0, 0.001}, 60, 0.005},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.loop, 600);
        EXPECT_NEAR(outcome.framesPerSecond, c.expectedFps, c.expectedFps * c.tolerance)
            << c.name;
        const int refresh = c.loop.reportedHz > 0 ? c.loop.reportedHz : 60;
        EXPECT_LE(outcome.framesPerSecond, refresh * 1.05) << c.name;
    }
}

TEST(FramePacer, NeverWaitsWhenVerticalSyncPacesTheSwaps) {
    struct Case {
        const char* name;
        Loop loop;
    };
    const Case cases[] = {
        {"60 Hz, light frames", {60, 0.002, 60, 0}},
        {"60 Hz, heavy frames", {60, 0.016, 60, 0}},
        {"display a little faster than its mode says", {60, 0.002, 60.05, 0}},
        {"display a little slower than its mode says", {60, 0.002, 59.94, 0}},
        {"swap returns jitter by 0.2 ms", {60, 0.002, 60, 0.0002}},
        {"frames that miss every other vblank", {60, 0.020, 60, 0}},
        {"144 Hz", {144, 0.001, 144, 0}},
    };
    for (const Case& c : cases) {
        const Outcome outcome = run(c.loop, 600);
        EXPECT_EQ(outcome.framesWithWait, 0) << c.name << ": waited " << outcome.waitedSeconds;
    }
}

TEST(FramePacer, WaitsOutTheRestOfThePeriodAfterAnEarlySwap) {
    FramePacer pacer(50);  // 20 ms
    const double ms = 0.001;
    struct Step {
        int askMs;   // when the loop asks
        int waitMs;  // the wait the pacer asks for; 0: the frame begins then
        const char* what;
    };
    const Step steps[] = {
        {0, 0, "the first frame never waits"},
        {5, 15, "early: the rest of the period"},
        {23, 0, "the wait overran by 3 ms: the frame begins, due at 20"},
        {28, 12, "early again: the overrun is made up"},
        {40, 0, "on time"},
        {85, 0, "late: no wait, due at 85"},
        {85, 20, "no time passed: a whole period"},
        {105, 0, "the wait's end: due at 105"},
        {100, 20, "before the due time (the timer woke early): at most a period"},
    };
    for (const Step& step : steps) {
        const double wait = pacer.waitBeforeFrame(step.askMs * ms);
        EXPECT_NEAR(wait, step.waitMs * ms, 1e-9) << step.what;
        if (wait == 0) {
            pacer.beginFrame(step.askMs * ms);
        }
    }
    EXPECT_EQ(pacer.frames, 5u);
}

TEST(FramePacer, RefreshRatesOutsideTheSaneRangeMean60Hz) {
    struct Case {
        int reportedHz;
        double expectedHz;
    };
    const Case cases[] = {{0, 60}, {-1, 60}, {9, 60}, {10, 10},
                          {75, 75}, {1000, 1000}, {1001, 60}, {2147483647, 60}};
    for (const Case& c : cases) {
        const FramePacer pacer(c.reportedHz);
        EXPECT_NEAR(pacer.period, 1.0 / c.expectedHz, 1e-9) << c.reportedHz;
    }
}
