// Keeps the frame loop from presenting more frames than the display shows. Vertical sync
// normally paces the loop; where the driver ignores the swap interval (or has no display
// to sync to), a swap returns at once and the pacer has the loop wait out the rest of a
// refresh period with the system's timer before the next frame begins. Where vertical sync
// works, swaps come a period apart and the pacer never waits. Times are seconds on the loop's
// clock.
#pragma once

#include <cstdint>
#include <optional>

struct FramePacer {
    // Refresh rates outside this range (0 is GLFW's "unknown") count as unknown.
    static constexpr int kMinRefreshHz = 10;
    static constexpr int kMaxRefreshHz = 1000;
    static constexpr int kFallbackRefreshHz = 60;
    // A frame that begins within this share of a period before it is due is taken as paced
    // by vertical sync (its timing jitters a little) and gets no wait.
    static constexpr int kJitterPercent = 2;

    double period;  // seconds
    // When the previous frame was due to begin: its start or, after a wait, the time that
    // wait was meant to end. A wait that overruns (a coarse system timer) is thus made up by
    // a shorter one before the next frame, and the rate stays at the refresh rate.
    double due = 0;
    bool hasDue = false;
    // The last answer of waitBeforeFrame was a wait, meant to end at wakeAt.
    bool waiting = false;
    double wakeAt = 0;
    std::uint64_t frames = 0;  // frames begun so far

    // `refreshHz` from the monitor's current video mode; out-of-range values mean 60 Hz.
    explicit FramePacer(int refreshHz);

    // For the next frame, asked at `now` (the previous frame's swap has returned): how long
    // to wait before it may begin, in seconds (at most one period); 0 when it may begin now.
    double waitBeforeFrame(double now);
    // The next frame begins at `now`.
    void beginFrame(double now);
};

// What a test or benchmark build may set for the pacer (see RunHooks): a report after each
// paced frame (the frames paced so far and the refresh period in seconds), and whether the
// pacer really waits.
struct PacingHooks {
    void (*framePaced)(std::uint64_t frames, double periodSeconds) = nullptr;
    bool waits = true;
};

// Called by the main loop before each frame it would draw, with the pass's time: the first
// call makes `pacer` from the primary monitor's refresh rate. When the pacer asks for a wait
// (and `hooks.waits` is on), waits and returns false: the frame begins in a later pass, at
// that pass's reading of the clock. Otherwise the frame begins at `now`: it is reported to
// `hooks.framePaced` when there is one, and the call returns true.
bool paceFrame(std::optional<FramePacer>& pacer, const PacingHooks& hooks, double now);
