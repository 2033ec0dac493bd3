// The flight clock on a simulated timer: the first flight is the timer itself, the cross-fade's
// weights and both times, runs of a day and a month, and jumps of the timer.
#include "app/flight_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kFlight = FlightClock::kFlightSeconds;
constexpr double kFade = FlightClock::kFadeSeconds;

// A frame clock at `hz` whose frames come up to 2 ms early or late (deterministically).
std::function<double(long)> framesAt(double start, double hz) {
    return [=](long i) { return start + i / hz + 0.002 * std::sin(i * 1.7); };
}

TEST(FlightClock, FirstFlightIsTheTimerItself) {
    // Frames of a 60 Hz display, of a software renderer, and of one that needs 9.5 s a frame:
    // every time until the first flight ends is the timer's reading as a float, never faded.
    struct Case {
        const char* name;
        std::function<double(long)> clock;
    };
    const Case cases[] = {
        {"60 Hz", framesAt(0.004, 60.0)},
        {"3.6 frames a second", framesAt(0.3, 3.6)},
        {"9.5 s a frame", [](long i) { return 2.0 + 9.5 * i; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightClock flight;
        long frames = 0;
        for (long i = 0; c.clock(i) < kFlight; ++i, ++frames) {
            const double clock = c.clock(i);
            const FlightTimes t = flight.advance(clock);
            ASSERT_EQ(t.time, static_cast<float>(clock)) << "frame " << i;
            ASSERT_EQ(t.fadeWeight, 0.0f) << "frame " << i;
        }
        EXPECT_GT(frames, 300);
    }
}

TEST(FlightClock, CrossFadeWeightsAndBothTimes) {
    // Walked in steps of 1/64 s (exact in binary), so each listed reading is hit exactly.
    struct Case {
        double clock;
        float time, fadeTime, fadeWeight;
    };
    const Case cases[] = {
        {2999.984375, 2999.984375f, 0.0f, 0.0f},  // the first flight's last frame
        {3000.0, 0.0f, 3000.0f, 1.0f},            // a new flight; the picture still the old one
        {3000.75, 0.75f, 3000.75f, 0.84375f},     // smooth step: 1 - x^2 (3 - 2x), x = 1/4
        {3001.5, 1.5f, 3001.5f, 0.5f},
        {3002.25, 2.25f, 3002.25f, 0.15625f},
        {3002.984375, 2.984375f, 3002.984375f, 0.0f},  // weight checked by a bound below
        {3003.0, 3.0f, 0.0f, 0.0f},                    // the fade is over
        {5999.5, 2999.5f, 0.0f, 0.0f},
        {6000.75, 0.75f, 3000.75f, 0.84375f},  // and again, one flight later
        {6003.0, 3.0f, 0.0f, 0.0f},
    };
    FlightClock flight;
    double clock = 0.0;
    float lastWeight = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        FlightTimes t{};
        while (clock < c.clock) {
            clock += 1.0 / 64.0;
            t = flight.advance(clock);
            // Within a fade the old flight's share only ever falls.
            if (t.fadeWeight > 0.0f && t.time > 0.0f) {
                ASSERT_LE(t.fadeWeight, lastWeight) << clock;
            }
            lastWeight = t.fadeWeight;
        }
        EXPECT_EQ(t.time, c.time);
        EXPECT_EQ(t.fadeTime, c.fadeTime);
        if (c.fadeTime > 0.0f && c.fadeWeight == 0.0f) {
            EXPECT_GT(t.fadeWeight, 0.0f);  // the fade's last frame still shows a trace of it
            EXPECT_LT(t.fadeWeight, 1e-3f);
        } else {
            EXPECT_EQ(t.fadeWeight, c.fadeWeight);
        }
    }
}

// What a run of frames did, from the times its frames were drawn for.
struct RunFigures {
    double maxStepError = 0;  // largest |step of a flight's time - step of the timer|, in s
    float maxTime = 0;        // largest time handed to the shader, of either flight
    int fades = 0;
    std::vector<double> fadeStarts;    // timer readings of the fades' first frames
    std::vector<double> fadeLengths;   // timer seconds from a fade's first frame to its last
};

RunFigures runFrames(FlightClock& flight, const std::function<double(long)>& clock, long frames) {
    RunFigures figures;
    double lastClock = clock(0);
    FlightTimes last = flight.advance(lastClock);
    double fadeStart = 0;
    for (long i = 1; i < frames; ++i) {
        const double now = clock(i);
        const FlightTimes t = flight.advance(now);
        const double step = now - lastClock;
        const bool newFlight = t.time < last.time;
        // A new flight goes on with the old one as its outgoing flight; otherwise each flight
        // moves on by the timer's step.
        const double moved = newFlight ? double(t.fadeTime) - last.time : double(t.time) - last.time;
        figures.maxStepError = std::max(figures.maxStepError, std::abs(moved - step));
        if (t.fadeWeight > 0 && last.fadeWeight > 0) {
            figures.maxStepError =
                std::max(figures.maxStepError, std::abs(double(t.fadeTime) - last.fadeTime - step));
        }
        if (newFlight) {
            ++figures.fades;
            fadeStart = now;
            figures.fadeStarts.push_back(now);
        }
        if (t.fadeWeight == 0 && last.fadeWeight > 0) {
            figures.fadeLengths.push_back(lastClock - fadeStart);
        }
        figures.maxTime = std::max({figures.maxTime, t.time, t.fadeTime});
        last = t;
        lastClock = now;
    }
    return figures;
}

TEST(FlightClock, LongRunsStepWithTheTimer) {
    // A run that reaches a day at 60 Hz; runs of 60 Hz frames from a day and from 30 days on
    // (a first reading there starts a flight at once); a run that reaches 30 days in steps of
    // 5 s (slow, but no jumps), then goes on at 60 Hz. Each flight's time steps as the timer
    // does, within a quarter of a millisecond (a float's spacing below 4096 s), and stays
    // below 4000 s.
    struct Case {
        const char* name;
        bool warmUp;  // the run reaches `start` in steps of 5 s first
        double start;
        double hz;
        double seconds;
        int fades;
    };
    const Case cases[] = {
        {"from the start through a day", false, 0.01, 60, 86400.5, 28},
        {"from a day on", false, 86400.0, 60, 6005, 2},
        {"from 30 days on", false, 2592000.0, 60, 6005, 2},
        {"through 30 days in 5 s steps, then 60 Hz", true, 2593000.0, 60, 3100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightClock flight;
        if (c.warmUp) {
            for (double clock = 1; clock < c.start; clock += 5) {
                flight.advance(clock);
            }
        }
        const RunFigures f = runFrames(flight, framesAt(c.start, c.hz), long(c.seconds * c.hz));
        EXPECT_LE(f.maxStepError, 0.25e-3);
        EXPECT_LT(f.maxTime, 4000.0f);
        EXPECT_EQ(f.fades, c.fades);
        ASSERT_EQ(f.fadeLengths.size(), f.fadeStarts.size());
        for (std::size_t i = 0; i < f.fadeLengths.size(); ++i) {
            EXPECT_NEAR(f.fadeLengths[i], kFade, 0.05) << "fade " << i;
            if (i > 0) {
                EXPECT_NEAR(f.fadeStarts[i] - f.fadeStarts[i - 1], kFlight, 0.05) << "fade " << i;
            }
        }
    }
}

TEST(FlightClock, TimerJumpsStartTheNextFlightAtOnceWithoutAFade) {
    // Readings in order; `walk` goes to the reading in steps of 1 s first (no jump).
    struct Reading {
        double clock;
        bool walk;
        float time, fadeWeight;
    };
    struct Case {
        const char* name;
        std::vector<Reading> readings;
    };
    const Case cases[] = {
        {"a frame of 10 s is no jump", {{100, false, 100, 0}, {110, false, 110, 0}}},
        {"an hour asleep", {{100, false, 100, 0}, {3700, false, 0, 0}, {3700.5, false, 0.5f, 0}}},
        {"a step just over 10 s", {{100, false, 100, 0}, {110.25, false, 0, 0}}},
        {"asleep during a fade",
         {{3001, true, 1, 0.740741f}, {4000, false, 0, 0}, {4001, false, 1, 0}}},
        {"the next flight comes a whole flight after the jump",
         {{100, false, 100, 0}, {5000, false, 0, 0}, {7999, true, 2999, 0},
          {8000, false, 0, 1}, {8001.5, false, 1.5f, 0.5f}}},
        {"the timer going back", {{100, false, 100, 0}, {99.5, false, 0, 0}, {100, false, 0.5f, 0}}},
        {"a first reading a day in", {{86400, false, 0, 0}, {86400.5, false, 0.5f, 0}}},
        {"a first reading late in the first flight",
         {{2999, false, 2999, 0}, {3000.5, false, 0.5f, 0.925926f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlightClock flight;
        double clock = 0;
        for (const Reading& r : c.readings) {
            SCOPED_TRACE(r.clock);
            while (r.walk && clock + 1 < r.clock) {
                clock += 1;
                flight.advance(clock);
            }
            clock = r.clock;
            const FlightTimes t = flight.advance(clock);
            EXPECT_EQ(t.time, r.time);
            EXPECT_NEAR(t.fadeWeight, r.fadeWeight, 1e-6);
        }
    }
}

}  // namespace
