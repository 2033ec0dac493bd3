// The --fps report: once a second, one line on standard error with the frames per second of
// the loop and, for each window, its render scale and its GPU milliseconds per frame.
#pragma once

#include <string>
#include <vector>

struct FpsReport {
    struct Window {
        float scale = 1.0f;      // the render scale of the window's latest frame
        double gpuSeconds = 0;   // the GPU time measured over the second
        int gpuFrames = 0;       // the frames it was measured for
    };
    static constexpr double kIntervalSeconds = 1.0;

    double startSeconds = -1;  // the start of the current second; negative before the first frame
    int frames = 0;            // loop frames in it

    // Counts one loop frame at `nowSeconds`. When a second or more has passed since the
    // current one began, gives its frames per second, starts the next and returns true: a
    // line is due.
    bool frame(double nowSeconds, double* framesPerSecond);
};

// The line (with its newline), the primary window first:
// "14.2 fps, scale 0.500, GPU 68.31 ms/frame", and for each further window
// "; monitor N: scale S, GPU G ms/frame"; "GPU -" for a window with no measurement.
std::string formatFpsLine(double framesPerSecond, const std::vector<FpsReport::Window>& windows);
