// How long each frame keeps the GPU busy, in two parts: the scene (the ocean, directly or
// into the scaled texture) and the upscale pass that spreads a scaled frame over the window.
//
// Where the context has GL_TIME_ELAPSED timer queries, each part is its query's result, read
// back a frame or more later once it is available; the CPU never waits for the GPU, so no
// glFinish. Where there are none, the CPU clock measures each part from a finished pipeline to
// its own glFinish: the frame starts with a glFinish, which takes the wait for the previous
// swap (a driver with vertical sync may block there until the flip, and the time before it is
// the display's, not the frame's) and the rest of earlier work outside the measure.
//
// Some drivers' queries leave out most of a frame's work (Mesa's software renderer reports a
// small fraction of it). So the first frames of a context are measured both ways; the queries
// are kept only if they account for at least half of what the CPU clock measured, and the CPU
// clock is kept otherwise. Each measurement carries the render scale its frame was drawn at.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

struct FrameTimer {
    struct Sample {
        double sceneSeconds;    // the ocean pass
        double upscaleSeconds;  // the upscale pass; 0 for a frame drawn directly
        float scale;
    };
    static constexpr int kQueries = 4;  // frames that may be in flight
    static constexpr int kCalibrationFrames = 8;
    // The share of the CPU clock's measure that the queries must reach to be kept.
    static constexpr double kTrustedQueryShare = 0.5;

    enum class Method { CpuClock, Calibrating, Queries };
    Method method = Method::CpuClock;
    int calibrated = 0;           // frames measured both ways so far
    double calibrationQuery = 0;  // their queries' seconds
    double calibrationCpu = 0;    // and their CPU clock's
    std::uint32_t sceneQueries[kQueries] = {};
    std::uint32_t upscaleQueries[kQueries] = {};
    float queryScales[kQueries] = {};
    int nextQuery = 0;  // the slot of the next frame
    int pending = 0;    // frames measured and not read back yet, the oldest first
    std::chrono::steady_clock::time_point cpuStart{};
    double cpuSceneSeconds = 0;
    double cpuUpscaleSeconds = 0;
    float cpuScale = 1.0f;
    std::deque<Sample> ready;

    // Makes the queries where the current context has them and starts calibrating, or chooses
    // the CPU clock. Needs the context current and the GL entry points loaded.
    void init();
    // Around the frame's GL work, in this order: the scene between beginFrame and
    // beginUpscale, the upscale pass (if any) between beginUpscale and endFrame. The same
    // context must be current for all three.
    void beginFrame(float scale);
    void beginUpscale();
    void endFrame();
    // The oldest measurement that has arrived; false when none has.
    bool takeSample(Sample* sample);
    // Reads back finished queries; with `waitForOldest` the oldest even if it is still running.
    void collect(bool waitForOldest);
};

// True when the current context measures GL_TIME_ELAPSED (OpenGL 3.3 or GL_ARB_timer_query,
// the calls resolved and a counter of more than 0 bits).
bool timerQueriesAvailable();
