// Offscreen GL context drawing into a framebuffer object, and the PNG writer.
#include "tools/offscreen_context.h"

#include <GLFW/glfw3.h>
#include <png.h>

#include <cstdio>
#include <memory>

#include "gfx/gl_api.h"

namespace {

void reportGlfwError(int code, const char* description) {
    std::fprintf(stderr, "offscreen: GLFW error 0x%x: %s\n", code, description);
}

// The hidden window only carries the context; its size plays no part in the frames.
constexpr int kWindowSide = 16;

// The driver's glBindFramebuffer, and the framebuffer object that stands in for
// framebuffer 0 while an offscreen context is open.
glapi::PFNGLBINDFRAMEBUFFERPROC gDriverBindFramebuffer = nullptr;
GLuint gFrameFramebuffer = 0;

// Calls that bind name 0 go to the frame's framebuffer object, and other names pass through
// unchanged. For example, with gFrameFramebuffer 5, binding (GL_FRAMEBUFFER, 0) becomes a driver
// bind of 5. With gFrameFramebuffer 0, a bind of 0 stays 0.
void VELMORANT_GLAPIENTRY bindFrameFramebuffer(GLenum target, GLuint name) {
    gDriverBindFramebuffer(target, name == 0 ? gFrameFramebuffer : name);
}

void redirectDefaultFramebuffer(GLuint framebuffer) {
    // The driver pointer is saved only when the slot does not already hold the wrapper. Saving the
    // wrapper itself would make bindFrameFramebuffer call itself without end.
    if (glapi::glBindFramebuffer != &bindFrameFramebuffer) {
        gDriverBindFramebuffer = glapi::glBindFramebuffer;
        glapi::glBindFramebuffer = &bindFrameFramebuffer;
    }
    gFrameFramebuffer = framebuffer;
}

// open needs all nine of these entry points, whatever loadGLFunctions answered.
bool framebufferCallsLoaded() {
    using namespace glapi;
    return glGenFramebuffers != nullptr && glBindFramebuffer != nullptr &&
           glGenRenderbuffers != nullptr && glBindRenderbuffer != nullptr &&
           glRenderbufferStorage != nullptr && glFramebufferRenderbuffer != nullptr &&
           glCheckFramebufferStatus != nullptr && glDeleteFramebuffers != nullptr &&
           glDeleteRenderbuffers != nullptr;
}

}  // namespace

OffscreenContext::~OffscreenContext() {
    if (window != nullptr) {
        // The deletes below act on the current context, so this window's context is made current
        // first.
        glfwMakeContextCurrent(window);
        // The redirection is undone only while it still points at this object's framebuffer, so
        // the bind of 0 below reaches the real default framebuffer.
        if (framebuffer != 0 && gFrameFramebuffer == framebuffer) {
            if (glapi::glBindFramebuffer == &bindFrameFramebuffer) {
                glapi::glBindFramebuffer = gDriverBindFramebuffer;
            }
            gFrameFramebuffer = 0;
        }
        // framebuffer stays 0 when open failed before the generate calls, and then there is
        // nothing to delete.
        if (framebuffer != 0 && glapi::glDeleteFramebuffers != nullptr) {
            glapi::glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glapi::glDeleteFramebuffers(1, &framebuffer);
            const GLuint renderbuffers[] = {colorBuffer, depthBuffer};
            glapi::glDeleteRenderbuffers(2, renderbuffers);
        }
        glfwDestroyWindow(window);
    }
    // GLFW stays initialised, as in the screensaver: glfwTerminate would unload the GL driver,
    // and the leak checker could then no longer name the driver's own allocations.
}

bool OffscreenContext::open(int w, int h) {
    // The callback is set before glfwInit so that a failing start is reported too.
    glfwSetErrorCallback(reportGlfwError);
    if (glfwInit() == GLFW_FALSE) {
        std::fprintf(stderr, "offscreen: cannot start GLFW (no display?)\n");
        return false;
    }
    // The screensaver's context request; the window stays hidden.
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_ROBUSTNESS, GLFW_LOSE_CONTEXT_ON_RESET);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_STEREO, GLFW_FALSE);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    window = glfwCreateWindow(kWindowSide, kWindowSide, "velmorant-frame", nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "offscreen: cannot open a window\n");
        // Returning false leaves window set, and the destructor still destroys it.
        return false;
    }
    glfwMakeContextCurrent(window);
    // The result is kept for callers, but open goes on whatever it is. Only the framebuffer calls
    // are checked.
    loadResult = loadGLFunctions();
    if (!framebufferCallsLoaded()) {
        std::fprintf(stderr, "offscreen: the driver offers no framebuffer objects\n");
        return false;
    }

    using namespace glapi;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colorBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // This still calls the driver directly, since the redirection is installed only after the
    // completeness check. A failed open therefore leaves glBindFramebuffer untouched.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "offscreen: cannot make a %dx%d framebuffer\n", w, h);
        return false;
    }
    redirectDefaultFramebuffer(framebuffer);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The size is stored only on success. After a failed open, readPixels returns a 0 x 0 image.
    width = w;
    height = h;
    return true;
}

int OffscreenContext::reloadGLFunctions() {
    loadResult = loadGLFunctions();
    // redirectDefaultFramebuffer wraps whatever pointer glapi::glBindFramebuffer now holds, unless
    // it already is the wrapper.
    if (framebuffer != 0 && glapi::glBindFramebuffer != nullptr) {
        redirectDefaultFramebuffer(framebuffer);
    }
    return loadResult;
}

FrameImage OffscreenContext::readPixels() const {
    FrameImage image;
    image.width = width;
    image.height = height;
    // The buffer holds 4 bytes per pixel. For example, a 3 x 2 frame gives 24 bytes, zeroed in
    // case the read fails.
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    glapi::glFinish();
    glapi::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glapi::glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Alignment 1 keeps rows packed with no padding, matching the buffer's size.
    glapi::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glapi::glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    return image;
}

bool writePng(const char* path, const FrameImage& image) {
    // The unique_ptr closes the file on every return, including the one after a longjmp.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "wb"), &std::fclose);
    if (!file) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The row buffer is made before setjmp, so the jump back does not skip its construction or
    // destruction.
    std::vector<png_byte> row(static_cast<std::size_t>(image.width) * 3);
    // libpng reports errors by longjmp; nothing with a destructor is created past this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go from the image's top (height - 1) down to its bottom row 0, because PNG stores the
    // top row first. For example, with height 2, y = 1 is written and then y = 0.
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            // Only R, G and B are copied, and the fourth byte, alpha, is left out.
            row[static_cast<std::size_t>(x) * 3 + 0] = p[0];
            row[static_cast<std::size_t>(x) * 3 + 1] = p[1];
            row[static_cast<std::size_t>(x) * 3 + 2] = p[2];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Success is judged by the flush. The later fclose through the unique_ptr has its result
    // ignored.
    return std::fflush(file.get()) == 0;
}
