// The entry point of a test build of the screensaver: reads frame 3 back from the back buffer,
// at the drawing size the program uses, and writes it as a binary PPM (top row first) to the
// file named by VELMORANT_READBACK_FILE. Proves what a preview draws where the screen cannot
// show it. The test polls for that file, so it is written under a temporary name in the same
// folder and moved into place when complete: a reader sees a whole file or none. Every frame
// is also counted where another process can read it (frame_counter.h).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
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
    const std::string partial = std::string(path) + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    bool written = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
    for (int y = height - 1; written && y >= 0; --y) {  // OpenGL's first row is the bottom one
        const unsigned char* line = pixels.data() + row * static_cast<std::size_t>(y);
        written = std::fwrite(line, 1, row, file) == row;
    }
    written = std::fclose(file) == 0 && written;
    if (!written || MoveFileExA(partial.c_str(), path, MOVEFILE_REPLACE_EXISTING) == 0) {
        std::remove(partial.c_str());
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                   int showCode) {
    RunHooks hooks;
    hooks.frameDrawn = readBack;
    return velmorantMain(launchFromCommandLine(commandLine, instance, showCode), hooks);
}
