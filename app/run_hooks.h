// What a build of the screensaver may watch or replace in a run: given to velmorantMain at
// start and kept by the run. The product passes RunHooks{} (nothing watched, the real inputs);
// test and benchmark builds link a small entry point of their own that passes theirs.
#pragma once

#include <GLFW/glfw3.h>

#include "app/frame_pacer.h"
#include "platform/platform.h"

inline int windowHasFocus(GLFWwindow* window) {
    return glfwGetWindowAttrib(window, GLFW_FOCUSED);
}

// Whether anybody can see `window`'s pixels at the loop's time `now`: it is visible (mapped,
// inside a visible host), not minimised, and the display shows it
// (platform::displayShowsDrawing).
inline bool windowCanBeSeen(GLFWwindow* window, double now) {
    return glfwGetWindowAttrib(window, GLFW_VISIBLE) != 0 &&
           glfwGetWindowAttrib(window, GLFW_ICONIFIED) == 0 && platform::displayShowsDrawing(window, now);
}

// What the loop reads to decide whether to draw (whether the window can be seen) and, after
// each poll, whether to go on: the key state, the window's close flag, in a full-screen run
// whether its windows have the focus, in a run inside a host window the host window's state.
// `now` is the pass's time on the loop's clock.
struct MainLoopInputs {
    bool (*drawingSeen)(GLFWwindow* window, double now) = windowCanBeSeen;
    int (*getKey)(GLFWwindow* window, int key) = glfwGetKey;
    int (*windowShouldClose)(GLFWwindow* window) = glfwWindowShouldClose;
    int (*windowFocused)(GLFWwindow* window) = windowHasFocus;
    bool (*isHostWindowEnabled)(platform::NativeWindow window, double now) =
        platform::isHostWindowEnabled;
};

struct RunHooks {
    // Called after each frame has been drawn into the back buffer, before the swap, with the
    // frame's number (the first frame is 1).
    void (*frameDrawn)(unsigned long frameNumber) = nullptr;
    MainLoopInputs inputs;
    PacingHooks pacing;
    // False: every window draws at render scale 1 whatever its frames cost (a benchmark's
    // build to compare with).
    bool adaptiveScale = true;
};
