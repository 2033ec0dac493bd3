// The preview in the Wayland build: there is none. A host's window is an X11 window, which
// chooseDisplayServer hands to the X11 build wherever there is an X display; what reaches this
// build has no window to draw into, and the preview ends through its window failure path.
#include "platform/glfw_adopt.h"
#include "platform/platform.h"

namespace platform {

bool hostWindowClientSize(NativeWindow /*window*/, int* /*width*/, int* /*height*/) {
    return false;
}

bool isHostWindowEnabled(NativeWindow /*window*/, double /*now*/) {
    return false;
}

NativeWindow openPreviewWindow(NativeWindow /*host*/) {
    return 0;
}

void fitPreviewWindow(NativeWindow /*preview*/, NativeWindow /*host*/, double /*now*/) {}

}  // namespace platform

extern "C" GLFWwindow* glfwAdoptNativeWindow(void* /*handle*/, GLFWwindow* /*share*/) {
    return nullptr;
}
