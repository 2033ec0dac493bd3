// The memory baseline of the process benchmark: a bare GLFW program that opens the same
// full-screen window and context as the screensaver (same hints, primary monitor, mode size,
// swap interval 1) and draws nothing. It waits for events until it is killed.
#include <GLFW/glfw3.h>

#include <cstdio>

int main() {
    if (glfwInit() == GLFW_FALSE) {
        std::fprintf(stderr, "bare_window: no GLFW\n");
        return 1;
    }
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr) {
        std::fprintf(stderr, "bare_window: no monitor\n");
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_ROBUSTNESS, GLFW_LOSE_CONTEXT_ON_RESET);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_STEREO, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(mode->width, mode->height, "bare", monitor, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "bare_window: no window\n");
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    std::fprintf(stderr, "ready\n");
    while (glfwWindowShouldClose(window) == GLFW_FALSE) {
        glfwWaitEvents();
    }
    return 0;
}
