// The --fps report's timing and its line.
#include "app/fps_report.h"

#include <cstdio>

namespace {

// The GPU figure is the average over the measured frames: 0.6831 s over 10 frames prints 68.31 ms.
std::string windowFigures(const FpsReport::Window& window) {
    char text[64];
    // A window with no measured frame prints "-" instead of dividing by zero.
    if (window.gpuFrames > 0) {
        std::snprintf(text, sizeof text, "scale %.3f, GPU %.2f ms/frame", window.scale,
                      window.gpuSeconds * 1000.0 / window.gpuFrames);
    } else {
        std::snprintf(text, sizeof text, "scale %.3f, GPU - ms/frame", window.scale);
    }
    return text;
}

}  // namespace

std::string formatFpsLine(double framesPerSecond, const std::vector<FpsReport::Window>& windows) {
    char head[32];
    std::snprintf(head, sizeof head, "%.1f fps", framesPerSecond);
    std::string line = head;
    // Window 0 is the primary and has no number; the window at index 1 is labelled "monitor 2".
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (i == 0) {
            line += ", " + windowFigures(windows[i]);
        } else {
            line += "; monitor " + std::to_string(i + 1) + ": " + windowFigures(windows[i]);
        }
    }
    return line + "\n";
}

bool FpsReport::frame(double nowSeconds, double* framesPerSecond) {
    // The first call only starts the timing and counts no frame.
    if (startSeconds < 0) {
        startSeconds = nowSeconds;
        frames = 0;
        return false;
    }
    ++frames;
    const double elapsed = nowSeconds - startSeconds;
    if (elapsed < kIntervalSeconds) {
        return false;
    }
    *framesPerSecond = frames / elapsed;
    startSeconds = nowSeconds;
    frames = 0;
    return true;
}
