// The program's one main, shared by the entry points: the product's (app/main.cpp on Linux,
// app/win_main.cpp on Windows) and the small ones of test and benchmark builds, which pass
// hooks of their own. Each entry point turns its own command line into a Launch
// (launchFromArguments on Linux, launchFromCommandLine on Windows) and hands it over here.
#pragma once

#include "app/launch_options.h"
#include "app/run_hooks.h"

// Installs the exit handlers, then dispatches `launch`: the guard where it applies, then the
// About window or the screensaver run (a run with `hooks`). Returns the process's exit code, 0.
int velmorantMain(const Launch& launch, const RunHooks& hooks);
