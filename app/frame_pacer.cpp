// The frame pacer: a wait before a frame that would begin sooner than a refresh period after
// the previous one.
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
    period = 1.0 / refreshHz;
}

double FramePacer::waitBeforeFrame(double now) {
    ++frames;
    double wait = 0;
    if (hasDue) {
        // Negative when the previous wait ended early; then the wait makes up for it.
        const double elapsed = now - due;
        const double jitter = period * kJitterPercent / 100;
        if (elapsed < period - jitter) {
            wait = std::min(period - elapsed, period);
        }
    }
    due = now + wait;
    hasDue = true;
    return wait;
}

double paceFrame(std::optional<FramePacer>& pacer, const PacingHooks& hooks, double now) {
    if (!pacer) {
        pacer.emplace(primaryRefreshHz());
    }
    const double wait = pacer->waitBeforeFrame(now);
    if (wait > 0 && hooks.waits) {
        platform::waitSeconds(wait);
    }
    if (hooks.framePaced != nullptr) {
        hooks.framePaced(pacer->frames, pacer->period);
    }
    return now + wait;
}
