// Every text that Velmorant shows the user (its windows' title, and what goes through
// platform::showMessageBox), in one place.
#pragma once

namespace messages {

// The title of every window of a run (the task bar and window lists show it).
inline constexpr const char* kWindowTitle = "Velmorant";

// Captions.
inline constexpr const char* kCaptionDebug = "Debug";    // the program's own set-up failures
inline constexpr const char* kCaptionError = "Error";    // errors reported by GLFW
inline constexpr const char* kCaptionErrorBang = "Error!";  // failures of the About window

// Texts.
inline constexpr const char* kGlfwInitFailed = "Failed to initialize GLFW";
inline constexpr const char* kWindowOpenFailed = "Failed to open window";
inline constexpr const char* kVertexShaderFailed = "Vertex shader compilation error";
inline constexpr const char* kFragmentShaderFailed = "Fragment shader compilation error";
inline constexpr const char* kProgramLinkFailed = "Program link error";
inline constexpr const char* kMeshLoadFailed = "Failed to load mesh";
inline constexpr const char* kWindowRegistrationFailed = "Window Registration Failed!";
inline constexpr const char* kWindowCreationFailed = "Window Creation Failed!";
// A Wayland session whose compositor cannot put a surface above every window, with no X display
// to fall back on, or with one but no X11 build to run there.
inline constexpr const char* kNoLayerShellNoX11 =
    "this Wayland compositor offers no layer-shell (zwlr_layer_shell_v1) and DISPLAY is not "
    "set: nothing to run on";
inline constexpr const char* kNoLayerShellNoX11Build =
    "this Wayland compositor offers no layer-shell (zwlr_layer_shell_v1) and the X11 program "
    "velmorant could not be started";

}  // namespace messages
