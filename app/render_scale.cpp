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

double RenderScale::predictedCost(double fullCost, float s) const {
    return fullCost * s * s + (s < kMaxScale ? upscaleCost : 0.0);
}

float RenderScale::affordableScale(double fullCost, double budget) const {
    if (fullCost <= budget) {
        return kMaxScale;
    }
    const double room = std::max(budget - upscaleCost, 0.0);
    const float below = quantizeDown(fullCost > 0 ? std::sqrt(room / fullCost) : kMaxScale);
    return std::min(below, kMaxScale - kQuantum);
}

float RenderScale::addFrame(double sceneSeconds, double upscaleSeconds, float drawnAtScale,
                            double periodSeconds, double elapsedSeconds) {
    if (!std::isfinite(sceneSeconds) || sceneSeconds < 0 || !std::isfinite(upscaleSeconds) ||
        upscaleSeconds < 0 || !std::isfinite(drawnAtScale) || drawnAtScale <= 0 ||
        drawnAtScale > kMaxScale || !std::isfinite(elapsedSeconds) || elapsedSeconds < 0) {
        return scale;
    }
    if (!std::isfinite(periodSeconds) || periodSeconds <= 0 || periodSeconds > 1) {
        periodSeconds = kFallbackPeriodSeconds;
    }
    const double fullCost = sceneSeconds / (double{drawnAtScale} * drawnAtScale);
    if (drawnAtScale < kMaxScale) {
        upscaleCost = upscaleSeconds;
    }
    recentFullCost = recentFullCost > 0 ? recentFullCost + 0.1 * (fullCost - recentFullCost)
                                        : fullCost;
    const double target = kTargetShare * periodSeconds;

    if (predictedCost(fullCost, scale) > kLateShare * periodSeconds) {
        smallestLateCost = lateFrames == 0 ? fullCost : std::min(smallestLateCost, fullCost);
        ++lateFrames;
        heldSeconds = 0;
        heldFrames = 0;
        largestCost = 0;
        if (lateFrames >= kLateFramesToDrop) {
            scale = std::min(scale, affordableScale(smallestLateCost, target));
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
        // At most one step, and no further than the costliest frame of the spell allows;
        // but straight to 1 when the full size fits and the step's resampling would not.
        const float up = quantizeDown(scale + kStepUp);
        const bool fullSizeFits = largestCost <= target;
        const float next = fullSizeFits && predictedCost(largestCost, up) > target
                               ? kMaxScale
                               : std::min(up, affordableScale(largestCost, target));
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

void periodShares(const double* fullCosts, double* shares, std::size_t count) {
    double measured = 0;
    std::size_t measuredCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isfinite(fullCosts[i]) && fullCosts[i] > 0) {
            measured += fullCosts[i];
            ++measuredCount;
        }
    }
    const double unmeasured = measuredCount > 0 ? measured / measuredCount : 1.0;
    const auto cost = [&](std::size_t i) {
        return std::isfinite(fullCosts[i]) && fullCosts[i] > 0 ? fullCosts[i] : unmeasured;
    };
    double total = 0;
    for (std::size_t i = 0; i < count; ++i) {
        total += cost(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        shares[i] = cost(i) / total;
    }
}
