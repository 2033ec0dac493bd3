// The frame loop: timer, render, swap, the extra monitors' windows (drawn for the same flight
// times), pace, poll, exit tests; while nobody can see the run, a wait for events instead.
// Vertical sync paces it; where that does not work, the frame pacer waits instead.
#include "app/main_loop.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/screensaver_app.h"
#include "platform/platform.h"

namespace {

// The display's refresh period as the pacer knows it; 0 before the first swap.
double refreshPeriodSeconds(const ScreensaverRun& run) {
    return run.pacer ? std::chrono::duration<double>(run.pacer->period).count() : 0.0;
}

// Counts a frame for -fps and prints the line once a second.
void reportFrameRate(ScreensaverRun& run) {
    double framesPerSecond = 0;
    if (!run.fps.frame(glfwGetTime(), &framesPerSecond)) {
        return;
    }
    std::vector<FpsReport::Window> windows{run.scale.takeFigures()};
    if (run.extraMonitors != nullptr) {
        for (const auto& extra : run.extraMonitors->windows) {
            windows.push_back(extra->scale.takeFigures());
        }
    }
    std::fputs(formatFpsLine(framesPerSecond, windows).c_str(), stderr);
}

}  // namespace

FlightTimes updateFrame(ScreensaverRun& run) {
    const FlightTimes times = run.flight.advance(glfwGetTime());
    run.scale.drawFrame(*run.scene, times, refreshPeriodSeconds(run), run.hooks.adaptiveScale);
    return times;
}

namespace {

bool anyWindowFocused(const ScreensaverRun& run, GLFWwindow* window) {
    if (run.hooks.inputs.windowFocused(window) != 0) {
        return true;
    }
    if (run.extraMonitors != nullptr) {
        for (const auto& extra : run.extraMonitors->windows) {
            if (run.hooks.inputs.windowFocused(extra->window) != 0) {
                return true;
            }
        }
    }
    return false;
}

// Draws, presents and paces one frame on every window of the run.
void drawFrame(ScreensaverRun& run, GLFWwindow* window, unsigned long frameNumber) {
    shareRefreshPeriod(run.scale, run.extraMonitors.get());
    const FlightTimes times = updateFrame(run);
    if (run.hooks.frameDrawn != nullptr) {
        run.hooks.frameDrawn(frameNumber);
    }
    glfwSwapBuffers(window);
    if (run.extraMonitors != nullptr) {
        run.extraMonitors->drawFrame(times, refreshPeriodSeconds(run), run.hooks.adaptiveScale);
    }
    paceFrame(run.pacer, run.hooks.pacing);
    if (run.reportFps) {
        reportFrameRate(run);
    }
}

}  // namespace

void runMainLoop(ScreensaverRun& run) {
    GLFWwindow* window = screensaverApp->window;
    const LaunchOptions* options = screensaverApp->options;
    const RunHooks& hooks = run.hooks;
    const bool hosted = options->mode == LaunchMode::Preview;

    run.scene = std::make_unique<OceanScene>(&screenMetrics);
    run.scene->setupScene();
    run.scale.init();
    if (!hosted) {
        run.extraMonitors = openExtraMonitors(window);  // the other monitors of a full-screen run
    }
    platform::watchDisplay(window);

    bool running = true;
    unsigned long frameNumber = 0;
    while (running) {
        if (hooks.inputs.drawingSeen(window)) {
            drawFrame(run, window, ++frameNumber);
            glfwPollEvents();  // the input callbacks may end the process in here
        } else {
            // Nobody can see the run: keep its flight on the clock and sleep until an event
            // comes or it is time to look at the display again.
            run.flight.advance(glfwGetTime());
            glfwWaitEventsTimeout(platform::kDisplayPollSeconds);
        }
        // A host owns the input of its window and ends the run itself.
        if (!hosted && hooks.inputs.getKey(window, GLFW_KEY_ESCAPE) != GLFW_RELEASE) {
            running = false;
        }
        if (hooks.inputs.windowShouldClose(window) == 1) {
            running = false;
        }
        if (!hosted) {
            const double now = glfwGetTime();
            run.focus.observe(anyWindowFocused(run, window), now);
            if (run.focus.lostToAnotherProgram(now)) {
                running = false;  // another program took the focus
            }
        } else {
            if (!hooks.inputs.isHostWindowEnabled(options->hostWindow)) {
                return;  // the host disabled or destroyed its preview window
            }
            platform::fitPreviewWindow(screensaverApp->previewWindow, options->hostWindow);
        }
    }
}
