// What the shared main does with a Launch: the guard, then the About window or the run.
#pragma once

#include <functional>

#include "app/launch_options.h"

// The three things the dispatch hands over to; the shared main passes the real ones
// (platform::acquireSingleInstance, the About window, the screensaver run with its hooks),
// tests pass fakes.
struct LaunchHandoffs {
    bool (*acquireSingleInstance)();
    void (*runAboutWindow)(void* moduleInstance, int showCode);
    std::function<void(LaunchOptions* options)> runScreensaver;
};

// Makes `launch.options` the process-wide LaunchOptions (see launchOptions()), then: a guarded
// launch must pass acquireSingleInstance first (false: return at once, nothing else happens);
// Configure runs the About window with the launch's module instance and show code; every other
// mode runs the screensaver with the process-wide options. Returns 0 on every path.
//
// A null hand-off is skipped: a missing guard lets the launch through, a missing About
// window or screensaver run just returns 0.
int dispatchLaunch(const Launch& launch, const LaunchHandoffs& handoffs);

// The process-wide LaunchOptions: nullptr before the first dispatchLaunch; afterwards the
// same heap object for the rest of the process (never freed; a later dispatchLaunch
// overwrites its fields in place).
LaunchOptions* launchOptions();
