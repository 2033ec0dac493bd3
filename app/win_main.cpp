// The Windows entry point: hands the command-line text, as the runtime passes
// it (the part after the program's name, leading blanks removed), with the
// module instance and the show-window code to the launch dispatch.
#include <windows.h>

#include "about/about_window.h"
#include "app/dispatch.h"
#include "app/main_loop.h"
#include "app/screensaver_app.h"
#include "platform/platform.h"

namespace {

// Created once and never destroyed, like the other long-lived objects.
AboutWindow* aboutWindow = nullptr;

void runAboutWindow(void* moduleInstance, int showCode) {
    aboutWindow = new AboutWindow(moduleInstance, showCode);
}

void runScreensaver(LaunchOptions* options) {
    screensaverApp = new ScreensaverApp(options);
    runMainLoop();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                   int showCode) {
    platform::installRunExitHandlers();
    const LaunchHandoffs handoffs{platform::acquireSingleInstance, runAboutWindow, runScreensaver};
    return dispatchLaunch(commandLine, instance, showCode, handoffs);
}
