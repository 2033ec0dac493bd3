// Upscale benchmark: the two passes of a frame drawn below full size, timed apart, against the
// frame drawn directly at full size, through the frame tool's code path (hidden window,
// OceanScene from the embedded resources). Per size, at scale 0.5: the median wall time of the
// scene pass (the sea into the scaled texture) and of the upscale pass alone (the texture
// spread over the window, the sky drawn at full size), each followed by glFinish, and of the
// direct frame.
//
// Run on a virtual display with software GL, for example:
//   LIBGL_ALWAYS_SOFTWARE=1 bash scripts/with-xvfb.sh build/bench/velmorant_upscale_bench
// Options: --frames N (measured frames per size, default 20).
// It prints figures only; it never passes or fails on time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "gfx/gl_api.h"
#include "gfx/ocean_scene.h"
#include "math/flight_times.h"
#include "math/screen_metrics.h"
#include "tools/offscreen_context.h"

namespace {

using Clock = BenchClock;

struct Result {
    double directMs, sceneMs, upscaleMs;
};

template <typename Work>
double timed(Work work) {
    const Clock::time_point start = Clock::now();
    work();
    glapi::glFinish();
    return milliseconds(Clock::now() - start);
}

bool measure(int width, int height, float scale, int frames, Result* result) {
    OffscreenContext context;
    if (!context.open(width, height)) {
        return false;
    }
    ScreenMetrics metrics;
    metrics.set(width, height);
    OceanScene scene(&metrics);
    scene.setupScene();
    // The first frames build the driver's shader variants; they are not measured.
    for (const float s : {1.0f, scale, 1.0f, scale}) {
        scene.renderScale = s;
        scene.renderFrame(0.0f);
        glapi::glFinish();
    }
    std::vector<double> direct, scenePass, upscale;
    for (int i = 0; i < frames; ++i) {
        const FlightTimes times{10.0f + static_cast<float>(i) / 60.0f, 0.0f, 0.0f};
        scene.renderScale = 1.0f;
        direct.push_back(timed([&] { scene.renderFrame(times); }));
        scene.renderScale = scale;
        scenePass.push_back(timed([&] { scene.drawScene(times); }));
        upscale.push_back(timed([&] { scene.spreadScaledFrame(); }));
    }
    *result = {median(direct), median(scenePass), median(upscale)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 20;
    if (!readFramesOption(argc, argv, &frames)) {
        return 2;
    }
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{480, 270}, {1280, 720}};
    const float scale = 0.5f;
    std::printf("upscale pass at scale %.2f (median ms, each pass followed by glFinish):\n",
                static_cast<double>(scale));
    std::printf("%-10s %10s %12s %12s %18s %16s\n", "size", "direct", "scene pass",
                "upscale pass", "upscale / scene", "scaled / direct");
    for (const Size& size : sizes) {
        Result r{};
        if (!measure(size.width, size.height, scale, frames, &r)) {
            return 1;
        }
        char name[32];
        std::snprintf(name, sizeof name, "%dx%d", size.width, size.height);
        std::printf("%-10s %10.2f %12.2f %12.2f %18.3f %16.3f\n", name, r.directMs, r.sceneMs,
                    r.upscaleMs, r.upscaleMs / r.sceneMs, (r.sceneMs + r.upscaleMs) / r.directMs);
    }
    return 0;
}
