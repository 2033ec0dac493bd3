// The entry point of a test build of the screensaver: reads frame 3 back from the back buffer,
// at the drawing size the program uses, and writes it as a binary PPM (top row first) to the
// file named by VELMORANT_READBACK_FILE. Proves what a preview draws where the screen cannot
// show it. Every frame is also counted where another process can read it (frame_counter.h).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/screensaver_app.h"
#include "app/velmorant_main.h"
#include "frame_counter.h"
#include "gfx/gl_api.h"

namespace {

constexpr unsigned long kFrameToRead = 3;

void readBack(unsigned long frameNumber) {
    frame_counter::publish(frameNumber);
    if (frameNumber != kFrameToRead) {
        return;
    }
    const char* path = std::getenv("VELMORANT_READBACK_FILE");
    const int width = screenMetrics.width;
    const int height = screenMetrics.height;
    if (path == nullptr || width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        return;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height));
    glapi::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glapi::glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = height - 1; y >= 0; --y) {  // OpenGL's first row is the bottom one
        std::fwrite(pixels.data() + row * static_cast<std::size_t>(y), 1, row, file);
    }
    std::fclose(file);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                   int showCode) {
    RunHooks hooks;
    hooks.frameDrawn = readBack;
    return velmorantMain(launchFromCommandLine(commandLine, instance, showCode), hooks);
}
