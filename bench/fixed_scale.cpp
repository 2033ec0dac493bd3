// The entry point of the benchmark's fixed-scale build of the screensaver: every window draws
// at render scale 1 whatever its frames cost, as the loop did before it adapted the scale.
#include "app/velmorant_main.h"
#include "app/x11_command_line.h"

int main(int argc, char** argv) {
    RunHooks hooks;
    hooks.adaptiveScale = false;
    int exitCode = 0;
    const std::optional<Launch> launch = launchFromArguments(argc, argv, &exitCode);
    return launch ? velmorantMain(*launch, hooks) : exitCode;
}
