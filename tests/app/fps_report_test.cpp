// The --fps report: its line, and one line a second with the frame rate over that second.
#include "app/fps_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Window = FpsReport::Window;

TEST(FpsReport, Line) {
    // Each Window is a scale, GPU seconds spent over the second, and frames drawn; for example 0.3
    // s over 60 frames prints 5.00 ms/frame, and zero frames prints "-". Windows after the first
    // are labelled monitor 2, 3 and so on, and 14.25 fps prints as 14.2.
    struct Case {
        double fps;
        std::vector<Window> windows;
        const char* line;
    };
    const Case cases[] = {
        {59.94, {{1.0f, 0.3, 60}}, "59.9 fps, scale 1.000, GPU 5.00 ms/frame\n"},
        {14.25, {{0.5f, 0.98, 14}}, "14.2 fps, scale 0.500, GPU 70.00 ms/frame\n"},
        {3.0, {{0.775f, 0.0, 0}}, "3.0 fps, scale 0.775, GPU - ms/frame\n"},
        {20.0,
         {{0.55f, 0.4, 20}, {0.7f, 0.2, 20}, {1.0f, 0.0, 0}},
         "20.0 fps, scale 0.550, GPU 20.00 ms/frame; monitor 2: scale 0.700, GPU 10.00 ms/frame;"
         " monitor 3: scale 1.000, GPU - ms/frame\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatFpsLine(c.fps, c.windows), c.line);
    }
}

TEST(FpsReport, OneLineASecondWithTheRateOfThatSecond) {
    struct Case {
        const char* name;
        double frameSeconds;  // the loop's frame time
        double seconds;       // how long it runs
        int lines;            // lines printed
        const char* firstLine;
    };
    // With 0.4 s frames, lines come after 1.2 s and 2.4 s, each covering 3 frames, so 3 / 1.2
    // gives 2.5 fps; with 1.5 s frames, 1 / 1.5 prints as 0.7.
    const Case cases[] = {
        {"60 Hz", 1.0 / 64, 3.5, 3, "64.0 fps"},
        {"slow frames", 0.4, 3.5, 2, "2.5 fps"},  // lines after 1.2 s and 2.4 s (3 frames each)
        {"frames slower than a second", 1.5, 4.0, 2, "0.7 fps"},
        {"under a second", 0.1, 0.95, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FpsReport report;
        std::vector<std::string> lines;
        // Starts at 10 s, not at zero; the small epsilon keeps the last frame in even when adding
        // up frameSeconds leaves the sum slightly above the end.
        for (double now = 10.0; now <= 10.0 + c.seconds + 1e-9; now += c.frameSeconds) {
            double fps = 0;
            // frame returns true only when a line is due and writes the rate through the pointer.
            if (report.frame(now, &fps)) lines.push_back(formatFpsLine(fps, {{1.0f, 0.0, 0}}));
        }
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        if (c.lines > 0) {
            // An rfind from position 0 returning 0 means the line starts with the expected prefix.
            EXPECT_EQ(lines[0].rfind(c.firstLine, 0), 0u) << lines[0];
        }
    }
}

}  // namespace
