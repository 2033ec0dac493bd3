// A window's frame: drawn at its render scale, timed, and the timing fed back.
#include "app/window_scale.h"

void WindowScale::init() {
    timer.init();
}

void WindowScale::drawFrame(OceanScene& scene, const FlightTimes& times, double periodSeconds,
                            bool adaptive, double now) {
    const float scale = adaptive ? controller.scale : RenderScale::kMaxScale;
    scene.renderScale = scale;
    figures.scale = scale;
    timer.beginFrame(scale);
    scene.renderFrame(times);
    timer.endFrame();

    FrameTimer::Sample sample{};
    while (timer.takeSample(&sample)) {
        const double elapsed = hasSample ? now - lastSample : 0.0;
        lastSample = now;
        hasSample = true;
        controller.addFrame(sample.seconds, sample.scale, periodSeconds, elapsed);
        figures.gpuSeconds += sample.seconds;
        ++figures.gpuFrames;
    }
}

FpsReport::Window WindowScale::takeFigures() {
    const FpsReport::Window taken = figures;
    figures = FpsReport::Window{figures.scale, 0.0, 0};
    return taken;
}
