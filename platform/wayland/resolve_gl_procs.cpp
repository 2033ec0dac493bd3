// OpenGL entry-point lookup on Wayland: GLFW asks EGL for each name on the current context
// (desktop OpenGL through EGL).
#include <GLFW/glfw3.h>

#include "platform/platform.h"

namespace platform {

void resolveGLProcs(const char* const* names, GLProc* procs, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        procs[i] = glfwGetProcAddress(names[i]);
    }
}

}  // namespace platform
