// The one seam between Velmorant and the operating system.
//
// Files are grouped by backend and, inside each, by concern; a concern has the same file
// name on every side (preview_window.cpp, about_window.cpp, display_state.cpp…):
// - platform/ itself: what every platform shares: end.cpp (every way the process ends), the
//   message texts (message_texts.h), the About window's description (about_description.h)
//   and glfw_adopt.h, the adoption call a preview run makes.
// - win32/: Windows, every call below.
// - posix/: what any Unix backend shares: the process (single-instance guard, end signals,
//   the OS version, starting the program's other build), resources, time, the message box as
//   a line on standard error and the About window as lines on standard output. It asks the
//   display backend beside it for one call (posix/display_backend.h).
// - x11/: the X11 display backend: the preview window and its watch with the window
//   adoption, X errors, a lost display connection, the display's state, GL entry points, and
//   the choice of the Wayland build inside a Wayland session.
// - wayland/: the Wayland display backend (GLFW's Wayland backend with our patch: a
//   full-screen window is a layer surface on the overlay layer of its output): the display's
//   state from the surfaces' frame callbacks, GL entry points, no preview, and the choice of
//   the X11 build where this one cannot run.
// Linux builds posix/ + x11/ (the program `velmorant`) and, with VELMORANT_WAYLAND, posix/ +
// wayland/ (`velmorant-wayland`, a second build of the same sources); Windows builds win32/.
// Nothing outside platform/ and the build files may test for the platform.
//
// A Unix backend is platform/<name>/ + platform/posix/. It provides, as x11/ and wayland/ do:
// - posix::endRunOnLostDisplay (posix/display_backend.h);
// - hostWindowClientSize, isHostWindowEnabled, openPreviewWindow, fitPreviewWindow and
//   glfwAdoptNativeWindow (glfw_adopt.h): the preview;
// - watchDisplay, displayShowsDrawing: the display's state;
// - resolveGLProcs, chooseDisplayServer.
// The rest of this header comes from posix/ and end.cpp as they are. app/ makes its windows,
// contexts and input through GLFW 3.3's API (the calls it makes are those of app/*.cpp), so a
// backend on another window library would provide that API's subset.
//
// Time: every call that takes `now` is handed the main loop's one reading of its clock for
// the pass (seconds, GLFW's timer); the backends read no clock of their own for it.
//
// Promises, on every platform:
// - showMessageBox: tells the user `text` under `caption` and returns once the
//   user has seen it (Win32: an owner-less MessageBoxA; Linux: one line
//   "<caption>: <text>" on standard error).
// - The ends (end.cpp), each with exit code 0 and none returning:
//   fail: a fatal set-up failure. Shows `text` under `caption` as showMessageBox
//   does (information icon), runs the shutdown last given to setFailureShutdown
//   (none until then), then ends through the C runtime's exit (exit handlers run).
//   failKeepingLibrary: a shader that does not build. Shows `log`, then `text`, both
//   under "Debug", calls `release(object)`, then ends through exit without the shutdown.
//   endByUser: a key or a button ends the run; exit, exit handlers run.
//   endNow: ends at once without exit handlers (_Exit); safe in a signal handler.
// - installRunExitHandlers: from then on, the ways the system ends a program
//   end this process with code 0 (Linux: SIGTERM, SIGINT, SIGHUP and a lost display
//   connection end it at once through endNow; Win32: nothing to install).
// - acquireSingleInstance: true when this process may run; false when the
//   guard is already held by a live process of the same user, this process
//   included (a second ask answers false). The guard is held until the process
//   ends, however it ends. A guard that cannot be created for any other reason
//   never blocks the launch. Win32: the named event "K_OPENGL_SCREENSAVER" in
//   the user's session (ERROR_ALREADY_EXISTS means held). Linux: a unix socket
//   bound to the abstract name "K_OPENGL_SCREENSAVER.<uid>", the same for every
//   launch of the user whatever its environment; no file is involved. Abstract
//   names have no owner, so the holder listens on it (accepting and closing every
//   connection) and a launch that finds the name taken connects and reads the
//   holder's credentials: only a holder of the same user counts (one that has not
//   started to listen yet is waited for briefly); a name held by another user's
//   process is ignored and the launch runs unguarded.
// - findResource: the bytes of resource (typeName, id) carried inside this
//   executable; {nullptr, 0} when there is none. The bytes live as long as
//   the process and must not be written.
// - windowsVersionNumber: major * 10 + minor of the OS version (51, 60, 61…);
//   Linux reports a value of a current system (at least 60).
// - hostWindowClientSize / isHostWindowEnabled: the preview host's window,
//   named by the number on the command line.
// - openPreviewWindow / fitPreviewWindow: the window a preview run adopts and
//   draws into, kept at the host's client size (Win32: a child window of our
//   own covering the host's client area; Linux: the host's id as given).
// - resolveGLProcs: looks up OpenGL entry points by name for the current
//   context; a name that is not found gets nullptr.
// - runAboutWindow: shows the About window and returns when it is closed.
// - chooseDisplayServer (Linux): called by the Linux entry point before anything else, with
//   what the launch will draw into and main's argv. Where the other build of the program
//   serves this session better, it replaces the process with that build (same arguments,
//   found beside this executable) and does not return; otherwise it returns and this build
//   runs. X11 build: a full-screen run with WAYLAND_DISPLAY set starts velmorant-wayland
//   (where there is none, the run stays on X11). Wayland build: a full-screen run stays when
//   the compositor offers layer-shell; that and a run into a host's window otherwise start
//   velmorant on X11 (XWayland) with WAYLAND_DISPLAY removed where DISPLAY is set, else the
//   Wayland build tells so on standard error and ends with 0.
// - waitSeconds: blocks the calling thread for about `seconds` (returns at
//   once for 0, less or NaN), as closely as the system's timer allows
//   (Win32: a high-resolution waitable timer where there is one, else Sleep).
// - watchDisplay / displayShowsDrawing: whether the display shows what a run draws, so that a
//   run draws nothing nobody can see. A run never keeps the display from blanking or powering
//   off: the window library's full-screen windows would switch the system's blanking off while
//   they exist, and each backend keeps them from doing so (Win32: a patch of ours to the window
//   library; X11: display_state.cpp). watchDisplay starts watching the display for `window`
//   (each GLFW window of the run; asking again for a window already watched starts afresh).
//   displayShowsDrawing is false for `window` while the display is off (Win32: the session's
//   display state from power-setting notifications is 0, or the console's until the session's
//   has been told; dimmed still shows), the X server's own screen saver is active or DPMS has
//   the display in standby, suspend or off, `window` itself is fully obscured (X11), or
//   `window` is a child whose top-level ancestor is minimised (Win32: a preview's settings
//   dialog). It is cheap to ask every frame: the server is asked at most every
//   kDisplayPollSeconds, events are read as they come. Whether the window is mapped, visible
//   or minimised is the window library's to tell.
// - monitorsAddedJoinRun: see its declaration; a constant of each backend.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/about_description.h"

struct GLFWwindow;

namespace platform {

// The host's preview window as given on the command line (HWND on Win32,
// an X11 window id on Linux); 0 is no window.
using NativeWindow = std::intptr_t;

enum class MessageIcon { Information, Warning };

void showMessageBox(const char* text, const char* caption, MessageIcon icon);

// The ends of the process (platform/end.cpp), each with exit code 0.
// The program registers the one step to run before a failure ends the process.
void setFailureShutdown(void (*shutdown)());
[[noreturn]] void fail(const char* text, const char* caption);
[[noreturn]] void failKeepingLibrary(const char* log, const char* text,
                                     void (*release)(unsigned object), unsigned object);
[[noreturn]] void endByUser();
[[noreturn]] void endNow();

void installRunExitHandlers();

bool acquireSingleInstance();

struct ResourceBytes {
    const unsigned char* data;
    std::size_t size;
};
ResourceBytes findResource(const char* typeName, unsigned short id);

int windowsVersionNumber();

// GetVersion's result as major * 10 + minor: the low byte of the low word is
// the major version, the high byte of the low word the minor.
constexpr int versionNumberFromGetVersion(std::uint32_t getVersionResult) {
    return static_cast<int>(getVersionResult & 0xFFu) * 10 +
           static_cast<int>((getVersionResult >> 8) & 0xFFu);
}

// Client size of the host window; false (sizes untouched) when it cannot be read.
bool hostWindowClientSize(NativeWindow window, int* width, int* height);

// False when the host window is disabled or no longer exists.
bool isHostWindowEnabled(NativeWindow window, double now);

// The window to adopt for drawing inside `host`, at 0, 0 with the host's
// client size; 0 when `host` names no window or the window cannot be made.
NativeWindow openPreviewWindow(NativeWindow host);

// Resizes `preview` to the host's client size when the two differ; the new
// size then reaches the drawing through the window-size callback.
void fitPreviewWindow(NativeWindow preview, NativeWindow host, double now);

using GLProc = void (*)();
void resolveGLProcs(const char* const* names, GLProc* procs, std::size_t count);

// `moduleInstance` and `showCode` are WinMain's arguments (ignored on Linux).
void runAboutWindow(void* moduleInstance, int showCode, const AboutWindowDescription& about);

void waitSeconds(double seconds);

enum class LaunchSurface { FullScreen, HostWindow, NoWindow };
void chooseDisplayServer(LaunchSurface surface, char** argv);

// How often, at most, display states that come without events are asked; and so the
// longest a paused run waits before looking again.
constexpr double kDisplayPollSeconds = 0.25;

void watchDisplay(GLFWwindow* window);
bool displayShowsDrawing(GLFWwindow* window, double now);

// Whether a monitor connected during a full-screen run gets a window of that run (Wayland: an
// output that appears, or comes back, is covered at once) or only from the next run on (X11,
// Win32).
bool monitorsAddedJoinRun();

}  // namespace platform
