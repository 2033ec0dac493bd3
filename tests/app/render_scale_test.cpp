// The render-scale controller on a simulated clock: steady scenes fast and slow (with noise and
// with measurements that arrive late), spikes, a machine that gets faster, the upscale pass's
// fixed cost, windows that share one refresh period, and bad input.
#include "app/render_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr double k60Hz = 1.0 / 60.0;

// A machine: the full-size cost of a frame at a time, and how the measurement reaches the
// controller.
struct Machine {
    std::function<double(double)> fullCost;  // seconds per full-size frame at a time
    double periodSeconds = k60Hz;
    int latencyFrames = 0;  // measurements arrive this many frames after the frame
    double noise = 0;       // frames alternate between cost * (1 + noise) and cost * (1 - noise)
    double upscaleCost = 0;  // seconds of the upscale pass of a frame drawn below scale 1
};

struct Frame {
    double time;  // when the frame began
    float scale;  // the scale it was drawn at
};

// Runs the controller for `seconds` of simulated time. A frame drawn at scale s costs
// fullCost * s^2, and below 1 the upscale pass's cost on top; the loop is paced, so a frame
// takes at least one period.
std::vector<Frame> simulate(const Machine& machine, double seconds) {
    RenderScale controller;
    std::vector<Frame> frames;
    std::deque<std::pair<double, float>> inFlight;  // measured scene seconds, drawn-at scale
    double now = 0;
    double previous = 0;
    for (int i = 0; now < seconds; ++i) {
        const float s = controller.scale;
        const double wobble = (i % 2 == 0 ? 1 + machine.noise : 1 - machine.noise);
        const double cost = machine.fullCost(now) * s * s * wobble;
        const double upscale = s < 1.0f ? machine.upscaleCost : 0.0;
        frames.push_back({now, s});
        inFlight.emplace_back(cost, s);
        now += std::max(cost + upscale, machine.periodSeconds);
        if (static_cast<int>(inFlight.size()) > machine.latencyFrames) {
            const auto [measured, drawnAt] = inFlight.front();
            inFlight.pop_front();
            controller.addFrame(measured, drawnAt < 1.0f ? machine.upscaleCost : 0.0, drawnAt,
                                machine.periodSeconds, now - previous);
            previous = now;
        }
        EXPECT_GE(controller.scale, RenderScale::kMinScale);
        EXPECT_LE(controller.scale, RenderScale::kMaxScale);
    }
    return frames;
}

std::function<double(double)> constant(double cost) {
    return [cost](double) { return cost; };
}

// Until `from`: `before`; from then on: `after`; and back at `until` when it is given.
std::function<double(double)> change(double before, double from, double after,
                                     double until = 1e9) {
    return [=](double t) { return t >= from && t < until ? after : before; };
}

int changesAfter(const std::vector<Frame>& frames, double time) {
    int changes = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i].time > time && frames[i].scale != frames[i - 1].scale) {
            ++changes;
        }
    }
    return changes;
}

float scaleAt(const std::vector<Frame>& frames, double time) {
    float scale = frames.front().scale;
    for (const Frame& frame : frames) {
        if (frame.time <= time) {
            scale = frame.scale;
        }
    }
    return scale;
}

}  // namespace

TEST(RenderScale, SteadySceneSettlesOnOneScaleAndStays) {
    struct Case {
        const char* name;
        Machine machine;
        float settled;        // the scale it must settle on
        double settledBy;     // seconds
    };
    // Targets: 0.75 of the period. At 60 Hz that is 12.5 ms, so a full-size cost c settles
    // on the largest multiple of 0.025 at or below sqrt(12.5 ms / c).
    const Case cases[] = {
        {"fast: stays at 1", {constant(0.005)}, 1.0f, 0.0},
        {"fits with room: stays at 1", {constant(0.0125)}, 1.0f, 0.0},
        {"fits, little room: stays at 1", {constant(0.0149)}, 1.0f, 0.0},
        {"slightly slow", {constant(0.020)}, 0.775f, 0.1},
        {"slow", {constant(0.040)}, 0.55f, 0.2},
        {"far too slow: the floor", {constant(0.276)}, 0.5f, 1.0},
        {"144 Hz", {constant(0.010), 1.0 / 144}, 0.7f, 0.1},
        {"unknown rate counts as 60 Hz", {constant(0.020), 0.0}, 0.775f, 0.1},
        {"measurements two frames late", {constant(0.040), k60Hz, 2}, 0.55f, 0.2},
        // Noisy frames drop by the cheaper of the late frames (18 ms, 36 ms); the dearer ones
        // (22 ms, 44 ms) then land just under the lateness threshold and hold no step up.
        {"noisy, +-10 %", {constant(0.020), k60Hz, 0, 0.10}, 0.825f, 0.2},
        {"noisy, late measurements", {constant(0.040), k60Hz, 3, 0.10}, 0.575f, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Frame> frames = simulate(c.machine, 20.0);
        EXPECT_EQ(frames.front().scale, 1.0f) << "starts at 1";
        EXPECT_FLOAT_EQ(scaleAt(frames, c.settledBy), c.settled);
        EXPECT_EQ(changesAfter(frames, c.settledBy), 0) << "no oscillation";
    }
}

TEST(RenderScale, SlowSpikes) {
    struct Case {
        const char* name;
        double spikeSeconds;  // frames cost 60 ms for this long, from t = 2 s on
        float lowest;         // the lowest scale during the run
    };
    const Case cases[] = {
        {"one slow frame: no change", 0.05, 1.0f},
        {"two slow frames: no change", 0.11, 1.0f},
        {"a slow second: down, then back", 1.0, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Machine machine{change(0.004, 2.0, 0.060, 2.0 + c.spikeSeconds)};
        const std::vector<Frame> frames = simulate(machine, 12.0);
        float lowest = 1.0f;
        float previous = 1.0f;
        for (const Frame& frame : frames) {
            lowest = std::min(lowest, frame.scale);
            if (frame.time > 2.0 + c.spikeSeconds + 0.1) {
                // After the spike: only up, by at most one step at a time.
                EXPECT_GE(frame.scale, previous);
                EXPECT_LE(frame.scale - previous, RenderScale::kStepUp + 1e-6f);
            }
            previous = frame.scale;
        }
        EXPECT_FLOAT_EQ(lowest, c.lowest);
        EXPECT_EQ(frames.back().scale, 1.0f) << "back to the full size";
        EXPECT_FLOAT_EQ(scaleAt(frames, 2.0 + c.spikeSeconds + 6.0), 1.0f);
    }
}

TEST(RenderScale, MachineThatGetsFasterClimbsBackInSmallSteps) {
    struct Case {
        const char* name;
        double laterCost;  // full-size cost from t = 3 s on (40 ms before)
        float settled;
    };
    const Case cases[] = {
        {"much faster: back to 1", 0.005, 1.0f},
        {"just fits with room: back to 1", 0.0125, 1.0f},
        {"faster, still not full size", 0.016, 0.875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Frame> frames = simulate({change(0.040, 3.0, c.laterCost)}, 15.0);
        EXPECT_FLOAT_EQ(scaleAt(frames, 2.9), 0.55f);
        double lastChange = 3.0;
        for (std::size_t i = 1; i < frames.size(); ++i) {
            const float step = frames[i].scale - frames[i - 1].scale;
            if (frames[i].time > 3.0 && step != 0) {
                EXPECT_GT(step, 0);
                EXPECT_LE(step, RenderScale::kStepUp + 1e-6f) << "small steps";
                EXPECT_GE(frames[i].time - lastChange, RenderScale::kHoldSecondsToRaise - 1e-9)
                    << "slowly";
                lastChange = frames[i].time;
            }
        }
        EXPECT_FLOAT_EQ(frames.back().scale, c.settled);
        EXPECT_LT(lastChange, 10.0) << "settled well before the end";
    }
}

TEST(RenderScale, TheUpscalePassIsPartOfTheModel) {
    struct Case {
        const char* name;
        Machine machine;
        float settled;     // by 10 s, and no change after
    };
    // Target 12.5 ms at 60 Hz; below 1 a frame costs fullCost * s^2 + the upscale pass.
    const Case cases[] = {
        // The first drop knows no upscale cost yet: 0.775, where 12 + 4 ms are late; then
        // 20 ms * s^2 + 4 ms <= 12.5 ms: s <= 0.652.
        {"a costly upscale: down as far as it needs", {constant(0.020), k60Hz, 0, 0, 0.004},
         0.65f},
        // 12 ms fits at 1; after a slow spell the climb meets 0.85, where 8.7 + 4 ms do not
        // fit: the full size does, so the window goes back to 1 instead of sitting below it.
        {"full size fits, the steps below it do not: back to 1",
         {change(0.012, 1.0, 0.060, 2.0), k60Hz, 0, 0, 0.004}, 1.0f},
        {"a cheap upscale: the steps as before", {constant(0.040), k60Hz, 0, 0, 0.0002}, 0.55f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Frame> frames = simulate(c.machine, 20.0);
        EXPECT_FLOAT_EQ(scaleAt(frames, 10.0), c.settled);
        EXPECT_EQ(changesAfter(frames, 10.0), 0) << "no oscillation";
    }
}

TEST(RenderScale, WindowsOfOnePassShareTheRefreshPeriod) {
    struct Case {
        const char* name;
        double firstCost, secondCost;  // full-size seconds of each window's scene
        float first, second;           // the scales they settle on
    };
    const Case cases[] = {
        // Each fits a period alone, both together do not: both come down, to one scale
        // (s^2 * 20 ms <= 12.5 ms).
        {"each fits alone, not both", 0.010, 0.010, 0.775f, 0.775f},
        {"a costly and a cheap one, not both", 0.020, 0.002, 0.75f, 0.75f},
        // 12 + 1 ms fit in 15 ms: the cheap window pulls the first one down in nothing.
        {"a cheap second window: both at 1", 0.012, 0.001, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScale windows[2];
        const double costs[2] = {c.firstCost, c.secondCost};
        double now = 0;
        double previous = 0;
        double lastPassCost = 0;
        while (now < 20.0) {
            const double recent[2] = {windows[0].recentFullCost, windows[1].recentFullCost};
            double shares[2] = {0, 0};
            periodShares(recent, shares, 2);
            double passCost = 0;
            for (int w = 0; w < 2; ++w) {
                const float s = windows[w].scale;
                passCost += costs[w] * s * s;
            }
            now += std::max(passCost, k60Hz);
            for (int w = 0; w < 2; ++w) {
                const float s = windows[w].scale;
                windows[w].addFrame(costs[w] * s * s, 0.0, s, k60Hz * shares[w], now - previous);
            }
            previous = now;
            lastPassCost = passCost;
        }
        EXPECT_FLOAT_EQ(windows[0].scale, c.first);
        EXPECT_FLOAT_EQ(windows[1].scale, c.second);
        EXPECT_LE(lastPassCost, RenderScale::kLateShare * k60Hz) << "the pass fits the period";
    }
}

TEST(RenderScale, PeriodSharesFollowTheWindowsCosts) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        std::vector<double> costs;
        std::vector<double> shares;
    };
    const Case cases[] = {
        {"one window: the whole period", {0.030}, {1.0}},
        {"by cost", {0.030, 0.010}, {0.75, 0.25}},
        {"none measured yet: alike", {0.0, 0.0, 0.0}, {1 / 3.0, 1 / 3.0, 1 / 3.0}},
        {"one not measured yet: the mean of the others", {0.020, 0.0, 0.040},
         {2 / 9.0, 3 / 9.0, 4 / 9.0}},
        {"a cost that means nothing counts as not measured", {0.010, nan}, {0.5, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> shares(c.costs.size(), -1.0);
        periodShares(c.costs.data(), shares.data(), c.costs.size());
        for (std::size_t i = 0; i < shares.size(); ++i) {
            EXPECT_NEAR(shares[i], c.shares[i], 1e-12) << "window " << i;
        }
    }
}

TEST(RenderScale, FramesFarApartNeedTenOfThemForAStepUp) {
    // A loop held up elsewhere (a busy machine): frames two seconds apart whose own cost fits
    // at scale 0.55 and would fit one step up. Half a second passes with every frame, yet
    // only every tenth frame may raise the scale.
    RenderScale controller;
    controller.scale = 0.5f;
    std::vector<float> scales;
    for (int i = 0; i < 30; ++i) {
        scales.push_back(controller.addFrame(0.001, 0.0, controller.scale, k60Hz, 2.0));
    }
    for (int i = 0; i < 30; ++i) {
        const float expected = 0.5f + RenderScale::kStepUp * ((i + 1) / 10);
        EXPECT_FLOAT_EQ(scales[i], expected) << "frame " << i;
    }
}

TEST(RenderScale, IgnoresMeasurementsThatMeanNothing) {
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double frameSeconds;
        float drawnAt;
        double elapsed;
        double upscaleSeconds = 0;
    };
    const Case cases[] = {
        {"not a number", nan, 1.0f, k60Hz},
        {"infinite", INFINITY, 1.0f, k60Hz},
        {"negative time", -1.0, 1.0f, k60Hz},
        {"drawn at scale 0", 1.0, 0.0f, k60Hz},
        {"drawn at a scale above 1", 1.0, 2.0f, k60Hz},
        {"drawn at no scale", 1.0, static_cast<float>(nan), k60Hz},
        {"elapsed time negative", 1.0, 1.0f, -1.0},
        {"upscale not a number", 1.0, 0.5f, k60Hz, nan},
        {"upscale negative", 1.0, 0.5f, k60Hz, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScale controller;
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(controller.addFrame(c.frameSeconds, c.upscaleSeconds, c.drawnAt, k60Hz,
                                                c.elapsed), 1.0f);
        }
        EXPECT_EQ(controller.lateFrames, 0);
    }
}
