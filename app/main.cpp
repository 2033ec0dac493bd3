// The Linux entry point: reads the X11 options (--help, --version, a host window
// from -window-id or XSCREENSAVER_WINDOW, -root), then rebuilds the command-line text
// a Windows entry point would get from the other arguments (joined by single spaces)
// and hands it to the launch dispatch.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "about/about_window.h"
#include "app/dispatch.h"
#include "app/main_loop.h"
#include "app/screensaver_app.h"
#include "app/x11_command_line.h"
#include "platform/platform.h"

namespace {

// Created once and never destroyed, like the other long-lived objects; kept
// reachable so leak checkers do not flag it.
AboutWindow* aboutWindow = nullptr;

void runAboutWindow(void* moduleInstance, int showCode) {
    aboutWindow = new AboutWindow(moduleInstance, showCode);
}

void runScreensaver(LaunchOptions* options) {
    screensaverApp = new ScreensaverApp(options);
    runMainLoop();
}

}  // namespace

int main(int argc, char** argv) {
    platform::installRunExitHandlers();
    const X11Launch launch =
        parseX11CommandLine(argc - 1, argv + 1, std::getenv("XSCREENSAVER_WINDOW"));
    switch (launch.action) {
        case X11Action::Help:
            std::fputs(x11Usage(), stdout);
            return 0;
        case X11Action::Version:
            std::fputs(x11VersionLine().c_str(), stdout);
            return 0;
        case X11Action::UsageError:
            std::fprintf(stderr, "velmorant: %s\nTry 'velmorant --help'.\n", launch.error.c_str());
            return 2;
        case X11Action::Run:
            break;
    }
    if (launch.direct) {
        // Started by a daemon (or with -root): no guard.
        const LaunchHandoffs handoffs{nullptr, runAboutWindow, runScreensaver};
        return dispatchLaunchOptions(launch.options, nullptr, 0, handoffs);
    }
    const LaunchHandoffs handoffs{platform::acquireSingleInstance, runAboutWindow, runScreensaver};
    return dispatchLaunch(launch.commandLine.c_str(), nullptr, 0, handoffs);
}
