// The Linux entry point: main's arguments into a Launch, the display server's build of the
// program for it (which may replace this process), then the shared main with the product's
// hooks (none).
#include "app/velmorant_main.h"
#include "app/x11_command_line.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    const std::optional<Launch> launch = launchFromArguments(argc, argv, &exitCode);
    if (!launch) {
        return exitCode;
    }
    platform::chooseDisplayServer(launchSurface(launch->options.mode), argv);
    return velmorantMain(*launch, RunHooks{});
}
