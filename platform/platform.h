// The one seam between Velmorant and the operating system.
//
// Files are grouped by backend and, inside each, by concern; a concern has the same file
// name on every side (preview_window.cpp, about_window.cpp, acquire_single_instance.cpp…):
// - platform/ itself: what every platform shares (exitProcess), the message texts
//   (message_texts.h) and glfw_adopt.h, the adoption call a preview run makes.
// - win32/: Windows, every call below.
// - posix/: what any Unix backend shares: the process (single-instance guard, end signals,
//   the OS version), resources, time, and the message box as a line on standard error.
//   It asks the display backend beside it for one call (posix/display_backend.h).
// - x11/: the X11 display backend: the preview window and its watch with the window
//   adoption, X errors, a lost display connection, the display's state, the About lines, GL
//   entry points.
// Linux builds posix/ + x11/, Windows builds win32/. Nothing outside platform/ and the
// build files may test for the platform.
//
// A new Unix backend (a Wayland client, say) would be platform/wayland/ + platform/posix/.
// It provides, as x11/ does:
// - posix::endRunOnLostDisplay (posix/display_backend.h);
// - hostWindowClientSize, isHostWindowEnabled, openPreviewWindow, fitPreviewWindow and
//   glfwAdoptNativeWindow (glfw_adopt.h): the preview;
// - keepDisplayPowerSettings, watchDisplay, displayShowsDrawing: the display's state;
// - resolveGLProcs, runAboutWindow.
// The rest of this header comes from posix/ as it is. app/ makes its windows, contexts and
// input through GLFW; a backend without GLFW would also have to provide the part of GLFW's
// API that app/ calls: glfwInit, glfwTerminate, glfwSetErrorCallback; glfwWindowHint,
// glfwCreateWindow, glfwDestroyWindow, glfwSetWindowIcon, glfwSetWindowAttrib,
// glfwGetWindowAttrib, glfwFocusWindow,
// glfwSetWindowUserPointer / glfwGetWindowUserPointer, glfwWindowShouldClose /
// glfwSetWindowShouldClose, glfwSetWindowSizeCallback; glfwMakeContextCurrent,
// glfwSwapBuffers, glfwSwapInterval; glfwGetPrimaryMonitor, glfwGetMonitors,
// glfwGetVideoMode, glfwSetMonitorCallback; glfwSetKeyCallback, glfwSetMouseButtonCallback,
// glfwSetCursorPosCallback, glfwSetScrollCallback, glfwSetInputMode, glfwGetKey;
// glfwPollEvents, glfwWaitEventsTimeout; glfwGetTime.
//
// Promises, on every platform:
// - showMessageBox: tells the user `text` under `caption` and returns once the
//   user has seen it (Win32: an owner-less MessageBoxA; Linux: one line
//   "<caption>: <text>" on standard error).
// - exitProcess: ends the process through the C runtime's normal exit
//   (exit handlers run) with `code`; never returns.
// - fail: a fatal set-up failure. Shows `text` under `caption` as showMessageBox
//   does (information icon), runs the shutdown last given to setFailureShutdown
//   (none until then), then ends the process as exitProcess(0); never returns.
//   One implementation for every platform (platform/fail.cpp).
// - installRunExitHandlers: from then on, the ways the system ends a program
//   end this process with code 0 (Linux: SIGTERM, SIGINT, SIGHUP and a lost display
//   connection end it at once through _exit(0); Win32: nothing to install).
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
// - waitSeconds: blocks the calling thread for about `seconds` (returns at
//   once for 0, less or NaN), as closely as the system's timer allows
//   (Win32: a high-resolution waitable timer where there is one, else Sleep).
// - keepDisplayPowerSettings / watchDisplay / displayShowsDrawing: whether the
//   display shows what a run draws, so that a run draws nothing nobody can see,
//   and never keeps the display from blanking or powering off. The window
//   library's full-screen windows switch the system's blanking off while they
//   exist (X11: the server's screen-saver timeout); keepDisplayPowerSettings,
//   called before a run's full-screen windows are made, reads those settings and
//   watchDisplay, called once they exist, puts them back (Win32: nothing to
//   keep; a patch of ours to the window library keeps it from asking for the
//   display). watchDisplay starts watching the display for `window` (the run's
//   primary GLFW window). displayShowsDrawing is false while the display is off
//   (Win32: the session's display state from power-setting notifications is 0, or
//   the console's until the session's has been told; dimmed still shows), the X
//   server's own screen saver is active or DPMS has the display in standby,
//   suspend or off, `window` is fully obscured (X11), or `window` is a child
//   whose top-level ancestor is minimised (Win32: a preview's settings dialog).
//   It is cheap to ask every frame: the server is asked at most every
//   kDisplayPollSeconds, events are read as they come. Whether the window is
//   mapped, visible or minimised is the window library's to tell.
#pragma once

#include <cstddef>
#include <cstdint>

struct GLFWwindow;

namespace platform {

// The host's preview window as given on the command line (HWND on Win32,
// an X11 window id on Linux); 0 is no window.
using NativeWindow = std::intptr_t;

enum class MessageIcon { Information, Warning };

void showMessageBox(const char* text, const char* caption, MessageIcon icon);

[[noreturn]] void exitProcess(int code);

// The program registers the one step to run before a failure ends the process.
void setFailureShutdown(void (*shutdown)());
[[noreturn]] void fail(const char* text, const char* caption);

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
bool isHostWindowEnabled(NativeWindow window);

// The window to adopt for drawing inside `host`, at 0, 0 with the host's
// client size; 0 when `host` names no window or the window cannot be made.
NativeWindow openPreviewWindow(NativeWindow host);

// Resizes `preview` to the host's client size when the two differ; the new
// size then reaches the drawing through the window-size callback.
void fitPreviewWindow(NativeWindow preview, NativeWindow host);

using GLProc = void (*)();
void resolveGLProcs(const char* const* names, GLProc* procs, std::size_t count);

// What the About window is, as data: its texts, layout, fonts and colours, the logo, the
// button's address and the rule that places it on the screen. about/ fills it in; the Win32
// backend turns it into a window, the X11 backend prints the lines of `lines`.
struct AboutColour {
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

struct AboutFont {
    int height;  // logical units, as the font mapper takes them
    int width;   // average character width; 0 lets the mapper choose
    int weight;  // 400 normal, 700 bold
    bool underlined;
    const char* face;
};

enum class AboutControlKind { Static, Button };

struct AboutControl {
    AboutControlKind kind;
    const char* text;
    int x, y, width, height;  // in the window's client area
    int id;
    bool tabStop;
    bool heading;  // the heading's font and colour; otherwise the text's
};

struct AboutWindowDescription {
    const char* className;
    const char* title;
    int width, height;  // outer size, frame included
    AboutColour background, headingColour, textColour;
    AboutFont textFont, headingFont;
    unsigned short logoBitmapId;  // bitmap resource of this executable
    int logoX, logoY;
    unsigned short iconId;        // the class icon: this icon resource of user32.dll
    const AboutControl* controls; // created in this order
    std::size_t controlCount;
    int openCommand;              // the WM_COMMAND wParam that opens `url`
    const char* url;
    // Where the window starts along one screen axis of `screenExtent` pixels.
    int (*origin)(int screenExtent, int windowExtent);
    const char* lines;            // lines separated by "\r\n", for a backend without a window
};

// `moduleInstance` and `showCode` are WinMain's arguments (ignored on Linux).
void runAboutWindow(void* moduleInstance, int showCode, const AboutWindowDescription& about);

void waitSeconds(double seconds);

// How often, at most, display states that come without events are asked; and so the
// longest a paused run waits before looking again.
constexpr double kDisplayPollSeconds = 0.25;

void keepDisplayPowerSettings();
void watchDisplay(GLFWwindow* window);
bool displayShowsDrawing();

}  // namespace platform
