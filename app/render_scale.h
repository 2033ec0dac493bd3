// The render scale of one window: the share of its width and height that the ocean is drawn
// at, chosen from the cost of the last frames so that a frame fits in the display's refresh
// period with some room to spare.
//
// A frame has two parts: the scene, whose cost grows with its pixel count, and below scale 1
// the upscale pass, whose cost is that of the window's pixels whatever the scale. A scene
// measured at scale m predicts cost * (s / m)^2 at scale s, plus below 1 the upscale pass's
// last measured cost; so a scale just below 1 may cost more than 1 itself, and the window
// then goes back to 1 rather than sit there. The scale goes down at once when a few frames in a row are
// late, to the scale that brings them back under the target; it comes back up in small
// steps, at most one per spell of half a second and ten frames without a late frame, and only
// as far as
// every frame of that spell predicts a fit under the target. The band between that target
// and the lateness threshold is the hysteresis: a steady scene settles on one scale and
// stays there. Plain logic: the caller measures the frames and reads the clock.
#pragma once

#include <cstddef>

struct RenderScale {
    static constexpr float kMinScale = 0.5f;
    static constexpr float kMaxScale = 1.0f;
    // Scales are multiples of this, so the texture size changes only in steps.
    static constexpr float kQuantum = 0.025f;
    // The largest step up.
    static constexpr float kStepUp = 0.05f;
    // A frame predicted above this share of the period at the current scale is late.
    static constexpr double kLateShare = 0.9;
    // The scale chosen after late frames, and every step up, must predict at most this share.
    static constexpr double kTargetShare = 0.75;
    // This many late frames in a row lower the scale; a shorter spike changes nothing.
    static constexpr int kLateFramesToDrop = 3;
    // Length of the spell without a late frame after which the scale may go up a step: this
    // long and this many frames, so that a few frames far apart cannot raise it.
    static constexpr double kHoldSecondsToRaise = 0.5;
    static constexpr int kHoldFramesToRaise = 10;
    // A refresh period outside (0, 1] seconds counts as 60 Hz.
    static constexpr double kFallbackPeriodSeconds = 1.0 / 60.0;

    float scale = kMaxScale;  // the scale for the next frame
    double upscaleCost = 0;   // the upscale pass's last measured cost; 0 until one is measured
    double recentFullCost = 0;  // the scene's full-size cost, smoothed over recent frames
    int lateFrames = 0;       // late frames in a row
    double smallestLateCost = 0;  // least full-size cost among them
    double heldSeconds = 0;       // length of the current spell without a late frame
    int heldFrames = 0;           // its frames
    double largestCost = 0;       // largest full-size cost in that spell

    // One measured frame: `sceneSeconds` and `upscaleSeconds` are the GPU (or CPU) time of
    // its two parts (the second 0 for a frame drawn at 1), `drawnAtScale` the scale it was
    // drawn at (measurements may arrive a frame or two late), `periodSeconds` the time this
    // window may take per frame (its share of the display's refresh period) and
    // `elapsedSeconds` the wall time since the previous call. Returns the scale for the next
    // frame. Non-finite or negative inputs are ignored.
    float addFrame(double sceneSeconds, double upscaleSeconds, float drawnAtScale,
                   double periodSeconds, double elapsedSeconds);

    // The predicted cost of a frame whose scene costs `fullCost` at full size, at scale `s`.
    double predictedCost(double fullCost, float s) const;
    // The largest scale whose predicted cost is within `budget`: 1 when the full size fits,
    // else the largest multiple of the quantum below 1 that fits, at least kMinScale.
    float affordableScale(double fullCost, double budget) const;
};

// The shares of one refresh period among `count` windows drawn one after the other in one pass
// of the loop: each window's share is its scene's full-size cost over the sum of all of theirs,
// so that the windows' frames together fit when each fits its share, and windows that do not
// fit together come down to about the same scale. A cost of 0 (not measured yet) counts as the
// mean of the measured ones, or all alike when none is. The shares add up to 1.
void periodShares(const double* fullCosts, double* shares, std::size_t count);
