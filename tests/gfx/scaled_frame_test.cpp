// The ocean pass below render scale 1, drawn for real on Mesa: the scaled texture holds exactly
// the sea of the frame of the scaled size, the window shows the sky of the exact frame and that
// sea spread bilinearly (computed here on the CPU, edges included), and size and scale changes
// take effect in the next frame. The frame timer measures both passes, without a glFinish where
// timer queries exist, and without the wait for the swap where they do not.
#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/frame_timer.h"
#include "gfx/gl_api.h"
#include "gfx/ocean_scene.h"
#include "tests/gfx/gl_test_support.h"

namespace {

// The lower-left width x height corner of an image.
FrameImage corner(const FrameImage& image, int width, int height) {
    FrameImage cut;
    cut.width = width;
    cut.height = height;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = image.pixel(0, y);
        cut.rgba.insert(cut.rgba.end(), row, row + static_cast<std::size_t>(width) * 4);
    }
    return cut;
}

// The picture a bilinear, edge-clamped texture of `small` gives at pixel centre (x, y) of a
// width x height target, channel `c`, in levels; `spread` gets the range of the four texels.
double bilinear(const FrameImage& small, int width, int height, int x, int y, int c,
                double* spread) {
    const auto axis = [](int pixel, int target, int source, int* i0, int* i1) {
        const double u = (pixel + 0.5) / target * source - 0.5;
        const double clamped = std::clamp(u, 0.0, double(source - 1));
        *i0 = static_cast<int>(std::floor(clamped));
        *i1 = std::min(*i0 + 1, source - 1);
        return clamped - *i0;
    };
    int x0, x1, y0, y1;
    const double fx = axis(x, width, small.width, &x0, &x1);
    const double fy = axis(y, height, small.height, &y0, &y1);
    const auto at = [&](int sx, int sy) { return double(small.pixel(sx, sy)[c]); };
    *spread = std::max({at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)}) -
              std::min({at(x0, y0), at(x1, y0), at(x0, y1), at(x1, y1)});
    const double bottom = at(x0, y0) * (1 - fx) + at(x1, y0) * fx;
    const double top = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
    return bottom * (1 - fy) + top * fy;
}

class ScaledFrameTest : public GlContextTest {
  protected:
    void SetUp() override {
        GlContextTest::SetUp();
        if (HasFatalFailure()) return;
        metrics.set(kWidth, kHeight);
        scene.setupScene();
    }

    // The frame the pass draws directly at width x height (render scale 1).
    FrameImage directFrame(int width, int height, float t) {
        const float scale = scene.renderScale;
        scene.renderScale = 1.0f;
        metrics.set(width, height);
        scene.renderFrame(t);
        FrameImage frame = corner(context.readPixels(), width, height);
        metrics.set(kWidth, kHeight);
        scene.renderScale = scale;
        return frame;
    }

    // What the scaled texture holds.
    FrameImage textureContent() {
        FrameImage image;
        image.width = scene.scaledWidth;
        image.height = scene.scaledHeight;
        image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
        glapi::glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.scaledFramebuffer);
        glapi::glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glapi::glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            image.rgba.data());
        return image;
    }

    GLint textureSide(GLenum which) {
        GLint side = -1;
        glapi::glBindTexture(GL_TEXTURE_2D, scene.scaledTexture);
        glapi::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &side);
        return side;
    }

    ScreenMetrics metrics;
    OceanScene scene{&metrics};
};

TEST_F(ScaledFrameTest, WindowShowsTheExactSkyAndTheScaledSeaSpreadBilinearly) {
    struct Case {
        float scale;
        int textureWidth, textureHeight;  // the window is 160 x 90
        float t;
    };
    const Case cases[] = {
        {0.5f, 80, 45, 2.0f},
        {0.75f, 120, 68, 9.5f},  // 67.5 rounds up
        {0.55f, 88, 50, 0.0f},   // 49.5 rounds up
        {0.9f, 144, 81, 30.0f},
    };
    // Rows where every pixel is sea (weight 1) in frames of 90 and fewer rows: the lowest
    // third; and rows of pure sky: the top 45 %.
    const auto seaOnlyRows = [](int height) { return height / 3; };
    const auto skyFrom = [](int height) { return height - height * 45 / 100; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const FrameImage small = directFrame(c.textureWidth, c.textureHeight, c.t);
        const FrameImage exact = directFrame(kWidth, kHeight, c.t);
        scene.renderScale = c.scale;
        scene.renderFrame(c.t);
        const FrameImage window = context.readPixels();

        EXPECT_EQ(textureSide(GL_TEXTURE_WIDTH), c.textureWidth);
        EXPECT_EQ(textureSide(GL_TEXTURE_HEIGHT), c.textureHeight);
        // Where the frame is all sea, render mode 0.5 draws the frame of the texture's size,
        // to the byte.
        const FrameImage texture = textureContent();
        const int seaRows = seaOnlyRows(c.textureHeight);
        EXPECT_TRUE(std::equal(texture.rgba.begin(),
                               texture.rgba.begin() + std::size_t(seaRows) * c.textureWidth * 4,
                               small.rgba.begin()));

        // A filter computes its weights to a limited precision (a 256th of a texel here):
        // a level of slack, plus two 256ths of the four texels' range. The sky is computed
        // at the window's size: the exact frame's, within a level.
        int outside = 0;
        for (int y = 0; y < kHeight; ++y) {
            const bool sky = y >= skyFrom(kHeight);
            // Sea pixels whose four texels are all sea rows of the texture.
            const bool sea = (y + 0.5) / kHeight * c.textureHeight + 0.5 < seaRows;
            if (!sky && !sea) continue;
            for (int x = 0; x < kWidth; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    double spread = 0;
                    const double expected = sky ? exact.pixel(x, y)[ch]
                                                : bilinear(small, kWidth, kHeight, x, y, ch,
                                                           &spread);
                    const double difference = std::abs(window.pixel(x, y)[ch] - expected);
                    if (difference > 1.0 + spread * 2.0 / 256.0) {
                        ADD_FAILURE() << (sky ? "sky" : "sea") << " x=" << x << " y=" << y
                                      << " channel " << ch << ": "
                                      << int(window.pixel(x, y)[ch]) << ", expected " << expected;
                        if (++outside == 5) return;
                    }
                }
            }
        }
    }
}

TEST_F(ScaledFrameTest, TheTextureDrawsOnlyTheRowsTheUpscaleReads) {
    // The ocean shader's rows above the horizon are the upscale program's own: the texture
    // pass leaves them alone (a software renderer would shade them at the full cost).
    scene.renderScale = 0.5f;
    scene.renderFrame(3.0f);  // makes the 80 x 45 texture
    glapi::glBindFramebuffer(GL_FRAMEBUFFER, scene.scaledFramebuffer);
    const GLfloat marker[4] = {1.0f, 0.0f, 1.0f, 1.0f};
    glapi::glClearColor(marker[0], marker[1], marker[2], marker[3]);
    glapi::glClear(GL_COLOR_BUFFER_BIT);
    glapi::glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    scene.renderFrame(3.0f);
    const FrameImage texture = textureContent();
    const int drawn = OceanScene::seaRows(45);
    EXPECT_EQ(drawn, 26);  // 23 rows up to the horizon's and 3 above it
    for (int y = 0; y < texture.height; ++y) {
        const std::uint8_t* p = texture.pixel(40, y);
        const bool isMarker = p[0] == 255 && p[1] == 0 && p[2] == 255;
        EXPECT_EQ(isMarker, y >= drawn) << "row " << y;
    }
    EXPECT_EQ(OceanScene::seaRows(1), 1);
    EXPECT_EQ(OceanScene::seaRows(4), 4);
}

TEST_F(ScaledFrameTest, SizeAndScaleChangesTakeEffectInTheNextFrame) {
    struct Step {
        int width, height;
        float scale;
        int textureWidth, textureHeight;  // 0: drawn directly, no texture pass
    };
    const Step steps[] = {
        {160, 90, 0.5f, 80, 45},  {100, 60, 0.5f, 50, 30},  {100, 60, 0.8f, 80, 48},
        {100, 60, 1.0f, 0, 0},    {160, 90, 0.6f, 96, 54},  {0, 0, 0.5f, 0, 0},
        {3, 2, 0.5f, 2, 1},       {1, 1, 0.5f, 0, 0},       {160, 90, 0.99f, 158, 89},
    };
    GLFWProgram* program = scene.registry->find(OceanScene::kProgramName);
    GLFWProgram* upscale = scene.registry->find(OceanScene::kUpscaleProgramName);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(upscale, nullptr);
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " at " << s.scale);
        metrics.set(s.width, s.height);
        scene.renderScale = s.scale;
        scene.renderFrame(5.0f);
        GLint viewport[4] = {-1, -1, -1, -1};
        glapi::glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], s.width);
        EXPECT_EQ(viewport[3], s.height);
        GLfloat mode = -1.0f;
        GLfloat width = -1.0f;
        glapi::glGetUniformfv(program->program, scene.renderModeLocation, &mode);
        if (s.textureWidth == 0) {
            glapi::glGetUniformfv(program->program, scene.screenWidthLocation, &width);
            EXPECT_EQ(mode, OceanScene::kDirectRenderMode);
        } else {
            glapi::glGetUniformfv(upscale->program, scene.upscaleScreenWidthLocation, &width);
            EXPECT_EQ(mode, OceanScene::kRenderFromTexture);
            EXPECT_EQ(scene.scaledWidth, s.textureWidth);
            EXPECT_EQ(scene.scaledHeight, s.textureHeight);
            EXPECT_EQ(textureSide(GL_TEXTURE_WIDTH), s.textureWidth);
            EXPECT_EQ(textureSide(GL_TEXTURE_HEIGHT), s.textureHeight);
        }
        EXPECT_EQ(width, float(s.width)) << "the last pass draws at the window's size";
    }
}

TEST_F(ScaledFrameTest, BackAtScaleOneTheFrameIsTheDirectOneAgain) {
    const FrameImage direct = directFrame(kWidth, kHeight, 12.0f);
    scene.renderScale = 0.5f;
    scene.renderFrame(12.0f);
    EXPECT_NE(context.readPixels().rgba, direct.rgba) << "the scaled frame is softer";
    scene.renderScale = 1.0f;
    scene.renderFrame(12.0f);
    EXPECT_EQ(context.readPixels().rgba, direct.rgba);
}

// One frame through the frame timer, as a window draws it.
void timedFrame(FrameTimer& timer, OceanScene& scene, float scale, float t) {
    scene.renderScale = scale;
    timer.beginFrame(scale);
    scene.drawScene(FlightTimes{t, 0.0f, 0.0f});
    timer.beginUpscale();
    scene.spreadScaledFrame();
    timer.endFrame();
}

std::vector<FrameTimer::Sample> takeAll(FrameTimer& timer, std::size_t wanted) {
    std::vector<FrameTimer::Sample> samples;
    FrameTimer::Sample sample{};
    for (int i = 0; i < 200; ++i) {
        timer.collect(false);
        while (timer.takeSample(&sample)) samples.push_back(sample);
        if (samples.size() >= wanted) break;
        glapi::glFinish();
    }
    return samples;
}

TEST_F(ScaledFrameTest, FrameTimerReportsEveryFrameWithTheScaleItWasDrawnAt) {
    // Mesa's software driver has timer queries; the CPU clock stands in where a driver has none.
    ASSERT_TRUE(timerQueriesAvailable());
    for (const bool queries : {true, false}) {
        SCOPED_TRACE(queries ? "timer queries" : "CPU clock");
        FrameTimer timer;
        timer.init();
        timer.method = queries ? FrameTimer::Method::Queries : FrameTimer::Method::CpuClock;
        const float scales[] = {1.0f, 0.5f, 0.75f, 0.5f, 1.0f, 0.6f, 0.6f};
        std::vector<FrameTimer::Sample> samples;
        for (const float scale : scales) {
            timedFrame(timer, scene, scale, 1.0f);
            FrameTimer::Sample sample{};
            while (timer.takeSample(&sample)) samples.push_back(sample);
        }
        // More frames than queries have been in flight; the rest arrive once the GPU is done.
        const std::vector<FrameTimer::Sample> rest = takeAll(timer, std::size(scales) - samples.size());
        samples.insert(samples.end(), rest.begin(), rest.end());
        ASSERT_EQ(samples.size(), std::size(scales));
        for (std::size_t i = 0; i < std::size(scales); ++i) {
            EXPECT_EQ(samples[i].scale, scales[i]) << "frame " << i;
            EXPECT_GT(samples[i].sceneSeconds, 0.0) << "frame " << i;
            EXPECT_LT(samples[i].sceneSeconds, 60.0) << "frame " << i;
            // Only a scaled frame has an upscale pass.
            if (scales[i] < 1.0f) {
                EXPECT_GT(samples[i].upscaleSeconds, 0.0) << "frame " << i;
                EXPECT_LT(samples[i].upscaleSeconds, 60.0) << "frame " << i;
            } else {
                EXPECT_EQ(samples[i].upscaleSeconds, 0.0) << "frame " << i;
            }
        }
    }
}

// A glFinish that, once after each "swap", first waits as a driver does that blocks there for
// the flip of a queued swap; it counts its calls.
struct SwapChainFinish {
    static inline glapi::PFNGLFINISHPROC real = nullptr;
    static inline int calls = 0;
    static inline bool flipPending = false;
    static constexpr long kFlipWaitMilliseconds = 300;
    static void VELMORANT_GLAPIENTRY finish() {
        ++calls;
        if (flipPending) {
            flipPending = false;
            const timespec wait{0, kFlipWaitMilliseconds * 1000000L};
            nanosleep(&wait, nullptr);
        }
        real();
    }
};

TEST_F(ScaledFrameTest, FrameTimerLeavesTheSwapChainsWaitOutside) {
    struct Case {
        const char* name;
        bool queries;
        int finishesPerFrame;  // glFinish calls of the timer per frame
    };
    const Case cases[] = {
        {"timer queries: the GPU's own time, no glFinish", true, 0},
        {"CPU clock: from a finished pipeline, the flip's wait outside", false, 3},
    };
    SwapChainFinish::real = glapi::glFinish;
    const ProcOverride<glapi::PFNGLFINISHPROC> finish(glapi::glFinish, &SwapChainFinish::finish);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameTimer timer;
        timer.init();
        timer.method = c.queries ? FrameTimer::Method::Queries : FrameTimer::Method::CpuClock;
        const float scales[] = {1.0f, 0.5f, 1.0f, 0.5f};
        SwapChainFinish::calls = 0;
        for (const float scale : scales) {
            SwapChainFinish::flipPending = true;  // the previous frame was swapped
            timedFrame(timer, scene, scale, 4.0f);
        }
        EXPECT_EQ(SwapChainFinish::calls, c.finishesPerFrame * int(std::size(scales)));
        SwapChainFinish::flipPending = false;
        const std::vector<FrameTimer::Sample> samples = takeAll(timer, std::size(scales));
        ASSERT_EQ(samples.size(), std::size(scales));
        for (const FrameTimer::Sample& sample : samples) {
            // A frame of 160 x 90 takes well under the flip's wait, even on a busy machine.
            EXPECT_LT(sample.sceneSeconds + sample.upscaleSeconds,
                      SwapChainFinish::kFlipWaitMilliseconds * 1e-3);
        }
    }
}

// Query results as a driver reports them: each query's time is `share` of the CPU clock's
// measure of the frame, or, with `share` 0, a fixed second.
struct ReportedQuery {
    static inline glapi::PFNGLGETQUERYOBJECTUI64VPROC real = nullptr;
    static inline GLuint64 fixedNanoseconds = 0;
    static void VELMORANT_GLAPIENTRY result(GLuint id, GLenum name, GLuint64* value) {
        real(id, name, value);
        if (name == GL_QUERY_RESULT && fixedNanoseconds != 0) *value = fixedNanoseconds;
    }
};

TEST_F(ScaledFrameTest, TimerKeepsQueriesOnlyWhereTheyMeasureTheFrame) {
    struct Case {
        const char* name;
        GLuint64 reportedNanoseconds;  // each query's result; 0: the driver's own
        FrameTimer::Method chosen;
    };
    const Case cases[] = {
        // A second per pass is more than the CPU clock measures for a 160 x 90 frame.
        {"queries that cover the frame", 1000000000ull, FrameTimer::Method::Queries},
        {"queries that leave the frame out", 1ull, FrameTimer::Method::CpuClock},
    };
    ReportedQuery::real = glapi::glGetQueryObjectui64v;
    const ProcOverride<glapi::PFNGLGETQUERYOBJECTUI64VPROC> reported(
        glapi::glGetQueryObjectui64v, &ReportedQuery::result);
    SwapChainFinish::real = glapi::glFinish;
    const ProcOverride<glapi::PFNGLFINISHPROC> finish(glapi::glFinish, &SwapChainFinish::finish);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportedQuery::fixedNanoseconds = c.reportedNanoseconds;
        FrameTimer timer;
        timer.init();
        ASSERT_EQ(timer.method, FrameTimer::Method::Calibrating);
        SwapChainFinish::calls = 0;
        for (int i = 0; i < FrameTimer::kCalibrationFrames; ++i) {
            timedFrame(timer, scene, i % 2 == 0 ? 1.0f : 0.5f, 2.0f);
        }
        EXPECT_EQ(timer.method, c.chosen);
        // Measured by the CPU clock meanwhile, every frame at once.
        EXPECT_EQ(SwapChainFinish::calls, 3 * FrameTimer::kCalibrationFrames);
        EXPECT_EQ(timer.ready.size(), std::size_t(FrameTimer::kCalibrationFrames));
        SwapChainFinish::calls = 0;
        timedFrame(timer, scene, 1.0f, 2.0f);
        EXPECT_EQ(SwapChainFinish::calls, c.chosen == FrameTimer::Method::Queries ? 0 : 3);
    }
}

}  // namespace
