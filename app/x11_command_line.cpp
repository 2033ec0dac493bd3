// The Linux command line around the screensaver switches.
#include "app/x11_command_line.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef VELMORANT_VERSION
#define VELMORANT_VERSION "unknown"
#endif

namespace {

// The largest id parseX11WindowId accepts, since ids are limited to 32 bits.
constexpr std::uint64_t kMaxWindowId = 0xFFFFFFFFu;

// Gives the value of one hex digit in either case, or -1. Callers reject digits at or above their
// base, so 'a' fails in a decimal id.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// True when arg equals a, or equals b where b is given. A null b lets a single spelling stand
// alone, as for --version.
bool isOneOf(const char* arg, const char* a, const char* b) {
    return std::strcmp(arg, a) == 0 || (b != nullptr && std::strcmp(arg, b) == 0);
}

}  // namespace

bool parseX11WindowId(const char* text, platform::NativeWindow* id) {
    if (text == nullptr) {
        return false;
    }
    unsigned base = 10;
    // A "0x" or "0X" prefix switches to hex and is skipped. A lone "0" stays decimal and is
    // refused later as zero.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    // A bare prefix such as "0x", or an empty string, has no digits and is refused.
    if (*text == '\0') {
        return false;
    }
    std::uint64_t value = 0;
    for (; *text != '\0'; ++text) {
        const int digit = hexDigit(*text);
        if (digit < 0 || static_cast<unsigned>(digit) >= base) {
            return false;
        }
        // Example: "0x1F" reads 1, then 1*16+15 = 31. "4294967296" passes the limit on its last
        // digit and is refused.
        value = value * base + static_cast<unsigned>(digit);
        if (value > kMaxWindowId) {
            return false;  // checked per digit, so the product never overflows
        }
    }
    // Zero is refused, so any stored id is nonzero. On every refusal `id` keeps its old value.
    if (value == 0) {
        return false;
    }
    *id = static_cast<platform::NativeWindow>(value);
    return true;
}

X11Launch parseX11CommandLine(int argc, const char* const* args, const char* hostFromEnvironment) {
    X11Launch launch;
    // Help and version each get their own pass, so help wins wherever it stands. Either one ends
    // parsing before any window id is checked.
    for (int i = 0; i < argc; ++i) {
        if (isOneOf(args[i], "-h", "--help")) {
            launch.action = X11Action::Help;
            return launch;
        }
    }
    for (int i = 0; i < argc; ++i) {
        if (isOneOf(args[i], "--version", nullptr)) {
            launch.action = X11Action::Version;
            return launch;
        }
    }

    bool hostGiven = false;
    bool root = false;
    platform::NativeWindow host = 0;
    std::string switchText;  // the arguments that are not X11 options
    for (int i = 0; i < argc; ++i) {
        const char* arg = args[i];
        const char* value = nullptr;
        // The spaced form takes the next argument as its value. With no argument left, it is a
        // usage error.
        if (isOneOf(arg, "-window-id", "--window-id")) {
            if (i + 1 >= argc) {
                launch.action = X11Action::UsageError;
                launch.error = std::string(arg) + " needs a window id";
                return launch;
            }
            value = args[++i];
        } else if (std::strncmp(arg, "--window-id=", 12) == 0) {
            value = arg + 12;
        } else if (isOneOf(arg, "-root", "--root")) {
            root = true;
            continue;
        } else if (isOneOf(arg, "-fps", "--fps")) {
            launch.launch.reportFps = true;
            continue;
        } else {
            if (!switchText.empty()) {
                switchText += ' ';
            }
            switchText += arg;
            continue;
        }
        // Both id forms end here. A bad id stops parsing at once, with the offending text quoted
        // in the error.
        if (!parseX11WindowId(value, &host)) {
            launch.action = X11Action::UsageError;
            launch.error = "not a window id: '" + std::string(value) + "'";
            return launch;
        }
        hostGiven = true;  // the last one given wins
    }

    // The text is parsed before the rules below so that rule 2 can see whether it held a switch.
    // When a window id was given, the result goes unused.
    const LaunchOptions parsed = parseCommandLine(switchText.c_str());
    if (hostGiven) {
        // Rule 1. Unlike rules 2 and 5, guarded is not set here. The reportFps flag set in the
        // loop is kept on this return and every later one.
        launch.launch.options = LaunchOptions{LaunchMode::Preview, host};
        return launch;
    }
    if (parsed.mode != LaunchMode::Unspecified) {
        // An explicit screensaver switch: as on Windows.
        launch.launch.options = parsed;
        launch.launch.guarded = isGuardedMode(parsed.mode);
        return launch;
    }
    // Rule 3. An unset or empty variable is passed over, so an empty value counts as no host.
    if (hostFromEnvironment != nullptr && hostFromEnvironment[0] != '\0') {
        if (!parseX11WindowId(hostFromEnvironment, &host)) {
            launch.action = X11Action::UsageError;
            launch.error =
                "XSCREENSAVER_WINDOW is not a window id: '" + std::string(hostFromEnvironment) + "'";
            return launch;
        }
        launch.launch.options = LaunchOptions{LaunchMode::Preview, host};
        return launch;
    }
    if (root) {
        // Rule 4. Full screen with host 0 and guarded not set. Without -root, rule 5's plain text
        // parse applies instead.
        launch.launch.options = LaunchOptions{LaunchMode::FullScreen, 0};
        return launch;
    }
    // Rule 5. The mode here is Unspecified, since rule 2 took every other mode, and isGuardedMode
    // decides whether the run is held back.
    launch.launch.options = parsed;
    launch.launch.guarded = isGuardedMode(parsed.mode);
    return launch;
}

std::optional<Launch> launchFromArguments(int argc, char** argv, int* exitCode) {
    // The arguments after the program's name.
    const int count = argc > 0 ? argc - 1 : 0;
    const X11Launch parsed = parseX11CommandLine(count, count > 0 ? argv + 1 : nullptr,
                                                 std::getenv("XSCREENSAVER_WINDOW"));
    *exitCode = 0;
    switch (parsed.action) {
        case X11Action::Help:
            std::fputs(x11Usage(), stdout);
            return std::nullopt;
        case X11Action::Version:
            std::fputs(x11VersionLine().c_str(), stdout);
            return std::nullopt;
        case X11Action::UsageError:
            std::fprintf(stderr, "velmorant: %s\nTry 'velmorant --help'.\n", parsed.error.c_str());
            *exitCode = 2;
            return std::nullopt;
        case X11Action::Run:
            break;
    }
    return parsed.launch;
}

const char* x11Usage() {
    return "Usage: velmorant [SWITCH] [OPTION]...\n"
           "An endless, low flight over a procedural ocean.\n"
           "\n"
           "Screensaver switches:\n"
           "  (none)             full screen; refuses to start while another such run is alive\n"
           "  /s                 full screen, never held back by another run\n"
           "  /p WINDOW          draw inside the X11 window WINDOW (decimal); refuses to start\n"
           "                     while another such run is alive\n"
           "  /c                 print the About text (there are no settings)\n"
           "\n"
           "X11 screensaver options:\n"
           "  -window-id ID, --window-id ID\n"
           "                     draw inside the X11 window ID (decimal or 0x hex); never held\n"
           "                     back by another run; wins over every switch\n"
           "  -root, --root      full screen like /s, unless a window is given by -window-id\n"
           "                     or XSCREENSAVER_WINDOW\n"
           "  -fps, --fps        once a second, print the frame rate, the render scale and the\n"
           "                     GPU time per frame on standard error\n"
           "  -h, --help         print this help and exit\n"
           "  --version          print the version and exit\n"
           "\n"
           "Environment:\n"
           "  XSCREENSAVER_WINDOW  the window to draw inside (decimal or 0x hex), set by X11\n"
           "                       screensaver daemons; used unless a switch or -window-id is\n"
           "                       given\n"
           "\n"
           "A run ends on a key or mouse button, when its window is closed or destroyed, on\n"
           "SIGTERM, or when the X connection is lost. The exit status is 0, or 2 for a\n"
           "malformed window id.\n";
}

platform::LaunchSurface launchSurface(LaunchMode mode) {
    switch (mode) {
        case LaunchMode::Preview:
            return platform::LaunchSurface::HostWindow;
        case LaunchMode::Configure:
            return platform::LaunchSurface::NoWindow;
        case LaunchMode::FullScreen:
        // Unspecified falls through to the FullScreen result, matching the usage line for no
        // switch.
        case LaunchMode::Unspecified:
            break;
    }
    return platform::LaunchSurface::FullScreen;
}

std::string x11VersionLine() {
    return std::string("velmorant ") + VELMORANT_VERSION + "\n";
}
