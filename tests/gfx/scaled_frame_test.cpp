// The ocean pass below render scale 1, drawn for real on Mesa: the scaled texture holds exactly
// the frame of the scaled size, the window shows that frame spread bilinearly (computed here on
// the CPU, edges included), and size and scale changes take effect in the next frame.
#include <gtest/gtest.h>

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

TEST_F(ScaledFrameTest, WindowShowsTheScaledFrameSpreadBilinearly) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        const FrameImage small = directFrame(c.textureWidth, c.textureHeight, c.t);
        scene.renderScale = c.scale;
        scene.renderFrame(c.t);
        const FrameImage window = context.readPixels();

        EXPECT_EQ(textureSide(GL_TEXTURE_WIDTH), c.textureWidth);
        EXPECT_EQ(textureSide(GL_TEXTURE_HEIGHT), c.textureHeight);
        // Render mode 0.5 draws the frame of the texture's size, to the byte.
        EXPECT_EQ(textureContent().rgba, small.rgba);

        // A filter computes its weights to a limited precision (a 256th of a texel here):
        // a level of slack, plus two 256ths of the four texels' range.
        int outside = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    double spread = 0;
                    const double expected = bilinear(small, kWidth, kHeight, x, y, ch, &spread);
                    const double difference = std::abs(window.pixel(x, y)[ch] - expected);
                    if (difference > 1.0 + spread * 2.0 / 256.0) {
                        ADD_FAILURE() << "x=" << x << " y=" << y << " channel " << ch << ": "
                                      << int(window.pixel(x, y)[ch]) << ", expected " << expected;
                        if (++outside == 5) return;
                    }
                }
            }
        }
    }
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
    ASSERT_NE(program, nullptr);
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
        glapi::glGetUniformfv(program->program, scene.screenWidthLocation, &width);
        EXPECT_EQ(width, float(s.width)) << "the last pass draws at the window's size";
        if (s.textureWidth == 0) {
            EXPECT_EQ(mode, OceanScene::kRenderMode);
        } else {
            EXPECT_EQ(mode, OceanScene::kRenderFromTexture);
            EXPECT_EQ(scene.scaledWidth, s.textureWidth);
            EXPECT_EQ(scene.scaledHeight, s.textureHeight);
            EXPECT_EQ(textureSide(GL_TEXTURE_WIDTH), s.textureWidth);
            EXPECT_EQ(textureSide(GL_TEXTURE_HEIGHT), s.textureHeight);
        }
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

TEST_F(ScaledFrameTest, FrameTimerReportsEveryFrameWithTheScaleItWasDrawnAt) {
    // Mesa's software driver has timer queries; the CPU clock stands in where a driver has none.
    ASSERT_TRUE(timerQueriesAvailable());
    for (const bool queries : {true, false}) {
        SCOPED_TRACE(queries ? "timer queries" : "CPU clock");
        FrameTimer timer;
        timer.init();
        timer.useQueries = queries;
        const float scales[] = {1.0f, 0.5f, 0.75f, 0.5f, 1.0f, 0.6f, 0.6f};
        std::vector<FrameTimer::Sample> samples;
        for (const float scale : scales) {
            scene.renderScale = scale;
            timer.beginFrame(scale);
            scene.renderFrame(1.0f);
            timer.endFrame();
            FrameTimer::Sample sample{};
            while (timer.takeSample(&sample)) samples.push_back(sample);
        }
        // More frames than queries have been in flight; the rest arrive once the GPU is done.
        glapi::glFinish();
        timer.beginFrame(1.0f);
        timer.endFrame();
        glapi::glFinish();
        for (int i = 0; i < 100 && samples.size() < std::size(scales); ++i) {
            timer.collect(false);
            FrameTimer::Sample sample{};
            while (timer.takeSample(&sample)) samples.push_back(sample);
        }
        ASSERT_GE(samples.size(), std::size(scales));
        for (std::size_t i = 0; i < std::size(scales); ++i) {
            EXPECT_EQ(samples[i].scale, scales[i]) << "frame " << i;
            EXPECT_GT(samples[i].seconds, 0.0) << "frame " << i;
            EXPECT_LT(samples[i].seconds, 60.0) << "frame " << i;
        }
    }
}

}  // namespace
