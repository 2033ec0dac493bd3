// The entry point of the benchmark's fixed-scale build of the screensaver: every window draws
// at render scale 1 whatever its frames cost, as the loop did before it adapted the scale.
#include "app/velmorant_main.h"

int main(int argc, char** argv) {
    RunHooks hooks;
    hooks.adaptiveScale = false;
    return velmorantMain(EntryArgs::fromArguments(argc, argv), hooks);
}
