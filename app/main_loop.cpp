// The frame loop: timer, render, swap, the extra monitors' windows, pace, poll, exit tests.
// Vertical sync paces it; where that does not work, the frame pacer waits instead.
#include "app/main_loop.h"

#include <GLFW/glfw3.h>

#include "app/extra_monitors.h"
#include "app/frame_pacer.h"
#include "app/screensaver_app.h"
#include "platform/platform.h"

OceanScene* oceanScene = nullptr;
MainLoopInputs mainLoopInputs;
void (*frameDrawnHook)(unsigned long frameNumber) = nullptr;

void updateFrame() {
    const float t = static_cast<float>(glfwGetTime());
    oceanScene->renderFrame(t);
}

void runMainLoop() {
    GLFWwindow* window = screensaverApp->window;
    const LaunchOptions* options = screensaverApp->options;

    oceanScene = new OceanScene(&screenMetrics);
    oceanScene->setupScene();
    if (options->mode != LaunchMode::Preview) {
        openExtraMonitors(window);  // the other monitors of a full-screen run
    }

    bool running = true;
    unsigned long frameNumber = 0;
    while (running) {
        updateFrame();
        ++frameNumber;
        if (frameDrawnHook != nullptr) {
            frameDrawnHook(frameNumber);
        }
        glfwSwapBuffers(window);
        if (extraMonitors != nullptr) {
            extraMonitors->drawFrame(static_cast<float>(glfwGetTime()));
        }
        paceFrame();
        glfwPollEvents();  // the input callbacks may end the process in here
        if (mainLoopInputs.getKey(window, GLFW_KEY_ESCAPE) != GLFW_RELEASE) {
            running = false;
        }
        if (mainLoopInputs.windowShouldClose(window) == 1) {
            running = false;
        }
        if (options->mode == LaunchMode::Preview) {
            if (!mainLoopInputs.isHostWindowEnabled(options->hostWindow)) {
                return;  // the host disabled or destroyed its preview window
            }
            platform::fitPreviewWindow(screensaverApp->previewWindow, options->hostWindow);
        }
    }
}
