// The frame loop: one clock reading per pass, then either the pacer's wait (a pass of its own)
// or render, swap, the extra monitors' windows (drawn for the same flight times), poll, exit
// tests; while nobody can see the run, a wait for events instead. Vertical sync paces it; where
// that does not work, the frame pacer waits.
#include "app/main_loop.h"

#include <GLFW/glfw3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// The display's refresh period as the pacer knows it; 0 before the first frame.
double refreshPeriodSeconds(const ScreensaverRun& run) {
    return run.pacer ? run.pacer->period : 0.0;
}

// Counts a frame for --fps and prints the line once a second.
void reportFrameRate(ScreensaverRun& run, double now) {
    double framesPerSecond = 0;
    if (!run.fps.frame(now, &framesPerSecond)) {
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

// Draws and presents one frame, for the pass's time `now`, on every window of the run that can
// be seen: the primary one when `primarySeen`, each extra monitor's as it found.
void drawFrame(ScreensaverRun& run, GLFWwindow* window, bool primarySeen,
               unsigned long& frameNumber, double now) {
    const FlightTimes times = run.flight.advance(now);
    shareRefreshPeriod(run.scale, primarySeen, run.extraMonitors.get());
    if (primarySeen) {
        run.scale.drawFrame(*run.scene, times, refreshPeriodSeconds(run),
                            run.hooks.adaptiveScale, now);
        if (run.hooks.frameDrawn != nullptr) {
            run.hooks.frameDrawn(++frameNumber);
        }
        glfwSwapBuffers(window);
    }
    if (run.extraMonitors != nullptr) {
        run.extraMonitors->drawFrame(times, refreshPeriodSeconds(run), run.hooks.adaptiveScale,
                                     now);
    }
    if (run.reportFps) {
        reportFrameRate(run, now);
    }
}

}  // namespace

void runMainLoop(ScreensaverRun& run, const ScreensaverApp& app) {
    GLFWwindow* window = app.window;
    const LaunchOptions& options = *app.options;
    const RunHooks& hooks = run.hooks;
    // A preview or a daemon's window: the host owns the input and ends the run itself.
    const bool inHostWindow = options.mode == LaunchMode::Preview;

    run.scene = std::make_unique<OceanScene>(&screenMetrics);
    run.scene->setupScene();
    run.scale.init();
    if (!inHostWindow) {
        run.extraMonitors = openExtraMonitors(window);  // the other monitors of a full-screen run
    }
    platform::watchDisplay(window);
    if (run.extraMonitors != nullptr) {
        for (const auto& extra : run.extraMonitors->windows) {
            platform::watchDisplay(extra->window);
        }
    }

    bool running = true;
    unsigned long frameNumber = 0;  // the primary window's frames
    while (running) {
        const double now = glfwGetTime();  // the pass's one reading of the clock
        // Each window is judged on its own: a covered monitor stops drawing alone.
        const bool primarySeen = hooks.inputs.drawingSeen(window, now);
        const bool extraSeen = run.extraMonitors != nullptr &&
                               run.extraMonitors->updateSeen(hooks.inputs.drawingSeen, now);
        if (primarySeen || extraSeen) {
            if (!paceFrame(run.pacer, hooks.pacing, now)) {
                continue;  // it waited: the frame begins at the next pass's reading
            }
            drawFrame(run, window, primarySeen, frameNumber, now);
            glfwPollEvents();  // the input callbacks may end the process in here
        } else {
            // Nobody can see the run: keep its flight on the clock and sleep until an event
            // comes or it is time to look at the display again.
            run.flight.advance(now);
            glfwWaitEventsTimeout(platform::kDisplayPollSeconds);
        }
        if (!inHostWindow && hooks.inputs.getKey(window, GLFW_KEY_ESCAPE) != GLFW_RELEASE) {
            running = false;
        }
        if (hooks.inputs.windowShouldClose(window) == 1) {
            running = false;
        }
        if (!inHostWindow) {
            run.focus.observe(anyWindowFocused(run, window), now);
            if (run.focus.lostToAnotherProgram(now)) {
                running = false;  // another program took the focus
            }
        } else {
            if (!hooks.inputs.isHostWindowEnabled(options.hostWindow, now)) {
                return;  // the host disabled or destroyed its window
            }
            platform::fitPreviewWindow(app.previewWindow, options.hostWindow, now);
        }
    }
}
