// A GL context with the screensaver's context settings, for drawing scene frames outside the
// screensaver (frame tool, GL tests, benchmark) and reading them back.
//
// The context belongs to a small hidden window, but frames are drawn into a framebuffer
// object of the requested size: a hidden window's own pixels are undefined on hardware
// drivers, a framebuffer object's are not. While the context is open, binding framebuffer 0
// (as the scene does every frame) binds that framebuffer object instead.
#pragma once

#include <cstdint>
#include <vector>

struct GLFWwindow;

// RGBA, 8 bits per channel; row 0 is the bottom row, as GL reads it (and as gl_FragCoord counts).
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    const std::uint8_t* pixel(int x, int yFromBottom) const {
        return &rgba[(static_cast<std::size_t>(yFromBottom) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
};

struct OffscreenContext {
    GLFWwindow* window = nullptr;
    int width = 0;
    int height = 0;
    int loadResult = -1;  // loadGLFunctions' answer: 0 for OpenGL 3.0 or newer
    unsigned int framebuffer = 0;   // the frame's framebuffer object
    unsigned int colorBuffer = 0;   // its RGBA8 colour renderbuffer
    unsigned int depthBuffer = 0;   // its depth renderbuffer

    OffscreenContext() = default;
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;
    // Destroys the framebuffer object and the window; GLFW itself stays initialised until the
    // process ends.
    ~OffscreenContext();

    // Starts GLFW, opens a hidden window with the screensaver's context hints, makes its
    // context current, loads the GL entry points and binds a width x height framebuffer
    // object as the frame's framebuffer (viewport set to its size). False (with a line on
    // standard error) when there is no display, no window or no complete framebuffer object.
    bool open(int width, int height);

    // Waits for the GL work and reads the frame's framebuffer object.
    FrameImage readPixels() const;

    // Reloads the GL entry points (loadGLFunctions) and puts the framebuffer redirection back.
    int reloadGLFunctions();
};

// Writes an 8-bit RGB PNG (alpha dropped), top row first. False when the file cannot be written.
bool writePng(const char* path, const FrameImage& image);
