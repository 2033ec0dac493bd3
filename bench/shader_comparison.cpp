// The shipped fragment shader against the full-cost text (resource kFullCostFragment of the
// benchmark's table), drawn alternately frame by frame so both see the same load.
#include "bench/shader_comparison.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "gfx/gl_api.h"
#include "gfx/ocean_scene.h"
#include "math/screen_metrics.h"
#include "resources/resource_ids.h"
#include "tools/offscreen_context.h"

namespace {

constexpr unsigned short kFullCostFragment = 9136;

using Clock = std::chrono::steady_clock;

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A scene whose program is built from `fragmentId` instead of the shipped text. The pass's
// uniform locations are looked up again in the new program.
void useFragmentText(OceanScene* scene, unsigned short fragmentId) {
    std::unique_ptr<GLFWProgram>& slot = scene->registry->programs[OceanScene::kProgramName];
    slot = std::make_unique<GLFWProgram>(IDR_BACKGROUND_VERTEX, fragmentId);
    scene->backgroundTextureSizeLocation = slot->uniformLocation("backgroundTextureSize");
    scene->screenWidthLocation = slot->uniformLocation("screenWidth");
    scene->screenHeightLocation = slot->uniformLocation("screenHeight");
    scene->renderModeLocation = slot->uniformLocation("renderMode");
}

double frameMs(OceanScene* scene, float t) {
    const Clock::time_point start = Clock::now();
    scene->renderFrame(t);
    glapi::glFinish();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Pair {
    double fullCostMs;
    double shippedMs;
    bool samePicture;
};

bool measurePair(int width, int height, int frames, Pair* pair) {
    OffscreenContext context;
    if (!context.open(width, height)) {
        return false;
    }
    ScreenMetrics metrics;
    metrics.set(width, height);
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
    pair->samePicture = a.rgba == b.rgba;

    std::vector<double> fullCostMs;
    std::vector<double> shippedMs;
    for (int i = 0; i < frames; ++i) {
        const float t = 10.0f + static_cast<float>(i) / 60.0f;
        fullCostMs.push_back(frameMs(&fullCost, t));
        shippedMs.push_back(frameMs(&shipped, t));
    }
    pair->fullCostMs = medianOf(fullCostMs);
    pair->shippedMs = medianOf(shippedMs);
    return true;
}

}  // namespace

bool printShaderComparison(int frames) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{1280, 720}, {640, 360}};
    std::printf("\nfragment shader, median ms/frame (renderFrame + glFinish), drawn alternately:\n");
    std::printf("%-10s %16s %16s %8s %14s\n", "size", "every pixel", "sky skipped", "ratio",
                "same picture");
    for (const Size& size : sizes) {
        Pair pair{};
        if (!measurePair(size.width, size.height, frames, &pair)) {
            return false;
        }
        char name[32];
        std::snprintf(name, sizeof name, "%dx%d", size.width, size.height);
        std::printf("%-10s %16.2f %16.2f %7.2fx %14s\n", name, pair.fullCostMs, pair.shippedMs,
                    pair.fullCostMs / pair.shippedMs, pair.samePicture ? "yes" : "NO");
    }
    return true;
}
