// The shared main: the launch dispatch with the About window and the screensaver run as its
// hand-offs.
#include "app/velmorant_main.h"

#include "about/about_window.h"
#include "app/dispatch.h"
#include "app/main_loop.h"
#include "app/screensaver_app.h"
#include "platform/platform.h"

namespace {

void runAboutWindow(void* moduleInstance, int showCode) {
    AboutWindow aboutWindow(moduleInstance, showCode);
}

}  // namespace

int velmorantMain(const Launch& launch, const RunHooks& hooks) {
    platform::installRunExitHandlers();
    const auto runScreensaver = [&launch, &hooks](LaunchOptions* options) {
        // The window and context stay until the process ends; the run's own state lasts as
        // long as its loop.
        screensaverApp = new ScreensaverApp(options);
        ScreensaverRun run(hooks, launch.reportFps);
        runMainLoop(run, *screensaverApp);
    };
    return dispatchLaunch(launch, LaunchHandoffs{platform::acquireSingleInstance, runAboutWindow,
                                                 runScreensaver});
}
