// How long each frame keeps the GPU busy: the CPU time from the start of the frame until
// glFinish returns (the buffer swap, which may wait for vertical sync, is left out), and where
// the context has GL_TIME_ELAPSED timer queries, the larger of that and the query's time, read
// back without waiting once it is done. Some drivers' queries leave out much of a frame's
// work (Mesa's software renderer reports a fraction of it), so the query alone is not
// trusted to be complete. Each measurement carries the render scale its frame was drawn at.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

struct FrameTimer {
    struct Sample {
        double seconds;
        float scale;
    };
    static constexpr int kQueries = 4;  // frames that may be in flight

    bool useQueries = false;
    std::uint32_t queries[kQueries] = {};
    float queryScales[kQueries] = {};
    double queryCpuSeconds[kQueries] = {};  // the CPU time of each query's frame
    int nextQuery = 0;  // the slot of the next frame
    int pending = 0;    // frames measured and not read back yet, the oldest first
    std::chrono::steady_clock::time_point cpuStart{};
    float cpuScale = 1.0f;
    std::deque<Sample> ready;

    // Chooses the method for the current context and makes the queries. Needs the context
    // current and the GL entry points loaded.
    void init();
    // Around the frame's GL work; the same context must be current for both.
    void beginFrame(float scale);
    void endFrame();
    // The oldest measurement that has arrived; false when none has.
    bool takeSample(Sample* sample);
    // Reads back finished queries; with `waitForOldest` the oldest even if it is still running.
    void collect(bool waitForOldest);
};

// True when the current context measures GL_TIME_ELAPSED (OpenGL 3.3 or GL_ARB_timer_query,
// the calls resolved and a counter of more than 0 bits).
bool timerQueriesAvailable();
