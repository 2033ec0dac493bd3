// The Linux command line: the options X11 screensaver daemons pass (a host window to draw
// into, a full-screen run), --help and --version, around the screensaver switches that
// parseCommandLine reads. Built into the Linux program only.
#pragma once

#include <optional>
#include <string>

#include "app/launch_options.h"
#include "platform/platform.h"

enum class X11Action {
    Run,         // dispatch the launch
    Help,        // print x11Usage() on standard output, exit 0
    Version,     // print x11VersionLine() on standard output, exit 0
    UsageError,  // print `error` on standard error, exit 2
};

struct X11Launch {
    X11Action action = X11Action::Run;
    // Run: what to hand the shared main. A launch from a window id or -root is never guarded
    // (a daemon starts one program per monitor and stops each itself); otherwise the
    // arguments that are not X11 options, joined by spaces, went through the text parse as on
    // Windows and are guarded as their mode says. -fps/--fps sets reportFps.
    Launch launch;
    std::string error;  // UsageError: one line without the trailing newline
};

// `args` are the arguments after the program name; `hostFromEnvironment` is the value
// of XSCREENSAVER_WINDOW (null when unset). Pure function of its inputs.
//
// Options: -h/--help and --version (anywhere; help wins); -window-id ID, --window-id ID
// or --window-id=ID; -root/--root; -fps/--fps. A window id is decimal or 0x-prefixed hex, nonzero and
// at most 32 bits. Every other argument is kept for the text parse.
//
// Which launch follows, first rule that applies:
//   1. a window id option: a host run (Preview) into that window, unguarded;
//   2. a recognised screensaver switch in the remaining text: the text parse, as on Windows;
//   3. a non-empty XSCREENSAVER_WINDOW: a host run into that window, unguarded;
//   4. -root: a full-screen run (FullScreen);
//   5. otherwise the text parse.
// A malformed or missing window id (option, or the variable where rule 3 uses it) is a
// usage error.
X11Launch parseX11CommandLine(int argc, const char* const* args, const char* hostFromEnvironment);

// Reads an X11 window id: decimal digits, or "0x"/"0X" and hex digits; nothing else,
// nonzero, at most 0xFFFFFFFF. False (and `id` untouched) otherwise.
bool parseX11WindowId(const char* text, platform::NativeWindow* id);

// The Linux entry point's part: parses main's arguments (the program's name first) with
// XSCREENSAVER_WINDOW from the environment. A launch to run is returned; for help, the
// version or a usage error the text is printed (standard output, or standard error for the
// error) and nothing is returned, with the exit code in `exitCode` (0, or 2 for the error).
std::optional<Launch> launchFromArguments(int argc, char** argv, int* exitCode);

// What a launch of `mode` draws into, for the choice of the display server's build: a
// full-screen run (FullScreen, Unspecified), a host's window (Preview) or nothing (Configure).
platform::LaunchSurface launchSurface(LaunchMode mode);

// The --help text (ends with a newline) and the --version line (with its newline).
const char* x11Usage();
std::string x11VersionLine();
