// The frame pacer: a wait after a swap that came back sooner than a refresh period.
#include "app/frame_pacer.h"

#include <GLFW/glfw3.h>

#include <thread>

FramePacingSeam framePacingSeam;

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
    if (!hasPrevious || now < previous) {
        return Clock::duration::zero();
    }
    const Clock::duration elapsed = now - previous;
    const Clock::duration jitter = period * kJitterPercent / 100;
    if (elapsed >= period - jitter) {
        return Clock::duration::zero();
    }
    return period - elapsed;
}

void FramePacer::frameBegins(Clock::time_point now) {
    previous = now;
    hasPrevious = true;
}

void paceFrame() {
    static FramePacer pacer(primaryRefreshHz());
    const FramePacer::Clock::duration wait = pacer.waitAfterSwap(FramePacer::Clock::now());
    if (wait > FramePacer::Clock::duration::zero() && framePacingSeam.waits) {
        std::this_thread::sleep_for(wait);
    }
    pacer.frameBegins(FramePacer::Clock::now());
    if (framePacingSeam.framePaced != nullptr) {
        framePacingSeam.framePaced(pacer.frames,
                                   std::chrono::duration<double>(pacer.period).count());
    }
}
