// Drawing inside a host's window on Linux/X11. `hostHandle` is the host's X11 window id (see
// platform::openPreviewWindow). GLFW cannot take over a window it did not create, so we
// make an undecorated, hidden GLFW window of the host's size, move it into the host at
// 0, 0 and show it; platform/x11/preview_window.cpp then keeps it at the host's size.
#include "platform/glfw_adopt.h"

#include "platform/platform.h"

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>

#include "platform/x11/preview_window.h"

namespace {

constexpr const char* kWindowTitle = "Velmorant";

}  // namespace

extern "C" GLFWwindow* glfwAdoptNativeWindow(void* hostHandle, GLFWwindow* share) {
    const auto handle = reinterpret_cast<platform::NativeWindow>(hostHandle);
    int width = 0;
    int height = 0;
    if (!platform::hostWindowClientSize(handle, &width, &height)) {
        return nullptr;  // no such window
    }

    // Hidden until it is inside the host; never decorated; never takes the focus (a
    // daemon holds the keyboard itself, and a settings dialog keeps its own).
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, kWindowTitle, nullptr, share);
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_TRUE);
    if (window == nullptr) {
        return nullptr;
    }

    Display* display = glfwGetX11Display();
    const Window child = glfwGetX11Window(window);
    if (!platform::x11::followHostWindow(handle, child, width, height)) {
        glfwDestroyWindow(window);
        return nullptr;  // the host went away meanwhile
    }
    XReparentWindow(display, child, static_cast<Window>(handle), 0, 0);
    XSync(display, False);
    glfwShowWindow(window);
    return window;
}
