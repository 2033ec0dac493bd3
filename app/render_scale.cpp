// The render-scale controller: down at once after a few late frames, up in small steps after a
// quiet spell.
#include "app/render_scale.h"

#include <algorithm>
#include <cmath>

namespace {

// The largest multiple of the quantum at or below `s` (a hair of tolerance for rounding), within
// the scale's range.
float quantizeDown(double s) {
    const double quanta = std::floor(s / RenderScale::kQuantum + 1e-6);
    const double q = quanta * RenderScale::kQuantum;
    return static_cast<float>(std::clamp(q, static_cast<double>(RenderScale::kMinScale),
                                         static_cast<double>(RenderScale::kMaxScale)));
}

}  // namespace

float RenderScale::addFrame(double frameSeconds, float drawnAtScale, double periodSeconds,
                            double elapsedSeconds) {
    if (!std::isfinite(frameSeconds) || frameSeconds < 0 || !std::isfinite(drawnAtScale) ||
        drawnAtScale <= 0 || drawnAtScale > kMaxScale || !std::isfinite(elapsedSeconds) || elapsedSeconds < 0) {
        return scale;
    }
    if (!std::isfinite(periodSeconds) || periodSeconds <= 0 || periodSeconds > 1) {
        periodSeconds = kFallbackPeriodSeconds;
    }
    const double fullCost = frameSeconds / (double{drawnAtScale} * drawnAtScale);
    const double s = scale;

    if (fullCost * s * s > kLateShare * periodSeconds) {
        smallestLateCost = lateFrames == 0 ? fullCost : std::min(smallestLateCost, fullCost);
        ++lateFrames;
        heldSeconds = 0;
        heldFrames = 0;
        largestCost = 0;
        if (lateFrames >= kLateFramesToDrop) {
            scale = std::min(scale, quantizeDown(std::sqrt(kTargetShare * periodSeconds /
                                                           smallestLateCost)));
            lateFrames = 0;
        }
        return scale;
    }

    lateFrames = 0;
    heldSeconds += elapsedSeconds;
    ++heldFrames;
    largestCost = std::max(largestCost, fullCost);
    if (scale < kMaxScale && heldSeconds >= kHoldSecondsToRaise &&
        heldFrames >= kHoldFramesToRaise) {
        // At most one step, and no further than the costliest frame of the spell allows.
        const double affordable =
            largestCost > 0 ? std::sqrt(kTargetShare * periodSeconds / largestCost) : kMaxScale;
        const float next = quantizeDown(std::min(s + kStepUp, affordable));
        if (next > scale) {
            scale = next;
        }
        // Each spell is judged on its own frames, so a costly scene that has passed no
        // longer holds the scale down.
        heldSeconds = 0;
        heldFrames = 0;
        largestCost = 0;
    }
    return scale;
}
