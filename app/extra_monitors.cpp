// Windows on the extra monitors: opening, drawing each frame, closing on disconnection.
#include "app/extra_monitors.h"

#include <algorithm>

#include "app/screensaver_app.h"
#include "platform/message_texts.h"
#include "platform/platform.h"

namespace {

// The run that monitors connected during it join (platform::monitorsAddedJoinRun); null where
// they wait for the next run.
ExtraMonitors* joiningRun = nullptr;

// The user pointer is cleared when the ExtraMonitors object goes, so size events arriving after
// that are dropped instead of reaching a freed window.
void onExtraWindowSize(GLFWwindow* window, int width, int height) {
    auto* extra = static_cast<ExtraMonitorWindow*>(glfwGetWindowUserPointer(window));
    if (extra != nullptr) {
        extra->metrics.set(width, height);
    }
}

// A connection is only queued, and only while a run takes new monitors; the window is opened by
// the next drawFrame, outside this callback.
void onMonitor(GLFWmonitor* monitor, int event) {
    if (event == GLFW_CONNECTED) {
        if (joiningRun != nullptr) {
            joiningRun->monitorConnected(monitor);
        }
        return;
    }
    if (event != GLFW_DISCONNECTED) {
        return;
    }
    // A monitor that connects and disconnects before the next frame is dropped from the queue, so
    // no window is ever opened for it.
    if (joiningRun != nullptr) {
        joiningRun->monitorConnectedThenGone(monitor);
    }
    // Only monitors that already have a window carry the run's pointer; for any other monitor this
    // is null and nothing more happens.
    auto* extras = static_cast<ExtraMonitors*>(glfwGetMonitorUserPointer(monitor));
    if (extras != nullptr) {
        extras->monitorDisconnected(monitor);
    }
}

// Opens the window for `monitor` with its context current; null when it cannot be opened.
std::unique_ptr<ExtraMonitorWindow> openOn(GLFWmonitor* monitor) {
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    // A missing mode or one with no area means there is no size to open the window at.
    if (mode == nullptr || mode->width <= 0 || mode->height <= 0) {
        return nullptr;
    }
    auto extra = std::make_unique<ExtraMonitorWindow>();
    extra->monitor = monitor;
    extra->metrics.set(mode->width, mode->height);
    // The context hints of the primary window are still in effect.
    extra->window =
        glfwCreateWindow(mode->width, mode->height, messages::kWindowTitle, monitor, nullptr);
    if (extra->window == nullptr) {
        return nullptr;
    }
    // The user pointer is set before the size callback is installed, so that callback always finds
    // this window.
    glfwSetWindowUserPointer(extra->window, extra.get());
    glfwSetWindowSizeCallback(extra->window, onExtraWindowSize);
    attachInputCallbacks(extra->window);
    // The drawing state and the swap interval apply to the current context, so this window's
    // context is made current first; it stays current, and callers switch back to the primary
    // window.
    glfwMakeContextCurrent(extra->window);
    applyDrawingState();
    setVSync(false);
    glfwSetInputMode(extra->window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    // The scene is built while this window's context is current, and it reads the metrics through
    // a pointer, so the size callback's updates reach it.
    extra->scene = std::make_unique<OceanScene>(&extra->metrics);
    extra->scene->setupScene();
    extra->scale.init();
    return extra;
}

void close(ExtraMonitorWindow* extra) {
    // The scene's objects live in the window's context and go with it.
    extra->scene.reset();
    glfwDestroyWindow(extra->window);
    extra->window = nullptr;
}

}  // namespace

ExtraMonitors::ExtraMonitors(GLFWwindow* primary) : primaryWindow(primary) {
    GLFWmonitor* primaryMonitor = glfwGetPrimaryMonitor();
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    for (int i = 0; i < count; ++i) {
        if (monitors[i] == primaryMonitor) {
            continue;
        }
        // A monitor whose window fails to open keeps no user pointer, so its later disconnection
        // reaches nothing.
        std::unique_ptr<ExtraMonitorWindow> extra = openOn(monitors[i]);
        if (extra != nullptr) {
            glfwSetMonitorUserPointer(monitors[i], this);
            windows.push_back(std::move(extra));
        }
    }
    // openOn leaves the context of the last window it opened current; drawing continues on the
    // primary window.
    glfwMakeContextCurrent(primaryWindow);
    if (platform::monitorsAddedJoinRun()) {
        joiningRun = this;
    }
}

ExtraMonitors::~ExtraMonitors() {
    // Another run may have taken the joining slot since; only this object's own registration is
    // cleared.
    if (joiningRun == this) {
        joiningRun = nullptr;
    }
    for (const auto& extra : windows) {
        if (extra->monitor != nullptr) {
            glfwSetMonitorUserPointer(extra->monitor, nullptr);
        }
        if (extra->window != nullptr) {
            glfwSetWindowUserPointer(extra->window, nullptr);
        }
    }
}

void ExtraMonitors::monitorConnected(GLFWmonitor* monitor) {
    connected.push_back(monitor);
}

void ExtraMonitors::monitorConnectedThenGone(GLFWmonitor* monitor) {
    // Erase-remove drops every queued entry for the monitor, not just the first.
    connected.erase(std::remove(connected.begin(), connected.end(), monitor), connected.end());
}

void ExtraMonitors::openConnected() {
    for (GLFWmonitor* monitor : connected) {
        std::unique_ptr<ExtraMonitorWindow> extra = openOn(monitor);
        if (extra != nullptr) {
            glfwSetMonitorUserPointer(monitor, this);
            platform::watchDisplay(extra->window);
            windows.push_back(std::move(extra));
        }
    }
    // The queue is cleared even for monitors whose window failed to open, so they are not tried
    // again.
    connected.clear();
}

void ExtraMonitors::monitorDisconnected(GLFWmonitor* monitor) {
    for (const auto& extra : windows) {
        if (extra->monitor == monitor) {
            // The window stays open here; drawFrame closes it at the start of the next frame.
            extra->monitor = nullptr;  // the handle is freed once the callback returns
        }
    }
}

bool ExtraMonitors::updateSeen(bool (*drawingSeen)(GLFWwindow* window, double now), double now) {
    bool any = false;
    for (const auto& extra : windows) {
        // Every window is asked, even once one is known to be seen, because drawFrame and
        // shareRefreshPeriod use each window's own flag.
        extra->seen = drawingSeen(extra->window, now);
        any = any || extra->seen;
    }
    return any;
}

void ExtraMonitors::drawFrame(const FlightTimes& times, double periodSeconds,
                              bool adaptiveScale, double now) {
    // Queued monitors get their windows before the close pass, so a window opened here is drawn in
    // this same frame.
    openConnected();
    for (auto it = windows.begin(); it != windows.end();) {
        if ((*it)->monitor == nullptr) {
            close(it->get());
            it = windows.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& extra : windows) {
        // The close request is checked before the seen test, so a window that is not drawn can
        // still end the run.
        if (glfwWindowShouldClose(extra->window) != 0) {
            // A close request on any of the run's windows ends the run, as on the primary.
            glfwSetWindowShouldClose(primaryWindow, GLFW_TRUE);
        }
        if (!extra->seen) {
            continue;
        }
        glfwMakeContextCurrent(extra->window);
        extra->scale.drawFrame(*extra->scene, times, periodSeconds, adaptiveScale, now);
        glfwSwapBuffers(extra->window);
    }
    if (!windows.empty()) {
        glfwMakeContextCurrent(primaryWindow);
    }
}

void shareRefreshPeriod(WindowScale& primary, bool primarySeen, ExtraMonitors* extras) {
    // The primary window comes first when it is drawn; the extra windows keep their order in the
    // list.
    std::vector<WindowScale*> windows;
    if (primarySeen) {
        windows.push_back(&primary);
    }
    if (extras != nullptr) {
        for (const auto& extra : extras->windows) {
            if (extra->seen) {
                windows.push_back(&extra->scale);
            }
        }
    }
    shareRefreshPeriod(windows.data(), windows.size());
}

std::unique_ptr<ExtraMonitors> openExtraMonitors(GLFWwindow* primary) {
    int count = 0;
    glfwGetMonitors(&count);
    // With one monitor there is nothing to cover, unless monitors connected later join the run;
    // then an object with no windows is returned.
    if (count < 2 && !platform::monitorsAddedJoinRun()) {
        return nullptr;
    }
    auto extras = std::make_unique<ExtraMonitors>(primary);
    // The callback is installed only once the object exists, so an event can never reach a run
    // that is half built.
    glfwSetMonitorCallback(onMonitor);
    return extras;
}
