// The frame pacer: a wait after a swap that came back sooner than a refresh period.
#include "app/frame_pacer.h"

#include <GLFW/glfw3.h>

#include <algorithm>

#include "platform/platform.h"

namespace {

int primaryRefreshHz() {
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) {
        return 0;
    }
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    return mode != nullptr ? mode->refreshRate : 0;
}

}  // namespace

FramePacer::FramePacer(int refreshHz) {
    if (refreshHz < kMinRefreshHz || refreshHz > kMaxRefreshHz) {
        refreshHz = kFallbackRefreshHz;
    }
    period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0) /
                                                         refreshHz);
}

FramePacer::Clock::duration FramePacer::waitAfterSwap(Clock::time_point now) {
    ++frames;
    Clock::duration wait = Clock::duration::zero();
    if (hasDue) {
        // Negative when the previous wait ended early; then the wait makes up for it.
        const Clock::duration elapsed = now - due;
        const Clock::duration jitter = period * kJitterPercent / 100;
        if (elapsed < period - jitter) {
            wait = std::min(period - elapsed, period);
        }
    }
    due = now + wait;
    hasDue = true;
    return wait;
}

void paceFrame(std::optional<FramePacer>& pacer, const PacingHooks& hooks) {
    if (!pacer) {
        pacer.emplace(primaryRefreshHz());
    }
    const FramePacer::Clock::duration wait = pacer->waitAfterSwap(FramePacer::Clock::now());
    if (wait > FramePacer::Clock::duration::zero() && hooks.waits) {
        platform::waitSeconds(std::chrono::duration<double>(wait).count());
    }
    if (hooks.framePaced != nullptr) {
        hooks.framePaced(pacer->frames, std::chrono::duration<double>(pacer->period).count());
    }
}
