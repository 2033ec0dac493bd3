// The shipped fragment shader against the full-cost text (resource kFullCostFragment of the
// benchmark's table), drawn alternately frame by frame so both see the same load.
#include "bench/shader_comparison.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "gfx/gl_api.h"
#include "gfx/ocean_scene.h"
#include "math/screen_metrics.h"
#include "resources/resource_ids.h"
#include "tools/offscreen_context.h"

namespace {

// Resource id of the fragment text that does the sea's work for every pixel. It is loaded in place
// of the shipped text.
constexpr unsigned short kFullCostFragment = 9136;

using Clock = BenchClock;

// A scene whose program is built from `fragmentId` instead of the shipped text. The pass's
// uniform locations are looked up again in the new program.
void useFragmentText(OceanScene* scene, unsigned short fragmentId) {
    // Replacing the program in the registry's slot frees the old one. The scene's stored uniform
    // locations belong to that program, so each is read again from the new one; otherwise the draw
    // would set uniforms at stale locations.
    std::unique_ptr<GLFWProgram>& slot = scene->registry->programs[OceanScene::kProgramName];
    slot = std::make_unique<GLFWProgram>(IDR_BACKGROUND_VERTEX, fragmentId);
    scene->backgroundTextureSizeLocation = slot->uniformLocation("backgroundTextureSize");
    scene->screenWidthLocation = slot->uniformLocation("screenWidth");
    scene->screenHeightLocation = slot->uniformLocation("screenHeight");
    scene->renderModeLocation = slot->uniformLocation("renderMode");
}

struct FrameCost {
    double wallMs;
    double cpuMs;  // the process's CPU time, all of the driver's threads included
};

FrameCost frameCost(OceanScene* scene, float t) {
    // The CPU clock is read outside the wall clock, so its interval encloses the timed frame.
    // Because of glFinish, both times include the GL work.
    const std::clock_t cpuStart = std::clock();
    const Clock::time_point start = Clock::now();
    scene->renderFrame(t);
    glapi::glFinish();
    const Clock::time_point end = Clock::now();
    const std::clock_t cpuEnd = std::clock();
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            1000.0 * static_cast<double>(cpuEnd - cpuStart) / CLOCKS_PER_SEC};
}

struct Medians {
    double wallMs;
    double cpuMs;
};

// Wall and CPU medians are taken separately, so they may come from different frames.
Medians mediansOf(const std::vector<FrameCost>& costs) {
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const FrameCost& c : costs) {
        wall.push_back(c.wallMs);
        cpu.push_back(c.cpuMs);
    }
    return {median(wall), median(cpu)};
}

struct Pair {
    Medians fullCost;
    Medians shipped;
    bool samePicture;
};

bool measurePair(int width, int height, int frames, Pair* pair) {
    OffscreenContext context;
    if (!context.open(width, height)) {
        return false;
    }
    ScreenMetrics metrics;
    metrics.set(width, height);
    // Both scenes share the one context and metrics. The full-cost scene is set up like the
    // shipped one and then given the other program.
    OceanScene shipped(&metrics);
    shipped.setupScene();
    OceanScene fullCost(&metrics);
    fullCost.setupScene();
    useFragmentText(&fullCost, kFullCostFragment);

    // Warm-up, and a check that both draw the same picture (the suite proves it at other sizes).
    shipped.renderFrame(10.0f);
    const FrameImage a = context.readPixels();
    fullCost.renderFrame(10.0f);
    const FrameImage b = context.readPixels();
    // Exact byte equality of the two pictures at t = 10. A mismatch is printed as NO, but the
    // timings are still reported.
    pair->samePicture = a.rgba == b.rgba;

    std::vector<FrameCost> fullCostFrames;
    std::vector<FrameCost> shippedFrames;
    for (int i = 0; i < frames; ++i) {
        const float t = 10.0f + static_cast<float>(i) / 60.0f;
        // Each frame time t is drawn by both scenes, full cost first, so any drift in load falls
        // on both alike.
        fullCostFrames.push_back(frameCost(&fullCost, t));
        shippedFrames.push_back(frameCost(&shipped, t));
    }
    pair->fullCost = mediansOf(fullCostFrames);
    pair->shipped = mediansOf(shippedFrames);
    return true;
}

}  // namespace

// Stops at the first size whose context cannot be opened; rows already printed remain.
bool printShaderComparison(int frames) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1280, 720}, {640, 360}};
    std::printf(
        "\nfragment shader without and with its sky skip, drawn alternately; medians per frame\n"
        "(renderFrame + glFinish) of wall time and of process CPU time (all driver threads):\n");
    std::printf("%-10s %12s %12s %7s   %12s %12s %7s %6s\n", "size", "wall: every", "skipped",
                "ratio", "CPU: every", "skipped", "ratio", "same");
    for (const Size& size : sizes) {
        Pair pair{};
        if (!measurePair(size.width, size.height, frames, &pair)) {
            return false;
        }
        char name[32];
        std::snprintf(name, sizeof name, "%dx%d", size.width, size.height);
        // Ratios are full cost over shipped, so 2.00x means the shipped text takes half the time.
        std::printf("%-10s %12.2f %12.2f %6.2fx   %12.2f %12.2f %6.2fx %6s\n", name,
                    pair.fullCost.wallMs, pair.shipped.wallMs,
                    pair.fullCost.wallMs / pair.shipped.wallMs, pair.fullCost.cpuMs,
                    pair.shipped.cpuMs, pair.fullCost.cpuMs / pair.shipped.cpuMs,
                    pair.samePicture ? "yes" : "NO");
    }
    return true;
}
