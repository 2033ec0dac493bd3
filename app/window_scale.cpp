// A window's frame: drawn at its render scale, timed, and the timing fed back; the share of
// the refresh period that each window of a run budgets.
#include "app/window_scale.h"

#include <vector>

void WindowScale::init() {
    timer.init();
}

void WindowScale::drawFrame(OceanScene& scene, const FlightTimes& times, double periodSeconds,
                            bool adaptive, double now) {
    const float scale = adaptive ? controller.scale : RenderScale::kMaxScale;
    scene.renderScale = scale;
    figures.scale = scale;
    timer.beginFrame(scale);
    scene.drawScene(times);
    timer.beginUpscale();
    scene.spreadScaledFrame();
    timer.endFrame();

    // An unknown period (0) stays unknown for the controller, which then assumes 60 Hz.
    const double budget = periodSeconds * periodShare;
    FrameTimer::Sample sample{};
    while (timer.takeSample(&sample)) {
        const double elapsed = hasSample ? now - lastSample : 0.0;
        lastSample = now;
        hasSample = true;
        controller.addFrame(sample.sceneSeconds, sample.upscaleSeconds, sample.scale, budget,
                            elapsed);
        figures.gpuSeconds += sample.sceneSeconds + sample.upscaleSeconds;
        ++figures.gpuFrames;
    }
}

FpsReport::Window WindowScale::takeFigures() {
    const FpsReport::Window taken = figures;
    figures = FpsReport::Window{figures.scale, 0.0, 0};
    return taken;
}

void shareRefreshPeriod(WindowScale* const* windows, std::size_t count) {
    std::vector<double> costs(count);
    std::vector<double> shares(count);
    for (std::size_t i = 0; i < count; ++i) {
        costs[i] = windows[i]->controller.recentFullCost;
    }
    periodShares(costs.data(), shares.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        windows[i]->periodShare = shares[i];
    }
}
