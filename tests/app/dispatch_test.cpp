// Launch dispatch with fakes for the guard, the About window and the screensaver run.
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Records what each fake was handed; guardResult is the answer fakeGuard gives, set by each case
// before dispatching.
struct Seen {
    bool guardResult = true;
    int guardCalls = 0;
    int aboutCalls = 0;
    void* aboutInstance = nullptr;
    int aboutShowCode = 0;
    int screensaverCalls = 0;
    LaunchOptions* screensaverOptions = nullptr;
    // A copy of the options taken at the moment the run starts, so the test sees the mode and host
    // the run was given even if the shared object changes afterwards.
    LaunchOptions optionsAtRun{LaunchMode::Unspecified, 0};
};
// A global, because the handoffs are plain function pointers and cannot carry their own state.
Seen seen;

bool fakeGuard() {
    ++seen.guardCalls;
    return seen.guardResult;
}
void fakeAbout(void* moduleInstance, int showCode) {
    ++seen.aboutCalls;
    seen.aboutInstance = moduleInstance;
    seen.aboutShowCode = showCode;
}
void fakeScreensaver(LaunchOptions* options) {
    ++seen.screensaverCalls;
    seen.screensaverOptions = options;
    seen.optionsAtRun = *options;
}

const LaunchHandoffs kFakes{fakeGuard, fakeAbout, fakeScreensaver};

// guardResult is what the guard answers; guardCalled, aboutRuns and screensaverRuns are the
// expected calls; mode and hostWindow are the expected parse of commandLine.
struct DispatchCase {
    const char* commandLine;
    bool guardResult;
    bool guardCalled;
    bool aboutRuns;
    bool screensaverRuns;
    LaunchMode mode;
    platform::NativeWindow hostWindow;
};

// Lets gtest name a failing parameter by its command line and guard answer instead of dumping raw
// bytes.
std::ostream& operator<<(std::ostream& out, const DispatchCase& c) {
    return out << '"' << c.commandLine << "\" guard " << (c.guardResult ? "free" : "held");
}

class DispatchLaunch : public ::testing::TestWithParam<DispatchCase> {
  protected:
    // Each parameter starts from zero counts and no recorded pointers.
    void SetUp() override { seen = Seen{}; }
};

TEST_P(DispatchLaunch, GuardsAndHandsOver) {
    const DispatchCase& c = GetParam();
    seen.guardResult = c.guardResult;
    // Only the address of moduleInstance matters: the About fake must receive that same pointer,
    // along with show code 5, unchanged.
    int moduleInstance = 0;

    EXPECT_EQ(dispatchLaunch(launchFromCommandLine(c.commandLine, &moduleInstance, 5), kFakes), 0);

    EXPECT_EQ(seen.guardCalls, c.guardCalled ? 1 : 0);
    EXPECT_EQ(seen.aboutCalls, c.aboutRuns ? 1 : 0);
    EXPECT_EQ(seen.screensaverCalls, c.screensaverRuns ? 1 : 0);
    if (c.aboutRuns) {
        EXPECT_EQ(seen.aboutInstance, &moduleInstance);
        EXPECT_EQ(seen.aboutShowCode, 5);
    }
    if (c.screensaverRuns) {
        // The run receives the process-wide options object itself, not a separate copy.
        EXPECT_EQ(seen.screensaverOptions, launchOptions());
        EXPECT_EQ(seen.optionsAtRun.mode, c.mode);
        EXPECT_EQ(seen.optionsAtRun.hostWindow, c.hostWindow);
    }
    // The process-wide options hold the parse on every path, also when the guard refused.
    ASSERT_NE(launchOptions(), nullptr);
    EXPECT_EQ(launchOptions()->mode, c.mode);
    EXPECT_EQ(launchOptions()->hostWindow, c.hostWindow);
}

using M = LaunchMode;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Modes, DispatchLaunch,
    ::testing::Values(
        //           text        guard free   guard?  about   run     mode             host
        DispatchCase{"",         true,        true,   false,  true,   M::Unspecified,  0},
        DispatchCase{"",         false,       true,   false,  false,  M::Unspecified,  0},
        DispatchCase{"/p 1234",  true,        true,   false,  true,   M::Preview,      1234},
        DispatchCase{"/p 1234",  false,       true,   false,  false,  M::Preview,      1234},
        DispatchCase{"/S",       false,       true,   false,  false,  M::Unspecified,  0},
        DispatchCase{"/s",       false,       false,  false,  true,   M::FullScreen,   0},
        DispatchCase{"/c /s",    false,       false,  false,  true,   M::FullScreen,   0},
        DispatchCase{"/c:5678",  false,       false,  true,   false,  M::Configure,    5678},
        DispatchCase{"/p 1 /c",  true,        false,  true,   false,  M::Configure,    0}));
// clang-format on

// A launch parsed elsewhere (the Linux options) says itself whether it is guarded: a daemon's
// preview window and -root are not, whatever their mode.
TEST(DispatchLaunch, TheLaunchDecidesTheGuard) {
    // guarded is whether this launch consults the guard at all; for example, a guarded FullScreen
    // launch whose guard answers false expects one guard call and no run, while an unguarded
    // Preview launch runs without asking.
    struct Case {
        LaunchMode mode;
        bool guarded;
        bool guardResult;
        int guardCalls;
        int runs;
    };
    const Case cases[] = {
        {LaunchMode::Preview, false, false, 0, 1},
        {LaunchMode::FullScreen, false, false, 0, 1},
        {LaunchMode::FullScreen, true, false, 1, 0},
        {LaunchMode::Unspecified, true, true, 1, 1},
    };
    for (const Case& c : cases) {
        seen = Seen{};
        seen.guardResult = c.guardResult;
        Launch launch;
        // Host 99 is arbitrary; only the guard and run counts are checked here.
        launch.options = LaunchOptions{c.mode, 99};
        launch.guarded = c.guarded;
        EXPECT_EQ(dispatchLaunch(launch, kFakes), 0);
        EXPECT_EQ(seen.guardCalls, c.guardCalls) << static_cast<int>(c.mode) << c.guarded;
        EXPECT_EQ(seen.screensaverCalls, c.runs) << static_cast<int>(c.mode) << c.guarded;
    }
}

TEST(DispatchLaunchOptions, OneObjectForTheProcess) {
    // With no handoffs to call, this test looks only at the options object that dispatch fills in.
    const LaunchHandoffs none{nullptr, nullptr, nullptr};
    EXPECT_EQ(dispatchLaunch(launchFromCommandLine("/p 7", nullptr, 0), none), 0);
    LaunchOptions* first = launchOptions();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->hostWindow, 7);

    EXPECT_EQ(dispatchLaunch(launchFromCommandLine("/c", nullptr, 0), none), 0);
    // The second dispatch writes into the same object rather than making a new one, so the pointer
    // kept from the first launch now reads Configure.
    EXPECT_EQ(launchOptions(), first);
    EXPECT_EQ(first->mode, LaunchMode::Configure);
}

}  // namespace
