// The shared main: X11 options or the Windows command-line text, then the launch dispatch
// with the About window and the screensaver run as its hand-offs.
#include "app/velmorant_main.h"

#include <cstdio>
#include <cstdlib>

#include "about/about_window.h"
#include "app/dispatch.h"
#include "app/main_loop.h"
#include "app/screensaver_app.h"
#include "app/x11_command_line.h"
#include "platform/platform.h"

namespace {

void runAboutWindow(void* moduleInstance, int showCode) {
    AboutWindow aboutWindow(moduleInstance, showCode);
}

}  // namespace

int velmorantMain(const EntryArgs& args, const RunHooks& hooks) {
    platform::installRunExitHandlers();
    bool reportFps = false;  // -fps on the Linux command line
    const auto runScreensaver = [&hooks, &reportFps](LaunchOptions* options) {
        // The window and context stay until the process ends; the run's own state lasts as
        // long as its loop.
        screensaverApp = new ScreensaverApp(options);
        ScreensaverRun run(hooks);
        run.reportFps = reportFps;
        runMainLoop(run);
    };
    if (args.commandLine != nullptr) {
        const LaunchHandoffs handoffs{platform::acquireSingleInstance, runAboutWindow,
                                      runScreensaver};
        return dispatchLaunch(args.commandLine, args.moduleInstance, args.showCode, handoffs);
    }

    // The arguments after the program's name.
    const int count = args.argc > 0 ? args.argc - 1 : 0;
    const X11Launch launch = parseX11CommandLine(count, count > 0 ? args.argv + 1 : nullptr,
                                                 std::getenv("XSCREENSAVER_WINDOW"));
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
    reportFps = launch.fps;
    if (launch.direct) {
        // Started by a daemon (or with -root): no guard.
        const LaunchHandoffs handoffs{nullptr, runAboutWindow, runScreensaver};
        return dispatchLaunchOptions(launch.options, args.moduleInstance, args.showCode,
                                     handoffs);
    }
    const LaunchHandoffs handoffs{platform::acquireSingleInstance, runAboutWindow, runScreensaver};
    return dispatchLaunch(launch.commandLine.c_str(), args.moduleInstance, args.showCode,
                          handoffs);
}
