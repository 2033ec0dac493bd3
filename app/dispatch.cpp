// Launch dispatch: the guard, the About window or the run.
#include "app/dispatch.h"

namespace {

LaunchOptions* gLaunchOptions = nullptr;

}  // namespace

LaunchOptions* launchOptions() {
    return gLaunchOptions;
}

int dispatchLaunch(const Launch& launch, const LaunchHandoffs& handoffs) {
    // Lives until the process ends; reused rather than replaced so a pointer handed out
    // earlier never dangles and nothing is lost.
    if (gLaunchOptions == nullptr) {
        gLaunchOptions = new LaunchOptions{LaunchMode::Unspecified, 0};
    }
    *gLaunchOptions = launch.options;
    LaunchOptions* options = gLaunchOptions;

    if (launch.guarded && handoffs.acquireSingleInstance != nullptr &&
        !handoffs.acquireSingleInstance()) {
        return 0;  // another guarded instance is alive: leave silently
    }

    if (options->mode == LaunchMode::Configure) {
        if (handoffs.runAboutWindow != nullptr) {
            handoffs.runAboutWindow(launch.moduleInstance, launch.showCode);
        }
        return 0;
    }

    if (handoffs.runScreensaver != nullptr) {
        handoffs.runScreensaver(options);
    }
    return 0;
}
