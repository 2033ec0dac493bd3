// The entry point of the benchmark's fixed-scale build of the screensaver: every window draws
// at render scale 1 whatever its frames cost. The render-scale benchmark sets its frame rate
// against the product's, whose windows adapt the scale, as the baseline of what that gains.
#include "tests/builds/linux_entry.h"

int main(int argc, char** argv) {
    RunHooks hooks;
    hooks.adaptiveScale = false;
    return runWithArguments(argc, argv, hooks);
}
