// The frame loop: timer, render, swap, the extra monitors' windows, pace, poll, exit tests.
// Vertical sync paces it; where that does not work, the frame pacer waits instead.
#include "app/main_loop.h"

#include <GLFW/glfw3.h>

#include "app/screensaver_app.h"
#include "platform/platform.h"

void updateFrame(ScreensaverRun& run) {
    const float t = static_cast<float>(glfwGetTime());
    run.scene->renderFrame(t);
}

void runMainLoop(ScreensaverRun& run) {
    GLFWwindow* window = screensaverApp->window;
    const LaunchOptions* options = screensaverApp->options;
    const RunHooks& hooks = run.hooks;

    run.scene = std::make_unique<OceanScene>(&screenMetrics);
    run.scene->setupScene();
    if (options->mode != LaunchMode::Preview) {
        run.extraMonitors = openExtraMonitors(window);  // the other monitors of a full-screen run
    }

    bool running = true;
    unsigned long frameNumber = 0;
    while (running) {
        updateFrame(run);
        ++frameNumber;
        if (hooks.frameDrawn != nullptr) {
            hooks.frameDrawn(frameNumber);
        }
        glfwSwapBuffers(window);
        if (run.extraMonitors != nullptr) {
            run.extraMonitors->drawFrame(static_cast<float>(glfwGetTime()));
        }
        paceFrame(run.pacer, hooks.pacing);
        glfwPollEvents();  // the input callbacks may end the process in here
        if (hooks.inputs.getKey(window, GLFW_KEY_ESCAPE) != GLFW_RELEASE) {
            running = false;
        }
        if (hooks.inputs.windowShouldClose(window) == 1) {
            running = false;
        }
        if (options->mode == LaunchMode::Preview) {
            if (!hooks.inputs.isHostWindowEnabled(options->hostWindow)) {
                return;  // the host disabled or destroyed its preview window
            }
            platform::fitPreviewWindow(screensaverApp->previewWindow, options->hostWindow);
        }
    }
}
