// ScreensaverApp: GLFW start, drawing size, window, callbacks, icon, GL state.
#include "app/screensaver_app.h"

#include <array>

#include "app/window_icon.h"
#include "gfx/gl_api.h"
#include "platform/glfw_adopt.h"
#include "platform/message_texts.h"
#include "platform/platform.h"

ScreenMetrics screenMetrics;
ScreensaverApp* screensaverApp = nullptr;

namespace {

void onGlfwError(int /*code*/, const char* description) {
    platform::showMessageBox(description, messages::kCaptionError,
                             platform::MessageIcon::Information);
}

void onWindowSize(GLFWwindow* /*window*/, int width, int height) {
    screenMetrics.set(width, height);
}

// Any key event (press, repeat or release, any key) and any mouse-button
// event ends the screensaver at once.
void onKey(GLFWwindow* /*window*/, int /*key*/, int /*scancode*/, int /*action*/, int /*mods*/) {
    platform::endByUser();
}

void onMouseButton(GLFWwindow* /*window*/, int /*button*/, int /*action*/, int /*mods*/) {
    platform::endByUser();
}

// Moving the mouse or turning the wheel does not end the screensaver.
void onCursorPos(GLFWwindow* /*window*/, double /*x*/, double /*y*/) {}

void onScroll(GLFWwindow* /*window*/, double /*dx*/, double /*dy*/) {}

}  // namespace

void attachInputCallbacks(GLFWwindow* window) {
    glfwSetKeyCallback(window, onKey);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetCursorPosCallback(window, onCursorPos);
    glfwSetScrollCallback(window, onScroll);
}

void applyDrawingState() {
    glapi::glCullFace(GL_BACK);
    glapi::glFrontFace(GL_CW);
    glapi::glDisable(GL_MULTISAMPLE);
    glapi::glDisable(GL_LINE_SMOOTH);
    glapi::glDisable(GL_POLYGON_SMOOTH);
}

void setVSync(bool enabled) {
    glfwSwapInterval(enabled ? 1 : 0);
}

int primaryModeSize(int selector) {
    // GLFW asserts on a null monitor, so a missing one (GLFW not running, no
    // display) is answered here instead of being passed on.
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    if (monitor == nullptr) {
        return 0;
    }
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (mode == nullptr) {
        return 0;
    }
    return selector == 0 ? mode->width : mode->height;
}

void applyWindowSizeRule(const WindowSizeInputs& inputs, ScreenMetrics* metrics) {
    int width = kFallbackWindowWidth;
    int height = kFallbackWindowHeight;
    if (inputs.mode == LaunchMode::Preview) {
        if (inputs.hostSizeKnown) {
            width = inputs.hostWidth;
            height = inputs.hostHeight;
        }
    } else if (inputs.versionNumber >= 60 && inputs.modeWidth > 0 && inputs.modeHeight > 0) {
        width = inputs.modeWidth;
        height = inputs.modeHeight;
    }
    metrics->set(width, height);
}

ScreensaverApp::ScreensaverApp(LaunchOptions* launchOptions) : options(launchOptions) {
    initGlfw();
    chooseWindowSize();
    openWindow();
    setupGlState();
}

void ScreensaverApp::initGlfw() {
    // From here on a fatal set-up failure shuts GLFW down before the process ends.
    platform::setFailureShutdown(glfwTerminate);
    glfwSetErrorCallback(onGlfwError);
    if (glfwInit() == GLFW_FALSE) {
        // Not fatal here: the window step fails next and ends the run.
        platform::showMessageBox(messages::kGlfwInitFailed, messages::kCaptionDebug,
                                 platform::MessageIcon::Information);
    }
}

void ScreensaverApp::chooseWindowSize() {
    WindowSizeInputs inputs{};
    inputs.mode = options->mode;
    if (options->mode == LaunchMode::Preview) {
        inputs.hostSizeKnown = platform::hostWindowClientSize(
            options->hostWindow, &inputs.hostWidth, &inputs.hostHeight);
    } else {
        inputs.versionNumber = platform::windowsVersionNumber();
        if (inputs.versionNumber >= 60) {
            inputs.modeWidth = primaryModeSize(0);
            inputs.modeHeight = primaryModeSize(1);
        }
    }
    applyWindowSizeRule(inputs, &screenMetrics);
}

void ScreensaverApp::openWindow() {
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_ROBUSTNESS, GLFW_LOSE_CONTEXT_ON_RESET);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_STEREO, GLFW_FALSE);

    if (options->mode == LaunchMode::Preview) {
        // A window of our own inside the host's; the host itself may belong to
        // another process, whose window cannot be taken over.
        previewWindow = platform::openPreviewWindow(options->hostWindow);
        if (previewWindow != 0) {
            window = glfwAdoptNativeWindow(reinterpret_cast<void*>(previewWindow), nullptr);
        }
    } else {
        // A full-screen window is never minimised: a run that loses the focus ends instead.
        // The hint holds for the extra monitors' windows too.
        glfwWindowHint(GLFW_AUTO_ICONIFY, GLFW_FALSE);
        window = glfwCreateWindow(screenMetrics.width, screenMetrics.height,
                                  messages::kWindowTitle,
                                  glfwGetPrimaryMonitor(), nullptr);
    }
    if (window == nullptr) {
        platform::fail(messages::kWindowOpenFailed, messages::kCaptionDebug);
    }

    glfwSetWindowSizeCallback(window, onWindowSize);
    if (options->mode != LaunchMode::Preview) {
        attachInputCallbacks(window);  // a host owns the input of its window
        // Take the keyboard focus, which a window manager would give a new full-screen
        // window anyway; where none runs, nobody else does, and a run that never had the
        // focus would not notice another program taking it.
        glfwFocusWindow(window);
    }

    glfwMakeContextCurrent(window);
    setWindowIcon();
    // A context older than 3.0 is reported as -1; the run goes on regardless
    // and the shader step fails visibly if it really cannot draw.
    static_cast<void>(loadGLFunctions());
}

void ScreensaverApp::setWindowIcon() {
    std::array<unsigned char, kWindowIconBytes> rows{};
    windowIconColumnsToRows(kWindowIconColumns, rows.data());
    GLFWimage image{kWindowIconSide, kWindowIconSide, rows.data()};
    glfwSetWindowIcon(window, 1, &image);  // GLFW copies the pixels
}

void ScreensaverApp::setupGlState() {
    applyDrawingState();
    setVSync(true);
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
}
