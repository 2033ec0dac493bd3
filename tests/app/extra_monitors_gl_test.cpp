// The extra monitors' windows on an X server with two monitors (the primary 800 x 600 at
// (0, 0), the other 640 x 480 at (800, 0)): where they open, what they draw at, how vertical
// sync is set, close requests, and closing one whose monitor goes away. Run by the
// multi-monitor end-to-end script on its own X server.
#include "app/extra_monitors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/screensaver_app.h"
#include "gfx/gl_api.h"
#include "tests/support/glfw_spy.h"

namespace {

using glfw_spy::calls;

TEST(ExtraMonitorsOnTwoMonitors, OpenDrawPaceOnceAndCloseOnDisconnect) {
    int monitorCount = 0;
    LaunchOptions options{LaunchMode::FullScreen, 0};
    ScreensaverApp app(&options);
    ASSERT_NE(app.window, nullptr);
    GLFWmonitor** monitors = glfwGetMonitors(&monitorCount);
    ASSERT_EQ(monitorCount, 2) << "needs the two-monitor X server";
    GLFWmonitor* other = monitors[0] == glfwGetPrimaryMonitor() ? monitors[1] : monitors[0];

    calls().clear();
    glfw_spy::recording = true;
    const std::unique_ptr<ExtraMonitors> extras = openExtraMonitors(app.window);
    glfw_spy::recording = false;
    ASSERT_NE(extras, nullptr);
    ASSERT_EQ(extras->windows.size(), 1u);
    ExtraMonitorWindow& extra = *extras->windows[0];

    // Full screen on the other monitor at its mode, drawing at that size.
    EXPECT_EQ(extra.monitor, other);
    EXPECT_EQ(glfwGetWindowMonitor(extra.window), other);
    int x = -1, y = -1, width = 0, height = 0;
    glfwGetWindowPos(extra.window, &x, &y);
    glfwGetWindowSize(extra.window, &width, &height);
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({800, 0, 640, 480}));
    EXPECT_EQ(extra.metrics.width, 640);
    EXPECT_EQ(extra.metrics.height, 480);
    EXPECT_EQ(extra.scene->metrics, &extra.metrics);
    EXPECT_EQ(screenMetrics.width, 800);  // the primary's size is untouched
    EXPECT_EQ(glfwGetInputMode(extra.window, GLFW_CURSOR), GLFW_CURSOR_HIDDEN);

    // Neither full-screen window minimises itself when the other takes the focus.
    EXPECT_EQ(glfwGetWindowAttrib(app.window, GLFW_AUTO_ICONIFY), GLFW_FALSE);
    EXPECT_EQ(glfwGetWindowAttrib(extra.window, GLFW_AUTO_ICONIFY), GLFW_FALSE);

    // Only the primary context waits for vertical sync: the extra one swaps with interval 0,
    // and nothing sets an interval again.
    const std::vector<std::string> intervals = [] {
        std::vector<std::string> found;
        std::copy_if(calls().begin(), calls().end(), std::back_inserter(found),
                     [](const std::string& c) { return c.rfind("swapInterval", 0) == 0; });
        return found;
    }();
    EXPECT_EQ(intervals, std::vector<std::string>({"swapInterval 0"}));
    EXPECT_EQ(glfwGetCurrentContext(), app.window);

    // A frame draws and presents the extra window once, for the flight times the primary
    // window drew (here in a fade), then hands the context back.
    calls().clear();
    glfw_spy::recording = true;
    extras->drawFrame(FlightTimes{1.0f, 3001.0f, 0.75f}, 0.0, true, 1.0);
    glfw_spy::recording = false;
    EXPECT_EQ(calls(), std::vector<std::string>({"swap"}));
    EXPECT_EQ(glfwGetCurrentContext(), app.window);
    EXPECT_EQ(extra.scene->clock->getTime(), 1.0f);
    EXPECT_EQ(extra.scene->clock->fadeTime, 3001.0f);
    EXPECT_EQ(extra.scene->clock->fadeWeight, 0.75f);

    // The same frame again, read back in the extra window: sky at the top centre, the sea
    // at the bottom, the drawing filling the window's own 640 x 480.
    glfwMakeContextCurrent(extra.window);
    extra.scene->renderFrame(1.0f);
    unsigned char top[4] = {}, bottom[4] = {}, corner[4] = {};
    glapi::glReadPixels(320, 479, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, top);
    glapi::glReadPixels(320, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bottom);
    glapi::glReadPixels(639, 479, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, corner);
    glfwMakeContextCurrent(app.window);
    EXPECT_NEAR(top[0], 0.338 * 255, 8);
    EXPECT_NEAR(top[1], 0.581 * 255, 8);
    EXPECT_NEAR(top[2], 0.841 * 255, 8);
    EXPECT_GT(bottom[2], bottom[0]);
    EXPECT_GT(corner[0] + corner[1] + corner[2], 100);

    // A close request on the extra window reaches the primary's close flag, which the loop
    // reads.
    glfwSetWindowShouldClose(extra.window, GLFW_TRUE);
    extras->drawFrame(FlightTimes{1.5f}, 0.0, true, 1.5);
    EXPECT_EQ(glfwWindowShouldClose(app.window), GLFW_TRUE);
    glfwSetWindowShouldClose(app.window, GLFW_FALSE);

    // The monitor goes away: the next frame closes its window and draws nothing more.
    extras->monitorDisconnected(other);
    calls().clear();
    glfw_spy::recording = true;
    extras->drawFrame(FlightTimes{2.0f}, 0.0, true, 2.0);
    glfw_spy::recording = false;
    EXPECT_EQ(extras->windows.size(), 0u);
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(glfwGetCurrentContext(), app.window);
}

}  // namespace
