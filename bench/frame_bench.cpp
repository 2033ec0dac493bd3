// Frame benchmark: draws ocean frames through the frame tool's code path (hidden window,
// OceanScene from the embedded resources) and prints, per size, the median wall time of a
// whole frame (renderFrame + glFinish) and the median time that renderFrame itself spends on
// the calling thread before the GL work is waited for: the frame loop's own cost; and the
// median frame during a cross-fade of two flights against the plain frames, measured in turn.
//
// Run on a virtual display with software GL, for example:
//   LIBGL_ALWAYS_SOFTWARE=1 bash scripts/with-xvfb.sh build/bench/velmorant_frame_bench
// Options: --frames N (measured frames per size, default 30).
// It prints figures only; it never passes or fails on time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/shader_comparison.h"
#include "bench/bench_support.h"
#include "gfx/gl_api.h"
#include "gfx/ocean_scene.h"
#include "math/flight_times.h"
#include "math/screen_metrics.h"
#include "tools/offscreen_context.h"

namespace {

using Clock = BenchClock;

struct Result {
    std::string renderer;
    double frameMs;
    double loopMs;
    double minFrameMs;
    double maxFrameMs;
    double fadeFrameMs;
};

bool measure(int width, int height, int frames, Result* result) {
    OffscreenContext context;
    if (!context.open(width, height)) {
        return false;
    }
    ScreenMetrics metrics;
    metrics.set(width, height);
    OceanScene scene(&metrics);
    scene.setupScene();
    const GLubyte* renderer = glapi::glGetString(GL_RENDERER);
    result->renderer = renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "unknown";

    // The first frames build the driver's shader variants; they are not measured.
    for (int i = 0; i < 3; ++i) {
        scene.renderFrame(static_cast<float>(i) / 60.0f);
        glapi::glFinish();
    }

    std::vector<double> frameMs;
    std::vector<double> loopMs;
    std::vector<double> fadeMs;
    for (int i = 0; i < frames; ++i) {
        const float t = 10.0f + static_cast<float>(i) / 60.0f;
        const Clock::time_point start = Clock::now();
        scene.renderFrame(t);
        const Clock::time_point submitted = Clock::now();
        glapi::glFinish();
        const Clock::time_point finished = Clock::now();
        loopMs.push_back(milliseconds(submitted - start));
        frameMs.push_back(milliseconds(finished - start));

        const Clock::time_point fadeStart = Clock::now();
        scene.renderFrame(FlightTimes{t, t + 3000.0f, 0.5f});
        glapi::glFinish();
        fadeMs.push_back(milliseconds(Clock::now() - fadeStart));
    }
    result->fadeFrameMs = median(fadeMs);
    result->frameMs = median(frameMs);
    result->loopMs = median(loopMs);
    result->minFrameMs = *std::min_element(frameMs.begin(), frameMs.end());
    result->maxFrameMs = *std::max_element(frameMs.begin(), frameMs.end());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 30;
    if (!readFramesOption(argc, argv, &frames)) {
        return 2;
    }

    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1280, 720}, {640, 360}};
    std::vector<Result> results;
    for (const Size& size : sizes) {
        Result r{};
        if (!measure(size.width, size.height, frames, &r)) {
            return 1;
        }
        results.push_back(r);
    }

    std::printf("renderer: %s\n", results.front().renderer.c_str());
    std::printf("%-10s %7s %18s %14s %26s\n", "size", "frames", "median ms/frame", "min..max ms",
                "median renderFrame ms");
    for (std::size_t i = 0; i < results.size(); ++i) {
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", sizes[i].width, sizes[i].height);
        char range[32];
        std::snprintf(range, sizeof range, "%.1f..%.1f", results[i].minFrameMs,
                      results[i].maxFrameMs);
        std::printf("%-10s %7d %18.2f %14s %26.4f\n", size, frames, results[i].frameMs, range,
                    results[i].loopMs);
    }
    std::printf(
        "ms/frame: renderFrame + glFinish. renderFrame: the frame loop's own time on the\n"
        "calling thread, the GL work excluded (waited for separately by glFinish).\n");
    std::printf("%-10s %26s %8s\n", "size", "median ms/frame in a fade", "ratio");
    for (std::size_t i = 0; i < results.size(); ++i) {
        char size[32];
        std::snprintf(size, sizeof size, "%dx%d", sizes[i].width, sizes[i].height);
        std::printf("%-10s %26.2f %8.2f\n", size, results[i].fadeFrameMs,
                    results[i].fadeFrameMs / results[i].frameMs);
    }
    std::printf("a fade (3 s every 50 min) draws the sea of two flights; the sky once.\n");
    if (!printShaderComparison(frames)) {
        return 1;
    }
    return 0;
}
