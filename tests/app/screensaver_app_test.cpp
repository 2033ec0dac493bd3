// The window-size rule and the icon's column-to-row transposition.
#include "app/screensaver_app.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/window_icon.h"

namespace {

// One row of the size table: the inputs given to applyWindowSizeRule and the width and height
// expected back, with name printed beside any failure so the failing row can be found.
struct SizeCase {
    const char* name;
    WindowSizeInputs inputs;
    int width;
    int height;
};

TEST(WindowSizeRule, FollowsModeVersionAndWhatCouldBeRead) {
    // Traced by row: version 60 full screen with a 1920 x 1080 monitor mode gives 1920 x 1080;
    // version 51 gives 800 x 600 even then; preview with a readable host takes the host's 152 x
    // 112 even on 51.
    const SizeCase cases[] = {
        {"full screen on 6.0 takes the monitor mode",
         {LaunchMode::FullScreen, false, 0, 0, 60, 1920, 1080},
         1920,
         1080},
        {"unspecified on 6.1 takes the monitor mode",
         {LaunchMode::Unspecified, false, 0, 0, 61, 1280, 1024},
         1280,
         1024},
        {"5.1 runs at 800 x 600 whatever the mode",
         {LaunchMode::FullScreen, false, 0, 0, 51, 1920, 1080},
         800,
         600},
        {"no monitor mode (GLFW not running) falls back",
         {LaunchMode::FullScreen, false, 0, 0, 100, 0, 0},
         800,
         600},
        {"half a monitor mode falls back",
         {LaunchMode::Unspecified, false, 0, 0, 100, 1920, 0},
         800,
         600},
        {"preview takes the host's client size, version aside",
         {LaunchMode::Preview, true, 152, 112, 51, 1920, 1080},
         152,
         112},
        {"preview keeps a 0 x 0 host size",
         {LaunchMode::Preview, true, 0, 0, 100, 1920, 1080},
         0,
         0},
        {"unreadable host window falls back",
         {LaunchMode::Preview, false, 0, 0, 100, 1920, 1080},
         800,
         600},
    };
    for (const SizeCase& c : cases) {
        // A fresh ScreenMetrics per row, so no row can pass on sizes left by the one before.
        ScreenMetrics metrics;
        applyWindowSizeRule(c.inputs, &metrics);
        EXPECT_EQ(metrics.width, c.width) << c.name;
        EXPECT_EQ(metrics.height, c.height) << c.name;
        // The aspect must be width over height, for example 1920 / 1080 ≈ 1.778.
        if (c.height != 0) {
            EXPECT_FLOAT_EQ(metrics.aspect,
                            static_cast<float>(c.width) / static_cast<float>(c.height))
                << c.name;
        } else {
            // The 0 x 0 preview gives 0.0f / 0.0f, which is NaN, and NaN equals nothing, itself
            // included, so the row checks isnan rather than comparing.
            EXPECT_TRUE(std::isnan(metrics.aspect)) << c.name;
        }
    }
}

TEST(WindowIcon, ColumnTableBecomesRows) {
    // Every pixel names its own column and row, so any mix-up shows.
    std::vector<unsigned char> columns(kWindowIconBytes);
    for (int x = 0; x < kWindowIconSide; ++x) {
        for (int y = 0; y < kWindowIconSide; ++y) {
            // The input is laid out column by column: pixel (x, y) starts at byte (x * side + y) *
            // 4.
            unsigned char* p = &columns[static_cast<std::size_t>((x * kWindowIconSide + y) * 4)];
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            // x ^ y and the fixed alpha check that all four bytes of a pixel move together.
            p[2] = static_cast<unsigned char>(x ^ y);
            p[3] = 255;
        }
    }
    std::vector<unsigned char> rows(kWindowIconBytes);
    windowIconColumnsToRows(columns.data(), rows.data());
    for (int y = 0; y < kWindowIconSide; ++y) {
        for (int x = 0; x < kWindowIconSide; ++x) {
            // The output must be row by row: pixel (x, y) starts at byte (y * side + x) * 4.
            const unsigned char* p = &rows[static_cast<std::size_t>((y * kWindowIconSide + x) * 4)];
            // ASSERT stops at the first wrong pixel, so a bad layout fails once rather than once
            // per pixel.
            ASSERT_EQ(p[0], x) << "row " << y << " column " << x;
            ASSERT_EQ(p[1], y) << "row " << y << " column " << x;
            ASSERT_EQ(p[2], x ^ y);
            ASSERT_EQ(p[3], 255);
        }
    }
}

}  // namespace
