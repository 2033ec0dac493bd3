// The Windows entry point: the command-line text as the runtime passes it (the part after the
// program's name, leading blanks removed), the module instance and the show-window code into a
// Launch, then the shared main with the product's hooks (none).
#include <windows.h>

#include "app/velmorant_main.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine,
                   int showCode) {
    return velmorantMain(launchFromCommandLine(commandLine, instance, showCode), RunHooks{});
}
