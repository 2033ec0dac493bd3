// The Linux command line: daemon options, --help/--version, and what is left for the
// screensaver switches.
#include "app/x11_command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct X11Case {
    std::vector<const char*> args;
    const char* environment;  // XSCREENSAVER_WINDOW, null when unset
    X11Action action;
    // The launch comes from an X11 option or the environment (never guarded); otherwise
    // from the text parse of `commandLine`, guarded as its mode says.
    bool byOption;
    LaunchMode mode;                    // when byOption
    platform::NativeWindow hostWindow;  // when byOption
    const char* commandLine;            // when Run and not byOption
    const char* error;                  // a part of the UsageError text
    bool fps = false;                   // when Run
};

std::ostream& operator<<(std::ostream& out, const X11Case& c) {
    out << '[';
    for (const char* arg : c.args) {
        out << ' ' << arg;
    }
    return out << " ] XSCREENSAVER_WINDOW=" << (c.environment ? c.environment : "(unset)");
}

constexpr auto Run = X11Action::Run;
constexpr auto Help = X11Action::Help;
constexpr auto Version = X11Action::Version;
constexpr auto Bad = X11Action::UsageError;
constexpr auto P = LaunchMode::Preview;
constexpr auto S = LaunchMode::FullScreen;
constexpr auto U = LaunchMode::Unspecified;

const X11Case kCases[] = {
    // Nothing of ours: the text parse gets the arguments joined by spaces.
    {{}, nullptr, Run, false, U, 0, "", ""},
    {{"/p", "1234"}, nullptr, Run, false, U, 0, "/p 1234", ""},
    {{"/s", "-x", "--unknown"}, nullptr, Run, false, U, 0, "/s -x --unknown", ""},
    // Help and version, anywhere, before any other rule; help wins.
    {{"--help"}, nullptr, Help, false, U, 0, "", ""},
    {{"/s", "-h"}, nullptr, Help, false, U, 0, "", ""},
    {{"-window-id", "junk", "--help"}, nullptr, Help, false, U, 0, "", ""},
    {{"--version", "--help"}, nullptr, Help, false, U, 0, "", ""},
    {{"--version"}, "junk", Version, false, U, 0, "", ""},
    {{"-help"}, nullptr, Run, false, U, 0, "-help", ""},
    // A host window by option: decimal or hex, both spellings, a preview run unguarded;
    // it wins over switches and the environment, and the last one given counts.
    {{"-window-id", "4660"}, nullptr, Run, true, P, 4660, "", ""},
    {{"--window-id", "0x1234"}, nullptr, Run, true, P, 0x1234, "", ""},
    {{"--window-id=0XaBc"}, nullptr, Run, true, P, 0xabc, "", ""},
    {{"-window-id", "0xFFFFFFFF"}, nullptr, Run, true, P, 0xFFFFFFFF, "", ""},
    {{"/c", "-window-id", "7", "/s"}, "0x99", Run, true, P, 7, "", ""},
    // -fps/--fps anywhere: the frame report, whatever the launch; it is no switch text.
    {{"-fps"}, nullptr, Run, false, U, 0, "", "", true},
    {{"/s", "--fps"}, nullptr, Run, false, U, 0, "/s", "", true},
    {{"-root", "-fps"}, nullptr, Run, true, S, 0, "", "", true},
    {{"--fps", "-window-id", "9"}, nullptr, Run, true, P, 9, "", "", true},
    {{"---fps", "-FPS"}, nullptr, Run, false, U, 0, "---fps -FPS", ""},
    {{"-window-id", "7", "--window-id", "8", "-root"}, nullptr, Run, true, P, 8, "", ""},
    // Malformed ids are usage errors, never a run somewhere else.
    {{"-window-id"}, nullptr, Bad, false, U, 0, "", "-window-id needs a window id"},
    {{"/s", "--window-id"}, nullptr, Bad, false, U, 0, "", "--window-id needs"},
    {{"-window-id", ""}, nullptr, Bad, false, U, 0, "", "not a window id: ''"},
    {{"-window-id", "0"}, nullptr, Bad, false, U, 0, "", "not a window id: '0'"},
    {{"-window-id", "0x"}, nullptr, Bad, false, U, 0, "", "'0x'"},
    {{"-window-id", "12ab"}, nullptr, Bad, false, U, 0, "", "'12ab'"},
    {{"-window-id", "-5"}, nullptr, Bad, false, U, 0, "", "'-5'"},
    {{"-window-id", " 5"}, nullptr, Bad, false, U, 0, "", "' 5'"},
    {{"-window-id", "0x100000000"}, nullptr, Bad, false, U, 0, "", "'0x100000000'"},
    {{"-window-id", "4294967296"}, nullptr, Bad, false, U, 0, "", "'4294967296'"},
    {{"-window-id", "99999999999999999999999"}, nullptr, Bad, false, U, 0, "", "not a window"},
    {{"--window-id=0xg"}, nullptr, Bad, false, U, 0, "", "'0xg'"},
    // The environment: a host run unless a switch was given; empty is unset.
    {{}, "0x2a", Run, true, P, 42, "", ""},
    {{"--root"}, "42", Run, true, P, 42, "", ""},
    {{"-root", "-foo"}, "0x2a", Run, true, P, 42, "", ""},
    {{"/s"}, "0x2a", Run, false, U, 0, "/s", ""},
    {{"/c"}, "junk", Run, false, U, 0, "/c", ""},
    {{}, "", Run, false, U, 0, "", ""},
    {{}, "0x", Bad, false, U, 0, "", "XSCREENSAVER_WINDOW is not a window id: '0x'"},
    {{"-root"}, "0", Bad, false, U, 0, "", "XSCREENSAVER_WINDOW"},
    // -root alone: full screen like /s (unguarded); beside a switch the switch counts.
    {{"-root"}, nullptr, Run, true, S, 0, "", ""},
    {{"--root", "/p", "5"}, nullptr, Run, false, U, 0, "/p 5", ""},
    {{"/x", "-root"}, nullptr, Run, true, S, 0, "", ""},
};

class X11CommandLine : public ::testing::TestWithParam<X11Case> {};

TEST_P(X11CommandLine, Parses) {
    const X11Case& c = GetParam();
    const X11Launch launch =
        parseX11CommandLine(static_cast<int>(c.args.size()), c.args.data(), c.environment);
    EXPECT_EQ(launch.action, c.action);
    if (c.action == X11Action::UsageError) {
        EXPECT_NE(launch.error.find(c.error), std::string::npos) << launch.error;
        return;
    }
    if (c.action != X11Action::Run) {
        return;
    }
    EXPECT_EQ(launch.launch.reportFps, c.fps);
    if (c.byOption) {
        EXPECT_FALSE(launch.launch.guarded);
        EXPECT_EQ(launch.launch.options.mode, c.mode);
        EXPECT_EQ(launch.launch.options.hostWindow, c.hostWindow);
    } else {
        const LaunchOptions parsed = parseCommandLine(c.commandLine);
        EXPECT_EQ(launch.launch.guarded, isGuardedMode(parsed.mode));
        EXPECT_EQ(launch.launch.options.mode, parsed.mode);
        EXPECT_EQ(launch.launch.options.hostWindow, parsed.hostWindow);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, X11CommandLine, ::testing::ValuesIn(kCases));

// Which build a command line is for: full-screen runs follow the session (Wayland or X11),
// runs in a host's window are X11's, the About text needs no display.
TEST(X11CommandLine, LaunchSurfaceOfWhatDaemonsAndUsersPass) {
    using platform::LaunchSurface;
    struct SurfaceCase {
        std::vector<const char*> args;
        const char* environment;
        LaunchSurface surface;
    };
    const std::vector<SurfaceCase> cases = {
        {{}, nullptr, LaunchSurface::FullScreen},
        {{"/s"}, nullptr, LaunchSurface::FullScreen},
        {{"-root"}, nullptr, LaunchSurface::FullScreen},
        {{"--fps"}, nullptr, LaunchSurface::FullScreen},
        {{"/p", "77"}, nullptr, LaunchSurface::HostWindow},
        {{"-window-id", "0x4a"}, nullptr, LaunchSurface::HostWindow},
        {{"-root"}, "0x4a", LaunchSurface::HostWindow},
        {{"/c"}, nullptr, LaunchSurface::NoWindow},
    };
    for (const SurfaceCase& c : cases) {
        const X11Launch launch =
            parseX11CommandLine(static_cast<int>(c.args.size()), c.args.data(), c.environment);
        ASSERT_EQ(launch.action, X11Action::Run);
        EXPECT_EQ(launchSurface(launch.launch.options.mode), c.surface)
            << (c.args.empty() ? "(none)" : c.args[0]);
    }
}

TEST(X11CommandLine, UsageNamesEveryOptionAndVersionLine) {
    const std::string usage = x11Usage();
    for (const char* word : {"/s", "/p", "/c", "-window-id", "--window-id", "-root", "--root",
                             "-fps", "--fps", "--help", "--version", "XSCREENSAVER_WINDOW"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
    EXPECT_EQ(usage.back(), '\n');
    EXPECT_EQ(x11VersionLine().rfind("velmorant ", 0), 0u);
    EXPECT_NE(x11VersionLine(), "velmorant unknown\n");
}

}  // namespace
