// The screensaver window on a real X display: full screen on the primary monitor at its
// current mode, the context and input state it asks for, the fixed GL state, and the main
// loop's own exits and per-frame order.
#include "app/screensaver_app.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "gfx/gl_api.h"
#include "platform/platform.h"
#include "tests/support/glfw_spy.h"

namespace {

using glfw_spy::calls;

void note(const std::string& call) {
    if (glfw_spy::recording) {
        calls().push_back(call);
    }
}

// Spies in front of the GL table entries that set-up and drawing use; they note the call in
// the same log as the GLFW stand-ins and forward it.
glapi::PFNGLCULLFACEPROC realCullFace;
glapi::PFNGLFRONTFACEPROC realFrontFace;
glapi::PFNGLDISABLEPROC realDisable;
glapi::PFNGLDRAWELEMENTSPROC realDrawElements;

void VELMORANT_GLAPIENTRY spyCullFace(GLenum mode) {
    note("CullFace " + std::to_string(mode));
    realCullFace(mode);
}
void VELMORANT_GLAPIENTRY spyFrontFace(GLenum mode) {
    note("FrontFace " + std::to_string(mode));
    realFrontFace(mode);
}
void VELMORANT_GLAPIENTRY spyDisable(GLenum cap) {
    note("Disable " + std::to_string(cap));
    realDisable(cap);
}
void VELMORANT_GLAPIENTRY spyDrawElements(GLenum mode, GLsizei count, GLenum type,
                                          const void* indices) {
    note("draw");
    realDrawElements(mode, count, type, indices);
}

void installGlSpies() {
    realCullFace = glapi::glCullFace;
    realFrontFace = glapi::glFrontFace;
    realDisable = glapi::glDisable;
    realDrawElements = glapi::glDrawElements;
    glapi::glCullFace = spyCullFace;
    glapi::glFrontFace = spyFrontFace;
    glapi::glDisable = spyDisable;
    glapi::glDrawElements = spyDrawElements;
}

std::string hint(int name, int value) {
    return "hint " + std::to_string(name) + " " + std::to_string(value);
}

TEST(ScreensaverAppOnX, OpensFullScreenWithTheFixedState) {
    LaunchOptions options{LaunchMode::FullScreen, 0};
    calls().clear();
    glfw_spy::recording = true;
    ScreensaverApp app(&options);
    glfw_spy::recording = false;
    ASSERT_NE(app.window, nullptr);

    // Exactly these hints, in this order; every other hint keeps GLFW's default (a full-screen
    // window is never minimised). Then vertical sync once the context is current.
    const std::vector<std::string> expected = {
        hint(GLFW_CONTEXT_VERSION_MAJOR, 2),
        hint(GLFW_CONTEXT_VERSION_MINOR, 0),
        hint(GLFW_CONTEXT_ROBUSTNESS, GLFW_LOSE_CONTEXT_ON_RESET),
        hint(GLFW_SAMPLES, 0),
        hint(GLFW_STEREO, GLFW_FALSE),
        hint(GLFW_AUTO_ICONIFY, GLFW_FALSE),
        "swapInterval 1",
    };
    EXPECT_EQ(calls(), expected);
    GLint samples = -1;
    glapi::glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 0);

    // Full screen on the primary monitor, at its current mode: the display mode stays.
    EXPECT_EQ(glfwGetWindowMonitor(app.window), glfwGetPrimaryMonitor());
    EXPECT_EQ(screenMetrics.width, primaryModeSize(0));
    EXPECT_EQ(screenMetrics.height, primaryModeSize(1));
    EXPECT_GT(screenMetrics.width, 0);
    EXPECT_FLOAT_EQ(screenMetrics.aspect,
                    float(screenMetrics.width) / float(screenMetrics.height));
    EXPECT_EQ(glfwGetCurrentContext(), app.window);
    EXPECT_EQ(glfwGetInputMode(app.window, GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    EXPECT_GE(glfwGetWindowAttrib(app.window, GLFW_CONTEXT_VERSION_MAJOR), 3);

    GLint value = 0;
    glapi::glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CW);
    glapi::glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    struct Capability {
        const char* name;
        GLenum cap;
    };
    const Capability disabled[] = {
        {"multisample", GL_MULTISAMPLE},      {"line smooth", GL_LINE_SMOOTH},
        {"polygon smooth", GL_POLYGON_SMOOTH}, {"face culling", GL_CULL_FACE},
        {"depth test", GL_DEPTH_TEST},
    };
    for (const Capability& c : disabled) {
        EXPECT_EQ(glapi::glIsEnabled(c.cap), GL_FALSE) << c.name;
    }
}

TEST(ScreensaverAppOnX, SetUpStateOverridesWhateverWasSetBefore) {
    LaunchOptions options{LaunchMode::FullScreen, 0};
    ScreensaverApp app(&options);
    ASSERT_NE(app.window, nullptr);

    // State unlike both GL's defaults and the values set-up chooses.
    glapi::glCullFace(GL_FRONT_AND_BACK);
    glapi::glFrontFace(GL_CCW);
    glapi::glEnable(GL_MULTISAMPLE);
    glapi::glEnable(GL_LINE_SMOOTH);
    glapi::glEnable(GL_POLYGON_SMOOTH);
    glfwSetInputMode(app.window, GLFW_CURSOR, GLFW_CURSOR_NORMAL);

    installGlSpies();
    calls().clear();
    glfw_spy::recording = true;
    app.setupGlState();
    glfw_spy::recording = false;
    glapi::glCullFace = realCullFace;
    glapi::glFrontFace = realFrontFace;
    glapi::glDisable = realDisable;
    glapi::glDrawElements = realDrawElements;

    const std::vector<std::string> expected = {
        "CullFace " + std::to_string(GL_BACK),       "FrontFace " + std::to_string(GL_CW),
        "Disable " + std::to_string(GL_MULTISAMPLE), "Disable " + std::to_string(GL_LINE_SMOOTH),
        "Disable " + std::to_string(GL_POLYGON_SMOOTH), "swapInterval 1",
    };
    EXPECT_EQ(calls(), expected);
    GLint value = 0;
    glapi::glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(value, GL_BACK);
    glapi::glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CW);
    for (GLenum cap : {GL_MULTISAMPLE, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH}) {
        EXPECT_EQ(glapi::glIsEnabled(cap), GL_FALSE) << cap;
    }
    EXPECT_EQ(glfwGetInputMode(app.window, GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
}

void openWithoutDisplay() {
    unsetenv("DISPLAY");
    LaunchOptions options{LaunchMode::FullScreen, 0};
    ScreensaverApp app(&options);
}

TEST(ScreensaverAppDeathTest, NoWindowShowsTheBoxTerminatesGlfwAndEndsWithZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without a display no window can open; the last words are the box, then GLFW shut down.
    EXPECT_EXIT(openWithoutDisplay(), testing::ExitedWithCode(0), "\nDebug: Failed to open window\nglfwTerminate\n$");
}

// ---- The main loop's own exits, reached through its inputs. ----

// Which check ends the run, and at which frame (1-based); 0 never.
struct LoopSchedule {
    int escapeAt = 0;
    int escapeState = GLFW_PRESS;
    int closeAt = 0;
    int hostDisabledAt = 0;
    int focusLostAt = 0;  // the first focus check that finds no window of the run focused
    int hiddenFrom = 0;   // from this visibility check on, nobody sees the window ...
    int hiddenUntil = 0;  // ... up to and including this one
};
LoopSchedule schedule;
int keyChecks = 0;
int closeChecks = 0;
int hostChecks = 0;
int focusChecks = 0;
int seenChecks = 0;
// A loop that misses an exit is stopped here by the other two, so a test of one dropped
// check fails instead of hanging.
int kFrameLimit = 8;

int fakeGetKey(GLFWwindow* /*window*/, int key) {
    note("key " + std::to_string(key));
    ++keyChecks;
    if (keyChecks >= kFrameLimit) {
        return GLFW_PRESS;
    }
    return keyChecks == schedule.escapeAt ? schedule.escapeState : GLFW_RELEASE;
}

int fakeWindowShouldClose(GLFWwindow* /*window*/) {
    note("close");
    ++closeChecks;
    return closeChecks == schedule.closeAt || closeChecks >= kFrameLimit ? 1 : 0;
}

// Every check of a pass is handed the time the pass read from the clock, its only reading.
int staleTimes = 0;
void expectPassTime(double now) {
    if (now != glfw_spy::lastTime) {
        ++staleTimes;
    }
}

bool fakeDrawingSeen(GLFWwindow* /*window*/, double now) {
    expectPassTime(now);
    ++seenChecks;
    return seenChecks < schedule.hiddenFrom || seenChecks > schedule.hiddenUntil;
}

int fakeWindowFocused(GLFWwindow* /*window*/) {
    note("focus");
    ++focusChecks;
    return schedule.focusLostAt == 0 || focusChecks < schedule.focusLostAt ? 1 : 0;
}

bool fakeIsHostWindowEnabled(platform::NativeWindow window, double now) {
    expectPassTime(now);
    note("host " + std::to_string(window));
    ++hostChecks;
    return hostChecks != schedule.hostDisabledAt && hostChecks < kFrameLimit;
}

// Hooks whose loop inputs all follow `schedule`; the window counts as seen unless the
// schedule hides it (windows of other tests on the same display may cover ours).
RunHooks scheduledInputs() {
    RunHooks hooks;
    // Every pass draws (the pacer's waits would be passes of their own), so a pass's calls
    // are those of one frame.
    hooks.pacing.waits = false;
    hooks.inputs.getKey = fakeGetKey;
    hooks.inputs.windowShouldClose = fakeWindowShouldClose;
    hooks.inputs.windowFocused = fakeWindowFocused;
    hooks.inputs.isHostWindowEnabled = fakeIsHostWindowEnabled;
    hooks.inputs.drawingSeen = fakeDrawingSeen;
    return hooks;
}

TEST(MainLoopOnX, EachExitEndsTheLoopAfterTheFrameInWhichItIsSeen) {
    struct Case {
        const char* name;
        LaunchMode mode;
        LoopSchedule schedule;
        int frames;        // loop rounds before the loop returns
        bool hostChecked;  // whether the host window is asked at all
    };
    const Case cases[] = {
        {"Escape down at the second check", LaunchMode::FullScreen, {2, GLFW_PRESS, 0, 0}, 2,
         false},
        {"Escape repeating at the first check", LaunchMode::Unspecified, {1, GLFW_REPEAT, 0, 0},
         1, false},
        {"close flag at the third frame", LaunchMode::FullScreen, {0, GLFW_PRESS, 3, 0}, 3,
         false},
        {"host disabled at the second frame", LaunchMode::Preview, {0, GLFW_PRESS, 0, 2}, 2, true},
        // A host owns its window's input: Escape is not even read.
        {"preview leaves Escape to the host", LaunchMode::Preview, {1, GLFW_PRESS, 0, 3}, 3,
         true},
        {"full screen never asks the host", LaunchMode::FullScreen, {0, GLFW_PRESS, 2, 1}, 2,
         false},
        // Rounds 2 and 3 unseen: no drawing, a wait instead of the poll, the same exit tests.
        {"a pause, then drawing again", LaunchMode::FullScreen, {0, GLFW_PRESS, 5, 0, 0, 2, 3},
         5, false},
        {"a paused preview still asks its host", LaunchMode::Preview,
         {0, GLFW_PRESS, 0, 3, 0, 2, 3}, 3, true},
    };
    LaunchOptions options{LaunchMode::FullScreen, 4321};
    ScreensaverApp app(&options);
    ASSERT_NE(app.window, nullptr);
    const RunHooks hooks = scheduledInputs();
    installGlSpies();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.mode = c.mode;
        schedule = c.schedule;
        screenMetrics.set(32, 18);  // small frames keep software GL quick
        keyChecks = closeChecks = hostChecks = focusChecks = seenChecks = staleTimes = 0;
        calls().clear();
        ScreensaverRun run(hooks, false);
        glfw_spy::recording = true;
        runMainLoop(run, app);
        glfw_spy::recording = false;

        // Per frame: one reading of the clock, draw, present, poll, then the exit tests in
        // their order. Escape (full screen only) and the close flag end the loop after the
        // frame's remaining checks; the focus (full screen only) or the host check (preview
        // only) last.
        std::vector<std::string> expected;
        for (int round = 1; round <= c.frames; ++round) {
            expected.push_back("time");
            if (round >= c.schedule.hiddenFrom && round <= c.schedule.hiddenUntil) {
                expected.push_back("wait 0.25");
            } else {
                for (const char* call : {"draw", "swap", "poll"}) {
                    expected.push_back(call);
                }
            }
            if (!c.hostChecked) {
                expected.push_back("key " + std::to_string(GLFW_KEY_ESCAPE));
            }
            expected.push_back("close");
            if (c.hostChecked) {
                expected.push_back("host 4321");
            } else {
                expected.push_back("focus");
            }
        }
        EXPECT_EQ(calls(), expected);
        EXPECT_EQ(staleTimes, 0) << "a check was handed another time than its pass's";
    }

    glapi::glCullFace = realCullFace;
    glapi::glFrontFace = realFrontFace;
    glapi::glDisable = realDisable;
    glapi::glDrawElements = realDrawElements;
}

TEST(MainLoopOnX, AFullScreenRunEndsOnceTheFocusHasBeenGoneForTheGracePeriod) {
    LaunchOptions options{LaunchMode::FullScreen, 4321};
    ScreensaverApp app(&options);
    ASSERT_NE(app.window, nullptr);
    const RunHooks hooks = scheduledInputs();
    screenMetrics.set(32, 18);
    kFrameLimit = 1000;

    for (LaunchMode mode : {LaunchMode::FullScreen, LaunchMode::Preview}) {
        options.mode = mode;
        schedule = LoopSchedule{};
        schedule.focusLostAt = 2;
        // A preview never asks the focus; its host ends it here instead.
        schedule.hostDisabledAt = mode == LaunchMode::Preview ? 40 : 0;
        keyChecks = closeChecks = hostChecks = focusChecks = seenChecks = 0;
        ScreensaverRun run(hooks, false);
        const double start = glfwGetTime();
        runMainLoop(run, app);
        const double elapsed = glfwGetTime() - start;
        if (mode == LaunchMode::FullScreen) {
            EXPECT_GE(elapsed, FocusWatch::kGraceSeconds);
            EXPECT_LT(keyChecks, kFrameLimit) << "ended by the frame limit, not the focus";
            EXPECT_GT(focusChecks, 2) << "ended at the first check without focus";
        } else {
            EXPECT_EQ(focusChecks, 0);
            EXPECT_EQ(hostChecks, 40);
        }
    }
    kFrameLimit = 8;
}

TEST(WindowsVersionNumber, DecodesMajorFromTheLowByteAndMinorFromTheNext) {
    struct Case {
        std::uint32_t getVersion;
        int number;
    };
    const Case cases[] = {
        {0x0A280105u, 51},  // 5.1, build bits in the high word
        {0x00000006u, 60},
        {0x1DB10106u, 61},
        {0x0000000Au, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::versionNumberFromGetVersion(c.getVersion), c.number) << c.getVersion;
    }
    EXPECT_GE(platform::windowsVersionNumber(), 60);  // the rule for current systems applies
}

}  // namespace
