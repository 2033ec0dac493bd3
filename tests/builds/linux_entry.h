// The Linux test and benchmark builds' main: the product's command line turned into a Launch
// as app/main.cpp does, then the shared main with the build's own hooks.
#pragma once

#include <optional>

#include "app/velmorant_main.h"
#include "app/x11_command_line.h"

inline int runWithArguments(int argc, char** argv, const RunHooks& hooks) {
    int exitCode = 0;
    const std::optional<Launch> launch = launchFromArguments(argc, argv, &exitCode);
    return launch ? velmorantMain(*launch, hooks) : exitCode;
}
