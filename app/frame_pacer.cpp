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
    if (!hasDue) {
        return 0;
    }
    // Negative when the previous frame began before it was due; then the wait makes up for it.
    const double elapsed = now - due;
    const double jitter = period * kJitterPercent / 100;
    if (elapsed >= period - jitter) {
        return 0;
    }
    const double wait = std::min(period - elapsed, period);
    waiting = true;
    wakeAt = now + wait;
    return wait;
}

void FramePacer::beginFrame(double now) {
    // After a wait the frame was due when the wait was meant to end, however late it woke.
    due = waiting ? wakeAt : now;
    waiting = false;
    hasDue = true;
    ++frames;
}

bool paceFrame(std::optional<FramePacer>& pacer, const PacingHooks& hooks, double now) {
    if (!pacer) {
        pacer.emplace(primaryRefreshHz());
    }
    const double wait = pacer->waitBeforeFrame(now);
    if (wait > 0 && hooks.waits) {
        platform::waitSeconds(wait);
        return false;
    }
    pacer->waiting = false;  // a build whose pacer never waits begins the frame now
    pacer->beginFrame(now);
    if (hooks.framePaced != nullptr) {
        hooks.framePaced(pacer->frames, pacer->period);
    }
    return true;
}
