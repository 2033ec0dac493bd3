// The entry point of a test build of the screensaver that reports every frame of the primary
// window on standard error, after it has been drawn and before the swap, as
// "drawn <number> <iTime> <renderMode> <viewport width> <viewport height> <texture width>
// <texture height>" (the texture bound for the frame's last pass; 0 0 when none), read back
// from GL itself. The frames whose numbers VELMORANT_READBACK_FRAMES lists (comma-separated)
// are also saved as PPM files, frame_<number>.ppm, in the folder VELMORANT_READBACK_DIR. A test
// polls for these files while the run goes on, so each is written under a temporary name in
// the same folder and renamed when complete: a reader sees a whole file or none.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/gl_api.h"
#include "tests/builds/linux_entry.h"

namespace {

bool listed(unsigned long frameNumber) {
    const char* frames = std::getenv("VELMORANT_READBACK_FRAMES");
    const std::string wanted = "," + std::string(frames != nullptr ? frames : "") + ",";
    return wanted.find("," + std::to_string(frameNumber) + ",") != std::string::npos;
}

void savePpm(unsigned long frameNumber, int width, int height) {
    const char* dir = std::getenv("VELMORANT_READBACK_DIR");
    if (dir == nullptr || width <= 0 || height <= 0) {
        return;
    }
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    glapi::glReadBuffer(GL_BACK);
    glapi::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glapi::glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    const std::string path = std::string(dir) + "/frame_" + std::to_string(frameNumber) + ".ppm";
    const std::string partial = path + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    bool written = std::fprintf(file, "P6\n%d %d\n255\n", width, height) > 0;
    const auto row = static_cast<std::size_t>(width) * 3;
    for (int y = height - 1; written && y >= 0; --y) {  // top row first
        written = std::fwrite(&rgb[static_cast<std::size_t>(y) * row], 1, row, file) == row;
    }
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
    }
}

void reportFrame(unsigned long frameNumber) {
    GLint program = 0;
    glapi::glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLfloat time = -1.0f;
    GLfloat mode = -1.0f;
    glapi::glGetUniformfv(program, glapi::glGetUniformLocation(program, "iTime"), &time);
    glapi::glGetUniformfv(program, glapi::glGetUniformLocation(program, "renderMode"), &mode);
    GLint viewport[4] = {0, 0, 0, 0};
    glapi::glGetIntegerv(GL_VIEWPORT, viewport);
    GLint texture = 0;
    GLint textureWidth = 0;
    GLint textureHeight = 0;
    glapi::glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    if (texture != 0) {
        glapi::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
        glapi::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    }
    std::fprintf(stderr, "drawn %lu %.9g %.2f %d %d %d %d\n", frameNumber, time, mode,
                 viewport[2], viewport[3], textureWidth, textureHeight);
    if (listed(frameNumber)) {
        savePpm(frameNumber, viewport[2], viewport[3]);
    }
}

}  // namespace

int main(int argc, char** argv) {
    RunHooks hooks;
    hooks.frameDrawn = reportFrame;
    return runWithArguments(argc, argv, hooks);
}
